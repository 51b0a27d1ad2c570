#pragma once
// The language of the texts the player reads. English is the content itself:
// every other language is a catalogue, content/lang/CODE.json, whose keys are
// the English texts exactly as the scenes and the code write them and whose
// values are their translations. Texts the code builds with numbers or names
// in them are patterns: "{}" stands for the next value, "{0}", "{1}" for a
// given one, so a translation may put them in another order.
//
// One language is in use for the whole game at a time; a Text asks for its
// translation when its words or the language change, not every frame.

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace furrow {

// Marks a literal as a text the player reads, so that the catalogue check
// finds it in the code. It changes nothing.
constexpr const char* phrase(const char* english) {
    return english;
}

class Catalogue {
  public:
    // Reads a catalogue file's text: an object of strings. Nullopt with the
    // reason in error when it is not one.
    static std::optional<Catalogue> parse(std::string_view json, std::string& error);

    // The translation, or null when the catalogue has none.
    const std::string* find(std::string_view english) const;
    const std::map<std::string, std::string, std::less<>>& entries() const { return entries_; }

  private:
    std::map<std::string, std::string, std::less<>> entries_;
};

// The pattern with its placeholders replaced by the values; a placeholder
// without a value stays as written.
std::string fillPattern(std::string_view pattern, const std::vector<std::string>& values);
// The value numbers a pattern's placeholders stand for, in the order written.
std::vector<int> placeholders(std::string_view pattern);

// "de_DE.UTF-8", "de-AT" or "de" all give "de"; "C" and "POSIX" give "en".
std::string languageOfLocale(std::string_view locale);

// The language the player asked for ("" = the system's), settled: the code
// in use, "en" when there is no catalogue for it. Reads
// contentDir/lang/CODE.json; an unknown code is told once (a warning when
// the player named it), a broken file is reported with what is wrong with
// it, and both leave English.
std::string useLanguage(const std::filesystem::path& contentDir, const std::string& wanted);
// The languages the game speaks: "en", then those with a catalogue in
// contentDir/lang, by code.
std::vector<std::string> languagesIn(const std::filesystem::path& contentDir);
// A language's name in that language ("Deutsch"), for choosing it; the code
// itself for one the game has no name for.
std::string languageName(const std::string& code);

// Puts a catalogue in use directly (tests); an empty code is English.
void setLanguage(std::string code, Catalogue catalogue);

// The code in use ("en" unless another was chosen).
const std::string& currentLanguage();
// Bumped whenever the language changes, so cached texts know to look again.
int languageGeneration();
// The text in the current language: its translation, else the text itself.
const std::string& translate(const std::string& english);

} // namespace furrow
