// Fuzz target: any text as a scene file, its prefabs from the game's own
// content. A load either builds a scene or stops with a LoadError; anything
// else (another exception, a crash, a sanitizer report) is a finding.

#include "app/Classes.h"
#include "platform/Content.h"
#include "platform/Log.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    furrow::setLogEcho(false);
    furrow::registerClasses();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const furrow::Content content(FURROW_SOURCE_CONTENT);
    const std::string text(reinterpret_cast<const char*>(data), size);
    try {
        content.loadSceneText(text, "fuzz.json", "Fuzz");
    } catch (const furrow::LoadError&) {
    }
    return 0;
}
