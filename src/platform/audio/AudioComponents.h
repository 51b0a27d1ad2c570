#pragma once

namespace furrow {

class Registry;

// Registers the sound component (AudioSource).
void registerAudioComponents(Registry& registry);

} // namespace furrow
