#pragma once
// Screenshots: PNG files of a drawn picture.

#include "platform/render/Renderer.h"

#include <ctime>
#include <filesystem>
#include <string>

namespace furrow {

// Writes the picture as an RGB PNG; false with a reason when it cannot.
bool writePng(const std::filesystem::path& file, const Picture& picture, std::string& error);

// Where F12 puts its pictures: Furrow/ in the user's pictures folder
// (XDG_PICTURES_DIR), else screenshots/ in the game's data folder.
std::filesystem::path screenshotDir();

// "furrow-YYYYMMDD-HHMMSS.png" for that local time.
std::string screenshotFileName(std::time_t when);

} // namespace furrow
