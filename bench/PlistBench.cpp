// Saving and loading a game-state sized property list: 50 string keys with
// decimal text values, as each state file holds.
#include "engine/base/Log.h"
#include "engine/io/Plist.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

using namespace engine;

namespace {

ValueMap gameStateMap()
{
    ValueMap map;
    for (int i = 0; i < 50; ++i) {
        char key[32];
        std::snprintf(key, sizeof key, "StateKey%02d", i);
        map[key] = i == 0 ? std::string("9999999999.000000") : std::to_string(i * 37);
    }
    return map;
}

// A scratch folder for the file benchmarks, removed when the program ends.
struct ScratchDir {
    std::string path;
    ScratchDir()
    {
        char pattern[] = "/tmp/ambrevale-bench-XXXXXX";
        if (mkdtemp(pattern)) path = std::string(pattern) + "/";
    }
    ~ScratchDir()
    {
        std::error_code ec;
        if (!path.empty()) std::filesystem::remove_all(path, ec);
    }
};

ScratchDir& scratch()
{
    static ScratchDir dir;
    return dir;
}

void PlistSerialize(benchmark::State& state)
{
    const Value root(gameStateMap());
    for (auto _ : state)
        benchmark::DoNotOptimize(plist::serialize(root));
}
BENCHMARK(PlistSerialize);

void PlistParse(benchmark::State& state)
{
    const std::string xml = plist::serialize(Value(gameStateMap()));
    for (auto _ : state)
        benchmark::DoNotOptimize(plist::parse(xml));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * xml.size()));
}
BENCHMARK(PlistParse);

// A save includes fsync of the file and its folder, so it measures the disk as much as the code.
void PlistSaveFile(benchmark::State& state)
{
    const Value root(gameStateMap());
    const std::string path = scratch().path + "CV_data_sub";
    for (auto _ : state) {
        if (!plist::writeFile(path, root)) {
            state.SkipWithError("write failed");
            break;
        }
    }
}
BENCHMARK(PlistSaveFile)->Unit(benchmark::kMicrosecond);

void PlistLoadFile(benchmark::State& state)
{
    const std::string path = scratch().path + "CV_data_main";
    if (!plist::writeFile(path, Value(gameStateMap()))) {
        state.SkipWithError("write failed");
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(plist::readMapFile(path));
}
BENCHMARK(PlistLoadFile)->Unit(benchmark::kMicrosecond);

} // namespace
