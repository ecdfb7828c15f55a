// A custom-layout page of 50 units: its file read into a split tree, laid out and
// written back, against a baseline of the same run that reads the file's bytes,
// splits them into sections and keys by hand and replaces the file with them.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unordered_map>

#include "../pair.h"
#include "core/globals.h"
#include "platform/paths.h"
#include "platform/profile.h"
#include "units/base/unit_types.h"
#include "units/layout/layout_view_core.h"

namespace {

class BenchPage : public LayoutViewCore {
public:
    plat::Window* UnitHostWindow() override { return nullptr; }

protected:
    plat::Rect ViewClientRect() override { return plat::Rect{0, 0, 1600, 1000}; }
};

// The hand baseline: every "key=value" of every section into a map.
std::size_t HandParse(const std::string& bytes) {
    std::unordered_map<std::string, std::unordered_map<std::string, std::string>> ini;
    std::unordered_map<std::string, std::string>* section = nullptr;
    std::size_t at = 0;
    while (at < bytes.size()) {
        std::size_t end = bytes.find('\n', at);
        if (end == std::string::npos) end = bytes.size();
        std::string line = bytes.substr(at, end - at);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!line.empty() && line[0] == '[') section = &ini[line.substr(1, line.find(']') - 1)];
        else if (const std::size_t eq = line.find('='); section && eq != std::string::npos)
            (*section)[line.substr(0, eq)] = line.substr(eq + 1);
        at = end + 1;
    }
    return ini.size();
}

void BM_LoadLayOutAndSaveAFiftyUnitPage(benchmark::State& state) {
    char tmpl[] = "/tmp/qova-bench-layout-XXXXXX";
    if (!mkdtemp(tmpl)) std::abort();
    const std::string dir = tmpl;
    g_HomePath = dir + "/";
    std::filesystem::create_directories(dir + "/pad");
    InitUnitNameMaps();
    {
        BenchPage page;
        page.shortName = "bench";
        page.displayName = "五十个单元";
        page.CreateFirstUnit(unit_types::kHq, 0, 0, 0);
        for (int n = 1; n < kMaxUnitSlots; ++n)
            if (!page.SplitUnit((n - 1) / 2, 2 + n % 6, 0, n % 2 ? 1 : -1, 30.0f + n % 40, n % 20, 0)) std::abort();
        if (!page.SaveLayoutFile(-1)) std::abort();
    }
    const std::string path = dir + "/pad/bench.sp";
    std::size_t sink = 0;
    benchpair::Run(
        state,
        [&] {
            BenchPage page;
            page.displayName = "五十个单元";
            if (page.LoadLayoutFile("bench") != 1 || page.area.table.count != kMaxUnitSlots) std::abort();
            page.LayoutAll(LayoutViewCore::kPaintRequest);
            if (!page.SaveLayoutFile(-1)) std::abort();
            plat::ClearProfileCache();  // each run starts cold, as the baseline does
        },
        [&] {
            std::string bytes;
            plat::ReadWholeFile(path, bytes);
            sink += HandParse(bytes);
            plat::WriteFileReplace(path, bytes);
            plat::ClearProfileCache();
        });
    benchmark::DoNotOptimize(sink);
    state.SetItemsProcessed(state.iterations() * kMaxUnitSlots);
    std::filesystem::remove_all(dir);
    g_HomePath.clear();
}
QOVA_PAIR(BM_LoadLayOutAndSaveAFiftyUnitPage)->Unit(benchmark::kMillisecond);

}  // namespace
