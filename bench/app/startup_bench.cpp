// A second start of the terminal against the simulated host over loopback: the
// code tables are current, so the login stops after the host's note, and the
// start runs on to the first view (the quote grid); then the frame closes and
// the exit releases everything. Baseline of the same run: reading the two code
// tables the start loads, with fread.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <thread>
#include <memory>
#include <string>

#include "app/main_app.h"
#include "app/main_frame.h"
#include "core/data_hooks.h"
#include "core/globals.h"
#include "core/message_box.h"
#include "hostsim/demo_host.h"
#include "hostsim/synthetic_market.h"
#include "platform/eventloop.h"
#include "platform/modal.h"
#include "platform/paths.h"

#include "../pair.h"

namespace {

std::string TempFolder() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "qova-bench-XXXXXX").string();
    if (!::mkdtemp(tmpl.data())) std::abort();
    return tmpl + "/";
}

bool PumpUntil(const std::function<bool()>& done) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!done()) {
        if (std::chrono::steady_clock::now() > until) return false;
        plat::EventLoop::Get().PumpMessages();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// One start to the first view and its exit; false when the start failed.
bool StartAndExit(const std::string& folder) {
    plat::modal::Handle([](plat::ModalContext& ctx) { PumpUntil([&] { return ctx.Done(); }); });
    StartOptions o;
    o.appDir = folder;
    CMainApp app(o);
    const bool ok = app.InitInstance() == 1 && app.Frame() && app.Frame()->FirstDocName() == "Grid";
    if (ok) {
        g_QuietClose = 1;
        app.Frame()->SendMessage(WM_CLOSE);
    }
    app.ExitInstance(0);
    g_QuietClose = 0;
    plat::PostQuitMessage(0);
    plat::EventLoop::Get().Run();
    return ok;
}

std::size_t ReadWhole(const std::string& path) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return 0;
    char buf[65536];
    std::size_t n = 0, got;
    while ((got = std::fread(buf, 1, sizeof buf, f)) > 0) n += got;
    std::fclose(f);
    return n;
}

void BM_SecondStartToTheFirstView(benchmark::State& state) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    plat::EventLoop::Get().UseRealTime();
    GetDataHooks().log = [](const std::string&) {};
    SetMessageBoxSink([](HWND, const std::string&, UINT flags, const std::string&) { return DefaultMessageAnswer(flags); });
    hostsim::DemoHost host;
    host.SetMarket(std::make_shared<hostsim::SyntheticMarket>(1, static_cast<int>(state.range(0))));
    if (!host.Start()) {
        state.SkipWithError("the simulated host did not start");
        return;
    }
    const std::string folder = TempFolder();
    const std::string cfg = "[HQHOST]\r\nHostNum=1\r\nPrimaryHost=0\r\nHostName01=host\r\nIPAddress01=127.0.0.1\r\nPort01=" +
                            std::to_string(host.port()) + "\r\n[Other]\r\nAutoLogo=1\r\n[Version]\r\nHasAreas=0\r\n";
    plat::WriteFileReplace(folder + "connect.cfg", cfg);
    // The first start downloads the tables.
    if (!StartAndExit(folder)) {
        state.SkipWithError("the first start failed");
        return;
    }
    const std::string sz = folder + "T0002/hq_cache/szex.tnf", sh = folder + "T0002/hq_cache/shex.tnf";
    std::size_t bytes = 0;
    bool ok = true;
    benchpair::Run(
        state, [&] { ok = ok && StartAndExit(folder); }, [&] { bytes += ReadWhole(sz) + ReadWhole(sh); });
    benchmark::DoNotOptimize(bytes);
    if (!ok) state.SkipWithError("a second start failed");
    host.Stop();
    std::filesystem::remove_all(folder);
    SetMessageBoxSink({});
}

}  // namespace

QOVA_PAIR(BM_SecondStartToTheFirstView)->Arg(1500)->Unit(benchmark::kMillisecond)->Iterations(5);
