/*
 * Loads the settings file into values and writes it back. The constructor parses the file and
 * passes each known key through Reader, which changes a setting only when the value fits and
 * otherwise notes a problem and leaves the default. The parsed document stays in kept_, and save
 * lays the current values over a copy of it, so keys this code does not know survive a round trip.
 * A missing or broken file never stops the load; it just leaves the defaults.
 */
#include "platform/Settings.h"

#include "platform/Files.h"
#include "platform/UserDirs.h"

#include <set>
#include <system_error>

namespace furrow {

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// Reads one value of the file into a setting, leaving the default when the
// value is missing, of the wrong kind or out of range.
class Reader {
  public:
    Reader(const json& root, std::vector<std::string>& problems)
        : root_(root), problems_(problems) {}

    // Gives a pointer into root_, or null when the section or key is missing. Absence is no
    // problem to report; a section of the wrong kind is, but once only, though each of its keys is
    // asked for in turn.
    const json* find(const char* section, const char* key) {
        auto s = root_.find(section);
        if (s == root_.end()) return nullptr;
        if (!s->is_object()) {
            if (badSections_.insert(section).second)
                problem(std::string(section) + " is not a group of settings");
            return nullptr;
        }
        auto v = s->find(key);
        return v == s->end() ? nullptr : &*v;
    }
    bool flag(const char* section, const char* key, bool& out) {
        const json* v = find(section, key);
        if (!v) return false;
        if (!v->is_boolean()) return wrong(section, key, "true or false");
        out = v->get<bool>();
        return true;
    }
    // Both limits are allowed: a width of 320 passes and 319 is reported. A number written with a
    // fraction part, such as 800.0, is refused too.
    bool number(const char* section, const char* key, int low, int high, int& out) {
        const json* v = find(section, key);
        if (!v) return false;
        if (!v->is_number_integer() || v->get<long long>() < low || v->get<long long>() > high)
            return wrong(section, key,
                         "a whole number from " + std::to_string(low) + " to " +
                             std::to_string(high));
        out = int(v->get<long long>());
        return true;
    }
    void text(const char* section, const char* key, std::string& out) {
        const json* v = find(section, key);
        if (!v) return;
        if (!v->is_string()) {
            wrong(section, key, "a text");
            return;
        }
        out = v->get<std::string>();
    }
    void bindings(std::map<std::string, std::vector<std::string>>& out) {
        auto b = root_.find("bindings");
        if (b == root_.end()) return;
        if (!b->is_object()) {
            problem("bindings is not a group of actions");
            return;
        }
        for (const auto& [action, keys] : b->items()) {
            std::vector<std::string> names;
            bool good = keys.is_array();
            // An empty list stands in when keys is no array, so the loop does nothing and the
            // problem is reported below.
            for (const json& k : good ? keys : json::array()) {
                if (!k.is_string() || k.get<std::string>().empty())
                    good = false;
                else
                    names.push_back(k.get<std::string>());
            }
            // One bad entry rejects the whole list: ["Space", 3] changes nothing for that action.
            // An empty list is good and leaves the action without keys.
            if (!good) {
                problem("bindings." + action + " is not a list of key names; its keys stay");
                continue;
            }
            out[action] = std::move(names);
        }
    }

  private:
    // Always returns false, so a reader can report the problem and say "not set" in one statement.
    bool wrong(const char* section, const char* key, const std::string& expected) {
        problem(std::string(section) + "." + key + " should be " + expected +
                "; the default is used");
        return false;
    }
    void problem(const std::string& what) { problems_.push_back(what); }

    const json& root_;
    std::vector<std::string>& problems_;
    std::set<std::string> badSections_; // each reported once
};

} // namespace

SettingsFile::SettingsFile(fs::path path) : path_(std::move(path)) {
    const std::optional<std::string> text = readWholeFile(path_);
    if (!text) return; // no file yet: the defaults
    // The false turns exceptions off; text that does not parse comes back as a discarded value,
    // tested next.
    json root = json::parse(*text, nullptr, false);
    if (root.is_discarded() || !root.is_object()) {
        std::error_code ec;
        fs::path aside = path_;
        aside += ".bad";
        // Moved aside so that a later save does not overwrite what the user had written. A failed
        // rename is not fatal and only shortens the message.
        fs::rename(path_, aside, ec);
        problems_.push_back(path_.string() + " is not a settings file" +
                            (ec ? std::string() : "; it was kept as " + aside.string()) +
                            " and the defaults are used");
        return;
    }
    kept_ = root;
    Reader r(root, problems_);
    Settings& v = values;
    r.number("window", "width", 320, 16384, v.width);
    r.number("window", "height", 240, 16384, v.height);
    r.flag("window", "fullscreen", v.fullscreen);
    r.flag("window", "vsync", v.vsync);
    r.number("window", "maxFps", 0, 1000, v.maxFps);
    // Remembers whether the file itself gave a usable master volume, as the value alone cannot
    // tell that from the default.
    hasVolume_ = r.number("sound", "master", 0, 100, v.masterVolume);
    r.number("sound", "effects", 0, 100, v.effectsVolume);
    // Starts from the name of the default, so a missing or non-text value converts back to the
    // same level. Only an unknown name reaches the problem below, and it leaves v.quality as it
    // was.
    std::string quality = renderQualityName(v.quality);
    r.text("graphics", "quality", quality);
    if (!renderQualityFromName(quality, v.quality))
        problems_.push_back(
            "graphics.quality should be low, medium, high or auto; the default is used");
    r.flag("graphics", "shadows", v.shadows);
    r.number("graphics", "shadowMapSize", 0, 8192, v.shadowMapSize);
    r.flag("graphics", "smoothEdges", v.smoothEdges);
    r.number("general", "uiScale", kSmallestUiScale, 100, v.uiScale);
    r.text("general", "language", v.language);
    r.bindings(v.bindings);
}

// An empty path means there is nowhere to write, which counts as success. On a failed write error
// is passed to replaceFile, and the result is false.
bool SettingsFile::save(std::string& error) {
    if (path_.empty()) return true;
    json root = kept_;
    auto section = [&](const char* name) -> json& {
        json& s = root[name];
        // A missing section starts as null, and one of the wrong kind cannot take keys, so both
        // become an empty group. An existing group keeps its other keys.
        if (!s.is_object()) s = json::object();
        return s;
    };
    const Settings& v = values;
    json& window = section("window");
    window["width"] = v.width;
    window["height"] = v.height;
    window["fullscreen"] = v.fullscreen;
    window["vsync"] = v.vsync;
    window["maxFps"] = v.maxFps;
    json& sound = section("sound");
    sound["master"] = v.masterVolume;
    sound["effects"] = v.effectsVolume;
    json& graphics = section("graphics");
    graphics["quality"] = renderQualityName(v.quality);
    graphics["shadows"] = v.shadows;
    graphics["shadowMapSize"] = v.shadowMapSize;
    graphics["smoothEdges"] = v.smoothEdges;
    json& general = section("general");
    general["uiScale"] = v.uiScale;
    general["language"] = v.language;
    // The bindings are all in the values, so an action put back to its
    // defaults leaves the file.
    json& bindings = root["bindings"] = json::object();
    for (const auto& [action, keys] : v.bindings)
        bindings[action] = keys;

    if (!replaceFile(path_, root.dump(2) + "\n", error)) return false;
    // Updated only after the file was replaced, so a failed save leaves kept_ as it was for the
    // next try. The file now holds a master volume, hence the flag.
    kept_ = std::move(root);
    hasVolume_ = true;
    return true;
}

// Empty when there is no configuration folder, which makes save do nothing.
fs::path defaultSettingsPath() {
    fs::path config = configHome();
    return config.empty() ? fs::path() : config / "furrow" / "settings.json";
}

} // namespace furrow
