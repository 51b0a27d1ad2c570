/*
 * Times a file-backed store in two patterns, a large batch ended by an explicit flush and a single
 * value ended by endFrame, each on a file in its own temporary folder.
 */
#include "platform/Log.h"
#include "platform/Store.h"
#include "support/TempFolder.h"

#include <benchmark/benchmark.h>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using furrow::test::TempFolder;

// 1,000 changed values, then one flush to disk.
void BM_ThousandWritesThenFlush(benchmark::State& state) {
    furrow::setLogEcho(false);
    // Declared before the store, so the store is destroyed first, while the folder object still
    // exists.
    TempFolder folder;
    auto store = furrow::openFileStore(folder.path() / "progress.db");
    std::vector<std::string> keys;
    // Built outside the timed loop, so making the strings is not measured.
    for (int i = 0; i < 1000; ++i)
        keys.push_back("LevelUnlocked" + std::to_string(i));

    std::int32_t round = 0;
    for (auto _ : state) {
        // A new value each pass, 1 then 2, so no write repeats what the key already holds.
        ++round;
        for (const std::string& key : keys)
            store->setInt(key, round);
        store->flush();
    }
    // Counts single writes: 10 iterations give 10,000 items, with the flush time included in their
    // rate.
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(keys.size()));
}
BENCHMARK(BM_ThousandWritesThenFlush)->Unit(benchmark::kMillisecond);

// The usual frame that saves something: one changed value, then endFrame.
void BM_OneWriteThenEndFrame(benchmark::State& state) {
    furrow::setLogEcho(false);
    TempFolder folder;
    auto store = furrow::openFileStore(folder.path() / "progress.db");
    std::int32_t round = 0;
    for (auto _ : state) {
        store->setInt("Cash", ++round);
        store->endFrame();
    }
}
BENCHMARK(BM_OneWriteThenEndFrame)->Unit(benchmark::kMillisecond);

} // namespace
