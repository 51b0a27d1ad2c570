/*
 * Picks the language of the player's texts and looks texts up in it. useLanguage reduces a locale
 * to a letter code, reads that code's JSON file, has it parsed and hands the result to
 * setLanguage, which swaps the shared state and raises the generation. For English, or when the
 * file is absent or unusable, it installs an empty catalogue, so that translate returns the text
 * it was given. Pattern filling stands apart from that state: one scanner serves both filling
 * placeholders and listing them.
 */
#include "platform/Language.h"

#include "platform/Files.h"
#include "platform/Log.h"
#include "platform/host/Host.h"

#include <algorithm>
#include <cctype>
#include <nlohmann/json.hpp>
#include <set>

namespace furrow {

namespace {

struct Current {
    std::string code = "en";
    Catalogue catalogue;
    int generation = 0;
};

Current& current() {
    static Current c;
    return c;
}

// A placeholder at text[i] ("{}" or "{N}"): its length, and the value it
// takes (-1 for the next one). Zero length when there is none.
std::size_t placeholderAt(std::string_view text, std::size_t i, int& index) {
    if (text[i] != '{') return 0;
    std::size_t j = i + 1;
    int n = -1;
    while (j < text.size() && std::isdigit(static_cast<unsigned char>(text[j]))) {
        n = (n < 0 ? 0 : n * 10) + (text[j] - '0');
        // The cap keeps n from overflowing on a long run of digits: "{99}" is a placeholder,
        // "{100}" is ordinary text.
        if (n > 99) return 0;
        ++j;
    }
    if (j >= text.size() || text[j] != '}') return 0;
    index = n;
    return j + 1 - i;
}

// Calls f with length 0 for each byte outside a placeholder, and once for a whole placeholder with
// its value number. Only unnumbered ones advance the counter, so "{} {1} {}" yields 0, 1, 1.
template <class F> void eachPlaceholder(std::string_view text, F&& f) {
    int next = 0;
    for (std::size_t i = 0; i < text.size();) {
        int index = -1;
        std::size_t length = placeholderAt(text, i, index);
        if (length == 0) {
            f(i, std::size_t(0), -1);
            ++i;
            continue;
        }
        f(i, length, index < 0 ? next++ : index);
        i += length;
    }
}

} // namespace

std::optional<Catalogue> Catalogue::parse(std::string_view json, std::string& error) {
    nlohmann::json j = nlohmann::json::parse(json, nullptr, false);
    if (j.is_discarded()) {
        error = "it is not JSON";
        return std::nullopt;
    }
    // An array has to be turned away here, since items() would walk it too and make ["a"] into an
    // entry with the key "0".
    if (!j.is_object()) {
        error = "it holds no object of texts";
        return std::nullopt;
    }
    Catalogue c;
    for (const auto& [key, value] : j.items()) {
        if (!value.is_string()) {
            error = "the translation of \"" + key + "\" is not a text";
            return std::nullopt;
        }
        c.entries_.emplace(key, value.get<std::string>());
    }
    return c;
}

const std::string* Catalogue::find(std::string_view english) const {
    auto it = entries_.find(english);
    return it == entries_.end() ? nullptr : &it->second;
}

// Inserted values are not scanned again, so a value holding "{}" comes out literally. With the
// values "3" and "7", "{1} of {0}" gives "7 of 3".
std::string fillPattern(std::string_view pattern, const std::vector<std::string>& values) {
    std::string out;
    eachPlaceholder(pattern, [&](std::size_t at, std::size_t length, int index) {
        if (length == 0)
            out += pattern[at];
        else if (index < int(values.size()))
            out += values[std::size_t(index)];
        else
            out += pattern.substr(at, length);
    });
    return out;
}

std::vector<int> placeholders(std::string_view pattern) {
    std::vector<int> out;
    eachPlaceholder(pattern, [&](std::size_t, std::size_t length, int index) {
        if (length > 0) out.push_back(index);
    });
    return out;
}

std::string languageOfLocale(std::string_view locale) {
    std::string code;
    for (char c : locale) {
        if (!std::isalpha(static_cast<unsigned char>(c))) break;
        code += char(std::tolower(static_cast<unsigned char>(c)));
    }
    // Compared after lowering, so "C.UTF-8", cut to "c" at the dot, counts as English, as does a
    // locale that does not start with a letter.
    if (code.empty() || code == "c" || code == "posix") return "en";
    return code;
}

std::string useLanguage(const std::filesystem::path& contentDir, const std::string& wanted) {
    const std::string code = languageOfLocale(wanted.empty() ? host::systemLanguage() : wanted);
    if (code == "en") {
        setLanguage("en", {});
        return code;
    }
    const std::filesystem::path file = contentDir / "lang" / (code + ".json");
    const std::optional<std::string> text = readWholeFile(file);
    if (!text) {
        // Only a language the player named is worth a warning; a system
        // language the game does not speak is merely noted.
        static std::set<std::string> told;
        // insert reports true only for a code not yet in the set, so asking for the same one again
        // stays quiet.
        if (told.insert(code).second)
            logLine(wanted.empty() ? LogLevel::info : LogLevel::warning,
                    "There are no texts in the language \"" + code + "\": the game is in English");
        setLanguage("en", {});
        return "en";
    }
    std::string error;
    std::optional<Catalogue> catalogue = Catalogue::parse(*text, error);
    if (!catalogue) {
        logLine(LogLevel::error, "The language file " + file.string() +
                                     " cannot be used: " + error + "; the game is in English");
        setLanguage("en", {});
        return "en";
    }
    setLanguage(code, std::move(*catalogue));
    return code;
}

std::vector<std::string> languagesIn(const std::filesystem::path& contentDir) {
    std::vector<std::string> codes;
    std::error_code ec;
    // With an error code passed, a missing folder gives an empty range instead of a throw, which
    // leaves just "en".
    for (const auto& entry : std::filesystem::directory_iterator(contentDir / "lang", ec))
        if (entry.path().extension() == ".json") codes.push_back(entry.path().stem().string());
    // A directory is read in no particular order; "en" goes in after the sort so that it stays
    // first.
    std::sort(codes.begin(), codes.end());
    codes.insert(codes.begin(), "en");
    return codes;
}

std::string languageName(const std::string& code) {
    static const std::pair<const char*, const char*> names[] = {{"en", "English"},
                                                                {"de", "Deutsch"}};
    for (const auto& [c, name] : names)
        if (code == c) return name;
    return code;
}

void setLanguage(std::string code, Catalogue catalogue) {
    Current& c = current();
    c.code = code.empty() ? "en" : std::move(code);
    c.catalogue = std::move(catalogue);
    ++c.generation;
}

const std::string& currentLanguage() {
    return current().code;
}

int languageGeneration() {
    return current().generation;
}

// The result refers either to the catalogue's entry or to the argument itself, so the caller must
// keep the argument alive, and must copy a text that is to outlast the next setLanguage.
const std::string& translate(const std::string& english) {
    const std::string* found = current().catalogue.find(english);
    return found ? *found : english;
}

} // namespace furrow
