#pragma once
// The intraday chart against the simulated hosts: both hosts of qova-demohost
// in process over loopback, a store of the simulated market, the virtual clock,
// and an analysis view (a test CUnitView) that hands out the request id and
// passes each reply to the chart its tag names, with a main frame that routes
// every arrived reply to that view.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "comm/comm_fixture.h"
#include "comm/login_session.h"
#include "core/store_fixture.h"
#include "hostsim/ext_host.h"
#include "hostsim/synthetic_market.h"
#include "intraday_fixture.h"
#include "platform/frame.h"
#include "units/views/unit_view.h"

namespace zsttest {

class ZstHostView : public CUnitView {
public:
    ZstHostView() : CUnitView(0) { requestIdKind = 2; }
    ~ZstHostView() override { DeleteAllUnits(); }
    BOOL CheckUnit(int, int) override { return TRUE; }
    int GetCurrentStock() override;

    // A chart of `style` in slot `slot` showing the instrument, 300 x 218 at (20, 30).
    TracedZst* Put(int slot, int style, int stock);
    TracedZst* At(int slot) { return dynamic_cast<TracedZst*>(units.units[slot]); }

    int allocations = 0;  // UM_ALLOC_REQUEST_ID received

protected:
    LRESULT WindowProc(UINT msg, WPARAM wp, LPARAM lp) override;
};

class ZstHostTest : public commtest::CommTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // The virtual clock at a Shanghai local time (the trading date follows).
    void SetClock(int year, int month, int day, int hour, int minute);
    // Logs in to the main host (its capability byte decides the minute request codes).
    void Login();
    // Runs the loop until the chart has got `replies` replies (4045) in all.
    bool WaitReplies(TracedZst* u, std::size_t replies, int limitMs = 5000);
    // Requests the main host (or the extended host) received from `from` on.
    std::vector<hostsim::ReceivedRequest> MainSince(std::size_t from) const;
    std::vector<hostsim::ReceivedRequest> ExtSince(std::size_t from) const;
    static std::vector<std::uint16_t> Codes(const std::vector<hostsim::ReceivedRequest>& rs);

    int Index(const char* code, int market);
    InstrumentRecord* Record(int runningIndex);
    const hostsim::SynthInstrument& Synth(int runningIndex);
    // Today's price of minute i as the host sends it.
    double HostPrice(int runningIndex, int minute);
    void SetQuote(int runningIndex, const QuoteRecord& q);

    // Answers the first request with `code` (until Unscript) with `body`.
    void ScriptOnce(std::uint16_t code, std::vector<std::uint8_t> body);

    std::shared_ptr<hostsim::SyntheticMarket> market;
    std::unique_ptr<hostsim::ExtHost> extHost;
    std::unique_ptr<QuoteConnection> extConn;
    storetest::StoreEnv env;
    StockDataManager* store = nullptr;
    RequestBuffer rb;
    plat::FrameWnd viewFrame;
    ZstHostView* hostView = nullptr;  // owned by its frame
    std::uint16_t loginCounter = 0;
    int logins = 0;

    int share = -1;      // 000001
    int shShare = -1;    // 600001
    int share2 = -1;     // 000002
    int shIndex = -1;    // 999999
    int blockIndex = -1; // 880001
    int etf = -1;        // 510050 (its IOPV instrument 510051)
    int iopv = -1;
    int hkStock = -1;    // extended, Hong Kong main board
};

// A minute reply in the newer (anchored) form: prices and averages in the
// instrument's units, one row a minute.
struct MinuteRow {
    std::int64_t price = 0;
    std::int64_t average = 0;
    std::int64_t volume = 0;
};
std::vector<std::uint8_t> AnchoredMinuteBody(const std::vector<MinuteRow>& rows);

}  // namespace zsttest
