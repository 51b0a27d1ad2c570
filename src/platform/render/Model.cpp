#include "platform/render/Model.h"

#include "platform/Registry.h"

#include <nlohmann/json.hpp>

namespace furrow {

Material Model::material() const {
    return parts.empty() ? Material{} : parts.front().material;
}

void Model::setMaterial(const Material& material) {
    for (ModelPart& p : parts)
        p.material = material;
}

void Model::describe(ClassBuilder<Model>& c) {
    c.field("parts", &Model::parts)
        .field("castShadows", &Model::castShadows)
        .field("receiveShadows", &Model::receiveShadows);
}

namespace detail {

namespace {

// Runs one key's loader, naming the key in any error.
template <class F> void keyed(const std::string& key, F&& load) {
    try {
        load();
    } catch (const FieldError& e) {
        throw FieldError(key + ": " + e.what());
    }
}

bool loadMaterialKey(Material& m, const std::string& key, const nlohmann::json& v) {
    if (key == "color")
        keyed(key, [&] { m.color = loadColor(v); });
    else if (key == "color2")
        keyed(key, [&] { m.color2 = loadColor(v); });
    else if (key == "glow")
        keyed(key, [&] { m.glow = loadFloat(v); });
    else
        return false;
    return true;
}

} // namespace

void loadMaterial(Material& m, const nlohmann::json& j) {
    if (!j.is_object()) {
        m.color = loadColor(j);
        return;
    }
    for (const auto& [key, v] : j.items())
        if (!loadMaterialKey(m, key, v)) throw FieldError("a material has no \"" + key + "\"");
}

void loadModelPart(ModelPart& p, const nlohmann::json& j) {
    if (!j.is_object()) typeError(j, "a model part {\"shape\": ..., \"size\": ...}");
    for (const auto& item : j.items()) {
        const std::string& key = item.key();
        const nlohmann::json& v = item.value();
        if (key == "shape") {
            keyed(key, [&] {
                if (!shapeFromName(loadString(v), p.shape))
                    throw FieldError("no shape \"" + v.get<std::string>() +
                                     "\" (box, cylinder, sphere, cone, wedge, plane, tiles)");
            });
        } else if (key == "size") {
            keyed(key, [&] { p.size = v.is_number() ? Vec3(loadFloat(v)) : loadVec3(v); });
        } else if (key == "position") {
            keyed(key, [&] { p.position = loadVec3(v); });
        } else if (key == "rotation") {
            keyed(key, [&] { p.rotation = loadRotation(v); });
        } else if (key == "tiles") {
            keyed(key, [&] { p.tiles = loadVec2(v); });
        } else if (key == "segments") {
            keyed(key, [&] { p.segments = loadInt(v); });
        } else if (!loadMaterialKey(p.material, key, v)) {
            throw FieldError("a model part has no \"" + key + "\"");
        }
    }
}

} // namespace detail

} // namespace furrow
