/*
 * Saves a linked program's driver binary in one file per program name and hands it back on a later
 * run. The constructor decides whether caching is possible and hashes both sources and the
 * driver's strings into a key, which store writes and load compares. A caller tries load first
 * and, when that fails, calls prepare, links from source and calls store. The folder is read only
 * in the constructor, so it has to be set before a cache object is made.
 */
#include "platform/render/ProgramCache.h"

#include "platform/Files.h"
#include "platform/Log.h"

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

namespace furrow::gl {

namespace {

namespace fs = std::filesystem;

fs::path& cacheDir() {
    // Built on the first call, so it is ready even for code that runs during static
    // initialisation.
    static fs::path dir;
    return dir;
}

// The file starts with a mark, the key of what it was built from and the
// driver's format; the binary follows.
constexpr char kMark[4] = {'F', 'R', 'P', '1'};
// Written and read as raw bytes, so changing the layout calls for a new mark.
struct Header {
    char mark[4];
    std::uint32_t format;
    std::uint64_t key;
};

struct Fnv {
    std::uint64_t h = 1469598103934665603ull;
    void add(std::string_view text) {
        for (unsigned char c : text)
            h = (h ^ c) * 1099511628211ull;
        h = (h ^ 0xffu) * 1099511628211ull; // ends each part, so "ab"+"c" differs from "a"+"bc"
    }
};

std::string glText(GLenum what) {
    const GLubyte* text = glGetString(what);
    // glGetString returns null on an error, and a string cannot be built from null.
    return text ? reinterpret_cast<const char*>(text) : "";
}

} // namespace

void setProgramCacheDir(fs::path dir) {
    cacheDir() = std::move(dir);
}

ProgramCache::ProgramCache(const char* name, const std::string& vertex,
                           const std::string& fragment) {
    // Returning early leaves file_ empty, which is what makes active() false and the other methods
    // do nothing.
    if (cacheDir().empty()) return;
    GLint formats = 0;
    glGetIntegerv(GL_NUM_PROGRAM_BINARY_FORMATS, &formats);
    if (formats <= 0) return;
    Fnv fnv;
    for (const std::string& part :
         {vertex, fragment, glText(GL_VENDOR), glText(GL_RENDERER), glText(GL_VERSION)})
        fnv.add(part);
    key_ = fnv.h;
    file_ = cacheDir() / (std::string(name) + ".bin");
}

bool ProgramCache::load(GLuint program) const {
    if (!active()) return false;
    std::ifstream in(file_, std::ios::binary);
    Header header{};
    if (!in.read(reinterpret_cast<char*>(&header), sizeof header)) return false;
    if (std::memcmp(header.mark, kMark, sizeof kMark) != 0 || header.key != key_) return false;
    const std::vector<char> binary{std::istreambuf_iterator<char>(in), {}};
    if (binary.empty()) return false;
    glProgramBinary(program, header.format, binary.data(), GLsizei(binary.size()));
    GLint ok = 0;
    // The driver may refuse a binary even when the key matches, and it reports that only through
    // the link status.
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    return ok == GL_TRUE;
}

void ProgramCache::prepare(GLuint program) const {
    if (active()) glProgramParameteri(program, GL_PROGRAM_BINARY_RETRIEVABLE_HINT, GL_TRUE);
}

void ProgramCache::store(GLuint program) const {
    if (!active()) return;
    GLint length = 0;
    glGetProgramiv(program, GL_PROGRAM_BINARY_LENGTH, &length);
    if (length <= 0) return;
    std::vector<char> binary(static_cast<std::size_t>(length));
    GLenum format = 0;
    GLsizei written = 0;
    glGetProgramBinary(program, length, &written, &format, binary.data());
    if (written <= 0) return;
    Header header{};
    std::memcpy(header.mark, kMark, sizeof kMark);
    header.format = format;
    header.key = key_;
    std::string bytes(reinterpret_cast<const char*>(&header), sizeof header);
    bytes.append(binary.data(), std::size_t(written));
    std::string error;
    // A failed write is only logged, since the program in hand still works; the next run just
    // compiles again.
    if (!replaceFile(file_, bytes, error)) logLine(LogLevel::debug, "shader cache: " + error);
}

} // namespace furrow::gl
