// The analysis view base: the unit table, request ids, replies by tag, the
// forwarded window messages and the active unit.
#include <gtest/gtest.h>

#include <cstring>

#include "comm/comm_fixture.h"
#include "comm/comm_globals.h"
#include "comm/host_connection.h"
#include "comm/login_session.h"
#include "comm/protocol_constants.h"
#include "comm/request_ids.h"
#include "comm/wire.h"
#include "controls/view_colors.h"
#include "core/frame_messages.h"
#include "core/globals.h"
#include "core/ui_utils.h"
#include "platform/clock.h"
#include "platform/eventloop.h"
#include "units/base/unit_messages.h"
#include "units/base/unit_types.h"
#include "views_fixture.h"

using namespace viewtest;
namespace ut = unit_types;

namespace {

// Puts a reply header where the view looks for it. UM_REPLY_ARRIVED carries just the connection
// number, so the header, and the body where there is one, must be in the connection's global area
// before the message is sent. The length is cut to 16 bits.
void SetReplyHeader(int connection, std::uint16_t seq, std::uint16_t tag, std::size_t length) {
    ReplyHeader h{};
    h.seqId = seq;
    h.tag = tag;
    h.unpackedLength = static_cast<std::uint16_t>(length);
    std::memcpy(ReplyHeaderArea(connection), &h, sizeof h);
}

// A unit that counts its deletions.
int g_deleted = 0;
// Used to see that units are really deleted and not just dropped from the table. The counter is
// global, so a test sets it to 0 before it counts.
class CountedUnit : public UnitBase {
public:
    CountedUnit() : UnitBase(nullptr) {}
    ~CountedUnit() override { ++g_deleted; }
};

// The tests send messages straight to a view and read what its placeholder units and the main
// frame have recorded.
class UnitViewTest : public ViewsTest {};

// ---- Request ids ----------------------------------------------------------------------------

TEST_F(UnitViewTest, RequestIdsCountOneToTenTwentyThreeUnderTheViewKind) {
    // No id has been handed out yet in this view, so it starts at 0 and the first renewal can be
    // watched.
    TestUnitView* v = OpenView(1);
    ASSERT_NE(v, nullptr);
    v->requestIdKind = 8;
    EXPECT_EQ(v->RequestId(), 0);
    v->RenewRequestId();
    // An id is the kind times 1024 plus the counter: 8 * 1024 + 1.
    EXPECT_EQ(v->RequestId(), 8193);
    // Starts at 2 because the first renewal is already done; the loop ends at the highest counter,
    // 8 * 1024 + 1023 = 9215.
    for (int i = 2; i <= 1023; ++i) v->RenewRequestId();
    EXPECT_EQ(v->RequestId(), 9215);
    v->RenewRequestId();
    EXPECT_EQ(v->RequestId(), 8193);  // never 8192: the counter skips 0

    // A composite view's first allocation renews first and hands the id out.
    TestUnitView* com = OpenView(0);
    // Cleared so that the value below can come only from the message, which answers through this
    // global.
    g_RequestSeqId = 0;
    com->SendMessage(UM_ALLOC_REQUEST_ID, 0, 0);
    EXPECT_EQ(g_RequestSeqId, 2 * 1024 + 1);
    com->SendMessage(UM_ALLOC_REQUEST_ID, 0, 0);
    EXPECT_EQ(g_RequestSeqId, 2 * 1024 + 1);  // the same id until the next renewal
}

// A renewal drops what is still queued on both connections and starts the two watched quote timers
// afresh, so the next polls come one full interval later.
TEST_F(UnitViewTest, RenewalEmptiesBothQueuesAndRestartsTheWatchedQuoteTimers) {
    plat::EventLoop& loop = plat::EventLoop::Get();
    // Virtual time has to be on before the view opens, so that its timers run on it from the
    // start.
    loop.UseVirtualTime(1'330'000'000'000);
    QuoteConnection main(0), ext(1);
    g_pMainHostConn = &main;
    g_pExtHostConn = &ext;
    main.SetQueuedCount(7);
    ext.SetQueuedCount(3);
    TestUnitView* v = OpenView();
    // The timers are now one second into their period. Without a restart they would first fire
    // 1000 ms too early after the renewal, and the comparisons below would fail.
    loop.AdvanceTime(1000);
    // Firings from before the renewal would otherwise be found first and give a wrong time.
    v->fired.clear();
    const std::int64_t renewedAt = plat::NowMs();
    v->RenewRequestId();
    EXPECT_EQ(main.GetQueuedCount(), 0);
    EXPECT_EQ(ext.GetQueuedCount(), 0);
    loop.AdvanceTime(6000);
    auto first = [&](UINT_PTR id) -> std::int64_t {
        for (const auto& f : v->fired)
            if (f.id == id) return f.atMs - renewedAt;
        return -1;
    };
    EXPECT_EQ(first(view_timers::kWatchedMain), GetPollInterval(0));
    EXPECT_EQ(first(view_timers::kWatchedExt), GetPollInterval(1));
    // Both connections are local objects, so the globals are cleared before they go out of scope.
    g_pMainHostConn = nullptr;
    g_pExtHostConn = nullptr;
    loop.UseRealTime();
}

// ---- Replies --------------------------------------------------------------------------------

TEST_F(UnitViewTest, RepliesReachTheUnitOfTheirTagOnlyUnderTheViewsId) {
    // A reply is passed on when its id is the view's current one and its tag names a filled slot
    // inside the count whose unit is no quote grid. The unit then receives the kind from the tag
    // and the connection number.
    TestUnitView* v = OpenView();
    PlaceholderUnit* grid = v->Put(1, ut::kHqGrid);
    PlaceholderUnit* hq = v->Put(3, ut::kHq);
    v->Put(4, ut::kFxt);
    // The slot is emptied by hand, so the count still covers it and the tag 4 passes the range
    // check but finds no unit.
    delete v->units.units[4];
    v->units.units[4] = nullptr;  // an empty slot inside the table
    v->RenewRequestId();
    // Read after the renewal: the stale case uses this id plus 1, which differs from the current
    // one by construction.
    const std::uint16_t id = v->RequestId();
    struct Case {
        const char* what;
        int connection;
        std::uint16_t seq;
        int unitNo;
        int kind;
        bool reaches;
    };
    // Unit 5 is the first number past the count, while 60 is also past the 50 slots of the table,
    // so both bounds are tried.
    const Case cases[] = {
        {"its own unit, main host", 0, id, 3, 7, true},
        {"its own unit, extended host", 1, id, 3, 9, true},
        {"stale id", 0, static_cast<std::uint16_t>(id + 1), 3, 7, false},
        {"unit number past the count", 0, id, 5, 7, false},
        {"unit number past the table", 0, id, 60, 7, false},
        {"empty slot", 0, id, 4, 7, false},
        {"quote grid", 0, id, 1, 7, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        hq->received.clear();
        grid->received.clear();
        // For the first case the tag packs unit 3 and kind 7, and the unit must get UNIT_REPLY
        // with 7 and connection 0.
        SetReplyHeader(c.connection, c.seq, MakeReplyTag(c.unitNo, c.kind), 0);
        v->SendMessage(UM_REPLY_ARRIVED, static_cast<WPARAM>(c.connection), 0);
        const Msgs got = hq->ReceivedOf(UNIT_REPLY);
        if (c.reaches) {
            ASSERT_EQ(got.size(), 1u);
            EXPECT_EQ(got[0].wParam, static_cast<UINT>(c.kind));
            EXPECT_EQ(got[0].lParam, c.connection);
        } else {
            EXPECT_TRUE(got.empty());
        }
        // Checked in every case: the grid gets no UNIT_REPLY, not even when the tag names its
        // slot.
        EXPECT_TRUE(grid->ReceivedOf(UNIT_REPLY).empty());
    }
}

// Watched quotes are recognised by their tag and not by the request id. The view that gets the
// message decodes the rows into the store and has the units of both open views told about each
// share found.
TEST_F(UnitViewTest, WatchedQuotesOfTheMainHostReachEveryAnalysisViewWhateverTheirId) {
    TestUnitView* a = OpenView();
    TestUnitView* b = OpenView(1);
    PlaceholderUnit* ua = a->Put(0, ut::kHq);
    PlaceholderUnit* ub = b->Put(0, ut::kZst);
    // The body is encoded with this key by SetMainReply, so the session's table must hold the same
    // one for the rows to be readable.
    g_SessionXorTable[3] = proto::kSessionXor3;
    // The body starts with the row count in two bytes, low byte first, followed by the rows.
    std::vector<std::uint8_t> body{2, 0};
    const auto pufa = commtest::FullQuoteRowBytes(1, "600000", 1e6f);
    const auto unknown = commtest::FullQuoteRowBytes(0, "009999", 1e6f);
    body.insert(body.end(), pufa.begin(), pufa.end());
    body.insert(body.end(), unknown.begin(), unknown.end());
    commtest::SetMainReply(body, proto::kSessionXor3);
    // 0x7777 is an id that neither view has handed out.
    SetReplyHeader(0, 0x7777, kWatchedQuotesTag, body.size());
    // The message goes to the first view alone, yet the unit of the second one must be told as
    // well.
    a->SendMessage(UM_REPLY_ARRIVED, 0, 0);
    // The found row only, to both views' units; nothing posted to the frame.
    EXPECT_EQ(ua->ReceivedOf(UNIT_STOCK_UPDATED), (Msgs{{UNIT_STOCK_UPDATED, unittest::idx::kPuFa, 0}}));
    EXPECT_EQ(ub->ReceivedOf(UNIT_STOCK_UPDATED), (Msgs{{UNIT_STOCK_UPDATED, unittest::idx::kPuFa, 0}}));
    EXPECT_TRUE(mainFrame->Of(UM_EXT_QUOTES_ARRIVED).empty());
    QuoteRecord q{};
    store->GetCurrentQuote(Record(unittest::idx::kPuFa), &q);
    EXPECT_FLOAT_EQ(q.last, 10.0f);  // the quote went into the store
}

// Units hear of each known instrument, while the frame gets a single message per reply however
// many rows it has. An unknown row still counts as decoded and causes that message; an empty reply
// does not.
TEST_F(UnitViewTest, WatchedExtendedQuotesPostTheFrameOnceWhenARowWasDecoded) {
    TestUnitView* v = OpenView();
    PlaceholderUnit* u = v->Put(0, ut::kHq);
    // The key of an extended row is 10 bytes: the market, then the code filled up with zeros.
    auto key10 = [](std::uint8_t market, const char* code) {
        std::vector<std::uint8_t> k(10, 0);
        k[0] = market;
        std::memcpy(k.data() + 1, code, std::strlen(code));
        return k;
    };
    // The quote part is 150 bytes with the previous price at offset 4 and the last price at offset
    // 20. With its key a row takes 160 bytes, so the two-row case has a body of 2 + 2 * 160 = 322.
    auto quote = [] {
        std::vector<std::uint8_t> q(150, 0);
        const float prev = 300, last = 310;
        std::memcpy(q.data() + 4, &prev, 4);
        std::memcpy(q.data() + 20, &last, 4);
        return q;
    };
    struct Case {
        const char* what;
        std::vector<std::pair<std::uint8_t, const char*>> rows;
        std::vector<int> updated;
        std::size_t posts;
    };
    const Case cases[] = {
        {"a known and an unknown row", {{31, "00700"}, {31, "99999"}}, {unittest::idx::kTencent}, 1},
        {"only an unknown row", {{31, "99999"}}, {}, 1},
        {"no row", {}, {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        u->received.clear();
        mainFrame->received.clear();
        std::vector<std::uint8_t> body{static_cast<std::uint8_t>(c.rows.size()), 0};
        for (const auto& [m, code] : c.rows) {
            const auto k = key10(m, code);
            const auto qb = quote();
            body.insert(body.end(), k.begin(), k.end());
            body.insert(body.end(), qb.begin(), qb.end());
        }
        // Unlike the main host's reply, this body is copied in as it is, without a session key.
        std::memcpy(g_ExtReplyBody, body.data(), body.size());
        SetReplyHeader(1, 0x1234, kWatchedQuotesTag, body.size());
        v->SendMessage(UM_REPLY_ARRIVED, 1, 0);
        std::vector<int> got;
        for (const auto& r : u->ReceivedOf(UNIT_STOCK_UPDATED)) got.push_back(static_cast<int>(r.wParam));
        EXPECT_EQ(got, c.updated);
        // The frame's message is posted, so it arrives only once the loop runs; the units were
        // already told during SendMessage.
        plat::EventLoop::Get().PumpMessages();
        EXPECT_EQ(mainFrame->Of(UM_EXT_QUOTES_ARRIVED).size(), c.posts);
    }
}

// ---- The unit table ---------------------------------------------------------------------------

TEST_F(UnitViewTest, HolesInTheTableNeitherEndTheWalksNorLeakTheUnits) {
    // The table may have empty slots, and the count need not cover every unit in it. Forwarding
    // must go on past a hole, and deletion must visit all 50 slots.
    TestUnitView* v = OpenView();
    PlaceholderUnit* first = v->Put(0, ut::kHq);
    PlaceholderUnit* after = v->Put(2, ut::kHq);  // slot 1 stays empty
    v->SendMessage(UM_STOCK_QUOTE_CHANGED, 16, 0);
    EXPECT_EQ(first->ReceivedOf(UNIT_STOCK_UPDATED).size(), 1u);
    EXPECT_EQ(after->ReceivedOf(UNIT_STOCK_UPDATED).size(), 1u);

    g_deleted = 0;
    // Clears the placeholders first, so that only the two counted units remain to be deleted. The
    // pointers first and after must not be used from here on.
    v->DeleteAllUnits();
    v->units.units[3] = new CountedUnit;
    v->units.units[49] = new CountedUnit;  // beyond a count of 1
    v->units.count = 1;
    v->DeleteAllUnits();
    // Both units lie beyond the count of 1, so a deletion that stopped at the count would leave
    // them behind and give 0.
    EXPECT_EQ(g_deleted, 2);
    EXPECT_EQ(v->units.count, 0);
    for (UnitBase* u : v->units.units) EXPECT_EQ(u, nullptr);
}

// The table of cases covers who receives each forwarded message: the active unit alone if it is
// usable and of the right type, otherwise a group of units, the unit named by lParam, or every
// unit.
TEST_F(UnitViewTest, ForwardedMessagesReachTheUnitsThePartNames) {
    TestUnitView* v = OpenView();
    PlaceholderUnit* k0 = v->Put(0, ut::kFxt);
    PlaceholderUnit* k1 = v->Put(1, ut::kFxt);
    PlaceholderUnit* k2 = v->Put(2, ut::kFxt);
    PlaceholderUnit* z3 = v->Put(3, ut::kZst);
    PlaceholderUnit* h4 = v->Put(4, ut::kHq);
    // Three degrees of hiding are in play: 0 is shown, 1 is left out by the group rules, and 2
    // passes where a rule tests for 1 but fails where it wants 0.
    v->hidden[1] = 1;
    v->hidden[2] = 2;  // hidden, but "not hidden" for the rules that test for 1
    PlaceholderUnit* all[] = {k0, k1, k2, z3, h4};
    auto clear = [&] {
        for (PlaceholderUnit* u : all) u->received.clear();
    };
    auto who = [&](UINT unitMsg) {
        std::vector<int> got;
        for (int i = 0; i < 5; ++i)
            if (!all[i]->ReceivedOf(unitMsg).empty()) got.push_back(i);
        return got;
    };
    struct Case {
        const char* what;
        int active;
        UINT msg;
        WPARAM wp;
        LPARAM lp;
        UINT unitMsg;
        std::vector<int> reached;
    };
    // With unit 4 active, 0x46D falls back to the K-line units whose hidden value is not 1, which
    // are 0 and 2. With unit 0 active it goes there alone. 0x487 has no such fallback and is
    // dropped. Most unit messages keep the window message's number, 0x473 being 1139; 0x8B6
    // changes to 1135.
    const Case cases[] = {
        {"0x46D without an active K-line unit", 4, 0x46D, 5, 6, 0x46D, {0, 2}},
        {"0x46D with one", 0, 0x46D, 5, 6, 0x46D, {0}},
        {"0x46E, hidden active unit is not usable", 1, 0x46E, 1, 2, 0x46E, {0, 2}},
        {"0x8B6 as 1135", 4, 0x8B6, 1, 2, 1135, {0, 2}},
        {"0x858 as 2136", 0, 0x858, 1, 2, 2136, {0}},
        {"0x473 to the active K-line unit", 0, 0x473, 0, 0, 1139, {0}},
        {"0x473 to the active intraday unit", 3, 0x473, 0, 0, 1139, {3}},
        {"0x473 to all charts not hidden", 4, 0x473, 0, 0, 1139, {0, 2, 3}},
        {"0x487 without an active K-line unit", 4, 0x487, 1, 2, 1159, {}},
        {"0x487 to a hidden active K-line unit", 2, 0x487, 1, 2, 1159, {}},  // hidden 2: not usable
        {"0x487 to the active K-line unit", 0, 0x487, 1, 2, 1159, {0}},
        {"0x851 with lParam 3", 4, 0x851, 9, 3, 0x851, {3}},
        {"0x851 with lParam 5 (the count)", 4, 0x851, 9, 5, 0x851, {}},
        {"0x852 with lParam -1", 4, 0x852, 9, -1, 0x852, {}},
        {"0x8B8 to every unit as 2232", 4, 0x8B8, 12, 0, 2232, {0, 1, 2, 3, 4}},
        {"0x8C7 skips hidden units", 4, 0x8C7, 0, 0, 2247, {0, 3, 4}},
        {"0x1A58 to every unit", 4, 0x1A58, 3, 0, 6744, {0, 1, 2, 3, 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        clear();
        // Set directly, because selecting a unit by message would send the units messages of its
        // own.
        v->activeUnit = c.active;
        v->SendMessage(c.msg, c.wp, c.lp);
        EXPECT_EQ(who(c.unitMsg), c.reached);
    }
    // The argument pairs travel as the table says.
    clear();
    v->activeUnit = 4;
    v->SendMessage(0x8B6, 7, 8);
    EXPECT_EQ(k0->ReceivedOf(1135), (Msgs{{1135, 7, 8}}));
    // This forward drops both arguments, and the one for 0x8B8 below keeps wParam but not lParam.
    v->SendMessage(0x858, 7, 8);
    EXPECT_EQ(k0->ReceivedOf(2136), (Msgs{{2136, 0, 0}}));
    v->SendMessage(0x8B8, 7, 8);
    EXPECT_EQ(h4->ReceivedOf(2232), (Msgs{{2232, 7, 0}}));
}

// 0x13E9 is 5097, the number under which the unit is asked. The unit's result comes back as the
// result of SendMessage, and it is 0 when the active unit is no K-line unit.
TEST_F(UnitViewTest, TheKLineQueryAnswersWithTheUnitsResult) {
    TestUnitView* v = OpenView();
    PlaceholderUnit* k = v->Put(0, ut::kFxt);
    v->Put(1, ut::kZst);
    // An empty answer leaves the other messages to the placeholder's own handling.
    k->answer = [](UINT m, UINT, int) -> std::optional<int> { return m == 5097 ? std::optional<int>(77) : std::nullopt; };
    v->activeUnit = 0;
    EXPECT_EQ(v->SendMessage(0x13E9, 3, 4), 77);
    EXPECT_EQ(k->ReceivedOf(5097), (Msgs{{5097, 3, 4}}));
    v->activeUnit = 1;
    EXPECT_EQ(v->SendMessage(0x13E9, 3, 4), 0);
}

// The unit number in lParam counts from 1: 3 selects slot 2, 50 selects slot 49, and 51 is
// refused. Only wParam is passed on to the K-line unit.
TEST_F(UnitViewTest, SelectUnitMakesTheUnitActiveAndTellsAKLineUnit) {
    TestUnitView* v = OpenView();
    v->Put(0, ut::kHq);
    PlaceholderUnit* k = v->Put(2, ut::kFxt);
    PlaceholderUnit* old = v->At(0);
    v->activeUnit = 0;
    v->SendMessage(UM_SELECT_UNIT, 9, 3);
    EXPECT_EQ(v->ActiveUnitIndex(), 2);
    EXPECT_EQ(k->ReceivedOf(UNIT_SELECT), (Msgs{{UNIT_SELECT, 9, 0}}));
    EXPECT_EQ(old->cancelDrawingCalls, 1);  // the unit left behind drops its drawing
    // lParam 0 does nothing; a unit number past the table is refused.
    v->SendMessage(UM_SELECT_UNIT, 9, 0);
    // Neither call may move the selection, so slot 2 must still be active afterwards.
    v->SendMessage(UM_SELECT_UNIT, 9, 51);
    EXPECT_EQ(v->ActiveUnitIndex(), 2);
    // The last slot of the table, empty: active, but nothing usable there.
    v->SendMessage(UM_SELECT_UNIT, 9, 50);
    EXPECT_EQ(v->ActiveUnitIndex(), 49);
    // Callers must expect a null pointer here: an active index does not mean that there is a unit
    // in the slot.
    EXPECT_EQ(v->ActiveUnitOfType(ut::kFxt), nullptr);
}

// wParam is the message for the unit and lParam its slot, counted from 0, unlike in
// UM_SELECT_UNIT. The unit receives the message with both arguments 0.
TEST_F(UnitViewTest, UnitForwardSendsTheUnitMessageToTheUnitNamed) {
    TestUnitView* v = OpenView();
    PlaceholderUnit* u = v->Put(1, ut::kZst);
    v->SendMessage(UM_UNIT_FORWARD, 2245, 1);
    EXPECT_EQ(u->ReceivedOf(2245), (Msgs{{2245, 0, 0}}));
    v->SendMessage(UM_UNIT_FORWARD, 2245, 2);  // outside the table
    EXPECT_EQ(u->ReceivedOf(2245).size(), 1u);
}

// Each shown unit re-applies its scheme and is then painted; the hidden one gets neither. Slot 1
// is empty, so the walk has to pass a hole to reach the unit in slot 2.
TEST_F(UnitViewTest, SchemeChangesReapplyTheSchemeOfEveryShownUnit) {
    TestUnitView* v = OpenView();
    PlaceholderUnit* a = v->Put(0, ut::kFxt);
    PlaceholderUnit* b = v->Put(2, ut::kZst);
    PlaceholderUnit* hid = v->Put(3, ut::kGlhq);
    v->hidden[3] = 1;
    v->SendMessage(UM_APPLY_SCHEME, 0, 0);
    EXPECT_EQ(a->schemeRefreshes, 1);
    EXPECT_EQ(b->schemeRefreshes, 1);
    EXPECT_EQ(hid->schemeRefreshes, 0);
    EXPECT_EQ(a->ReceivedOf(UNIT_PAINT), (Msgs{{UNIT_PAINT, 0, 0}}));
    EXPECT_TRUE(hid->ReceivedOf(UNIT_PAINT).empty());
}

}  // namespace
