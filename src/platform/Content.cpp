/*
 * Turns JSON text into a live Scene and keeps parsed prefabs between loads. The three scene
 * loaders narrow to one path: a Reader parses the text into a document, and a Builder made for
 * that load walks its entries. An entry is expanded if it repeats, then created, given its own
 * keys and components, and last its children; a prefab is built before the keys of its instance go
 * over it. Fields that refer to other objects wait in a list and load once all objects stand. Bad
 * input ends the load with a LoadError.
 */
#include "platform/Content.h"

#include "platform/Files.h"
#include "platform/Registry.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <string_view>

namespace furrow {

using nlohmann::json;

namespace {

// Bounds on what one load may build, far above what the shipped scenes need,
// so that a hostile file stops with a message instead of exhausting memory or
// the stack.
constexpr int kMaxJsonDepth = 256;          // lists and maps inside each other, in one file
constexpr int kMaxObjectDepth = 64;         // objects inside objects, prefabs included
constexpr int kMaxPrefabDepth = 16;         // prefabs inside prefabs
constexpr std::size_t kMaxObjects = 200000; // objects in one scene
constexpr long long kMaxCopies = 100000;    // copies of one repeat or grid
// The data the scene's objects are built from, repeats and prefabs counted
// once per copy: a short file that copies a long text many times stops here.
constexpr std::size_t kMaxDataBytes = std::size_t(64) << 20;

// Turns the empty result of a failed read into a LoadError that names the file. An empty file is
// not a failed read here; it goes on to the parser.
std::string readFile(const std::filesystem::path& file) {
    std::optional<std::string> text = readWholeFile(file);
    if (!text) throw LoadError(file.string() + ": cannot read the file");
    return std::move(*text);
}

// Builds a document from nlohmann's parse events. Unlike its own builder it
// bounds the nesting (copying, printing and building all recurse over the
// tree) and says where in the file a number overflows.
class Reader {
  public:
    Reader(const std::string& text, const std::string& file) : text_(text), file_(file) {}

    // Good for one call, since the finished tree is moved out. The result of sax_parse is not
    // looked at: parse_error throws, and the other events return true.
    json read() {
        json::sax_parse(text_, this);
        return std::move(root_);
    }

    bool null() { return add(nullptr); }
    bool boolean(bool v) { return add(v); }
    bool number_integer(json::number_integer_t v) { return add(v); }
    bool number_unsigned(json::number_unsigned_t v) { return add(v); }
    bool number_float(json::number_float_t v, const json::string_t&) { return add(v); }
    bool string(json::string_t& v) { return add(std::move(v)); }
    bool binary(json::binary_t& v) { return add(std::move(v)); }
    bool start_object(std::size_t) { return open(json::object()); }
    bool start_array(std::size_t) { return open(json::array()); }
    bool key(json::string_t& k) {
        key_ = std::move(k);
        return true;
    }
    bool end_object() { return close(); }
    bool end_array() { return close(); }

    // Receives syntax errors as well as numbers out of range. Because it throws, a half-built tree
    // never reaches the caller of read().
    [[noreturn]] bool parse_error(std::size_t at, const std::string&, const json::exception& e) {
        std::string what = e.what();
        // Drop nlohmann's "[json.exception.parse_error.101] " prefix.
        if (auto p = what.find("] "); p != std::string::npos) what = what.substr(p + 2);
        // Its parse errors name the line and column already, its range errors do not.
        if (!what.starts_with("parse error")) what = position(at) + ": " + what;
        throw LoadError(file_ + ": malformed file: " + what);
    }

  private:
    std::string position(std::size_t at) const {
        at = std::min(at, text_.size());
        std::size_t line = 1 + std::count(text_.begin(), text_.begin() + at, '\n');
        std::size_t lineStart = text_.rfind('\n', at == 0 ? 0 : at - 1);
        std::size_t column = lineStart == std::string::npos ? at : at - lineStart - 1;
        return "line " + std::to_string(line) + ", column " + std::to_string(column);
    }

    // Puts a value into the innermost open container, or makes it the root when none is open, and
    // returns its address for open() to keep. In an object it goes under the last key read; a key
    // written twice reaches the same slot, so the later value replaces the earlier one.
    json* place(json value) {
        if (open_.empty()) {
            root_ = std::move(value);
            return &root_;
        }
        json& parent = *open_.back();
        if (parent.is_array()) {
            parent.push_back(std::move(value));
            return &parent.back();
        }
        json& slot = parent[key_];
        slot = std::move(value);
        return &slot;
    }
    bool add(json value) {
        place(std::move(value));
        return true;
    }
    bool open(json container) {
        // With 256 containers open, the next one is refused before it joins the tree, so no tree
        // deeper than the limit ever exists to be copied or destroyed.
        if (open_.size() >= kMaxJsonDepth)
            throw LoadError(file_ + ": malformed file: lists and objects nest more than " +
                            std::to_string(kMaxJsonDepth) + " deep");
        // The kept addresses stay good because only the innermost open container grows. A list
        // that holds an open child gets no push_back, which could move its elements, until that
        // child has closed.
        open_.push_back(place(std::move(container)));
        return true;
    }
    bool close() {
        open_.pop_back();
        return true;
    }

    // Text and file name are references, so both must outlive the Reader.
    const std::string& text_;
    const std::string& file_;
    json root_;
    std::vector<json*> open_; // the lists and objects still open, outermost first
    std::string key_;
};

json parseJson(const std::string& text, const std::string& file) {
    return Reader(text, file).read();
}

// The texts a copy fills in for "{name}": its numbers and its cycles' texts.
using CopyTexts = std::map<std::string, std::string, std::less<>>;

// Fills one text in a single pass, so that the work stays in step with the
// length of the result, and stops once the result passes the data limit: a
// short text of many names filled with long cycle texts could outgrow memory
// before the copy is counted. Filled-in texts are not filled again.
bool fillText(const std::string& in, const CopyTexts& texts, std::size_t longestName,
              std::string& out) {
    // With n = "3" and longestName 3, "cone {n}" meets the brace at index 5 and looks at no more
    // than four characters after it, enough for a name of three and its closing brace. It finds
    // "n", appends "3" and moves on by 1 + 2 to index 8, the end, which gives "cone 3".
    out.clear();
    for (std::size_t p = 0; p < in.size();) {
        if (in[p] == '{') {
            // Only as far as the longest name, so that a run of braces stays linear too.
            const std::string_view after = std::string_view(in).substr(p + 1, longestName + 1);
            const std::size_t close = after.find('}');
            auto it =
                close == std::string_view::npos ? texts.end() : texts.find(after.substr(0, close));
            // An unknown name is no error: its brace is copied as it stands and the scan goes on
            // with the next character, so a known name further along is still filled.
            if (it != texts.end()) {
                out += it->second;
                p += close + 2;
                if (out.size() > kMaxDataBytes) return false;
                continue;
            }
        }
        out += in[p++];
    }
    // The test in the loop runs only after a fill, so plain characters behind the last fill are
    // measured here.
    return out.size() <= kMaxDataBytes;
}

// Fills all texts of a tree in place, but only values: object keys keep their braces. When it
// returns false the tree is partly filled, and the caller has to give it up.
bool substitute(json& j, const CopyTexts& texts, std::size_t longestName) {
    if (j.is_string()) {
        std::string filled;
        if (!fillText(j.get_ref<const std::string&>(), texts, longestName, filled)) return false;
        j = std::move(filled);
    } else if (j.is_array() || j.is_object()) {
        for (auto& item : j)
            if (!substitute(item, texts, longestName)) return false;
    }
    return true;
}

// About the bytes a value takes once built: a few for each value, texts and
// keys their length as well.
std::size_t dataSize(const json& j) {
    // For example, {"a": "xyz"} counts 8 for the object, 1 for the key and 8 + 3 for the text, 20
    // in all.
    constexpr std::size_t kPerValue = 8;
    if (j.is_string()) return kPerValue + j.get_ref<const std::string&>().size();
    if (j.is_object()) {
        std::size_t size = kPerValue;
        for (auto it = j.begin(); it != j.end(); ++it)
            size += it.key().size() + dataSize(it.value());
        return size;
    }
    if (j.is_array()) {
        std::size_t size = kPerValue;
        for (const json& item : j)
            size += dataSize(item);
        return size;
    }
    return kPerValue;
}

// The name an entry gives its object, for messages before the object exists.
std::string entryName(const json& entry) {
    // "Object" is also the name an entry without one is created with. A name that is not a text
    // shows as "?", so that a message still has a path to print.
    if (!entry.is_object() || !entry.contains("name")) return "Object";
    return entry["name"].is_string() ? entry["name"].get<std::string>() : "?";
}

using Keys = std::set<std::string, std::less<>>;
// Neither set holds "repeat" or "grid". buildRepeated takes them off before an entry is checked,
// so they count as unknown keys where an entry does not pass through it: at the top of a prefab
// file and in an override.
const Keys kObjectKeys{"name",  "tag",        "active",   "position", "rotation",
                       "scale", "components", "children", "pick"};
const Keys kInstanceKeys{"name",       "tag",      "active", "position",  "rotation", "scale",
                         "components", "children", "prefab", "overrides", "pick"};

// Where the entries being built were written: the scene file or a prefab file.
struct Origin {
    std::string file;
    Object* base = nullptr; // the parent of the file's top objects; paths start below it
    std::string usedBy;     // for a prefab, the file and path of the entry that uses it

    std::string note() const { return usedBy.empty() ? "" : " (used by " + usedBy + ")"; }
};

// A field value that refers to objects, kept until the whole scene is built. The value is a copy
// because its entry may be one copy of a repeat, which is gone once that copy is built. The
// message texts are stored for the same reason: a prefab's Origin lives only while the prefab is
// being built.
struct PendingRef {
    Component* component;
    const FieldInfo* field;
    json value;
    Object* object;
    std::string where; // "file: path: Class.field" for messages
    std::string note;
};

// Serves a single load: the data count, the pending references and the prefab chain are not reset,
// and an error thrown midway leaves them as they were. Content, scene and picker are held by
// reference and must outlive it.
class Builder {
  public:
    Builder(const Content& content, Scene& scene, std::string file, const Picker& pick)
        : content_(content), scene_(scene), sceneOrigin_{std::move(file), nullptr, {}},
          pick_(pick) {}

    void buildAll(const json& doc) {
        if (!doc.is_object())
            fail(sceneOrigin_, "", "the file must hold an object with \"objects\"");
        for (auto& [key, _] : doc.items())
            if (key != "objects") fail(sceneOrigin_, "", "unknown key \"" + key + "\"");
        // A file without "objects" gives an empty scene. The test must come before the lookup,
        // because operator[] on a const json requires the key to exist.
        if (!doc.contains("objects")) return;
        const json& objects = doc["objects"];
        if (!objects.is_array()) fail(sceneOrigin_, "", "\"objects\" must be a list");
        for (const json& entry : objects)
            buildRepeated(entry, nullptr, sceneOrigin_);
        // Comes after the last entry, so that a reference can name an object written further down
        // in the file.
        resolveRefs();
    }

  private:
    [[noreturn]] static void fail(const Origin& from, const std::string& where,
                                  const std::string& message) {
        throw LoadError(from.file + ": " + (where.empty() ? "" : where + ": ") + message +
                        from.note());
    }

    // The path of a child of parent named name, as its own file writes it.
    static std::string pathIn(const Origin& from, const Object* parent, const std::string& name) {
        std::string path = name;
        // Stops at the file's base, so a message shows the path a reader finds in that file. For a
        // prefab "Car" placed under "Yard", its child reads "Car/Wheel" and not "Yard/Car/Wheel".
        for (const Object* o = parent; o && o != from.base; o = o->parent())
            path = o->name + "/" + path;
        return path;
    }

    static void checkKeys(const json& entry, const Keys& keys, const Origin& from,
                          const std::string& where) {
        // An unknown key stops the load, so that a misspelt one shows up instead of being skipped
        // silently.
        for (auto& [key, _] : entry.items())
            if (!keys.count(key)) fail(from, where, "unknown key \"" + key + "\"");
    }

    const json& loadPrefab(const std::string& name, const Origin& from, const std::string& where) {
        // The empty test comes first because front() needs at least one character. A slash inside
        // the name is accepted, so prefabs can sit in subfolders.
        if (name.empty() || name.find("..") != std::string::npos || name.front() == '/')
            fail(from, where, "prefab: bad prefab name \"" + name + "\"");
        // Besides saving the file check, this keeps the returned document alive for the load.
        // Content::prefab replaces a cached document when its file has changed, which would leave
        // references to the old one dangling; here each name is fetched successfully once per
        // load.
        if (auto used = used_.find(name); used != used_.end()) return *used->second;
        try {
            if (const json* doc = content_.prefab(name))
                return *used_.emplace(name, doc).first->second;
        } catch (const LoadError& e) {
            // The error from parsing names the prefab file; this adds the entry that asked for it,
            // and the user of that entry's own file if it is a prefab too.
            throw LoadError(e.what() + std::string(" (used by ") + from.file + ": " + where + ")" +
                            from.note());
        }
        fail(from, where,
             "prefab: no prefab \"" + name + "\" (" + content_.prefabFile(name).string() + ")");
    }

    // Builds an entry once, or once for each copy its "repeat" or "grid" asks for. The scene's top
    // entries and the children of built objects come through here, so repeats can stand inside
    // repeats.
    void buildRepeated(const json& raw, Object* parent, const Origin& from) {
        const std::string where = pathIn(from, parent, entryName(raw));
        if (!raw.is_object()) fail(from, where, "an object entry must be an object");
        const bool repeat = raw.contains("repeat"), grid = raw.contains("grid");
        if (!repeat && !grid) {
            // A plain entry is built as it stands: copying it would copy its whole subtree
            // once for every level of the tree above it.
            buildEntry(raw, parent, from);
            return;
        }
        // What is left without the two helper keys is the pattern for each copy.
        json entry = raw;
        entry.erase("repeat");
        entry.erase("grid");
        // The entry's own position is the origin of the layout: the copies are placed relative to
        // it.
        Vec3 base(0.0f);
        if (entry.contains("position")) base = vec3(entry["position"], from, where, "position");
        // If an entry has both keys, repeat is the one used.
        const json& helper = repeat ? raw["repeat"] : raw["grid"];
        const auto cycles = cyclesOf(helper, from, where, repeat ? "repeat" : "grid");
        // Makes and builds one copy. index counts from 0 over all copies; a repeat passes row 0
        // and its index as the column. The third copy of a repeat therefore has {i} = 2, {n} = 3,
        // {row} = 0 and {col} = 2.
        auto emit = [&](int index, int row, int col, Vec3 at) {
            // The copy takes the children along, so their texts are filled with these numbers too.
            // For a repeat inside a repeat the outer one fills first: "{i}" in the inner entry
            // already holds the outer index when the inner one is expanded. Names that only the
            // inner cycle defines are left for it.
            json copy = entry;
            CopyTexts texts{{"i", std::to_string(index)},
                            {"n", std::to_string(index + 1)},
                            {"row", std::to_string(row)},
                            {"col", std::to_string(col)}};
            // The length of "row" and "col", the longest built-in names. Cycle names can raise it;
            // if it were too small, fillText would not look far enough to find them.
            std::size_t longestName = 3;
            for (auto& [name, values] : cycles) {
                // Lists shorter than the number of copies start over: with two texts, copy 5 takes
                // entry 5 % 2 = 1. emplace would keep a built-in value of the same name, but
                // cyclesOf refuses such names beforehand.
                texts.emplace(name, values[std::size_t(index) % values.size()]);
                longestName = std::max(longestName, name.size());
            }
            if (!substitute(copy, texts, longestName))
                fail(from, where,
                     "copy " + std::to_string(index) + ": a text passes " +
                         std::to_string(kMaxDataBytes >> 20) + " MB once filled in");
            // Finite inputs can still add or multiply to infinity, which JSON has no number for,
            // so this is tested before the position is written back.
            if (!std::isfinite(at.x) || !std::isfinite(at.y) || !std::isfinite(at.z))
                fail(from, where, "copy " + std::to_string(index) + " lies beyond float range");
            copy["position"] = {at.x, at.y, at.z};
            buildEntry(copy, parent, from);
        };
        if (repeat) {
            const json& r = raw["repeat"];
            if (!r.is_object()) fail(from, where, "\"repeat\" must be an object");
            // A list of positions sets the number of copies by its length, and count and step are
            // not read. An empty list builds nothing.
            if (r.contains("at")) {
                if (!r["at"].is_array()) fail(from, where, "repeat.at must be a list of positions");
                int i = 0;
                for (const json& p : r["at"]) {
                    emit(i, 0, i, base + vec3(p, from, where, "repeat.at"));
                    ++i;
                }
                return;
            }
            int count = whole(r, "count", from, where, "repeat.count");
            Vec3 step =
                r.contains("step") ? vec3(r["step"], from, where, "repeat.step") : Vec3(0.0f);
            // Each place is computed from the base and not from the previous copy, so rounding
            // errors do not pile up. With base x = 1 and step x = 2, copy 3 lies at x = 7. A count
            // of 0 builds nothing.
            for (int i = 0; i < count; ++i)
                emit(i, 0, i, base + step * float(i));
            return;
        }
        const json& g = raw["grid"];
        if (!g.is_object()) fail(from, where, "\"grid\" must be an object");
        int rows = whole(g, "rows", from, where, "grid.rows");
        int cols = whole(g, "columns", from, where, "grid.columns");
        // Multiplied as long long: each side may be 100000, and their product of 10000000000 does
        // not fit an int.
        if (static_cast<long long>(rows) * cols > kMaxCopies)
            fail(from, where,
                 "grid: " + std::to_string(rows) + " x " + std::to_string(cols) +
                     " copies, more than " + std::to_string(kMaxCopies));
        // The first number is the distance between columns along x, the second the distance
        // between rows along z. Without "spacing" both are 1.
        Vec2 spacing(1.0f);
        if (g.contains("spacing")) {
            const json& s = g["spacing"];
            if (!s.is_array() || s.size() != 2 || !s[0].is_number() || !s[1].is_number())
                fail(from, where, "grid.spacing must be [x, z]");
            try {
                spacing = Vec2(detail::loadFloat(s[0]), detail::loadFloat(s[1]));
            } catch (const FieldError& e) {
                fail(from, where, std::string("grid.spacing: ") + e.what());
            }
        }
        // Goes row by row. In a grid of 4 columns, row 1 and column 2 give index 1 * 4 + 2 = 6;
        // with spacing [2, 3] that copy lies at base + (4, 0, 3).
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < cols; ++c)
                emit(r * cols + c, r, c,
                     base + Vec3(spacing.x * float(c), 0, spacing.y * float(r)));
    }

    // "cycle": {"paint": ["#ff0000", "#00ff00"]} hands copy i the text i % 2 of the list
    // as "{paint}", so copies can differ by more than their number.
    std::vector<std::pair<std::string, std::vector<std::string>>>
    cyclesOf(const json& helper, const Origin& from, const std::string& where,
             const std::string& what) {
        std::vector<std::pair<std::string, std::vector<std::string>>> cycles;
        // A helper that is not an object gives no cycles instead of an error, since buildRepeated
        // calls this first and reports the wrong kind itself right after.
        if (!helper.is_object() || !helper.contains("cycle")) return cycles;
        const json& c = helper["cycle"];
        const std::string at = what + ".cycle";
        if (!c.is_object()) fail(from, where, at + " must map names to lists of texts");
        for (auto& [name, values] : c.items()) {
            if (name == "i" || name == "n" || name == "row" || name == "col")
                fail(from, where, at + ": \"" + name + "\" is already the copy's number");
            // An empty list is refused because a copy picks its text by index modulo the list's
            // length, which would divide by zero.
            if (!values.is_array() || values.empty())
                fail(from, where, at + "." + name + " must be a list of texts");
            std::vector<std::string> texts;
            for (const json& v : values) {
                if (!v.is_string()) fail(from, where, at + "." + name + " must be a list of texts");
                texts.push_back(v.get<std::string>());
            }
            cycles.emplace_back(name, std::move(texts));
        }
        return cycles;
    }

    int whole(const json& j, const char* key, const Origin& from, const std::string& where,
              const char* what) {
        // The key is tested before it is read, as a const json demands. 3.0 is refused because it
        // is not an integer in JSON terms. An unsigned number too large for long long turns
        // negative when converted and so fails the test against 0. What passes is at most 100000
        // and fits an int.
        if (!j.contains(key) || !j[key].is_number_integer() || j[key].get<long long>() < 0 ||
            j[key].get<long long>() > kMaxCopies)
            fail(from, where,
                 std::string(what) + " must be a whole number from 0 to " +
                     std::to_string(kMaxCopies));
        return j[key].get<int>();
    }

    // Loads a vector and turns a FieldError, which knows nothing of files, into a LoadError with
    // file, path and key.
    Vec3 vec3(const json& j, const Origin& from, const std::string& where, const char* what) {
        try {
            return detail::loadVec3(j);
        } catch (const FieldError& e) {
            fail(from, where, std::string(what) + ": " + e.what());
        }
    }

    // Builds one entry (no repeat or grid); an instance builds its prefab first
    // and then lays its own keys over it.
    Object& buildEntry(const json& entry, Object* parent, const Origin& from) {
        const std::string name = entryName(entry);
        const std::string where = pathIn(from, parent, name);
        if (!entry.is_object()) fail(from, where, "an object entry must be an object");
        if (!entry.contains("prefab")) {
            checkKeys(entry, kObjectKeys, from, where);
            Object& o = create(name, parent, from, where);
            apply(o, entry, from, false);
            return o;
        }
        checkKeys(entry, kInstanceKeys, from, where);
        if (!entry["prefab"].is_string()) fail(from, where, "prefab: expected a prefab name");
        const std::string prefab = entry["prefab"].get<std::string>();
        // The chain holds the prefabs around this entry, so a loop over several files is caught as
        // well: A holding B holding A stops at the second A.
        if (std::find(chain_.begin(), chain_.end(), prefab) != chain_.end())
            fail(from, where, "prefab: \"" + prefab + "\" contains itself");
        if (chain_.size() >= kMaxPrefabDepth)
            fail(from, where,
                 "prefab: prefabs nest more than " + std::to_string(kMaxPrefabDepth) + " deep");
        const json& doc = loadPrefab(prefab, from, where);
        // Entries inside the prefab report its file and count their paths from its top object,
        // because base is the object the prefab is placed under. usedBy leads back to the entry
        // here.
        const Origin inner{content_.prefabFile(prefab).string(), parent, from.file + ": " + where};
        chain_.push_back(prefab);
        // A prefab file holds a single entry, not a list. That entry may itself be an instance of
        // another prefab, which is why this recurses into the same method.
        Object& o = buildEntry(doc, parent, inner);
        // Taken off before the instance's own keys are applied, so children that the instance adds
        // may use the same prefab again without counting as a loop.
        chain_.pop_back();
        apply(o, entry, from, true);
        if (entry.contains("overrides")) {
            const json& ov = entry["overrides"];
            if (!ov.is_object()) fail(from, where, "overrides: must map child paths to entries");
            // Runs after the instance's own keys, so a path can also lead to a child the instance
            // added. The paths come sorted by key and not in file order, so a new name set through
            // "Door" is already in force when "Door/Knob" is looked up.
            for (auto& [path, patch] : ov.items()) {
                Object* target = o.find(path);
                if (!target) fail(from, where, "overrides: no child \"" + path + "\"");
                const std::string at = pathIn(from, target->parent(), target->name);
                if (!patch.is_object()) fail(from, at, "overrides: expected an object entry");
                // A patch is checked as a plain object, so it cannot bring in a prefab or
                // overrides of its own.
                checkKeys(patch, kObjectKeys, from, at);
                apply(*target, patch, from, true);
            }
        }
        return o;
    }

    Object& create(const std::string& name, Object* parent, const Origin& from,
                   const std::string& where) {
        // Tested before creation, so the scene holds at most 200000 objects and no partial extra
        // one.
        if (scene_.objectCount() >= kMaxObjects)
            fail(from, where,
                 "the scene holds more than " + std::to_string(kMaxObjects) + " objects");
        // Counts the real ancestors, so levels around a prefab and levels within it add up. A top
        // object has depth 0, which allows chains of 64 objects; the next one is refused.
        int depth = 0;
        for (Object* p = parent; p; p = p->parent())
            ++depth;
        if (depth >= kMaxObjectDepth)
            fail(from, where,
                 "objects nest more than " + std::to_string(kMaxObjectDepth) + " deep");
        return scene_.create(name, parent);
    }

    // Sets an entry's keys on o; over a prefab's object, components of a class
    // it already has are merged into the first of them.
    void apply(Object& o, const json& entry, const Origin& from, bool merge) {
        countData(o, entry, from);
        // Follows the key being read, so that the single catch below can say which one held the
        // bad value. It must be set before each load.
        const char* key = "name";
        try {
            if (entry.contains(key)) o.name = detail::loadString(entry[key]);
            key = "tag";
            if (entry.contains(key)) o.tag = detail::loadString(entry[key]);
            key = "active";
            if (entry.contains(key)) o.setActive(detail::loadBool(entry[key]));
            key = "position";
            if (entry.contains(key)) o.localPosition = detail::loadVec3(entry[key]);
            key = "rotation";
            if (entry.contains(key)) o.localRotation = detail::loadRotation(entry[key]);
            key = "scale";
            if (entry.contains(key)) {
                const json& s = entry[key];
                // A single number scales all three axes alike: 2 becomes (2, 2, 2).
                o.localScale = s.is_number() ? Vec3(detail::loadFloat(s)) : detail::loadVec3(s);
            }
        } catch (const FieldError& e) {
            fail(from, pathIn(from, o.parent(), o.name), std::string(key) + ": " + e.what());
        }
        // Worked out only now, after the name was set, so later messages show the name this entry
        // gives the object.
        const std::string where = pathIn(from, o.parent(), o.name);
        if (entry.contains("components")) {
            if (!entry["components"].is_array()) fail(from, where, "components: expected a list");
            for (const json& c : entry["components"])
                addComponent(o, c, from, where, merge);
        }
        if (entry.contains("children")) {
            if (!entry["children"].is_array()) fail(from, where, "children: expected a list");
            // Children in an instance or override are added next to those the prefab brought; they
            // are never merged with them by name.
            const std::optional<int> picked = pickOf(entry, from, where);
            int number = 0;
            for (const json& c : entry["children"]) {
                ++number;
                // Numbers start at 1 and count the entries of the list, so an entry with a repeat
                // is one choice with all its copies. Without a picked number every child is built;
                // a number outside the list turns all of them into shells.
                if (picked && number != *picked)
                    buildShell(c, &o, from);
                else
                    buildRepeated(c, &o, from);
            }
        }
    }

    // The child number a "pick" chooses, when the picker knows its key.
    std::optional<int> pickOf(const json& entry, const Origin& from, const std::string& where) {
        if (!entry.contains("pick")) return std::nullopt;
        if (!entry["pick"].is_string()) fail(from, where, "pick: expected a key name");
        // Without a picker, or when it does not know the key, the result is empty, which means no
        // choice is made.
        return pick_ ? pick_(entry["pick"].get_ref<const std::string&>()) : std::nullopt;
    }

    // A child a pick passed over: only its own name, tag, active flag and place,
    // without its prefab, components or children, so that nothing of it is read
    // or built. References into it read empty.
    void buildShell(const json& entry, Object* parent, const Origin& from) {
        const std::string name = entryName(entry);
        const std::string where = pathIn(from, parent, name);
        if (!entry.is_object()) fail(from, where, "an object entry must be an object");
        // A shell stands for the whole entry: a child with a repeat or grid leaves one shell, not
        // one per copy. Its name goes in here, so it is not among the keys copied below.
        Object& o = create(name, parent, from, where);
        json own = json::object();
        for (const char* key : {"tag", "active", "position", "rotation", "scale"})
            if (entry.contains(key)) own[key] = entry[key];
        apply(o, own, from, false);
        // Remembered so that a reference to something below it comes out null instead of failing
        // the load.
        shells_.insert(&o);
    }

    // Children are counted when they are built.
    void countData(const Object& o, const json& entry, const Origin& from) {
        for (auto it = entry.begin(); it != entry.end(); ++it) {
            if (it.key() == "children") continue;
            // Overrides count with the instance and once more as each patch is applied.
            data_ += it.key().size() + dataSize(it.value());
            if (data_ > kMaxDataBytes)
                fail(from, pathIn(from, o.parent(), o.name),
                     it.key() + ": the scene's data passes " + std::to_string(kMaxDataBytes >> 20) +
                         " MB (copies of repeats, grids and prefabs count each time)");
        }
    }

    // Attaches a component, or with merge finds the one already there, and loads its fields.
    void addComponent(Object& o, const json& entry, const Origin& from, const std::string& where,
                      bool merge) {
        if (!entry.is_object() || !entry.contains("type") || !entry["type"].is_string())
            fail(from, where, "a component needs a \"type\"");
        const std::string type = entry["type"].get<std::string>();
        const ClassInfo* info = Registry::global().find(type);
        if (!info) fail(from, where, "unknown component \"" + type + "\"");
        Component* c = nullptr;
        if (merge)
            for (const auto& existing : o.components())
                if (info->isInstance(*existing)) {
                    c = existing.get();
                    break;
                }
        if (!c) c = &o.attach(info->create());
        // Keys come sorted, not in file order, so fields must not rely on being loaded in the
        // order they are written.
        for (auto& [key, value] : entry.items()) {
            if (key == "type") continue;
            const std::string at = type + "." + key;
            if (key == "enabled") {
                if (!value.is_boolean()) fail(from, where, at + ": expected true or false");
                c->setEnabled(value.get<bool>());
                continue;
            }
            const FieldInfo* f = info->field(key);
            if (!f || f->isStatic || !f->load) fail(from, where, at + ": no such field");
            // The objects a reference names may not exist yet, so such a field is set aside and
            // loaded by resolveRefs.
            if (f->holdsRefs) {
                // A later value for the same field (an instance over its prefab) replaces it.
                PendingRef ref{c, f, value, &o, from.file + ": " + where + ": " + at, from.note()};
                // The size is the index the new entry will get if the pair is new. If it is known,
                // the old value is overwritten in its slot, so a prefab's path that an instance
                // replaces is never resolved and need not lead anywhere.
                auto [it, added] = refIndex_.try_emplace({c, f}, refs_.size());
                if (added)
                    refs_.push_back(std::move(ref));
                else
                    refs_[it->second] = std::move(ref);
                continue;
            }
            try {
                // These fields are marked as holding no references; a loader that asks for one all
                // the same ends in a FieldError, reported below.
                NoRefs none;
                f->load(*c, value, none);
            } catch (const FieldError& e) {
                fail(from, where, at + ": " + e.what());
            }
        }
    }

    // Stands in where the load function wants a resolver but no object may be looked up.
    struct NoRefs : RefResolver {
        Object* resolve(const std::string&) override { throw FieldError("no references here"); }
    };

    // Finds the object a path names. A path starting with "./" or "../" begins at the object that
    // carries the component; otherwise the first part is looked up in the scene. From then on each
    // part is searched from the object found so far.
    class PathResolver : public RefResolver {
      public:
        PathResolver(Scene& scene, Object& from, const std::set<const Object*>& shells)
            : scene_(scene), from_(from), shells_(shells) {}
        Object* resolve(const std::string& path) override {
            const bool relative = path == "." || path.starts_with("./") || path.starts_with("../");
            Object* o = relative ? &from_ : nullptr;
            std::string_view rest = path;
            while (!rest.empty()) {
                const std::size_t slash = rest.find('/');
                const std::string_view part = rest.substr(0, slash);
                rest = slash == std::string_view::npos ? "" : rest.substr(slash + 1);
                // Empty parts count for nothing, so "A//B" is the same as "A/B", and "./B" starts
                // at the object itself.
                if (part == "." || part.empty()) continue;
                // For "../Door" the walk starts at the component's object, goes to its parent and
                // then asks that parent for "Door".
                Object* next = !o ? scene_.find(part) : part == ".." ? o->parent() : o->find(part);
                // A path into a child that a pick passed over names nothing built.
                if (!next && o && shells_.count(o)) return nullptr;
                if (!next) throw FieldError("no object at path \"" + path + "\"");
                o = next;
            }
            // Reached without an object when the path had no usable part, as with an empty one.
            if (!o) throw FieldError("no object at path \"" + path + "\"");
            return o;
        }

      private:
        Scene& scene_;
        Object& from_;
        const std::set<const Object*>& shells_;
    };

    // Loads the references set aside by addComponent, in the order in which their fields were
    // first met. The whole scene stands by now, with the names and parents the entries gave it,
    // and paths are resolved against that.
    void resolveRefs() {
        for (PendingRef& r : refs_) {
            PathResolver resolver(scene_, *r.object, shells_);
            try {
                r.field->load(*r.component, r.value, resolver);
            } catch (const FieldError& e) {
                throw LoadError(r.where + ": " + e.what() + r.note);
            }
        }
    }

    const Content& content_;
    Scene& scene_;
    Origin sceneOrigin_;
    const Picker& pick_;
    std::size_t data_ = 0; // dataSize of everything built so far
    std::vector<PendingRef> refs_;
    // The place in refs_ of each component field's pending value, so that a later one can replace
    // it.
    std::map<std::pair<Component*, const FieldInfo*>, std::size_t> refIndex_;
    // The prefabs this load has used: a level's many cones ask for theirs once.
    std::map<std::string, const json*> used_;
    // The prefabs being built, outermost first: a prefab met again contains itself.
    std::vector<std::string> chain_;
    // Children a pick passed over.
    std::set<const Object*> shells_;
};

} // namespace

Content::Content(std::filesystem::path dir) : dir_(std::move(dir)) {}

// Defined here because the cached documents are held by unique_ptr, which needs the complete json
// type to delete them.
Content::~Content() = default;

std::filesystem::path Content::prefabFile(const std::string& name) const {
    return dir_ / "prefabs" / (name + ".json");
}

// Returns the parsed prefab, or null when its file is missing or cannot be read; a malformed file
// throws instead. The pointer belongs to the cache and is good until a call for the same name
// finds the file changed.
const json* Content::prefab(const std::string& name) const {
    const auto file = prefabFile(name);
    std::error_code ec;
    // Taken before the text is read. If the file is saved in between, the new text is kept under
    // the old time, and the next call sees a difference and reads again.
    const auto stamp = std::filesystem::last_write_time(file, ec);
    if (ec) return nullptr;
    if (auto known = prefabs_.find(name); known != prefabs_.end() && known->second.stamp == stamp)
        return known->second.doc.get();
    std::string text;
    try {
        text = readFile(file);
    } catch (const LoadError&) {
        return nullptr;
    }
    CachedPrefab& cached = prefabs_[name];
    // Parsing finishes before the assignment, so a file that throws leaves the previous entry and
    // its time untouched.
    cached = {stamp, std::make_unique<json>(parseJson(text, file.string()))};
    return cached.doc.get();
}

// The picker keeps a reference, so the store must outlive it. A stored 2 picks the second child; a
// key the store lacks leaves every child built.
Picker storePicker(const Store& store) {
    return [&store](const std::string& key) -> std::optional<int> {
        if (!store.hasKey(key)) return std::nullopt;
        return store.getInt(key);
    };
}

// Returns the names in the order they are listed. The file is read anew at each call, and a
// scene's own file is not looked for here.
std::vector<std::string> Content::sceneList() const {
    auto file = dir_ / "scenes.json";
    json doc = parseJson(readFile(file), file.string());
    if (!doc.is_object() || !doc.contains("scenes") || !doc["scenes"].is_array())
        throw LoadError(file.string() + ": must hold {\"scenes\": [names...]}");
    std::vector<std::string> names;
    for (const json& n : doc["scenes"]) {
        if (!n.is_string()) throw LoadError(file.string() + ": scene names must be texts");
        names.push_back(n.get<std::string>());
    }
    return names;
}

std::unique_ptr<Scene> Content::loadScene(const std::string& name, const Picker& pick) const {
    // A scene name is a plain file name: unlike a prefab's, it may hold no slash at all.
    if (name.empty() || name.find('/') != std::string::npos || name.find("..") != std::string::npos)
        throw LoadError("bad scene name \"" + name + "\"");
    auto file = dir_ / "scenes" / (name + ".json");
    std::error_code ec;
    // Asked first so that a missing scene gets its own message instead of a read error. The error
    // code form keeps the file system from throwing its own kind of exception.
    if (!std::filesystem::is_regular_file(file, ec))
        throw LoadError("no scene \"" + name + "\" (" + file.string() + ")");
    return loadSceneFile(file, name, pick);
}

std::unique_ptr<Scene> Content::loadSceneFile(const std::filesystem::path& file,
                                              const std::string& sceneName,
                                              const Picker& pick) const {
    return loadSceneText(readFile(file), file.string(), sceneName, pick);
}

// The last step of every scene load. file is not opened here; it only names the source in
// messages.
std::unique_ptr<Scene> Content::loadSceneText(const std::string& text, const std::string& file,
                                              const std::string& sceneName,
                                              const Picker& pick) const {
    auto scene = std::make_unique<Scene>(sceneName);
    Builder builder(*this, *scene, file, pick);
    // The parsed document lives until buildAll returns, long enough for the references it resolves
    // at its end. If anything throws, the unique_ptr frees the half-built scene.
    builder.buildAll(parseJson(text, file));
    return scene;
}

} // namespace furrow
