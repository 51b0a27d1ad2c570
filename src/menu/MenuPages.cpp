/*
 * Looks up a page name in links.json and returns an address to open, or logs a warning and returns
 * nothing. Web addresses pass through unchanged, while local ones are resolved against the content
 * folder.
 */
#include "menu/MenuPages.h"

#include "platform/Engine.h"
#include "platform/Links.h"
#include "platform/Log.h"

#include <fstream>
#include <nlohmann/json.hpp>

namespace furrow {

std::optional<std::string> pageAddress(const std::filesystem::path& dir, const std::string& page) {
    const std::filesystem::path file = dir / "links.json";
    std::ifstream in(file);
    // Parsing with exceptions off yields a discarded value on bad JSON; an unopened file is given
    // the same value, so one test covers both.
    nlohmann::json doc = in ? nlohmann::json::parse(in, nullptr, false)
                            : nlohmann::json(nlohmann::json::value_t::discarded);
    if (doc.is_discarded() || !doc.is_object()) {
        logLine(LogLevel::warning, "Cannot read the page addresses in " + file.string());
        return std::nullopt;
    }
    auto it = doc.find(page);
    // The type is tested before get, which would throw on a value that is not a string.
    if (it == doc.end() || !it->is_string() || it->get<std::string>().empty()) {
        logLine(LogLevel::warning, file.string() + " has no address for " + page);
        return std::nullopt;
    }
    const std::string address = it->get<std::string>();
    // Must precede the colon test, which would refuse this address too.
    if (address.starts_with("https://")) return address;
    // Any other address, file:// ones too, could name anything on the machine.
    if (address.find(':') != std::string::npos) {
        logLine(LogLevel::warning,
                file.string() + ": the page of " + page +
                    " must be an https:// address or a file of the content folder");
        return std::nullopt;
    }
    // A shipped page must stay inside the content folder.
    const std::filesystem::path relative(address);
    // Joining an absolute path would replace dir altogether. The search for two dots is a plain
    // text match, so a name like a..b.html is refused as well.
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
