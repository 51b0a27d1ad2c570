// Shader programs kept between runs: a second build of the same program
// loads the kept binary, and a stale or damaged file is built again.

#include "platform/render/Gl.h"
#include "platform/render/ProgramCache.h"
#include "platform/sdl/Window.h"
#include "support/TempFolder.h"

#include <fstream>
#include <gtest/gtest.h>

using namespace furrow;
using namespace furrow::test;

namespace {

constexpr const char* kVertex = "#version 330 core\n"
                                "layout(location = 0) in vec3 at;\n"
                                "void main() { gl_Position = vec4(at, 1.0); }\n";
// The uniform feeds the output, so the linker keeps it. An unused one could be dropped, and its
// location would then be -1.
constexpr const char* kFragment = "#version 330 core\n"
                                  "uniform vec4 tint;\n"
                                  "out vec4 colour;\n"
                                  "void main() { colour = tint; }\n";
// Differs from the first fragment shader by a factor alone. Built under the same program name, it
// meets the file kept for the other source.
constexpr const char* kOtherFragment = "#version 330 core\n"
                                       "uniform vec4 tint;\n"
                                       "out vec4 colour;\n"
                                       "void main() { colour = tint * 0.5; }\n";

class ProgramCacheTest : public ::testing::Test {
  protected:
    // The window comes first because it brings the OpenGL context that the query and the programs
    // need. A skip here leaves out the test body, but TearDown still runs.
    void SetUp() override {
        WindowSettings settings;
        settings.hidden = true;
        std::string error;
        window = Window::open(settings, error);
        if (!window) GTEST_SKIP() << "no window can be opened here: " << error;
        GLint formats = 0;
        glGetIntegerv(GL_NUM_PROGRAM_BINARY_FORMATS, &formats);
        if (formats <= 0) GTEST_SKIP() << "the driver keeps no program binaries";
        gl::setProgramCacheDir(folder.path());
    }
    // The cache folder is a global setting, so it is cleared before this fixture's temporary
    // folder goes away. Resetting the window is harmless if none was opened.
    void TearDown() override {
        gl::setProgramCacheDir({});
        window.reset();
    }

    // Whether the program was loaded, after checking it works either way.
    bool builtFromCache(const char* fragment) {
        // A local program, so it is gone on return, while the window's context still exists.
        gl::Program p("probe", kVertex, fragment);
        EXPECT_GE(p.uniform("tint"), 0);
        return p.fromCache();
    }
    std::filesystem::path file() const { return folder.path() / "probe.bin"; }

    TempFolder folder;
    std::unique_ptr<Window> window;
};

TEST_F(ProgramCacheTest, ASecondBuildLoadsTheKeptBinary) {
    EXPECT_FALSE(builtFromCache(kFragment));
    EXPECT_TRUE(std::filesystem::exists(file()));
    // The first program no longer exists by now, so the second can come just from the file.
    EXPECT_TRUE(builtFromCache(kFragment));
}

TEST_F(ProgramCacheTest, StaleOrDamagedFilesAreBuiltAgainAndReplaced) {
    EXPECT_FALSE(builtFromCache(kFragment));
    // Other sources make the kept file stale.
    EXPECT_FALSE(builtFromCache(kOtherFragment));
    EXPECT_TRUE(builtFromCache(kOtherFragment));
    // A binary the driver refuses, and a file cut short inside its header.
    const auto size = std::filesystem::file_size(file());
    {
        // Opened for reading as well as writing, since writing alone would empty the file. The
        // length stays the same and 64 bytes in the middle change. The enclosing block closes the
        // stream, so the damage is on disk before the next build.
        std::fstream damaged(file(), std::ios::binary | std::ios::in | std::ios::out);
        damaged.seekp(std::streamoff(size / 2));
        damaged.write(std::string(64, '\x5a').data(), 64);
    }
    EXPECT_FALSE(builtFromCache(kOtherFragment));
    // The load after each rebuild proves that the bad file was replaced, not merely passed over.
    EXPECT_TRUE(builtFromCache(kOtherFragment));
    std::filesystem::resize_file(file(), 6);
    EXPECT_FALSE(builtFromCache(kOtherFragment));
    EXPECT_TRUE(builtFromCache(kOtherFragment));
}

TEST_F(ProgramCacheTest, WithoutAFolderNothingIsKept) {
    // Undoes the folder chosen in SetUp; the temporary folder still exists, so it can be checked
    // for being empty.
    gl::setProgramCacheDir({});
    EXPECT_FALSE(builtFromCache(kFragment));
    EXPECT_FALSE(builtFromCache(kFragment));
    EXPECT_TRUE(std::filesystem::is_empty(folder.path()));
}

} // namespace
