#pragma once
// The intraday chart's test world: a synthetic market in the instrument store
// (with an extended Hong Kong stock and an extended future), a host view and a
// main frame that record what the chart sends and posts, virtual time, and
// helpers that lay out a chart by hand as the frame painter will at each paint.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "core/records.h"
#include "core/store_fixture.h"
#include "hostsim/synthetic_market.h"
#include "intraday/zst_unit.h"
#include "platform/bitmap.h"
#include "platform/eventloop.h"
#include "platform/window.h"
#include "units/base/unit_messages.h"

namespace zsttest {

struct Got {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    friend bool operator==(const Got&, const Got&) = default;
};

// A window that records WM_COMMAND and the messages of the user range, sent or
// posted. As a host view it answers UM_ALLOC_REQUEST_ID with a request id.
class RecordingWindow : public plat::Window {
public:
    bool Open(const char* className, int width, int height);
    LRESULT WindowProc(UINT msg, WPARAM wp, LPARAM lp) override;
    std::vector<Got> Of(UINT message) const;
    std::vector<WPARAM> Commands() const;  // the WM_COMMAND ids, in order

    std::vector<Got> got;
    int requestIds = 0;
};

// A ZST_UNIT that records every message it gets, and apart the ones it sends
// to itself while handling another.
class TracedZst : public ZST_UNIT {
public:
    using ZST_UNIT::ZST_UNIT;
    int ProcessMsg(UINT message, UINT wParam, int lParam) override;
    std::vector<Got> ToSelf(UINT message) const;
    std::vector<Got> Received(UINT message) const;
    std::vector<Got> selfSent;
    std::vector<Got> received;

private:
    int depth_ = 0;
};

// Running index of a code in the store; fails the test when the store has none.
int StoreIndex(StockDataManager* store, const char* code, int market);
// The record of a running index, exchange or extended.
InstrumentRecord* StoreRecord(StockDataManager* store, int runningIndex);

// Epoch milliseconds of a Shanghai local time on 2024-03-05.
std::int64_t ShanghaiTime(int hour, int minute, int second = 0);
inline constexpr int kToday = 20240305;

class IntradayTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Running index of a code; fails the test when the store has none.
    int Index(const char* code, int market);
    InstrumentRecord* Record(int runningIndex);
    void SetQuote(int runningIndex, float prevClose, float last, float open = 0, float high = 0, float low = 0);

    UnitCreateInfo Info(int style, int unitNo = 0);
    // A unit of the view at (20, 30), 300 x 218, showing the instrument (none for -1).
    template <class Unit = TracedZst>
    std::unique_ptr<Unit> Make(int style, int stock, int unitNo = 0, int inLayoutView = 0, int reserved = 0,
                               int viewFlag = 0) {
        UnitCreateInfo info = Info(style, unitNo);
        info.inLayoutView = inLayoutView;
        info.reserved = reserved;
        info.viewFlag = viewFlag;
        auto u = std::make_unique<Unit>(info);
        if (stock >= 0) u->ProcessMsg(UNIT_SET_STOCK, static_cast<UINT>(stock), 0);
        u->ProcessMsg(UNIT_SET_RECT, UnitRectWParam(20, 30), UnitRectLParam(300, 218));
        return u;
    }
    // The chart as the frame painter lays out a single day of 9:30-11:30 and
    // 13:00-15:00 on x 55..295 (one pixel a minute), price pane 20..140: the
    // unit becomes 346 x 218 so that a paint keeps these x.
    static void SingleDay(ZST_UNIT& u);
    // The same with `pastDays` past days beside today (240 pixels for all days),
    // day buffers whose records hold their minutes of day and prices of day d.
    static void MultiDay(ZST_UNIT& u, int pastDays);
    // Today's records: count minutes of 9:30.. with prices from 10.00 up by 0.01.
    static void FillToday(ZST_UNIT& u, int count);
    // Sends a key with Ctrl and/or Shift held.
    static int Key(ZST_UNIT& u, UINT vk, bool ctrl = false, bool shift = false);
    // The view's image with the switch bar and its buttons where they stand.
    plat::Bitmap Screen(const ZST_UNIT& u);
    void Pump() { loop->PumpMessages(); }

    plat::EventLoop* loop = nullptr;
    storetest::StoreEnv env;
    hostsim::SyntheticMarket market{20240305, 120};
    StockDataManager* store = nullptr;
    RecordingWindow view;
    RecordingWindow frame;
    int share = -1;       // 000001, a Shenzhen share
    int shShare = -1;     // 600001, a Shanghai share
    int szIndex = -1;     // 399001
    int shIndex = -1;     // 999999
    int blockIndex = -1;  // 880001
    int warrant = -1;     // 580001
    int fund = -1;        // 510001, three decimals
    int hkStock = -1;     // extended: 00700 (kind 2)
    int future = -1;      // extended: IF1206 (kind 3)
};

}  // namespace zsttest
