#include "platform/Links.h"

#include "platform/Log.h"
#include "platform/host/Host.h"

namespace furrow {

namespace {

// The address as a log can show it: one line, control characters as "?".
std::string printable(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = '?';
    return out;
}

bool openOnThisPlatform(const std::string& address) {
    std::string error;
    if (host::openPage(address, error)) return true;
    logLine(error);
    return false;
}

LinkOpener& opener() {
    static LinkOpener current = openOnThisPlatform;
    return current;
}

} // namespace

bool isOpenableAddress(std::string_view address) {
    std::string_view rest;
    if (address.starts_with("https://"))
        rest = address.substr(8);
    else if (address.starts_with("file://"))
        rest = address.substr(7);
    else
        return false;
    if (rest.empty()) return false;
    for (char c : address)
        if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7f) return false;
    return true;
}

bool openLink(const std::string& address) {
    if (!isOpenableAddress(address)) {
        logLine("Refused to open \"" + printable(address) +
                "\": only https:// and file:// pages are opened");
        return false;
    }
    return opener()(address);
}

void setLinkOpener(LinkOpener replacement) {
    opener() = replacement ? std::move(replacement) : LinkOpener(openOnThisPlatform);
}

} // namespace furrow
