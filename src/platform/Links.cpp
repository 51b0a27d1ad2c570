/*
 * Decides whether an address may be opened in the browser and, if so, passes it on. openLink runs
 * the check first and only then calls the opener, a function held in one static that setLinkOpener
 * swaps. File addresses are percent-decoded and resolved on disk before they are compared with the
 * folder; fileAddress does the encoding that the decoder undoes.
 */
#include "platform/Links.h"

#include "platform/Log.h"
#include "platform/host/Host.h"

#include <cctype>
#include <optional>

namespace furrow {

namespace {

namespace fs = std::filesystem;

bool openOnThisPlatform(const std::string& address) {
    std::string error;
    if (host::openPage(address, error)) return true;
    logLine(LogLevel::warning, error);
    return false;
}

// The path of a file:// address with its %XX escapes undone; nothing for a
// broken escape or one that hides a NUL.
std::optional<std::string> decodePath(std::string_view encoded) {
    auto digit = [](char c) {
        return std::isdigit(static_cast<unsigned char>(c)) ? c - '0' : std::tolower(c) - 'a' + 10;
    };
    std::string out;
    for (std::size_t i = 0; i < encoded.size(); ++i) {
        if (encoded[i] != '%') {
            out += encoded[i];
            continue;
        }
        // The length is tested first, so that a cut-off "%4" at the end is refused without reading
        // past it.
        if (i + 2 >= encoded.size() || !std::isxdigit(static_cast<unsigned char>(encoded[i + 1])) ||
            !std::isxdigit(static_cast<unsigned char>(encoded[i + 2])))
            return std::nullopt;
        // For "%2F" this is 2 * 16 + 15 = 47, a slash.
        const char c = static_cast<char>(digit(encoded[i + 1]) * 16 + digit(encoded[i + 2]));
        if (c == '\0') return std::nullopt;
        out += c;
        i += 2;
    }
    return out;
}

LinkOpener& opener() {
    static LinkOpener current = openOnThisPlatform;
    return current;
}

} // namespace

std::string fileAddress(const std::filesystem::path& file) {
    static const char* hex = "0123456789ABCDEF";
    std::string out = "file://";
    // The bytes are taken as unsigned so that the shift gives a table index from 0 to 15; a space,
    // 0x20, becomes "%20".
    for (unsigned char c : std::filesystem::absolute(file).lexically_normal().string()) {
        if (std::isalnum(c) || c == '/' || c == '-' || c == '_' || c == '.' || c == '~') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

bool isOpenableAddress(std::string_view address, const std::filesystem::path& folder) {
    for (char c : address)
        if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7f) return false;
    if (address.starts_with("https://")) return address.size() > 8;
    if (!address.starts_with("file://")) return false;
    const std::optional<std::string> path = decodePath(address.substr(7));
    // With a host name after the two slashes the path does not begin with a slash, and is refused
    // here.
    if (!path || !path->starts_with('/')) return false;
    // Through any links, to where the browser would really read.
    std::error_code error;
    const fs::path file = fs::weakly_canonical(*path, error);
    if (error) return false;
    const fs::path root = fs::weakly_canonical(fs::absolute(folder, error), error);
    if (error) return false;
    const fs::path inside = file.lexically_relative(root);
    return !inside.empty() && *inside.begin() != ".." && inside != ".";
}

bool openLink(const std::string& address, const std::filesystem::path& folder) {
    if (!isOpenableAddress(address, folder)) {
        logLine(LogLevel::warning, "Refused to open \"" + address +
                                       "\": only https:// pages and pages of the game are opened");
        return false;
    }
    return opener()(address);
}

void setLinkOpener(LinkOpener replacement) {
    opener() = replacement ? std::move(replacement) : LinkOpener(openOnThisPlatform);
}

} // namespace furrow
