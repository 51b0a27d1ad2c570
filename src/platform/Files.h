#pragma once
// Whole files read and written in one go: the settings, the languages, the
// scene files and the shader cache.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace furrow {

// The file's bytes; nothing when it cannot be read.
std::optional<std::string> readWholeFile(const std::filesystem::path& file);

// Writes the bytes beside the file and renames them over it, so that a run
// stopped halfway leaves the old file or the new one, never half of one.
// Makes the folder when needed. False with a reason when it cannot.
bool replaceFile(const std::filesystem::path& file, std::string_view bytes, std::string& error);

} // namespace furrow
