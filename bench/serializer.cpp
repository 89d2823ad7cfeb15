// Writing and reading a save-record-sized tree in the serialised text format.

#include <benchmark/benchmark.h>

#include <string>

#include "platform/core/DynamicObject.hpp"
#include "platform/core/Value.hpp"
#include "platform/formats/TextSerializer.hpp"
#include "platform/formats/TextUnserializer.hpp"

using platform::core::Value;
using platform::formats::TextSerializer;
using platform::formats::TextUnserializer;

namespace {

// About fifty rooms, each with lists of entity states: integers, floats, names and nested objects,
// a layout like the one the game keeps for its rooms.
Value saveRecord() {
    // Holds 50 rooms of 36 entities each, 1800 entity objects in all, plus 64 tile integers per
    // room.
    Value rooms = Value::object();
    for (int r = 0; r < 50; ++r) {
        Value entities = Value::array();
        for (int e = 0; e < 36; ++e) {
            // guid = r * 1000 + e stays unique because e < 36 < 1000; room 3, entity 5 gets 3005.
            // kind cycles crate, door, "pickup item" (a name with a space), and each path holds
            // two null values between integers.
            entities.push(Value::object({
                {"guid", Value(r * 1000 + e)},
                {"x", Value(16.0 * e + 0.5)},
                {"y", Value(160.0 - 8.25 * e)},
                {"kind", Value(e % 3 == 0 ? "crate" : e % 3 == 1 ? "door" : "pickup item")},
                {"state", Value::object({{"open", Value(e % 2 == 0)}, {"hits", Value(e)}, {"timer", Value(e * 0.016)}})},
                {"path", Value::array({Value(e), Value(e + 1), Value(), Value(), Value(e * 2)})},
            }));
        }
        Value tiles = Value::array();
        // Tile values fall in 0 to 511. For example, t = 2 in room 1 gives (74 + 1) % 512 = 75.
        for (int t = 0; t < 64; ++t) tiles.push(Value((t * 37 + r) % 512));
        // Room keys run room_0 to room_49. Each room's name includes a slash and a space.
        rooms.set("room_" + std::to_string(r), Value::object({
                                                    {"visited", Value(r % 4 != 0)},
                                                    {"name", Value("Room " + std::to_string(r) + "/east wing")},
                                                    {"entities", entities},
                                                    {"tiles", tiles},
                                                    {"light", Value(0.1 * r)},
                                                }));
    }
    // The top-level object has three members: version, the rooms object and a settings object.
    return Value::object({{"version", Value(54)}, {"rooms", rooms}, {"settings", Value::object({{"music", Value(0.8)}})}});
}

// The record is built once, outside the timed loop. Every round serialises the same record, so the
// last round's length stands for every round in the throughput.
void BM_Serialize(benchmark::State& state) {
    const Value record = saveRecord();
    std::size_t bytes = 0;
    for (auto _ : state) {
        std::string text = TextSerializer::run(record);
        bytes = text.size();
        benchmark::DoNotOptimize(text);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
    state.counters["text_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_Serialize)->Unit(benchmark::kMicrosecond);

void BM_Unserialize(benchmark::State& state) {
    // The text is written once before timing, so only reading is measured. Each round builds its
    // own reader over that same text.
    const std::string text = TextSerializer::run(saveRecord());
    for (auto _ : state) {
        TextUnserializer reader(text);
        Value value = reader.unserialize();
        benchmark::DoNotOptimize(value);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
    state.counters["text_bytes"] = static_cast<double>(text.size());
}
BENCHMARK(BM_Unserialize)->Unit(benchmark::kMicrosecond);

// Times writing and reading together. The text is moved into the reader, and no byte count is
// reported.
void BM_RoundTrip(benchmark::State& state) {
    const Value record = saveRecord();
    for (auto _ : state) {
        std::string text = TextSerializer::run(record);
        TextUnserializer reader(std::move(text));
        Value value = reader.unserialize();
        benchmark::DoNotOptimize(value);
    }
}
BENCHMARK(BM_RoundTrip)->Unit(benchmark::kMicrosecond);

}  // namespace
