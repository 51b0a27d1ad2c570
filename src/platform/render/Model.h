#pragma once
// How an object looks: a list of primitive parts (box, cylinder, sphere,
// cone, wedge, plane, ground tiles), each with its own size, placement on the
// object and surface. See docs/rendering.md for the data.

#include "platform/Component.h"
#include "platform/Describe.h"
#include "platform/Fields.h"
#include "platform/render/Mesh.h"

#include <vector>

namespace furrow {

// A surface: what game code swaps when a field patch is worked.
struct Material {
    Vec4 color{1.0f};  // straight alpha; below 1 draws see-through
    Vec4 color2{0.0f}; // tiles: the second colour of the checker (alpha 0 = none)
    float glow = 0.0f; // 0..1: lit from within (lamps, sparkles), ignores shadow
};

struct ModelPart {
    Shape shape = Shape::Box;
    Vec3 size{1.0f};     // extent along the part's own axes
    Vec3 position{0.0f}; // centre, in the object's space
    Quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    Material material;
    Vec2 tiles{8.0f, 8.0f}; // tiles: checker squares across x and z
    int segments = 0;       // round shapes: 0 = default
};

class Model : public Component {
  public:
    std::vector<ModelPart> parts;
    bool castShadows = true;
    bool receiveShadows = true;

    // The first part's surface, and one surface for every part.
    Material material() const;
    void setMaterial(const Material& material);

    static void describe(ClassBuilder<Model>& c);
};

namespace detail {
void loadMaterial(Material& m, const nlohmann::json& j);
void loadModelPart(ModelPart& p, const nlohmann::json& j);
} // namespace detail

// A material is written as a colour, or as {"color", "color2", "glow"}.
template <> struct FieldTraits<Material> {
    static constexpr bool refs = false;
    static void load(Material& v, const nlohmann::json& j, RefResolver&) {
        detail::loadMaterial(v, j);
    }
    static std::optional<ScalarValue> read(const Material&) { return std::nullopt; }
};

template <> struct FieldTraits<ModelPart> {
    static constexpr bool refs = false;
    static void load(ModelPart& v, const nlohmann::json& j, RefResolver&) {
        detail::loadModelPart(v, j);
    }
    static std::optional<ScalarValue> read(const ModelPart&) { return std::nullopt; }
};

} // namespace furrow
