// Replies through the receive thread and the hand-over to the UI thread, for a
// small body and a 30 KB packed body, against a raw loopback ping-pong of the
// same sizes (the limit).
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "comm/comm_globals.h"
#include "comm/host_connection.h"
#include "comm/request_ids.h"
#include "hostsim/demo_host.h"
#include "platform/eventloop.h"
#include "platform/window.h"

namespace {

class CountingFrame : public plat::Window {
public:
    LRESULT WindowProc(UINT msg, WPARAM wp, LPARAM lp) override {
        if (msg == UM_REPLY_ARRIVED) {
            ++replies;
            return 0;
        }
        if (msg == UM_HOST_SOCKET_EVENT) {
            code = static_cast<int>(wp);
            return 0;
        }
        return plat::Window::WindowProc(msg, wp, lp);
    }
    long replies = 0;
    int code = -1;
};

std::vector<std::uint8_t> Body(std::size_t n) {
    std::vector<std::uint8_t> b(n);
    for (std::size_t i = 0; i < n; ++i) b[i] = static_cast<std::uint8_t>(i * 31 % 17);
    return b;
}

void ReplyThroughConnection(benchmark::State& state) {
    const std::size_t size = static_cast<std::size_t>(state.range(0));
    const bool packed = state.range(1) != 0;
    plat::EventLoop& loop = plat::EventLoop::Get();
    loop.UseRealTime();
    CountingFrame frame;
    frame.CreateEx(0, "QOVA_BenchFrame", "", WS_POPUP, plat::Rect{0, 0, 10, 10}, nullptr);
    g_pMainFrame = frame.hwnd();
    g_pConnectDlg = frame.hwnd();
    hostsim::DemoHost host;
    host.Start();
    const auto body = Body(size);
    host.SetScript([&](const hostsim::ReceivedRequest& r) -> std::optional<std::vector<hostsim::Write>> {
        hostsim::ReplyOptions o;
        o.compress = packed;
        return std::vector<hostsim::Write>{{hostsim::BuildReply(r.header.seqId, r.header.tag, body, o), 0}};
    });
    auto conn = std::make_unique<QuoteConnection>(0);
    g_pMainHostConn = conn.get();
    conn->SetHost("127.0.0.1", host.port());
    conn->Connect();
    for (int i = 0; i < 5000 && frame.code < 0; ++i) loop.PumpMessages();
    if (frame.code != kConnectDone || !CompleteHostConnect(0, frame.code) || !conn->StartThreads()) {
        state.SkipWithError("cannot connect to the simulated host");
        return;
    }
    std::uint8_t req[2] = {1, 0};
    for (auto _ : state) {
        const long before = frame.replies;
        g_RequestTag = 100;
        g_RequestSeqId = 1;
        conn->SendRequest(req, sizeof req);
        while (frame.replies == before) loop.PumpMessages();
    }
    state.SetItemsProcessed(state.iterations());
    conn->Disconnect();
    conn.reset();
    g_pMainHostConn = nullptr;
    host.Stop();
    g_pMainFrame = nullptr;
    frame.DestroyWindow();
}

void RawPingPong(benchmark::State& state) {
    const std::size_t size = static_cast<std::size_t>(state.range(0));
    plat::Listener l;
    l.Listen(0);
    plat::Socket a, b;
    a.Connect("127.0.0.1", l.port(), 2000);
    l.Accept(b, 2000);
    const auto reply = Body(size + 16);
    plat::Thread echo([&](std::stop_token st) {
        std::uint8_t req[12];
        while (!st.stop_requested()) {
            if (!b.ReceiveExact(req, sizeof req, plat::kInfinite).ok()) return;
            if (!b.SendAll(reply.data(), reply.size(), 5000).ok()) return;
        }
    });
    std::vector<std::uint8_t> in(reply.size());
    std::uint8_t req[12] = {};
    for (auto _ : state) {
        a.SendAll(req, sizeof req, 5000);
        a.ReceiveExact(in.data(), in.size(), 5000);
    }
    state.SetItemsProcessed(state.iterations());
    b.Shutdown(plat::ShutdownHow::kBoth);
    echo.RequestStop();
    echo.Join();
}

}  // namespace

BENCHMARK(ReplyThroughConnection)->Args({100, 0})->Args({30000, 1})->UseRealTime();
BENCHMARK(RawPingPong)->Arg(100)->Arg(30000)->UseRealTime();
