// Replies through the receive thread and the hand-over to the UI thread, for a
// small body and a 30 KB packed body, each against a raw loopback ping-pong of
// the same reply bytes (plus, for the packed one, one inflate of its body) timed
// in the same run.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "comm/comm_globals.h"
#include "comm/host_connection.h"
#include "comm/request_ids.h"
#include "hostsim/demo_host.h"
#include "platform/eventloop.h"
#include "platform/window.h"

#include <zlib.h>

#include "../pair.h"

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

// A raw loopback pair whose far end answers every 12-byte request with `reply`.
class RawEcho {
public:
    explicit RawEcho(std::vector<std::uint8_t> reply) : reply_(std::move(reply)), in_(reply_.size()) {
        l_.Listen(0);
        a_.Connect("127.0.0.1", l_.port(), 2000);
        l_.Accept(b_, 2000);
        echo_.Start([this](std::stop_token st) {
            std::uint8_t req[12];
            while (!st.stop_requested()) {
                if (!b_.ReceiveExact(req, sizeof req, plat::kInfinite).ok()) return;
                if (!b_.SendAll(reply_.data(), reply_.size(), 5000).ok()) return;
            }
        });
    }
    ~RawEcho() {
        b_.Shutdown(plat::ShutdownHow::kBoth);
        echo_.RequestStop();
        echo_.Join();
    }
    const std::vector<std::uint8_t>& Exchange() {
        std::uint8_t req[12] = {};
        a_.SendAll(req, sizeof req, 5000);
        a_.ReceiveExact(in_.data(), in_.size(), 5000);
        return in_;
    }

private:
    std::vector<std::uint8_t> reply_, in_;
    plat::Listener l_;
    plat::Socket a_, b_;
    plat::Thread echo_;
};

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
    hostsim::ReplyOptions o;
    o.compress = packed;
    // Every request carries sequence 1 and tag 100, so the host answers with bytes
    // built once, as the baseline's far end does: packing is the host's work.
    const std::vector<std::uint8_t> reply = hostsim::BuildReply(1, 100, body, o);
    host.SetScript([&](const hostsim::ReceivedRequest&) -> std::optional<std::vector<hostsim::Write>> {
        return std::vector<hostsim::Write>{{reply, 0}};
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
    {
        // The baseline: the same reply bytes over a raw pair, and the body inflated once.
        RawEcho raw(reply);
        std::vector<std::uint8_t> unpacked(size);
        std::uint8_t req[2] = {1, 0};
        benchpair::Run(
            state,
            [&] {
                const long before = frame.replies;
                g_RequestTag = 100;
                g_RequestSeqId = 1;
                conn->SendRequest(req, sizeof req);
                // Waits as the program's loop does, asleep until the reply's message.
                loop.RunUntil([&] { return frame.replies != before; }, 5000);
            },
            [&] {
                const auto& in = raw.Exchange();
                if (packed) {
                    uLongf n = static_cast<uLongf>(unpacked.size());
                    uncompress(unpacked.data(), &n, in.data() + 16, static_cast<uLong>(in.size() - 16));
                    benchmark::DoNotOptimize(unpacked.data());
                }
            },
            packed ? 2 : 0);
        state.counters["wire_bytes"] = static_cast<double>(reply.size());
    }
    state.SetItemsProcessed(state.iterations());
    conn->Disconnect();
    conn.reset();
    g_pMainHostConn = nullptr;
    host.Stop();
    g_pMainFrame = nullptr;
    frame.DestroyWindow();
}

}  // namespace

QOVA_PAIR(ReplyThroughConnection)->Args({100, 0})->Args({30000, 1});
