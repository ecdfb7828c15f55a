// A kind-2 reply (a 4000-byte body) routed by the main frame to the three
// composite views of the registry. Baseline of the same run: the hand-made
// equivalent, restoring the body and sending the reply to each of the three
// windows directly, without the frame.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "app/main_frame.h"
#include "app/open_views.h"
#include "comm/comm_globals.h"
#include "comm/wire.h"
#include "core/globals.h"
#include "platform/window.h"
#include "res/program_resources.h"

#include "../pair.h"

namespace {

// A window that reports CComView as its runtime class name and counts the replies it gets. Other
// messages go to the base window.
class ComStandIn : public plat::Window {
public:
    const plat::RuntimeClass* GetRuntimeClass() const override { return &cls_; }
    LRESULT WindowProc(UINT msg, WPARAM wp, LPARAM lp) override {
        if (msg == UM_REPLY_ARRIVED) {
            // The body is read from shared slot 0, not from the message. Flipping bits in byte 0
            // turns 0x21 into 0x7B, so a sender that does not restore the body gives the next view
            // changed data. With an intact body each reply adds 0x21 + 0x21 = 66.
            std::uint8_t* body = ReplyBodyArea(0);
            sum += body[0] + body[3999];
            body[0] ^= 0x5A;
            return 0;
        }
        return plat::Window::WindowProc(msg, wp, lp);
    }
    unsigned sum = 0;

private:
    plat::RuntimeClass cls_{"CComView", plat::Window::StaticClass(), nullptr};
};

void BM_RouteKind2ToThreeViews(benchmark::State& state) {
    RegisterProgramResources();
    CMainFrame frame;
    if (!frame.Create("bench", false)) {
        state.SkipWithError("no frame");
        return;
    }
    g_OpenViews.Reset();
    ComStandIn views[3];
    for (auto& v : views) {
        v.CreateEx(0, "qova_bench_view", "", WS_POPUP, plat::Rect{0, 0, 10, 10}, nullptr);
        // The registry is given the address of a local object, so it has to be reset before views
        // goes out of scope.
        g_OpenViews.AddView("分析图", &v);
    }
    ReplyHeader h{};
    h.seqId = 2 * 1024 + 5;
    h.tag = 0x0103;
    h.bodyLength = h.unpackedLength = 4000;
    std::vector<std::uint8_t> body(4000, 0x21);
    // Refills slot 0 before each reply, because the views alter the body in place.
    auto put = [&] {
        std::memcpy(ReplyHeaderArea(0), &h, sizeof h);
        std::memcpy(ReplyBodyArea(0), body.data(), body.size());
    };
    benchpair::Run(
        state,
        [&] {
            // One pass routes 100 replies, so the reported time covers 300 deliveries, here and in
            // the baseline.
            for (int i = 0; i < 100; ++i) {
                put();
                frame.SendMessage(UM_REPLY_ARRIVED, 0, 0);
            }
        },
        [&] {
            for (int i = 0; i < 100; ++i) {
                put();
                // The copy is taken while the body is intact and written back before each view;
                // without it the second view would read the first one's change.
                const std::vector<std::uint8_t> arrived(ReplyBodyArea(0), ReplyBodyArea(0) + 4000);
                for (auto& v : views) {
                    std::memcpy(ReplyBodyArea(0), arrived.data(), arrived.size());
                    v.SendMessage(UM_REPLY_ARRIVED, 0, 0);
                }
            }
        });
    benchmark::DoNotOptimize(views[0].sum);
    g_OpenViews.Reset();
    frame.DestroyWindow();
    // The frame is a local, so the global pointer is cleared to leave nothing dangling for later
    // benchmarks.
    g_pMainFrame = nullptr;
    g_MainFrameReady = 0;
}
QOVA_PAIR(BM_RouteKind2ToThreeViews)->Unit(benchmark::kMicrosecond);

}  // namespace
