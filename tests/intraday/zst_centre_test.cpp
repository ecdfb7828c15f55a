// The price-axis centre, the automatic call-auction pane in the morning, and
// the strike text of a warrant with its underlying.
#include <gtest/gtest.h>

#include <cstring>

#include "comm/login_session.h"
#include "core/chart_settings.h"
#include "core/core_hooks.h"
#include "core/globals.h"
#include "core/user_options.h"
#include "intraday/zst_messages.h"
#include "intraday_fixture.h"
#include "platform/text.h"

using namespace zsttest;

namespace {

// Charts and warrant records are prepared by hand and one function or message result is checked at
// a time. Settings held in globals are put in place before Make, which matters for the auction
// pane because a new unit already picks its style while it is being made. Time of day is an input
// there: the loop runs on virtual time, and the unit looks at it again when kAutoAuctionPane
// arrives. The strike tests need no chart, only a warrant record, a quote and a hook that names
// the underlying.
class ZstCentreTest : public IntradayTest {};

TEST_F(ZstCentreTest, AxisCentreByAxisTypeAndMode) {
    struct Case {
        const char* what;
        int axisType, mode, style;
        float open, high, low;
        double centre;
    };
    // The sources give different numbers, so the result tells which one was used: previous close
    // 10.0, open 10.2, middle (10.8 + 9.8) / 2 = 10.3. With a high but no low the plain middle
    // would be 5.4, hence the fall back to 10.0.
    for (const Case& c : {
             Case{"previous close", 0, 0, 0, 10.2f, 10.8f, 9.8f, 10.0},
             Case{"full range: the middle of high and low", 2, 0, 0, 10.2f, 10.8f, 9.8f, 10.3},
             Case{"full range before the first trade", 2, 0, 0, 0, 0, 0, 10.0},
             Case{"full range with a high only", 2, 0, 0, 10.2f, 10.8f, 0, 10.0},
             Case{"limit-based: the previous close", 1, 0, 0, 10.2f, 10.8f, 9.8f, 10.0},
             Case{"today's open", 0, 1, 0, 10.2f, 10.8f, 9.8f, 10.2},
             Case{"today's open before the opening", 0, 1, 0, 0, 0, 0, 10.0},
             Case{"full range over the open", 2, 1, 0, 10.2f, 10.8f, 9.8f, 10.3},
             Case{"compact chart: always the previous close", 0, 1, 50, 10.2f, 10.8f, 9.8f, 10.0},
         }) {
        SCOPED_TRACE(c.what);
        g_ZstAxisType = c.axisType;
        auto u = Make(c.style, share);
        u->data.axisCentreMode = c.mode;
        u->data.quote.prevClose = 10.0f;
        u->data.quote.open = c.open;
        u->data.quote.high = c.high;
        u->data.quote.low = c.low;
        u->UpdateAxisCentre();
        EXPECT_NEAR(u->layout.axisCentre, c.centre, 1e-5);
    }
    // A past day keeps the centre its load gave it.
    g_ZstAxisType = 0;
    // The date goes in first, then a centre that no quote field could produce. Recomputing would
    // give 10.0, so an exact 8.88 means the update left it alone.
    auto past = Make(0, share);
    past->ProcessMsg(UNIT_SET_HISDATE, 20240301, 0);
    past->layout.axisCentre = 8.88;
    past->data.quote.prevClose = 10.0f;
    past->UpdateAxisCentre();
    EXPECT_DOUBLE_EQ(past->layout.axisCentre, 8.88);
}

class ZstAuctionTest : public IntradayTest {
protected:
    void SetUp() override {
        IntradayTest::SetUp();
        g_AutoShowAution = 1;
        // 9:20 lies inside the auction window, so a share chart made by a test without moving the
        // clock starts on pane 4.
        loop->UseVirtualTime(ShanghaiTime(9, 20));
    }
    void At(int hour, int minute) { loop->UseVirtualTime(ShanghaiTime(hour, minute)); }
};

TEST_F(ZstAuctionTest, ShareChartShowsTheAuctionDuringTheMorningAuction) {
    auto u = Make(0, share);
    EXPECT_EQ(u->unitStyle, 4);  // 5084 sends 5092
    EXPECT_EQ(u->ToSelf(zstmsg::kSetStyle).back(), (Got{5093, 4, 0}));
    // 9:34 is the last minute that keeps the pane and 9:35 the first that returns to 0.
    At(9, 34);
    u->ProcessMsg(zstmsg::kAutoAuctionPane, 0, 0);
    EXPECT_EQ(u->unitStyle, 4);
    At(9, 35);
    u->ProcessMsg(zstmsg::kAutoAuctionPane, 0, 0);
    EXPECT_EQ(u->unitStyle, 0);
    EXPECT_EQ(u->ToSelf(zstmsg::kSetStyle).back(), (Got{5093, 0, 0}));
    // Before 9:11 nothing changes either.
    At(9, 10);
    u->ProcessMsg(zstmsg::kAutoAuctionPane, 0, 0);
    EXPECT_EQ(u->unitStyle, 0);
}

TEST_F(ZstAuctionTest, AHandChoiceOfTheAuctionPaneStays) {
    At(9, 40);
    auto withBar = Make(0, share);
    ASSERT_EQ(withBar->unitStyle, 0);
    withBar->data.dataReady = 1;
    // The step message carries no pane number, so the bar's selection is set before it is sent.
    withBar->tabBar->SetCurSel(4);
    withBar->ProcessMsg(zstmsg::kStepPaneKind, 0, 0);
    EXPECT_EQ(withBar->unitStyle, 4);
    EXPECT_EQ(g_AuctionPaneKept, 1);
    // At 9:40 this message would turn an automatic pane 4 back to 0; the kept flag set by the hand
    // choice prevents that.
    withBar->ProcessMsg(zstmsg::kAutoAuctionPane, 0, 0);
    EXPECT_EQ(withBar->unitStyle, 4);
}

// The stock column holds tags that are turned into the fixture's instruments below: -2 share, -3
// block index, -4 Shanghai index, anything else the Hong Kong stock. style920 is the style
// expected straight after Make at 9:20.
TEST_F(ZstAuctionTest, WhichChartsSwitchThemselves) {
    struct Case {
        const char* what;
        int stock, style, inLayoutView, newer, stale, option;
        int style920;
    };
    for (const Case& c : {
             Case{"share", -2, 0, 0, 0, 0, 1, 4},
             Case{"option off", -2, 0, 0, 0, 0, 0, 0},
             Case{"block index, older host", -3, 0, 0, 0, 0, 1, 0},
             Case{"block index, newer kinds", -3, 0, 0, 1, 0, 1, 4},
             Case{"market index, newer kinds", -4, 0, 0, 1, 0, 1, 0},
             Case{"stale code tables", -2, 0, 0, 0, 1, 1, 0},
             Case{"layout unit", -2, 0, 1, 0, 0, 1, 0},
             Case{"compact chart", -2, 50, 0, 0, 0, 1, 50},
             Case{"extended", -5, 0, 0, 1, 0, 1, 0},
         }) {
        SCOPED_TRACE(c.what);
        g_AutoShowAution = c.option;
        g_HostNewProtocol = c.newer;
        g_CodeTablesStale = c.stale;
        const int stock = c.stock == -2 ? share : c.stock == -3 ? blockIndex : c.stock == -4 ? shIndex : hkStock;
        auto u = Make(c.style, stock, 1, c.inLayoutView);
        EXPECT_EQ(u->unitStyle, c.style920);
    }
}

class ZstStrikeTest : public IntradayTest {
protected:
    void SetUp() override {
        IntradayTest::SetUp();
        underlying = Record(shShare);
        // The lambda reads related at each call, so a test can take the underlying away later
        // without installing the hook again. It returns how many entries it wrote, 0 or 1.
        GetCoreHooks().relatedInstruments = [this](const InstrumentRecord*, const InstrumentRecord** out, int max) {
            if (!related || max < 1) return 0;
            out[0] = related;
            return 1;
        };
        related = underlying;
        InstrumentRecord* w = Record(warrant);
        w->fin[28] = 9.8f;
    }
    void Name(const char* utf8) { plat::CopyToGbkField(Record(warrant)->name, utf8); }
    std::string Text() {
        // The seed text shows whether the function really overwrites the string, also when its
        // result is empty.
        std::string s = "unchanged";
        FormatStrikeMark(&s, Record(warrant));
        return s;
    }
    std::string UnderlyingName() { return plat::GbkToUtf8(underlying->name); }

    InstrumentRecord* underlying = nullptr;
    const InstrumentRecord* related = nullptr;
};

// The last two characters of the name decide the kind: "P1" and "CP" hold a P and give a put, "W1"
// does not and gives a call. The sign compares the price with the previous close of 10.0, and a
// difference of 0.00005 still counts as level.
TEST_F(ZstStrikeTest, PutAndCallWithTheUnderlyingsPrice) {
    SetQuote(shShare, 10.0f, 10.5f);
    Name("宝钢P1");
    EXPECT_EQ(Text(), "[" + UnderlyingName() + ":10.50▲ 认沽价:9.80]");
    Name("宝钢CP");
    EXPECT_EQ(Text(), "[" + UnderlyingName() + ":10.50▲ 认沽价:9.80]");
    Name("宝钢PW1");  // no "P" among the last two characters
    EXPECT_EQ(Text(), "[" + UnderlyingName() + ":10.50▲ 认购价:9.80]");
    SetQuote(shShare, 10.0f, 9.5f);
    EXPECT_EQ(Text(), "[" + UnderlyingName() + ":9.50▼ 认购价:9.80]");
    SetQuote(shShare, 10.0f, 10.00005f);
    EXPECT_EQ(Text(), "[" + UnderlyingName() + ":10.00◆ 认购价:9.80]");
    // No trade yet: the previous close, level.
    SetQuote(shShare, 10.0f, 0);
    EXPECT_EQ(Text(), "[" + UnderlyingName() + ":10.00◆ 认购价:9.80]");
}

TEST_F(ZstStrikeTest, EmptyWithoutKindOrUnderlying) {
    SetQuote(shShare, 10.0f, 10.5f);
    Name("AP");  // too short for a kind
    EXPECT_EQ(Text(), "");
    // This name gave a put above, so the empty text can only come from the lacking underlying.
    Name("宝钢P1");
    related = nullptr;
    EXPECT_EQ(Text(), "");
    related = underlying;
    std::string s = "x";
    FormatStrikeMark(&s, nullptr);
    EXPECT_EQ(s, "");
    FormatStrikeMark(nullptr, Record(warrant));  // no crash
}

}  // namespace
