// Reading the sample rooms: every room from its TMX text and from its compact binary file, with
// the object placement that follows every read; the files already in memory, and read from disk.
// Run from the build folder that holds the sample world.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "game/objects/BinaryTmxReader.hpp"
#include "platform/core/BytesReader.hpp"
#include "platform/core/FileAccess.hpp"
#include "platform/formats/TmxReader.hpp"

namespace fs = std::filesystem;
using platform::core::FileAccess;
using platform::formats::TiledMap;
using platform::formats::TmxReader;

namespace {

// The position in this list is the index that the per-room benchmarks take from DenseRange(0, 5),
// so indices 0 to 5 stand for "start" to "8". Another room needs the range widened too.
const std::vector<std::string> kRooms = {"start", "hall", "tower", "cellar", "station", "8"};

// Files are found beside the executable, through /proc/self/exe, whatever the current folder is.
fs::path assetRoot() { return fs::read_symlink("/proc/self/exe").parent_path(); }

std::string tmxPath(const std::string& room) { return (assetRoot() / "assets/maps" / (room + ".tmx")).string(); }
std::string tmbPath(const std::string& room) { return (assetRoot() / "assets/maps2" / (room + ".tmb")).string(); }

bool roomsBuilt(benchmark::State& state) {
    // Only the last room's binary file is checked, taken as the sign that the sample world is
    // built.
    if (fs::exists(tmbPath(kRooms.back()))) return true;
    state.SkipWithError("the sample world is not built next to the benchmark");
    return false;
}

// Both readers end with fixObjectPlacement, so the TMX and binary figures time the same work after
// the parse and can be compared.
TiledMap fromTmx(const std::string& text, const std::string& path) {
    TiledMap map = TmxReader::fromText(text, path);
    TmxReader::fixObjectPlacement(map);
    return map;
}

TiledMap fromTmb(std::span<const std::uint8_t> bytes) {
    // The reader works on the caller's bytes, which stay alive for the whole call.
    platform::core::BytesReader input(bytes);
    TiledMap map = objects::BinaryTmxReader::run(input);
    TmxReader::fixObjectPlacement(map);
    return map;
}

void BM_AllRoomsTmxInMemory(benchmark::State& state) {
    if (!roomsBuilt(state)) return;
    std::vector<std::pair<std::string, std::string>> texts;
    std::size_t bytes = 0;
    for (const auto& room : kRooms) {
        // The path is kept with the text because fromTmx takes it along with the text.
        texts.emplace_back(tmxPath(room), FileAccess::readText(tmxPath(room)));
        bytes += texts.back().second.size();
    }
    // The files are read before the loop, so only the parsing and the placement are timed.
    for (auto _ : state)
        for (const auto& [path, text] : texts) benchmark::DoNotOptimize(fromTmx(text, path));
    // Every iteration parses all six files. For example, files of 10, 20, 30, 40, 50 and 60 KB
    // count as 210 KB per iteration.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}

void BM_AllRoomsTmbInMemory(benchmark::State& state) {
    if (!roomsBuilt(state)) return;
    std::vector<std::vector<std::uint8_t>> files;
    std::size_t bytes = 0;
    for (const auto& room : kRooms) {
        files.push_back(FileAccess::readBytes(tmbPath(room)));
        bytes += files.back().size();
    }
    for (auto _ : state)
        for (const auto& file : files) benchmark::DoNotOptimize(fromTmb(file));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}

// Each file is read from disk inside the loop, so file reads count in the time. The path is built
// twice per room, both times inside the timing, and no byte count is set.
void BM_AllRoomsTmxFromFile(benchmark::State& state) {
    if (!roomsBuilt(state)) return;
    for (auto _ : state)
        for (const auto& room : kRooms)
            benchmark::DoNotOptimize(fromTmx(FileAccess::readText(tmxPath(room)), tmxPath(room)));
}

// The binary files are read from disk inside the loop as well. This figure minus
// BM_AllRoomsTmbInMemory gives the cost of reading them.
void BM_AllRoomsTmbFromFile(benchmark::State& state) {
    if (!roomsBuilt(state)) return;
    for (auto _ : state)
        for (const auto& room : kRooms) benchmark::DoNotOptimize(fromTmb(FileAccess::readBytes(tmbPath(room))));
}

/// One room at a time, by its index in kRooms.
void BM_RoomTmxInMemory(benchmark::State& state) {
    if (!roomsBuilt(state)) return;
    // range(0) comes from DenseRange(0, 5) and so always falls inside kRooms' six entries.
    const std::string& room = kRooms[static_cast<std::size_t>(state.range(0))];
    const std::string text = FileAccess::readText(tmxPath(room));
    // The label puts the room's name beside its index in the report.
    state.SetLabel(room);
    for (auto _ : state) benchmark::DoNotOptimize(fromTmx(text, tmxPath(room)));
}

void BM_RoomTmbInMemory(benchmark::State& state) {
    if (!roomsBuilt(state)) return;
    const std::string& room = kRooms[static_cast<std::size_t>(state.range(0))];
    // The bytes are read once, outside the loop, and each iteration parses the same buffer.
    const std::vector<std::uint8_t> bytes = FileAccess::readBytes(tmbPath(room));
    state.SetLabel(room);
    for (auto _ : state) benchmark::DoNotOptimize(fromTmb(bytes));
}

}  // namespace

BENCHMARK(BM_AllRoomsTmxInMemory)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_AllRoomsTmbInMemory)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_AllRoomsTmxFromFile)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_AllRoomsTmbFromFile)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RoomTmxInMemory)->DenseRange(0, 5)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RoomTmbInMemory)->DenseRange(0, 5)->Unit(benchmark::kMicrosecond);
