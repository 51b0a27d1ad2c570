#pragma once
// On a level button: marks a won level with the best stars it earned and a
// colour of its own, so the level pages tell won levels from open ones.

#include "platform/Describe.h"
#include "platform/Fields.h"

#include <vector>

namespace furrow {

class Image;

class LevelStars : public Component {
  public:
    Handle<Object> row;               // the stars, shown once the level is won
    std::vector<Handle<Image>> stars; // lit for the stars earned
    Color starLit{Vec4(1.0f, 0.83f, 0.3f, 1.0f)};
    Color starDim{Vec4(0.0f, 0.0f, 0.0f, 0.35f)};
    Color wonColor{Vec4(0.85f, 0.55f, 0.1f, 1.0f)}; // the button's own image, once won

    void start() override;
    static void describe(ClassBuilder<LevelStars>& c);
};

} // namespace furrow
