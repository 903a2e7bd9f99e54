// The live view's reload of a tree: from a saved file to the matrices the GL
// thread uploads, as the worker thread does it, and its parts.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "live_tree.h"
#include "platform/utf8_system.h"
#include "grown_tree.h"
#include "tree_report.h"

namespace {

const std::string kDefaultTree = ORVENNA_DATA_DIR "/treeconfig.txt";

const orv::treetool::TreeModels& models() {
    static const orv::treetool::TreeModels demo = orv::treetool::readTreeModels(ORVENNA_DATA_DIR);
    return demo;
}

// Everything between a save being noticed and the finished build handed over.
void ReloadDefaultTree(benchmark::State& state) {
    const orv::treetool::BuildRequest request{orv::treetool::stampOf(orv::pathFromUtf8(kDefaultTree)), {}};
    for (auto _ : state) {
        orv::treetool::TreeBuild build = orv::treetool::buildTree(kDefaultTree, request, models());
        benchmark::DoNotOptimize(build.leafMatrices.data());
        benchmark::DoNotOptimize(orv::treetool::stampOf(orv::pathFromUtf8(kDefaultTree)));
    }
}
BENCHMARK(ReloadDefaultTree)->Unit(benchmark::kMillisecond);

// A step back from the whole default tree (the Left key), which the view has
// grown already: one growth to step 8.
void StepBackDefaultTree(benchmark::State& state) {
    const orv::treetool::FileStamp stamp = orv::treetool::stampOf(orv::pathFromUtf8(kDefaultTree));
    const orv::treetool::WholeTree whole =
        orv::treetool::wholeTreeOf(orv::treetool::buildTree(kDefaultTree, {stamp, {}}, models()));
    const orv::treetool::BuildRequest request{stamp, std::uint64_t{8}};
    for (auto _ : state) {
        orv::treetool::TreeBuild build =
            orv::treetool::buildTree(kDefaultTree, request, models(), std::nullopt, std::nullopt, &whole);
        benchmark::DoNotOptimize(build.leafMatrices.data());
    }
}
BENCHMARK(StepBackDefaultTree)->Unit(benchmark::kMillisecond);

// The stochastic example plant grown two steps further: its reload should
// cost one growth, as GrowStochasticPlant does.
const std::string& stochasticPlant() {
    static const std::string path = [] {
        std::ifstream in(ORVENNA_DATA_DIR "/../examples/stochastic_plant.txt", std::ios::binary);
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        text.replace(text.find("iterations=5"), 12, "iterations=7");
        const std::string file =
            orv::utf8FromPath(std::filesystem::temp_directory_path() / "orvenna_bench_stochastic_plant.txt");
        std::ofstream(orv::pathFromUtf8(file), std::ios::binary) << text;
        return file;
    }();
    return path;
}

void ReloadStochasticPlant(benchmark::State& state) {
    const orv::treetool::BuildRequest request{orv::treetool::stampOf(orv::pathFromUtf8(stochasticPlant())), {}};
    std::uint64_t derived = 0;
    for (auto _ : state) {
        orv::treetool::TreeBuild build = orv::treetool::buildTree(stochasticPlant(), request, models());
        derived = build.derivedSymbols;
        benchmark::DoNotOptimize(build.leafMatrices.data());
    }
    // Growths per reload: the symbols the reload derived over those of one tree string.
    const auto one = static_cast<double>(orv::treetool::growTree(stochasticPlant()).system.current.size());
    state.counters["growths"] = static_cast<double>(derived) / one;
}
BENCHMARK(ReloadStochasticPlant)->Unit(benchmark::kMillisecond);

// The ternary tree with tropism (parametric rules) as the view reloads it.
void ReloadTernaryTree(benchmark::State& state) {
    const std::string file = ORVENNA_DATA_DIR "/../examples/ternary_tree.txt";
    const orv::treetool::BuildRequest request{orv::treetool::stampOf(orv::pathFromUtf8(file)), {}};
    for (auto _ : state) {
        orv::treetool::TreeBuild build = orv::treetool::buildTree(file, request, models());
        benchmark::DoNotOptimize(build.branchMatrices.data());
    }
}
BENCHMARK(ReloadTernaryTree)->Unit(benchmark::kMillisecond);

void GrowStochasticPlant(benchmark::State& state) {
    for (auto _ : state) {
        orv::treetool::GrownTree grown = orv::treetool::growTree(stochasticPlant());
        benchmark::DoNotOptimize(grown.leafMatrices.data());
    }
}
BENCHMARK(GrowStochasticPlant)->Unit(benchmark::kMillisecond);

// Its parts: the demo's readers, derivation and turtle ...
void GrowDefaultTree(benchmark::State& state) {
    for (auto _ : state) {
        orv::treetool::GrownTree grown = orv::treetool::growTree(kDefaultTree);
        benchmark::DoNotOptimize(grown.leafMatrices.data());
    }
}
BENCHMARK(GrowDefaultTree)->Unit(benchmark::kMillisecond);

// ... and the report that gives the warnings and the bounds.
void ReportOnDefaultTree(benchmark::State& state) {
    const orv::treetool::GrownTree grown = orv::treetool::growTree(kDefaultTree);
    for (auto _ : state) {
        orv::treetool::TreeReport report = orv::treetool::reportOn(grown, models());
        benchmark::DoNotOptimize(report.warnings.data());
    }
}
BENCHMARK(ReportOnDefaultTree)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
