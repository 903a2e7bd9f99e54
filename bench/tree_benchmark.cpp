// Start-up cost of the tree: deriving the default string and turning it into
// matrices, with plain copies of the string's bytes as the yardstick; and the
// parametric, context-sensitive examples' derivation, in modules a second.
#include <benchmark/benchmark.h>

#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "trees/l_system.h"
#include "trees/tree_generator.h"
#include "trees/tree_string.h"

namespace {

std::ostream& quiet() {
    static std::ostream sink(nullptr);  // no buffer: everything written is dropped
    return sink;
}

std::size_t defaultTreeLength() {
    orv::LSystem system;
    system.derive();
    return system.current.size();
}

void DeriveDefaultTree(benchmark::State& state) {
    for (auto _ : state) {
        orv::LSystem system;
        system.derive();
        benchmark::DoNotOptimize(system.current.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(defaultTreeLength()));
}
BENCHMARK(DeriveDefaultTree)->Unit(benchmark::kMicrosecond);

// What start-up runs: read the shipped file, then derive.
void DeriveTreeStringFromFile(benchmark::State& state) {
    for (auto _ : state) {
        orv::ModuleString s = orv::deriveTreeString(ORVENNA_DATA_DIR "/treeconfig.txt", quiet());
        benchmark::DoNotOptimize(s.symbols.data());
    }
}
BENCHMARK(DeriveTreeStringFromFile)->Unit(benchmark::kMicrosecond);

// The nine plain rewriting steps, for comparison.
void RewriteDefaultTreeStepByStep(benchmark::State& state) {
    for (auto _ : state) {
        orv::LSystem system;
        for (int i = 0; i < 9; ++i) system.rewrite();
        benchmark::DoNotOptimize(system.current.data());
    }
}
BENCHMARK(RewriteDefaultTreeStepByStep)->Unit(benchmark::kMicrosecond);

// The yardstick: the same number of bytes copied into a new string, as the
// derivation has to create one.
void CopySameBytesIntoNewString(benchmark::State& state) {
    const std::string source(defaultTreeLength(), 'F');
    for (auto _ : state) {
        std::string copy;
        copy.reserve(source.size());
        copy.append(source.data(), source.size());
        benchmark::DoNotOptimize(copy.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(source.size()));
}
BENCHMARK(CopySameBytesIntoNewString)->Unit(benchmark::kMicrosecond);

// And a bare memcpy into a buffer that is already there.
void MemcpySameBytes(benchmark::State& state) {
    const std::string source(defaultTreeLength(), 'F');
    std::string target(source.size(), '\0');
    for (auto _ : state) {
        std::memcpy(target.data(), source.data(), source.size());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(source.size()));
}
BENCHMARK(MemcpySameBytes)->Unit(benchmark::kMicrosecond);

void GenerateDefaultTree(benchmark::State& state) {
    orv::LSystem system;
    system.derive();
    std::size_t matrices = 0;
    for (auto _ : state) {
        std::vector<orv::Mat4> branchMatrices, leafMatrices;
        orv::TreeGenerator generator{orv::TreeGeometry{}};
        generator.walk(branchMatrices, leafMatrices, system.current, quiet());
        matrices = branchMatrices.size() + leafMatrices.size();
        benchmark::DoNotOptimize(branchMatrices.data());
        benchmark::DoNotOptimize(leafMatrices.data());
    }
    state.counters["matrices"] = static_cast<double>(matrices);
}
BENCHMARK(GenerateDefaultTree)->Unit(benchmark::kMillisecond);

// A parametric example as read from its file; each run derives it anew.
orv::LSystem readExample(const std::string& name) {
    return orv::LSystem(ORVENNA_DATA_DIR "/../examples/" + name, quiet());
}

// Derives the example anew on every run: modules of the final string a second,
// and their number.
void deriveEveryRun(benchmark::State& state, const orv::LSystem& example) {
    std::size_t modules = 0;
    for (auto _ : state) {
        orv::LSystem system = example;
        system.derive(orv::kMaxTreeStringBytes, quiet());
        modules = system.current.size();
        benchmark::DoNotOptimize(system.parameters.data());
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(modules));
    state.counters["modules"] = static_cast<double>(modules);
}

// The example at the steps its file asks for: the measure
// bench/compare_lsystem.sh sets beside another library's.
void ParametricDerive(benchmark::State& state, const std::string& file) { deriveEveryRun(state, readExample(file)); }
BENCHMARK_CAPTURE(ParametricDerive, ternary_tree, std::string("ternary_tree.txt"))->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(ParametricDerive, context_plant, std::string("context_plant.txt"))->Unit(benchmark::kMicrosecond);

// How the ternary tree's derivation scales with its steps (the file asks for 6):
// the string triples a step, the time should too.
void ParametricDeriveSteps(benchmark::State& state) {
    orv::LSystem example = readExample("ternary_tree.txt");
    example.iterations = static_cast<std::uint64_t>(state.range(0));
    deriveEveryRun(state, example);
}
BENCHMARK(ParametricDeriveSteps)->DenseRange(4, 10, 2)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
