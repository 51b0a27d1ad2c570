/*
 * Reads a file into one string, and replaces a file by filling a ".new" sibling and renaming it
 * over the target.
 */
#include "platform/Files.h"

#include <fstream>
#include <sstream>
#include <system_error>

namespace furrow {

namespace fs = std::filesystem;

std::optional<std::string> readWholeFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream text;
    // An empty file sets only the failbit of text, so the result is an empty string, not nullopt.
    text << in.rdbuf();
    return text.str();
}

bool replaceFile(const fs::path& file, std::string_view bytes, std::string& error) {
    std::error_code ec;
    fs::create_directories(file.parent_path(), ec);
    const fs::path temporary = fs::path(file).concat(".new");
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), std::streamsize(bytes.size()));
        out.flush();
        if (!out) {
            error = "cannot write " + temporary.string();
            out.close();
            fs::remove(temporary, ec);
            return false;
        }
    }
    // The block above has closed the stream, so the file is complete before it takes the final
    // name.
    fs::rename(temporary, file, ec);
    if (ec) {
        error = "cannot replace " + file.string() + ": " + ec.message();
        fs::remove(temporary, ec);
        return false;
    }
    return true;
}

} // namespace furrow
