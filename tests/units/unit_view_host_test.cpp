// A unit of an analysis view asking the simulated host over loopback: the view
// hands out its request id, the frame routes the reply by the id's kind and the
// view passes it to the unit named by the tag; a renewal makes late replies
// reach no unit.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "comm/comm_fixture.h"
#include "comm/comm_globals.h"
#include "comm/host_connection.h"
#include "comm/login_session.h"
#include "comm/protocol_constants.h"
#include "comm/request_ids.h"
#include "core/store_fixture.h"
#include "core/view_services.h"
#include "hostsim/demo_host.h"
#include "hostsim/synthetic_market.h"
#include "platform/frame.h"
#include "units/base/placeholder_unit.h"
#include "units/base/unit_messages.h"
#include "units/base/unit_types.h"
#include "views_fixture.h"

namespace {

using namespace viewtest;
class UnitViewHostTest : public HostViewsTest {
protected:
    void SetUp() override {
        HostViewsTest::SetUp();
        ASSERT_TRUE(viewFrame.CreateFrame("view", WS_POPUP | WS_VISIBLE, plat::Rect{0, 0, 400, 300}));
        view = std::make_unique<TestUnitView>(0);
        ASSERT_TRUE(view->CreateView(&viewFrame));
        viewFrame.InitialUpdateFrame();
        registry.views.push_back(view.get());
        registry.current = view.get();
        g_SessionXorTable[3] = proto::kSessionXor3;
        unit = view->Put(3, unit_types::kHq);
        // The unit asks as every unit does: an id from its view, its tag, the builder.
        unit->answer = [this](UINT m, UINT, int) -> std::optional<int> {
            if (m != UNIT_REQUEST_DATA) return std::nullopt;
            unit->ownerView->SendMessage(UM_ALLOC_REQUEST_ID, 0, 0);
            g_RequestTag = MakeReplyTag(unit->unitNo, kKind);
            const hostsim::SynthInstrument& s = market->Exchange(1)[5];
            std::uint8_t key[7] = {1};
            std::memcpy(key + 1, s.code, 6);
            return rb.ReqQuoteList(key, 1);
        };
    }
    void TearDown() override {
        view.reset();
        HostViewsTest::TearDown();
    }

    static constexpr int kKind = 7;
    std::unique_ptr<TestUnitView> view;
    PlaceholderUnit* unit = nullptr;
};

TEST_F(UnitViewHostTest, TheUnitGetsItsReplyWithItsRequestKind) {
    unit->ProcessMsg(UNIT_REQUEST_DATA, 0, 0);
    ASSERT_TRUE(conn->WakeRequestThread());
    ASSERT_TRUE(commtest::PumpUntil([&] { return !unit->ReceivedOf(UNIT_REPLY).empty(); }, 10000));
    EXPECT_EQ(unit->ReceivedOf(UNIT_REPLY), (Msgs{{UNIT_REPLY, kKind, 0}}));
    ASSERT_EQ(host.CountCode(1318), 1u);
    const hostsim::ReceivedRequest rq = host.Requests().back();
    EXPECT_EQ(static_cast<int>(rq.header.seqId), view->RequestId());
    const std::uint16_t seq = rq.header.seqId;
    EXPECT_EQ(GetSeqKind(seq), 2);
    EXPECT_EQ(static_cast<int>(rq.header.tag), MakeReplyTag(3, kKind));
    EXPECT_EQ(router->routed, 1);
}

TEST_F(UnitViewHostTest, AfterARenewalTheLateReplyReachesNoUnit) {
    host.SetScript([](const hostsim::ReceivedRequest& r) -> std::optional<std::vector<hostsim::Write>> {
        if (r.code() == 1318) return std::vector<hostsim::Write>{};  // answered later by the test
        return std::nullopt;
    });
    unit->ProcessMsg(UNIT_REQUEST_DATA, 0, 0);
    ASSERT_TRUE(conn->WakeRequestThread());
    ASSERT_TRUE(host.WaitForRequests(1, 5000));
    const hostsim::ReceivedRequest rq = host.Requests().back();
    const std::uint16_t old = view->RequestId();
    view->RenewRequestId();
    EXPECT_NE(view->RequestId(), old);
    EXPECT_EQ(conn->GetQueuedCount(), 0);
    const std::vector<std::uint8_t> body{0, 0};
    ASSERT_TRUE(host.Push(hostsim::BuildReply(rq.header.seqId, rq.header.tag, body)));
    ASSERT_TRUE(commtest::PumpUntil([&] { return router->routed == 1; }, 10000));
    EXPECT_TRUE(unit->ReceivedOf(UNIT_REPLY).empty());
}

}  // namespace
