#pragma once
// Opening an external page (a store page, the privacy page) in the user's
// browser. Only https:// addresses and file:// addresses of files inside
// the game's content folder are opened; anything else is refused with a
// log line. On the desktop the browser is started through xdg-open, without
// a shell, with the address as its one argument; in the browser the page
// opens in a new tab.

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace furrow {

// The file:// address of a file, anything unusual in its path percent-encoded.
std::string fileAddress(const std::filesystem::path& file);

// Whether the address is one we open: https:// with something after the
// scheme, or file:// naming a file inside folder (links followed); never
// with control characters or spaces.
bool isOpenableAddress(std::string_view address, const std::filesystem::path& folder);

// Opens the address; false when it was refused or could not be handed over.
bool openLink(const std::string& address, const std::filesystem::path& folder);

// Hands an accepted address on. The default is the platform's (xdg-open when
// there is a display to open it on, a new tab in the browser); tests put a recorder here. An empty
// function brings the default back.
using LinkOpener = std::function<bool(const std::string& address)>;
void setLinkOpener(LinkOpener opener);

} // namespace furrow
