#pragma once
// Opening an external page (a store page, the privacy page) in the user's
// browser. Only https:// and file:// addresses are opened; anything else is
// refused with a log line. On the desktop the browser is started through
// xdg-open, without a shell, with the address as its one argument; in the
// browser the page opens in a new tab.

#include <functional>
#include <string>
#include <string_view>

namespace furrow {

// Whether the address is one we open: https:// or file://, something after
// the scheme, and no control characters or spaces.
bool isOpenableAddress(std::string_view address);

// Opens the address; false when it was refused or could not be handed over.
bool openLink(const std::string& address);

// Hands an accepted address on. The default is the platform's (xdg-open when
// there is a display to open it on, a new tab in the browser); tests put a recorder here. An empty
// function brings the default back.
using LinkOpener = std::function<bool(const std::string& address)>;
void setLinkOpener(LinkOpener opener);

} // namespace furrow
