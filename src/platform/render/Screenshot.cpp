/*
 * Turns a captured picture into an opaque PNG and supplies a name and folder for it. The helpers
 * are independent: a caller joins folder and name into the path for writePng, which creates no
 * folders, so the folder must already exist.
 */
#include "platform/render/Screenshot.h"

#include "platform/Store.h"
#include "platform/UserDirs.h"

#include <cstdio>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

namespace furrow {

bool writePng(const std::filesystem::path& file, const Picture& picture, std::string& error) {
    // The size check keeps the loop below from reading past the end of the buffer.
    if (picture.width <= 0 || picture.height <= 0 ||
        picture.rgba.size() != std::size_t(picture.width) * std::size_t(picture.height) * 4) {
        error = "there is no picture to write";
        return false;
    }
    // The picture's alpha is of no use outside the game: write it opaque.
    std::vector<std::uint8_t> rgb(std::size_t(picture.width) * std::size_t(picture.height) * 3);
    // Steps 3 bytes out for 4 in, dropping each alpha.
    for (std::size_t i = 0, j = 0; i < rgb.size(); i += 3, j += 4) {
        rgb[i] = picture.rgba[j];
        rgb[i + 1] = picture.rgba[j + 1];
        rgb[i + 2] = picture.rgba[j + 2];
    }
    if (!stbi_write_png(file.string().c_str(), picture.width, picture.height, 3, rgb.data(),
                        picture.width * 3)) {
        error = "cannot write " + file.string();
        return false;
    }
    return true;
}

std::string screenshotFileName(std::time_t when) {
    std::tm local{};
    localtime_r(&when, &local);
    char name[64];
    // Resolves to whole seconds, so two pictures within one second get the same name.
    std::strftime(name, sizeof name, "furrow-%Y%m%d-%H%M%S.png", &local);
    return name;
}

std::filesystem::path screenshotDir() {
    std::filesystem::path pictures = picturesDir();
    if (!pictures.empty()) return pictures / "Furrow";
    return defaultStorePath().parent_path() / "screenshots";
}

} // namespace furrow
