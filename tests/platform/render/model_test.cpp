/*
 * Checks that rendering components read from JSON scene data end up with the right field values,
 * and that bad data is refused with a message saying where it is. A test passes a JSON array of
 * components, which is wrapped in a scene with one object and loaded through the content loader
 * into the engine. It then reads the components off that object, or the text of the load error.
 * Loading also activates the object, which the emitter check relies on.
 */
#include "platform/Content.h"
#include "platform/render/Camera.h"
#include "platform/render/Lighting.h"
#include "platform/render/Model.h"
#include "platform/render/Particles.h"
#include "support/Probe.h"

#include <gtest/gtest.h>

using namespace furrow;
using namespace furrow::test;

namespace {

class ModelDataTest : public ::testing::Test, public EngineFixture {
  protected:
    // Takes the JSON array as text and puts it into a scene whose one object is called Thing, so
    // the lookup can be dereferenced directly. The text is parsed before the engine is handed the
    // scene, so a parse error leaves the engine's current scene in place. The returned object
    // belongs to the engine's scene.
    Object& load(const std::string& components) {
        engine.loadSceneNow(content.loadSceneText(
            R"({"objects": [{"name": "Thing", "components": )" + components + "}]}", "model.json",
            "Test"));
        return *engine.scene().find("Thing");
    }
    // Returns the message of a failed load, or an empty string if the load succeeds. Searching an
    // empty string finds nothing, so data wrongly accepted fails the checks on the message. Other
    // exception types pass through.
    std::string loadError(const std::string& components) {
        try {
            load(components);
        } catch (const LoadError& e) {
            return e.what();
        }
        return "";
    }
    Content content{FURROW_TEST_DATA "/content"};
};

TEST_F(ModelDataTest, PartsReadEveryKey) {
    Model* m = load(R"([{ "type": "Model", "castShadows": false, "parts": [
        { "shape": "cylinder", "size": [1, 2, 3], "position": [0, 1, 0], "rotation": [0, 0, 90],
          "color": "#ff0000", "segments": 7 },
        { "shape": "tiles", "size": 4, "tiles": [3, 5], "color": [0, 0.5, 0], "color2": "#00ff0080",
          "glow": 0.5 },
        { }
    ]}])")
                   .get<Model>();
    ASSERT_NE(m, nullptr);
    ASSERT_EQ(m->parts.size(), 3u);
    const ModelPart& a = m->parts[0];
    EXPECT_EQ(a.shape, Shape::Cylinder);
    EXPECT_EQ(a.size, Vec3(1, 2, 3));
    EXPECT_EQ(a.position, Vec3(0, 1, 0));
    // Compares the turned x axis instead of the quaternion, since a quaternion and its negative
    // are the same rotation. 90 degrees about z takes x to y.
    EXPECT_NEAR(glm::length(a.rotation * Vec3(1, 0, 0) - Vec3(0, 1, 0)), 0.0f, 1e-5f);
    EXPECT_EQ(a.material.color, Vec4(1, 0, 0, 1));
    EXPECT_EQ(a.segments, 7);
    const ModelPart& b = m->parts[1];
    EXPECT_EQ(b.shape, Shape::Tiles);
    EXPECT_EQ(b.size, Vec3(4)) << "one number sizes all three axes";
    EXPECT_EQ(b.tiles, Vec2(3, 5));
    // The last two hex digits are alpha: 0x80 is 128 of 255. The six-digit form above gives an
    // alpha of 1.
    EXPECT_NEAR(b.material.color2.a, 128.0f / 255.0f, 1e-6f);
    EXPECT_FLOAT_EQ(b.material.glow, 0.5f);
    // An empty entry is valid and takes the default for each key.
    const ModelPart& plain = m->parts[2];
    EXPECT_EQ(plain.shape, Shape::Box);
    EXPECT_EQ(plain.size, Vec3(1));
    EXPECT_EQ(plain.material.color, Vec4(1));
    EXPECT_FALSE(m->castShadows);
    EXPECT_TRUE(m->receiveShadows);
}

TEST_F(ModelDataTest, BadPartsNameTheirPlace) {
    struct Case {
        const char* parts;
        // Part of the expected message: the path down to the faulty key, with the part's index
        // counted from 0, then the reason. The object's name is looked for separately.
        const char* message;
    };
    const Case cases[] = {
        {R"([{ "shape": "pyramid" }])", "parts: [0]: shape: no shape \"pyramid\""},
        {R"([{}, { "size": [1, 2] }])", "parts: [1]: size: expected [x, y, z]"},
        {R"([{ "colour": "#fff" }])", "parts: [0]: a model part has no \"colour\""},
        {R"([{ "color": "red" }])", "parts: [0]: color: expected a colour"},
        {R"(["box"])", "parts: [0]: expected a model part"},
    };
    for (const Case& c : cases) {
        std::string error =
            loadError(std::string(R"([{ "type": "Model", "parts": )") + c.parts + "}]");
        EXPECT_NE(error.find("Thing"), std::string::npos) << error;
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
    }
}

TEST_F(ModelDataTest, MaterialsSwapOnEveryPart) {
    Model* m =
        load(R"([{ "type": "Model", "parts": [{ "color": "#ff0000" }, { "color": "#00ff00" }]}])")
            .get<Model>();
    // With parts of different colours, the model reports the first part's material, here red and
    // not green.
    EXPECT_EQ(m->material().color, Vec4(1, 0, 0, 1));
    Material worked;
    worked.color = Vec4(0.4f, 0.3f, 0.2f, 1.0f);
    m->setMaterial(worked);
    for (const ModelPart& p : m->parts)
        EXPECT_EQ(p.material.color, worked.color);
    EXPECT_EQ(Model().material().color, Vec4(1)) << "a model without parts has the plain surface";
}

TEST_F(ModelDataTest, CamerasLightsAndEffectsLoadFromData) {
    Object& o = load(R"([
        { "type": "Camera", "fieldOfView": 40, "farClipPlane": 150, "depth": 2,
          "viewport": [0.7, 0.7, 0.3, 0.3], "clearFlags": "color", "background": "#102030",
          "orthographic": true, "orthographicSize": 20 },
        { "type": "Sun", "intensity": 0.8, "shadows": false },
        { "type": "Environment", "fogStart": 10, "fogEnd": 90, "skyTop": "#0000ff" },
        { "type": "ParticleEmitter", "rate": 5, "burst": 3, "blend": "add", "area": [1, 0, 1] }
    ])");
    Camera* cam = o.get<Camera>();
    EXPECT_FLOAT_EQ(cam->fieldOfView, 40.0f);
    EXPECT_FLOAT_EQ(cam->farClipPlane, 150.0f);
    EXPECT_FLOAT_EQ(cam->depth, 2.0f);
    // The four viewport numbers split into a position and a size.
    EXPECT_EQ(cam->viewport.position, Vec2(0.7f, 0.7f));
    EXPECT_EQ(cam->viewport.size, Vec2(0.3f, 0.3f));
    EXPECT_EQ(cam->clearFlags, "color");
    EXPECT_TRUE(cam->orthographic);
    EXPECT_FALSE(o.get<Sun>()->shadows);
    EXPECT_FLOAT_EQ(o.get<Environment>()->fogEnd, 90.0f);
    ParticleEmitter* e = o.get<ParticleEmitter>();
    EXPECT_EQ(e->blend, "add");
    // No frame has run since the load, so the rate of 5 has added nothing and just the burst of 3
    // is there.
    EXPECT_EQ(e->particles().size(), 3u) << "the burst comes out when the emitter comes on";

    EXPECT_NE(loadError(R"([{ "type": "Camera", "viewport": [0, 0, 1] }])")
                  .find("viewport: expected [x, y, width, height]"),
              std::string::npos);
}

} // namespace
