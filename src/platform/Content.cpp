#include "platform/Content.h"

#include "platform/Registry.h"

#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <unordered_map>

namespace furrow {

using nlohmann::json;

namespace {

constexpr int kMaxPrefabDepth = 16;

std::string readFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw LoadError(file.string() + ": cannot read the file");
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

json parseJson(const std::string& text, const std::string& file) {
    try {
        return json::parse(text);
    } catch (const json::parse_error& e) {
        std::string what = e.what();
        // Drop nlohmann's "[json.exception.parse_error.101] " prefix.
        if (auto p = what.find("] "); p != std::string::npos) what = what.substr(p + 2);
        throw LoadError(file + ": malformed file: " + what);
    }
}

void replaceAll(std::string& s, const std::string& from, const std::string& to) {
    for (std::size_t p = s.find(from); p != std::string::npos; p = s.find(from, p + to.size()))
        s.replace(p, from.size(), to);
}

// Fills "{i}", "{n}", "{row}" and "{col}" into every text of a repeated entry.
void substitute(json& j, const std::vector<std::pair<std::string, std::string>>& vars) {
    if (j.is_string()) {
        std::string s = j.get<std::string>();
        for (auto& [k, v] : vars)
            replaceAll(s, k, v);
        j = s;
    } else if (j.is_array() || j.is_object()) {
        for (auto& item : j)
            substitute(item, vars);
    }
}

struct PendingRef {
    Component* component;
    const FieldInfo* field;
    json value;
    Object* object;
    std::string where; // "path: Class.field" for messages
};

class Builder {
  public:
    Builder(const Content& content, Scene& scene, std::string file)
        : content_(content), scene_(scene), file_(std::move(file)) {}

    void buildAll(const json& doc) {
        if (!doc.is_object()) fail("", "the file must hold an object with \"objects\"");
        for (auto& [key, _] : doc.items())
            if (key != "objects") fail("", "unknown key \"" + key + "\"");
        if (!doc.contains("objects")) return;
        const json& objects = doc["objects"];
        if (!objects.is_array()) fail("", "\"objects\" must be a list");
        for (const json& entry : objects)
            buildRepeated(entry, nullptr, 0);
        resolveRefs();
    }

  private:
    [[noreturn]] void fail(const std::string& where, const std::string& message) const {
        throw LoadError(file_ + ": " + (where.empty() ? "" : where + ": ") + message);
    }

    // Paths for messages, from the paths of the objects built so far.
    std::string pathOf(Object* parent, const std::string& name) const {
        if (!parent) return name;
        auto known = paths_.find(parent);
        return (known != paths_.end() ? known->second : parent->path()) + "/" + name;
    }

    const json& loadPrefab(const std::string& name, const std::string& where) {
        if (name.empty() || name.find("..") != std::string::npos || name.front() == '/')
            fail(where, "bad prefab name \"" + name + "\"");
        if (auto used = used_.find(name); used != used_.end()) return *used->second;
        try {
            if (const json* doc = content_.prefab(name))
                return *used_.emplace(name, doc).first->second;
        } catch (const LoadError& e) {
            fail(where, std::string("in prefab \"") + name + "\": " + e.what());
        }
        fail(where, "no prefab \"" + name + "\" (" + content_.prefabFile(name).string() + ")");
    }

    static void mergeComponents(json& into, const json& extra) {
        for (const json& c : extra) {
            bool merged = false;
            if (c.is_object() && c.contains("type"))
                for (json& existing : into)
                    if (existing.is_object() && existing.value("type", json()) == c["type"]) {
                        for (auto& [k, v] : c.items())
                            existing[k] = v;
                        merged = true;
                        break;
                    }
            if (!merged) into.push_back(c);
        }
    }

    // Lays an instance's keys over its prefab's entry.
    static void overlay(json& base, const json& instance) {
        for (auto& [key, value] : instance.items()) {
            if (key == "prefab" || key == "overrides") continue;
            if (key == "components" && base.contains("components") && value.is_array() &&
                base["components"].is_array()) {
                mergeComponents(base["components"], value);
            } else if (key == "children" && base.contains("children") && value.is_array() &&
                       base["children"].is_array()) {
                for (const json& c : value)
                    base["children"].push_back(c);
            } else {
                base[key] = value;
            }
        }
    }

    // Expands "prefab" (recursively) into one plain entry.
    json expand(const json& entry, const std::string& where, int depth) {
        if (!entry.is_object()) fail(where, "an object entry must be an object");
        if (!entry.contains("prefab")) return entry;
        if (depth > kMaxPrefabDepth) fail(where, "prefabs nest too deep (a prefab uses itself?)");
        if (!entry["prefab"].is_string()) fail(where, "\"prefab\" must be a name");
        const json& prefab = loadPrefab(entry["prefab"].get<std::string>(), where);
        json base = prefab.contains("prefab") ? expand(prefab, where, depth + 1) : prefab;
        overlay(base, entry);
        if (entry.contains("overrides")) {
            const json& ov = entry["overrides"];
            if (!ov.is_object()) fail(where, "\"overrides\" must map child paths to entries");
            for (auto& [path, patch] : ov.items()) {
                json* target = findChildSpec(base, path);
                if (!target) fail(where, "override for a missing child \"" + path + "\"");
                if (!patch.is_object()) fail(where, "override \"" + path + "\" must be an object");
                if (target->contains("prefab")) *target = expand(*target, where, depth + 1);
                overlay(*target, patch);
            }
        }
        return base;
    }

    json* findChildSpec(json& entry, const std::string& path) {
        json* at = &entry;
        std::stringstream parts(path);
        std::string part;
        while (std::getline(parts, part, '/')) {
            if (!at->contains("children")) return nullptr;
            json* next = nullptr;
            for (json& c : (*at)["children"]) {
                if (c.contains("prefab")) c = expand(c, path, 1);
                if (c.value("name", std::string()) == part) {
                    next = &c;
                    break;
                }
            }
            if (!next) return nullptr;
            at = next;
        }
        return at;
    }

    void buildRepeated(const json& raw, Object* parent, int depth) {
        std::string where = pathOf(parent, raw.is_object() ? raw.value("name", "Object") : "?");
        if (!raw.is_object()) fail(where, "an object entry must be an object");
        const bool repeat = raw.contains("repeat"), grid = raw.contains("grid");
        if (!repeat && !grid) {
            // A plain entry is built as it stands: copying it would copy its whole subtree
            // once for every level of the tree above it.
            if (!raw.contains("prefab")) {
                build(raw, parent);
            } else if (placesOnly(raw)) {
                // An instance that only names and places its prefab is built from the
                // prefab's own entry, with the instance's keys read first: a level
                // prefab is not copied to change its name and activity.
                if (depth > kMaxPrefabDepth)
                    fail(where, "prefabs nest too deep (a prefab uses itself?)");
                if (!raw["prefab"].is_string()) fail(where, "\"prefab\" must be a name");
                const json& prefab = loadPrefab(raw["prefab"].get<std::string>(), where);
                if (prefab.contains("prefab"))
                    build(expand(prefab, where, depth + 1), parent, &raw);
                else
                    build(prefab, parent, &raw);
            } else {
                build(expand(raw, where, depth), parent);
            }
            return;
        }
        json entry = raw;
        entry.erase("repeat");
        entry.erase("grid");
        Vec3 base(0.0f);
        if (entry.contains("position")) base = vec3(entry["position"], where, "position");
        const json& helper = repeat ? raw["repeat"] : raw["grid"];
        const auto cycles = cyclesOf(helper, where, repeat ? "repeat" : "grid");
        auto emit = [&](int index, int row, int col, Vec3 at) {
            json copy = entry;
            std::vector<std::pair<std::string, std::string>> vars{
                {"{i}", std::to_string(index)},
                {"{n}", std::to_string(index + 1)},
                {"{row}", std::to_string(row)},
                {"{col}", std::to_string(col)}};
            for (auto& [name, values] : cycles)
                vars.emplace_back("{" + name + "}", values[std::size_t(index) % values.size()]);
            substitute(copy, vars);
            copy["position"] = {at.x, at.y, at.z};
            build(expand(copy, where, depth), parent);
        };
        if (repeat) {
            const json& r = raw["repeat"];
            if (!r.is_object()) fail(where, "\"repeat\" must be an object");
            if (r.contains("at")) {
                if (!r["at"].is_array()) fail(where, "repeat.at must be a list of positions");
                int i = 0;
                for (const json& p : r["at"]) {
                    emit(i, 0, i, base + vec3(p, where, "repeat.at"));
                    ++i;
                }
                return;
            }
            int count = whole(r, "count", where, "repeat.count");
            Vec3 step = r.contains("step") ? vec3(r["step"], where, "repeat.step") : Vec3(0.0f);
            for (int i = 0; i < count; ++i)
                emit(i, 0, i, base + step * float(i));
            return;
        }
        const json& g = raw["grid"];
        if (!g.is_object()) fail(where, "\"grid\" must be an object");
        int rows = whole(g, "rows", where, "grid.rows");
        int cols = whole(g, "columns", where, "grid.columns");
        Vec2 spacing(1.0f);
        if (g.contains("spacing")) {
            const json& s = g["spacing"];
            if (!s.is_array() || s.size() != 2 || !s[0].is_number() || !s[1].is_number())
                fail(where, "grid.spacing must be [x, z]");
            spacing = Vec2(s[0].get<float>(), s[1].get<float>());
        }
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < cols; ++c)
                emit(r * cols + c, r, c,
                     base + Vec3(spacing.x * float(c), 0, spacing.y * float(r)));
    }

    // "cycle": {"paint": ["#ff0000", "#00ff00"]} hands copy i the text i % 2 of the list
    // as "{paint}", so copies can differ by more than their number.
    std::vector<std::pair<std::string, std::vector<std::string>>>
    cyclesOf(const json& helper, const std::string& where, const std::string& what) {
        std::vector<std::pair<std::string, std::vector<std::string>>> cycles;
        if (!helper.is_object() || !helper.contains("cycle")) return cycles;
        const json& c = helper["cycle"];
        const std::string at = what + ".cycle";
        if (!c.is_object()) fail(where, at + " must map names to lists of texts");
        for (auto& [name, values] : c.items()) {
            if (name == "i" || name == "n" || name == "row" || name == "col")
                fail(where, at + ": \"" + name + "\" is already the copy's number");
            if (!values.is_array() || values.empty())
                fail(where, at + "." + name + " must be a list of texts");
            std::vector<std::string> texts;
            for (const json& v : values) {
                if (!v.is_string()) fail(where, at + "." + name + " must be a list of texts");
                texts.push_back(v.get<std::string>());
            }
            cycles.emplace_back(name, std::move(texts));
        }
        return cycles;
    }

    int whole(const json& j, const char* key, const std::string& where, const char* what) {
        if (!j.contains(key) || !j[key].is_number_integer() || j[key].get<long long>() < 0 ||
            j[key].get<long long>() > 100000)
            fail(where, std::string(what) + " must be a whole number from 0 to 100000");
        return j[key].get<int>();
    }

    Vec3 vec3(const json& j, const std::string& where, const char* what) {
        try {
            return detail::loadVec3(j);
        } catch (const FieldError& e) {
            fail(where, std::string(what) + ": " + e.what());
        }
    }

    static bool placesOnly(const json& instance) {
        for (auto& [key, _] : instance.items())
            if (key == "components" || key == "children" || key == "overrides") return false;
        return true;
    }

    // Builds one plain entry; the keys of over, when given, stand in for the entry's own.
    void build(const json& entry, Object* parent, const json* over = nullptr) {
        auto has = [&](const char* key) {
            return (over && over->contains(key)) || entry.contains(key);
        };
        auto at = [&](const char* key) -> const json& {
            return over && over->contains(key) ? (*over)[key] : entry[key];
        };
        std::string name = "Object";
        if (has("name")) {
            if (!at("name").is_string()) fail(pathOf(parent, "?"), "\"name\" must be a text");
            name = at("name").get<std::string>();
        }
        const std::string where = pathOf(parent, name);
        static const std::set<std::string> keys{"name",     "tag",   "active",     "position",
                                                "rotation", "scale", "components", "children"};
        for (auto& [key, _] : entry.items())
            if (!keys.count(key)) fail(where, "unknown key \"" + key + "\"");
        if (over)
            for (auto& [key, _] : over->items())
                if (key != "prefab" && !keys.count(key)) fail(where, "unknown key \"" + key + "\"");

        Object& o = scene_.create(name, parent);
        paths_.emplace(&o, where);
        try {
            if (has("tag")) o.tag = detail::loadString(at("tag"));
            if (has("active")) o.setActive(detail::loadBool(at("active")));
            if (has("position")) o.localPosition = detail::loadVec3(at("position"));
            if (has("rotation")) o.localRotation = detail::loadRotation(at("rotation"));
            if (has("scale")) {
                const json& s = at("scale");
                o.localScale = s.is_number() ? Vec3(s.get<float>()) : detail::loadVec3(s);
            }
        } catch (const FieldError& e) {
            fail(where, e.what());
        }
        if (entry.contains("components")) {
            if (!entry["components"].is_array()) fail(where, "\"components\" must be a list");
            for (const json& c : entry["components"])
                addComponent(o, c, where);
        }
        if (entry.contains("children")) {
            if (!entry["children"].is_array()) fail(where, "\"children\" must be a list");
            for (const json& c : entry["children"])
                buildRepeated(c, &o, 0);
        }
    }

    void addComponent(Object& o, const json& entry, const std::string& where) {
        if (!entry.is_object() || !entry.contains("type") || !entry["type"].is_string())
            fail(where, "a component needs a \"type\"");
        const std::string type = entry["type"].get<std::string>();
        const ClassInfo* info = Registry::global().find(type);
        if (!info) fail(where, "unknown component \"" + type + "\"");
        Component& c = o.attach(info->create());
        for (auto& [key, value] : entry.items()) {
            if (key == "type") continue;
            const std::string at = type + "." + key;
            if (key == "enabled") {
                if (!value.is_boolean()) fail(where, at + ": expected true or false");
                c.setEnabled(value.get<bool>());
                continue;
            }
            const FieldInfo* f = info->field(key);
            if (!f || f->isStatic || !f->load) fail(where, at + ": no such field");
            if (f->holdsRefs) {
                refs_.push_back({&c, f, value, &o, where + ": " + at});
                continue;
            }
            try {
                NoRefs none;
                f->load(c, value, none);
            } catch (const FieldError& e) {
                fail(where, at + ": " + e.what());
            }
        }
    }

    struct NoRefs : RefResolver {
        Object* resolve(const std::string&) override { throw FieldError("no references here"); }
    };

    class PathResolver : public RefResolver {
      public:
        PathResolver(Scene& scene, Object& from) : scene_(scene), from_(from) {}
        Object* resolve(const std::string& path) override {
            Object* o = nullptr;
            if (path == "." || path.starts_with("./") || path.starts_with("../")) {
                o = &from_;
                std::stringstream parts(path);
                std::string part;
                while (o && std::getline(parts, part, '/')) {
                    if (part == "." || part.empty()) continue;
                    o = part == ".." ? o->parent() : o->find(part);
                }
            } else {
                o = scene_.find(path);
            }
            if (!o) throw FieldError("no object at path \"" + path + "\"");
            return o;
        }

      private:
        Scene& scene_;
        Object& from_;
    };

    void resolveRefs() {
        for (PendingRef& r : refs_) {
            PathResolver resolver(scene_, *r.object);
            try {
                r.field->load(*r.component, r.value, resolver);
            } catch (const FieldError& e) {
                throw LoadError(file_ + ": " + r.where + ": " + e.what());
            }
        }
    }

    const Content& content_;
    Scene& scene_;
    std::string file_;
    std::vector<PendingRef> refs_;
    std::unordered_map<const Object*, std::string> paths_;
    // The prefabs this load has used: a level's many cones ask for theirs once.
    std::map<std::string, const json*> used_;
};

} // namespace

Content::Content(std::filesystem::path dir) : dir_(std::move(dir)) {}

Content::~Content() = default;

std::filesystem::path Content::prefabFile(const std::string& name) const {
    return dir_ / "prefabs" / (name + ".json");
}

const json* Content::prefab(const std::string& name) const {
    const auto file = prefabFile(name);
    std::error_code ec;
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
    cached = {stamp, std::make_unique<json>(parseJson(text, file.string()))};
    return cached.doc.get();
}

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

std::unique_ptr<Scene> Content::loadScene(const std::string& name) const {
    if (name.empty() || name.find('/') != std::string::npos || name.find("..") != std::string::npos)
        throw LoadError("bad scene name \"" + name + "\"");
    auto file = dir_ / "scenes" / (name + ".json");
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec))
        throw LoadError("no scene \"" + name + "\" (" + file.string() + ")");
    return loadSceneFile(file, name);
}

std::unique_ptr<Scene> Content::loadSceneFile(const std::filesystem::path& file,
                                              const std::string& sceneName) const {
    return loadSceneText(readFile(file), file.string(), sceneName);
}

std::unique_ptr<Scene> Content::loadSceneText(const std::string& text, const std::string& file,
                                              const std::string& sceneName) const {
    auto scene = std::make_unique<Scene>(sceneName);
    Builder builder(*this, *scene, file);
    builder.buildAll(parseJson(text, file));
    return scene;
}

} // namespace furrow
