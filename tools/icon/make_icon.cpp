// Draws the game's icon with the game's own renderer: the first tractor on a
// patch of field, seen from its front corner. Writes icon-N.png for each size
// given, drawn large and scaled down so the small sizes stay smooth.
//   furrow_icon CONTENT_DIR OUT_DIR 16 32 48 64 128 256

#include "app/Classes.h"
#include "platform/Content.h"
#include "platform/Engine.h"
#include "platform/Store.h"
#include "platform/render/Renderer.h"
#include "platform/render/Screenshot.h"
#include "platform/sdl/Window.h"

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>

namespace {

// The picture is drawn as a square with this side, and a size is accepted only if it divides it
// exactly. 768 is 3 * 256, so 16, 32, 48, 64, 128 and 256 all fit, with blocks of 48, 24, 16, 12,
// 6 and 3 pixels.
constexpr int kDrawSize = 768;

const char* kIconScene = R"({
  "objects": [
    { "name": "Sun", "rotation": [48, -30, 0],
      "components": [{ "type": "Sun", "color": "#fff4e0", "intensity": 1.1 }] },
    { "name": "Environment", "components": [{ "type": "Environment", "fogStart": 80, "fogEnd": 300 }] },
    { "name": "Camera", "position": [7.4, 4.6, 7.9], "rotation": [20, -137, 0],
      "components": [{ "type": "Camera", "fieldOfView": 38, "farClipPlane": 200 }] },
    { "name": "Field", "components": [{ "type": "Model", "parts": [
      { "shape": "box", "size": [9, 0.2, 9], "position": [0, -0.1, 0], "color": "#8bc34a" },
      { "shape": "box", "size": [9, 0.06, 0.7], "position": [0, 0.03, -2.6], "color": "#6d4c41" },
      { "shape": "box", "size": [9, 0.06, 0.7], "position": [0, 0.03, 2.6], "color": "#6d4c41" }] }] },
    { "name": "Tractor", "prefab": "farm/tractor", "position": [0, 0, 0.2] }
  ]
})";

// Averages square blocks of the drawn picture into one pixel each.
furrow::Picture shrink(const furrow::Picture& big, int size) {
    furrow::Picture small;
    small.width = size;
    small.height = size;
    small.rgba.resize(std::size_t(size) * size * 4);
    // The same block is used for rows and columns, so the picture must be square. main has checked
    // that size divides the width; a remainder would cut off the right and bottom edges, and a
    // size above the width would make block 0 and the division below fail.
    int block = big.width / size;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            for (int c = 0; c < 4; ++c) {
                long sum = 0;
                // Pixels lie row by row, four bytes each. For size 256 the block is 3, so output
                // pixel x = 1, y = 0 averages columns 3 to 5 of rows 0 to 2.
                for (int by = 0; by < block; ++by)
                    for (int bx = 0; bx < block; ++bx)
                        sum += big.rgba[(std::size_t(y * block + by) * big.width + x * block + bx) *
                                            4 +
                                        c];
                // The division rounds down, and a mean of bytes stays within 0 to 255, so the cast
                // loses nothing.
                small.rgba[(std::size_t(y) * size + x) * 4 + c] =
                    static_cast<unsigned char>(sum / (block * block));
            }
    return small;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::cerr << "usage: furrow_icon CONTENT_DIR OUT_DIR SIZE...\n";
        // Exit code 2 means bad arguments, 1 a failure while drawing or writing.
        return 2;
    }
    furrow::registerClasses();
    furrow::WindowSettings settings;
    settings.hidden = true;
    settings.vsync = false;
    settings.width = kDrawSize;
    settings.height = kDrawSize;
    std::string error;
    std::unique_ptr<furrow::Window> window = furrow::Window::open(settings, error);
    if (!window) {
        std::cerr << "furrow_icon: no window: " << error << "\n";
        return 1;
    }
    furrow::Content content(argv[1]);
    std::unique_ptr<furrow::Store> store = furrow::openMemoryStore();
    // The engine is given a reference to the store, so the store is declared first and destroyed
    // after it.
    furrow::Engine engine(*store);
    engine.loadSceneNow(content.loadSceneText(kIconScene, "icon scene", "Icon"));
    furrow::Renderer renderer(engine, furrow::Vec2(kDrawSize, kDrawSize));
    // The capture is requested before the single frame runs and taken after it.
    renderer.requestCapture();
    engine.frame(1.0 / 60.0);
    std::optional<furrow::Picture> picture = renderer.takeCapture();
    if (!picture) {
        std::cerr << "furrow_icon: nothing was drawn\n";
        return 1;
    }
    std::filesystem::path out = argv[2];
    std::filesystem::create_directories(out);
    for (int i = 3; i < argc; ++i) {
        int size = std::atoi(argv[i]);
        // atoi gives 0 for text without a leading number, and testing that first keeps the
        // remainder from dividing by zero. 100 is refused because 768 % 100 is 68.
        if (size <= 0 || kDrawSize % size != 0) {
            std::cerr << "furrow_icon: size " << argv[i] << " does not divide " << kDrawSize
                      << "\n";
            // Icons already written for earlier sizes stay on disk.
            return 2;
        }
        std::filesystem::path file = out / ("icon-" + std::to_string(size) + ".png");
        if (!furrow::writePng(file, shrink(*picture, size), error)) {
            std::cerr << "furrow_icon: " << error << "\n";
            return 1;
        }
    }
    return 0;
}
