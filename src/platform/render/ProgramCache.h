#pragma once
// Linked shader programs kept between runs in the driver's own binary form,
// so that a later start skips compiling and linking them. Used only where the
// driver offers a binary format (none in the browser). Each program has one
// file that records what it was built from: other sources or another driver
// make it stale, and a binary the driver refuses is built again, both times
// replacing the file.

#include "platform/host/GlApi.h"

#include <cstdint>
#include <filesystem>
#include <string>

namespace furrow::gl {

// The folder programs are kept in; empty (the default) keeps none.
void setProgramCacheDir(std::filesystem::path dir);

class ProgramCache {
  public:
    // For the program called name, built from these sources by the current
    // context's driver; inactive when there is no folder or no format.
    ProgramCache(const char* name, const std::string& vertex, const std::string& fragment);

    bool active() const { return !file_.empty(); }
    // Loads the kept binary into program; false when there is none, it is
    // stale or the driver does not link it.
    bool load(GLuint program) const;
    // Before linking: asks the driver to keep the binary retrievable.
    void prepare(GLuint program) const;
    // After a successful link: keeps the program's binary for the next run.
    void store(GLuint program) const;

  private:
    std::filesystem::path file_;
    std::uint64_t key_ = 0;
};

} // namespace furrow::gl
