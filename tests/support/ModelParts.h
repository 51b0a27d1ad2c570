#pragma once
// One part of a model in a line: tests and benchmarks build many by hand.

#include "platform/render/Model.h"

namespace furrow::test {

inline ModelPart modelPart(Shape shape, Vec3 size, Vec3 position = Vec3(0.0f),
                           Vec4 color = Vec4(1.0f)) {
    ModelPart p;
    p.shape = shape;
    p.size = size;
    p.position = position;
    p.material.color = color;
    return p;
}

} // namespace furrow::test
