// The grid view over a store of the simulated host's market: it asks for the
// rows on screen, the frame routes the reply to the active view by its kind,
// and the rows are painted from the host's quotes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "comm/comm_fixture.h"
#include "comm/comm_globals.h"
#include "comm/login_session.h"
#include "comm/request_ids.h"
#include "controls/color_table.h"
#include "controls/controls_fixture.h"
#include "core/instrument_store.h"
#include "core/store_fixture.h"
#include "core/user_options.h"
#include "core/view_services.h"
#include "grid/quote_grid_unit.h"
#include "hostsim/synthetic_market.h"
#include "platform/frame.h"
#include "support/testutil.h"
#include "units/views/grid_view.h"
#include "views_fixture.h"

namespace {

using namespace viewtest;

class GridViewHostTest : public HostViewsTest {
protected:
    void SetUp() override {
        HostViewsTest::SetUp();
        ctltest::UseColorSet(1);
        g_FirstGPType = 6;
        g_FirstBlockFlag = 0;
        ResetGridState();
    }
    void TearDown() override {
        view.reset();
        HostViewsTest::TearDown();
    }
    std::unique_ptr<CGridView> view;
};

TEST_F(GridViewHostTest, RowsOnScreenArePaintedFromTheHostsQuotes) {
    ASSERT_TRUE(viewFrame.CreateFrame("行情图", WS_POPUP | WS_VISIBLE, plat::Rect{0, 0, 900, 400}));
    view = std::make_unique<CGridView>();
    ASSERT_TRUE(view->CreateView(&viewFrame));
    viewFrame.InitialUpdateFrame();
    ASSERT_EQ(registry.current, view.get());  // registered, and so the active view
    QuoteGridUnit* unit = view->Unit();
    const int shown = std::min(unit->GetRowCount(), unit->VisibleRows());
    ASSERT_GE(shown, 10);

    unit->RequestData();
    ASSERT_TRUE(commtest::PumpUntil([&] { return router->routed >= 1; }, 10000));
    view->UpdateWindow();  // the rows the reply changed are painted before they are read
    const std::uint16_t seq = host.Requests().back().header.seqId;
    EXPECT_EQ(GetSeqKind(seq), 1);
    EXPECT_EQ(seq, view->requestCounter);

    // The price column of each row on screen carries the colour of its move.
    int priced = 0;
    for (int row = 0; row < shown; ++row) {
        SCOPED_TRACE(row);
        InstrumentRecord* r = env.store->GetStockByIndex(static_cast<int>(unit->GetListState()->rows[row]));
        ASSERT_NE(r, nullptr);
        QuoteRecord q{};
        env.store->GetCurrentQuote(r, &q);
        if (q.last <= 0) continue;
        ++priced;
        const char code[7] = {r->code[0], r->code[1], r->code[2], r->code[3], r->code[4], r->code[5], 0};
        const hostsim::SynthInstrument* s = market->Find(r->market, code);
        ASSERT_NE(s, nullptr);
        EXPECT_NEAR(q.prevClose, s->prevClose, 0.01);
        const int want = q.last > q.prevClose + 0.0003f ? 0 : q.last < q.prevClose - 0.0003f ? 1 : 2;
        // Ink of the cell (text is smoothed): each pixel away from the background
        // counts for the nearest of the rise, fall and level colours.
        const COLORREF colours[3] = {SchemeColor(3), SchemeColor(6), SchemeColor(5)};
        const COLORREF bg = SchemeColor(0);
        auto dist = [](COLORREF a, COLORREF b) {
            return std::abs(GetRValue(a) - GetRValue(b)) + std::abs(GetGValue(a) - GetGValue(b)) +
                   std::abs(GetBValue(a) - GetBValue(b));
        };
        int votes[3] = {};
        const int top = QuoteGridUnit::kHeaderHeight + row * QuoteGridUnit::kRowHeight;
        for (int y = top + 1; y < top + QuoteGridUnit::kRowHeight - 1; ++y)
            for (int x = 246; x < 306; ++x) {
                const COLORREF p = view->BackingPixel(x, y);
                if (dist(p, bg) < 120) continue;
                int best = 0;
                for (int k = 1; k < 3; ++k)
                    if (dist(p, colours[k]) < dist(p, colours[best])) best = k;
                ++votes[best];
            }
        EXPECT_GT(votes[want], 10);
        for (int k = 0; k < 3; ++k)
            if (k != want) EXPECT_LT(votes[k], votes[want]);
    }
    EXPECT_GE(priced, 10);
    view->BackingImage().SavePng((qtest::ArtifactDir() / "grid_view_demohost.png").string());
}

}  // namespace
