// One pass of the frame's alert-quote timer over a 200-entry alert list (three
// ticks of 80, 80 and 40 rows to the simulated host over loopback, each tick
// waiting until the host has the request), after a real start and login. The
// extended host is marked online as well; the list holds home instruments only,
// so its rows all go to the main host. Baseline of the same run: the same three
// requests with their rows laid out by hand from the store, sent and waited
// for the same way.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/frame/frame_timers.h"
#include "app/main_app.h"
#include "app/main_frame.h"
#include "comm/comm_globals.h"
#include "comm/login_session.h"
#include "comm/main_frame_replies.h"
#include "comm/request_ids.h"
#include "core/data_hooks.h"
#include "core/globals.h"
#include "core/instrument_store.h"
#include "core/message_box.h"
#include "core/user_options.h"
#include "app/frame/alert_engine.h"
#include "hostsim/demo_host.h"
#include "hostsim/synthetic_market.h"
#include "platform/eventloop.h"
#include "platform/modal.h"
#include "platform/paths.h"

#include "../pair.h"

namespace {

std::string TempFolder() {
    // mkdtemp fills in the six X's in place, so it needs this writable string. The slash is added
    // only to the returned copy, because callers append file names directly to the result.
    std::string tmpl = (std::filesystem::temp_directory_path() / "qova-bench-XXXXXX").string();
    if (!::mkdtemp(tmpl.data())) std::abort();
    return tmpl + "/";
}

// Runs the event loop on the calling thread until done() holds. The condition is tested before the
// clock, so one that already holds returns true without pumping; false means that five seconds
// passed first.
bool PumpUntil(const std::function<bool()>& done) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!done()) {
        if (std::chrono::steady_clock::now() > until) return false;
        plat::EventLoop::Get().PumpMessages();
        std::this_thread::yield();
    }
    return true;
}

void BM_AlertTimerPassOf200(benchmark::State& state) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    plat::EventLoop::Get().UseRealTime();
    GetDataHooks().log = [](const std::string&) {};
    // Message boxes get their default answer at once, so none waits for a user during the start or
    // the exit.
    SetMessageBoxSink([](HWND, const std::string&, UINT flags, const std::string&) { return DefaultMessageAnswer(flags); });
    hostsim::DemoHost host;
    host.SetMarket(std::make_shared<hostsim::SyntheticMarket>(1, 1500));
    if (!host.Start()) {
        state.SkipWithError("the simulated host did not start");
        return;
    }
    const std::string folder = TempFolder();
    const std::string cfg = "[HQHOST]\r\nHostNum=1\r\nPrimaryHost=0\r\nHostName01=host\r\nIPAddress01=127.0.0.1\r\nPort01=" +
                            std::to_string(host.port()) + "\r\n[Other]\r\nAutoLogo=1\r\n[Version]\r\nHasAreas=0\r\n";
    plat::WriteFileReplace(folder + "connect.cfg", cfg);
    // A modal dialog is served by pumping the loop until its context is done. After five seconds
    // the handler returns anyway, and the failed start then shows in the check of the globals
    // below.
    plat::modal::Handle([](plat::ModalContext& ctx) { PumpUntil([&] { return ctx.Done(); }); });
    StartOptions o;
    o.appDir = folder;
    CMainApp app(o);
    CMainFrame* frame = app.InitInstance() == 1 ? app.Frame() : nullptr;
    StockDataManager* store = g_pStockDataManager;
    // The list below reads the records at index 0 to 199 without a null check, so a store with
    // fewer than 200 instruments ends the benchmark here.
    if (frame == nullptr || store == nullptr || !g_MainHostOnline || store->GetStockCount(10) < 200) {
        state.SkipWithError("the start did not log in");
        app.ExitInstance(0);
        host.Stop();
        return;
    }
    frame->KillTimer(frametimer::kAlertQuotes);  // ticks come from the benchmark only
    g_ExtHostOnline = 1;
    g_NetCondition = 1;
    g_TjWarnSwitch = 1;
    // Every slot is reset first, so the fields that the loop does not set hold their defaults.
    g_AlertStocks.assign(kMaxAlertStocks, AlertStockRecord{});
    for (int i = 0; i < 200; ++i) {
        const InstrumentRecord* r = store->GetStockByIndex(i);
        std::memcpy(g_AlertStocks[i].code, r->code, 6);
        g_AlertStocks[i].market = static_cast<std::int8_t>(r->market);
    }
    g_AlertStockCount = 200;
    frame->Alerts().quotesAnyTime = true;

    std::uint16_t counter = 0;
    // n is the host's total request count since its start, not a number of new requests, so
    // callers add one to the count they read.
    auto waitFor = [&](std::size_t n) { return PumpUntil([&] { return host.RequestCount() >= n; }); };
    bool ok = true;
    benchpair::Run(
        state,
        [&] {
            // After one failed wait ok stays false, so later ticks and passes do nothing instead
            // of each waiting out five seconds.
            for (int t = 0; t < 3 && ok; ++t) {
                // The target is taken before the tick. Read afterwards, the count could already
                // include this request, and the wait would then look for one that never comes.
                const std::size_t n = host.RequestCount() + 1;
                frame->SendMessage(WM_TIMER, frametimer::kAlertQuotes);
                ok = waitFor(n);
                if (!ok)
                    std::fprintf(stderr, "tick %d: %zu requests, count %d, pos %d, passes %d, dl %d, dlg %p, online %d\n", t,
                                 host.RequestCount(), frame->Alerts().Count(), frame->TimerState().alertPos,
                                 g_AlertPassCount.load(), g_Downloading.load(),
                                 static_cast<void*>(g_pConnectDlg.load()), g_MainHostOnline);
            }
        },
        [&] {
            // Room for 80 rows of seven bytes: the market byte, then six code bytes without a
            // terminator. Row 2 has its market at byte 14 and its code at bytes 15 to 20.
            std::uint8_t keys[80 * 7];
            for (int from = 0; from < 200 && ok; from += 80) {
                // from takes the values 0, 80 and 160, so n is 80, 80 and then min(80, 40) = 40,
                // the same split as the timer's three ticks.
                const int n = std::min(80, 200 - from);
                for (int i = 0; i < n; ++i) {
                    const InstrumentRecord* r = store->GetStockByIndex(from + i);
                    keys[i * 7] = r->market;
                    std::memcpy(keys + i * 7 + 1, r->code, 6);
                }
                const std::size_t want = host.RequestCount() + 1;
                // The id, tag and mode travel in globals, so they are set before the request call.
                // The mode goes back to 1 straight after it.
                g_RequestSeqId = NextRequestId(&counter, 0);
                g_RequestTag = kTagAlertQuotes;
                g_NextReqMode = 2;
                g_pRequestBuffer->ReqQuotesByList(keys, n);
                g_NextReqMode = 1;
                ok = waitFor(want);
            }
        });
    if (!ok) state.SkipWithError("a request did not reach the host");
    // The globals set for the run are put back before the frame closes, since other benchmarks of
    // the same program would see them.
    g_ExtHostOnline = 0;
    g_TjWarnSwitch = 0;
    g_AlertStockCount = 0;
    // The flag stays set through both WM_CLOSE and ExitInstance and is cleared after them. The
    // host stops only once the application has exited.
    g_QuietClose = 1;
    frame->SendMessage(WM_CLOSE);
    app.ExitInstance(0);
    g_QuietClose = 0;
    host.Stop();
    std::filesystem::remove_all(folder);
    SetMessageBoxSink({});
}

}  // namespace

QOVA_PAIR(BM_AlertTimerPassOf200)->Unit(benchmark::kMicrosecond)->Iterations(5);
