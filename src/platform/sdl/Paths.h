#pragma once

#include <filesystem>

namespace furrow {

// The folder that holds the running binary; empty when the system cannot tell.
std::filesystem::path executableDir();

} // namespace furrow
