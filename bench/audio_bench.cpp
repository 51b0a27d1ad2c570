#include "app/Sounds.h"
#include "platform/audio/Clip.h"
#include "platform/audio/Mixer.h"

#include <benchmark/benchmark.h>
#include <utility>
#include <vector>

namespace furrow {
namespace {

// One device buffer of a busy scene: engine loops at odd pitches plus
// one-shots, the heaviest mix the game makes.
void mixSixteenVoices(benchmark::State& state) {
    Mixer mixer;
    for (Clip& clip : synthesiseGameSounds())
        mixer.addClip(std::move(clip));
    const int frames = 1024;
    std::vector<float> out(static_cast<std::size_t>(frames) * 2);
    for (int i = 0; i < 16; ++i) {
        VoiceId voice = mixer.play(i % mixer.clipCount(), 0.5f, true);
        mixer.setPitch(voice, 0.8f + 0.05f * static_cast<float>(i));
    }
    for (auto _ : state) {
        mixer.mix(out.data(), frames, 2);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * frames);
}
BENCHMARK(mixSixteenVoices)->Unit(benchmark::kMicrosecond);

// Every clip of the game, as made at start-up.
void synthesiseAllClips(benchmark::State& state) {
    for (auto _ : state) {
        std::vector<Clip> clips = synthesiseGameSounds();
        benchmark::DoNotOptimize(clips.data());
    }
}
BENCHMARK(synthesiseAllClips)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace furrow
