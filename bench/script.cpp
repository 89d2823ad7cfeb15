// Level scripts: parsing a room-sized script, and running a loop-heavy one (arithmetic, locals,
// closures, arrays, object fields and calls of native functions).

#include <benchmark/benchmark.h>

#include <memory>
#include <span>
#include <string>

#include "platform/core/Function.hpp"
#include "platform/script/ScriptInterpreter.hpp"
#include "platform/script/ScriptParser.hpp"

namespace {

using platform::core::Value;
using platform::script::ScriptInterpreter;
using platform::script::ScriptParser;

// The for loop runs 20000 rounds and the while loop 5000, which is the 25000 counted in
// BM_RunLoopScript. scale is always called with one argument, so factor is null and v is doubled.
// native runs 20 times, at i = 0, 1000, …, 19000, filling points[0] to points[19].
const char* const kLoopScript = R"(
var total = 0;
var points = [];
var scale = function(v, ?factor) return factor == null ? v * 2 : v * factor;
var state = { hits: 0, last: null };
for (i in 0...20000) {
    var x = i % 16;
    var y = (i >> 4) & 9;
    if (x == y || x + y == 15) state.hits++;
    total += scale(x) - y;
    if (i % 1000 == 0) points[i / 1000] = native(x, y);
    state.last = x * 1.5;
}
var j = 0;
while (j < 5000) { j++; if (j % 3 == 0) continue; total ^= j; }
var result = [total, state.hits, j];
result;
)";

// Builds 40 numbered blocks, each with memo checks, a named-object call, a tween, an else branch
// and an array comprehension. For i = 2, the tween's x is 2 * 16 and the names are switch_2,
// gate_2 and so on.
std::string roomScript() {
    std::string s;
    for (int i = 0; i < 40; ++i) {
        const std::string n = std::to_string(i);
        s += "if (hasMemo('switch_" + n + "') && !hasMemo('done_" + n + "')) {\n"
             "    getName('gate_" + n + "').open();\n"
             "    tween(getObj('platform_" + n + "'), " + n + " * 16, 64, 0.5, Ease.quadOut);\n"
             "    setMemo('done_" + n + "');\n"
             "} else { showHint('#HINT_" + n + "'); }\n"
             "var list_" + n + " = [for (k in 0...4) k * " + n + "];\n";
    }
    return s;
}

// One parser serves every round, and each round parses the whole text. Bytes processed is the text
// length times the number of rounds.
void BM_ParseRoomScript(benchmark::State& state) {
    const std::string text = roomScript();
    ScriptParser parser;
    for (auto _ : state) benchmark::DoNotOptimize(parser.parseString(text));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

// The tree is parsed once before the loop, so only execution is timed. The same interpreter, with
// the same variables, runs the tree every round.
void BM_RunLoopScript(benchmark::State& state) {
    ScriptParser parser;
    const auto tree = parser.parseString(kLoopScript);
    ScriptInterpreter interp;
    // Returns the sum of its first two arguments as integers. The script calls it as native(x, y).
    interp.variables["native"] = Value(std::make_shared<platform::core::Function>(
        [](std::span<const Value> args) { return Value(args[0].toInt() + args[1].toInt()); }));
    for (auto _ : state) benchmark::DoNotOptimize(interp.execute(tree));
    // Loop rounds per second: 20000 + 5000 per run.
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * 25000));
}

}  // namespace

BENCHMARK(BM_ParseRoomScript);
BENCHMARK(BM_RunLoopScript)->Unit(benchmark::kMillisecond);
