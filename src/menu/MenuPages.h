#pragma once
// The addresses of the menu's external pages ("RateUs", "More", "Privacy"),
// kept in links.json of the content folder:
//
//   { "RateUs": "https://...", "More": "https://...", "Privacy": "pages/privacy.html" }
//
// An entry is an https:// address, or names a page shipped in the content
// folder and becomes a file:// address of it; anything else is refused.

#include <filesystem>
#include <optional>
#include <string>

namespace furrow {

// The page's address from dir/links.json; empty (with a log line) when the
// file or the entry is missing or malformed.
std::optional<std::string> pageAddress(const std::filesystem::path& dir, const std::string& page);

// The same from the game's content folder.
std::optional<std::string> menuPageAddress(const std::string& page);

} // namespace furrow
