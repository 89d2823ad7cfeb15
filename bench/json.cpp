// Tolerant JSON against strict JSON readers on the same strict document of about 1 MB.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/formats/JsonReader.hpp"
#include "platform/formats/RelaxedJson.hpp"

namespace {

// A configuration-like table: entries with names, numbers, flags, nested lists and texts with escapes.
std::string makeDocument(std::size_t targetBytes) {
    // A fixed seed makes every run, and all three readers, parse exactly the same text.
    std::uint32_t seed = 12345;
    auto next = [&seed] {
        // This linear congruential step wraps modulo 2^32 through unsigned overflow. The shift
        // drops the low 8 bits, whose patterns repeat after short periods, and leaves values below
        // 2^24.
        seed = seed * 1664525u + 1013904223u;
        return seed >> 8;
    };
    std::string out = "{\n  \"version\": 3,\n  \"entries\": [\n";
    // Entries are appended until the size reaches the target, so the document goes past it by up
    // to one entry plus the closing text. document() asks for 1 << 20 = 1048576 bytes.
    for (int i = 0; out.size() < targetBytes; ++i) {
        // A comma goes only between entries, never after the last one, so the document stays
        // strict JSON for the strict readers.
        if (i) out += ",\n";
        out += "    {\"id\": " + std::to_string(i) + ", \"name\": \"entry_" + std::to_string(next() % 100000) + "\"";
        out += ", \"module\": \"modules.interactive.Lever" + std::to_string(next() % 50) + "\"";
        out += ", \"pos\": [" + std::to_string(next() % 32) + ", " + std::to_string(next() % 32) + "]";
        // The fraction is not zero-padded: draws of 12 and 7 give "12.7", not "12.007". These are
        // only number texts for the parsers to read.
        out += ", \"speed\": " + std::to_string(next() % 1000) + "." + std::to_string(next() % 1000);
        out += ", \"scale\": -" + std::to_string(next() % 10) + ".25";
        out += ", \"enabled\": " + std::string(next() % 2 ? "true" : "false") + ", \"cl\": null";
        out += ", \"text\": \"Line one\\nLine \\\"two\\\" with a tab\\t and \\u00e9t\\u00e9\"";
        out += ", \"data\": [\"@modules.Kind.A" + std::to_string(next() % 9) + "\", " + std::to_string(next() % 256) +
               ", " + std::to_string(static_cast<int>(next() % 2000000) - 1000000) + ", [1, 2, [3.5, {\"k\": \"v\"}]]]";
        out += ", \"tuning\": {\"gravity\": 0.35, \"jump\": -6.5, \"frames\": [0, 1, 2, 3, 4, 5, 6, 7], \"loop\": true}}";
    }
    out += "\n  ]\n}\n";
    return out;
}

const std::string& document() {
    // The document is built once, on the first call before any timing loop, and shared by all
    // three benchmarks.
    static const std::string doc = makeDocument(1 << 20);
    return doc;
}

void BM_RelaxedJson(benchmark::State& state) {
    const std::string& doc = document();
    for (auto _ : state) benchmark::DoNotOptimize(platform::formats::RelaxedJson::parse(doc));
    // Bytes per parse times the iteration count lets the library report throughput in bytes per
    // second.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * doc.size()));
}

void BM_NlohmannJson(benchmark::State& state) {
    const std::string& doc = document();
    for (auto _ : state) benchmark::DoNotOptimize(nlohmann::json::parse(doc));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * doc.size()));
}

void BM_JsonReader(benchmark::State& state) {
    const std::string& doc = document();
    for (auto _ : state) benchmark::DoNotOptimize(platform::formats::JsonReader::parse(doc));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * doc.size()));
}

}  // namespace

BENCHMARK(BM_RelaxedJson)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NlohmannJson)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_JsonReader)->Unit(benchmark::kMillisecond);
