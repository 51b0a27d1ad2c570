#include "menu/MenuPages.h"

#include "platform/Engine.h"
#include "platform/Log.h"

#include <cctype>
#include <fstream>
#include <nlohmann/json.hpp>

namespace furrow {

namespace {

// file:// wants an absolute path with anything unusual percent-encoded.
std::string fileAddress(const std::filesystem::path& file) {
    static const char* hex = "0123456789ABCDEF";
    std::string out = "file://";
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

} // namespace

std::optional<std::string> pageAddress(const std::filesystem::path& dir, const std::string& page) {
    const std::filesystem::path file = dir / "links.json";
    std::ifstream in(file);
    nlohmann::json doc = in ? nlohmann::json::parse(in, nullptr, false)
                            : nlohmann::json(nlohmann::json::value_t::discarded);
    if (doc.is_discarded() || !doc.is_object()) {
        logLine(LogLevel::warning, "Cannot read the page addresses in " + file.string());
        return std::nullopt;
    }
    auto it = doc.find(page);
    if (it == doc.end() || !it->is_string() || it->get<std::string>().empty()) {
        logLine(LogLevel::warning, file.string() + " has no address for " + page);
        return std::nullopt;
    }
    const std::string address = it->get<std::string>();
    if (address.find("://") != std::string::npos) return address;
    // A shipped page must stay inside the content folder.
    const std::filesystem::path relative(address);
    if (relative.is_absolute() || address.find("..") != std::string::npos) {
        logLine(LogLevel::warning,
                file.string() + ": the page of " + page + " must lie in the content folder");
        return std::nullopt;
    }
    return fileAddress(dir / relative);
}

std::optional<std::string> menuPageAddress(const std::string& page) {
    return pageAddress(Engine::current().contentDir(), page);
}

} // namespace furrow
