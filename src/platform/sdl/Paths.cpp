/*
 * Copies SDL's base path into a filesystem path and frees SDL's string.
 */
#include "platform/sdl/Paths.h"

#include <SDL.h>

namespace furrow {

std::filesystem::path executableDir() {
    char* base = SDL_GetBasePath();
    if (!base) return {};
    std::filesystem::path dir = base;
    SDL_free(base);
    return dir;
}

} // namespace furrow
