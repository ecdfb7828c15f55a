// 历史分时: opened from the K-line chart's hook on a past day of a demo-host
// share; the two slots and their rectangles, the title, the one request id of
// the dialog and where replies go, the tabs, the splitter, day steps through a
// recording K-line view, the keys, what is remembered, and the export.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <set>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "comm/comm_globals.h"
#include "comm/host_connection.h"
#include "comm/request_ids.h"
#include "comm/supervision.h"
#include "controls/color_table.h"
#include "controls/draw_helper.h"
#include "core/message_box.h"
#include "core/chart_settings.h"
#include "core/globals.h"
#include "core/user_options.h"
#include "intraday/history_day_dlg.h"
#include "intraday/zst_messages.h"
#include "options/data_export_dlg.h"
#include "platform/bitmap.h"
#include "platform/modal.h"
#include "platform/text.h"
#include "support/testutil.h"
#include "units/base/chart_dialog_hooks.h"
#include "units/base/placeholder_unit.h"
#include "units/base/unit_factory.h"
#include "units/base/unit_messages.h"
#include "zst_host_fixture.h"

namespace zsttest {
namespace {

namespace fs = std::filesystem;

constexpr int kDay = 20240301;  // a Friday before the host's day
// Width given to the side column before each dialog opens. The expected rectangles are computed
// from it, so it has to lie inside the range the splitter enforces, 178 to 320.
constexpr int kSide = 200;

// The K-line chart's view: answers each 5097 with the next date of its list
// (-1 when the list is empty) and records what it was asked.
class KLineViewStub : public RecordingWindow {
public:
    LRESULT WindowProc(UINT msg, WPARAM wp, LPARAM lp) override {
        // Messages other than the day step go to the base class.
        if (msg != histday::kViewStepDay) return RecordingWindow::WindowProc(msg, wp, lp);
        // The direction is recorded before the list is looked at, so a refused step still shows up
        // in asked. A wParam of 1 means the next day and 0 the day before.
        asked.push_back(wp);
        if (answers.empty()) return -1;
        const LRESULT a = answers.front();
        answers.erase(answers.begin());
        return a;
    }
    std::vector<WPARAM> asked;
    // Used up from the front, one entry per step. A test sets the whole list before it presses the
    // page keys.
    std::vector<LRESULT> answers;
};

class HistoryDayTest : public ZstHostTest {
protected:
    // Registrations and hooks are reset first, so nothing from an earlier test is left when class
    // 0 is registered. Class 0 has to create a TracedZst because Chart() casts slot 0 to it. The
    // side units have no class registered here, and Side() expects them as PlaceholderUnit.
    void SetUp() override {
        ZstHostTest::SetUp();
        ResetUnitClasses();
        ResetHistoryDayHooks();
        UnitClass traced;
        traced.create = [](const UnitCreateInfo& info) -> UnitBase* { return new TracedZst(info); };
        RegisterUnitClass(0, std::move(traced));
        InstallHistoryDayDialog();
        ASSERT_TRUE(kview.Open("QOVA_KLineViewStub", 100, 100));
        // The dialog writes this global when the splitter is dragged, so each test starts again
        // from a known width.
        g_HisFixedWidth = kSide;
        // Passes the frame's notice of an arrived reply on to the open dialog, with the
        // connection's index in wParam. When no dialog is open the notice is dropped.
        frame.onReply = [](const commtest::ArrivedReply& a) {
            if (HistoryDayDlg* d = HistoryDayDlg::OpenWindow())
                d->SendMessage(UM_REPLY_ARRIVED, static_cast<WPARAM>(a.connection), 0);
        };
    }
    void TearDown() override {
        GetChartDialogHooks().openHistoryDay = {};
        ResetHistoryDayHooks();
        ResetUnitClasses();
        kview.DestroyWindow();
        // The fixture's view is not deleted with its frame; no unit of it keeps it reachable here.
        ZstHostView* v = hostView;
        // The pointer was copied into v beforehand because the view is deleted after the base
        // TearDown has run.
        ZstHostTest::TearDown();
        delete v;
    }

    // Opens the dialog through the K-line chart's hook; the script runs inside it.
    void Run(const std::function<void(HistoryDayDlg&)>& script, int date = kDay) {
        // Set from inside the handler. Without it, a dialog that never opened would skip the
        // script and the test would pass with nothing checked.
        bool ran = false;
        // The handler has to be in place before OpenHistoryDay, which does not return until the
        // dialog has ended. Capturing locals by reference works because the handler runs within
        // that call.
        plat::modal::Handle([&](plat::ModalContext& c) {
            auto* d = dynamic_cast<HistoryDayDlg*>(c.GetWindow());
            // A failed ASSERT leaves just this lambda. ran then stays false, so the check after
            // the dialog fails too.
            ASSERT_NE(d, nullptr);
            ran = true;
            // Key and Tap inject keyboard input instead of sending messages to a window, so the
            // dialog takes the focus before the script starts.
            d->SetFocus();
            script(*d);
            // Scripts that close the dialog themselves are left alone. For the others the cancel
            // ends the modal loop, also when an ASSERT has made the script return early.
            if (!d->IsEnded()) d->SendMessage(WM_COMMAND, IDCANCEL, 0);
        });
        OpenHistoryDay(share, static_cast<std::uint32_t>(date), &kview);
        EXPECT_TRUE(ran);
        EXPECT_EQ(HistoryDayDlg::OpenWindow(), nullptr);
    }
    static TracedZst* Chart(HistoryDayDlg& d) { return dynamic_cast<TracedZst*>(d.Unit(0)); }
    // A tab command replaces the unit in slot 1, so a pointer kept from before the command must
    // not be used. Call this again after each switch.
    static PlaceholderUnit* Side(HistoryDayDlg& d) { return dynamic_cast<PlaceholderUnit*>(d.Unit(1)); }
    // Pumps messages until the chart reports its data ready, waking the idle request threads on
    // every pass. The result is false if that never happens, so callers wrap it in ASSERT_TRUE
    // before they touch the minutes.
    bool WaitChart(HistoryDayDlg& d) {
        return commtest::PumpUntil([&] {
            WakeIdleRequestThreads();
            return Chart(d) && Chart(d)->data.dataReady != 0;
        });
    }
    void Key(UINT vk, bool down) {
        if (down)
            plat::input::KeyDown(vk);
        else
            plat::input::KeyUp(vk);
        // Pumping here means the key has been handled by the time the call returns, so a test can
        // check its effect on the next line.
        loop->PumpMessages();
    }
    // A full press and release. For a combination, hold the modifier with Key(…, true) around the
    // taps and release it afterwards.
    void Tap(UINT vk) {
        Key(vk, true);
        Key(vk, false);
    }
    std::string ExpectedTitle(const char* dayText) {
        const InstrumentRecord* r = Record(share);
        // The name is a fixed-size GBK field that may fill its array with no terminator, so
        // strnlen bounds the read. The window text is compared as UTF-8, hence the conversion.
        const std::string name = plat::GbkToUtf8(std::string(r->name, ::strnlen(r->name, sizeof(r->name))));
        return name + "(000001) " + dayText + " PageUp/Down:前后日 " + g_AppTitle;
    }
    // Returns the wParam of each record of message m in order of arrival, so one call gives both
    // how often it came and with what values.
    static std::vector<UINT> Messages(const PlaceholderUnit* u, UINT m) {
        std::vector<UINT> out;
        for (const auto& r : u->received)
            if (r.message == m) out.push_back(r.wParam);
        return out;
    }
    // Writes a reply header by hand: the id at byte 5 and the tag at byte 7, two bytes each. Both
    // offsets are odd, so memcpy is used instead of a store through a 16-bit pointer. Zeros for
    // both blank the header.
    void WriteReply(int connection, std::uint16_t seq, std::uint16_t tag) {
        std::uint8_t* h = ReplyHeaderArea(connection);
        std::memcpy(h + 5, &seq, 2);
        std::memcpy(h + 7, &tag, 2);
    }

    KLineViewStub kview;
};

TEST_F(HistoryDayTest, OpensThatDaysChartBesideTheTradeList) {
    Run([&](HistoryDayDlg& d) {
        EXPECT_EQ(d.GetWindowText(), ExpectedTitle("2024年03月01日 星期五"));
        TracedZst* z = Chart(d);
        PlaceholderUnit* side = Side(d);
        ASSERT_NE(z, nullptr);
        ASSERT_NE(side, nullptr);
        EXPECT_EQ(z->historyDate, static_cast<std::uint32_t>(kDay));
        EXPECT_EQ(side->UnitType(), 3);
        EXPECT_EQ(side->unitStyle, 301);
        for (UnitBase* u : {d.Unit(0), d.Unit(1)}) {
            EXPECT_EQ(u->reserved, 1);
            EXPECT_EQ(u->inLayoutView, 0);
            EXPECT_EQ(u->viewMode, 0x10000u);
            EXPECT_EQ(u->ownerView, &d);
            EXPECT_EQ(u->stockIndex, share);
        }
        // Each got the instrument, the date and the request, in that order.
        auto order = [](const std::vector<Got>& got) {
            std::vector<UINT> out;
            // Other messages may come in between. Dropping them leaves just the relative order of
            // these three to compare.
            for (const Got& g : got)
                if (g.message == UNIT_SET_STOCK || g.message == UNIT_SET_HISDATE || g.message == UNIT_REQUEST_DATA)
                    out.push_back(g.message);
            return out;
        };
        const std::vector<UINT> want{UNIT_SET_STOCK, UNIT_SET_HISDATE, UNIT_REQUEST_DATA};
        std::vector<Got> sideGot;
        // The placeholder records in a type of its own, so its entries are copied into Got and
        // both units can go through the same order().
        for (const auto& r : side->received) sideGot.push_back({r.message, r.wParam, r.lParam});
        EXPECT_EQ(order(z->received), want);
        EXPECT_EQ(order(sideGot), want);
        EXPECT_EQ(Messages(side, UNIT_SET_HISDATE), std::vector<UINT>{static_cast<UINT>(kDay)});
        // The chart fills the client but for the side column; the strip is under the column.
        const plat::Rect c = d.GetClientRect();
        // With a client of 1000 by 600, W is 800 and H is 600. The chart is then {0, 0, 800, 600},
        // the side unit {800, 0, 1000, 582}, and the strip takes the last 18 rows, 582 to 600.
        const int W = c.Width() - kSide, H = c.Height();
        EXPECT_EQ(z->unitRect, (plat::Rect{0, 0, W, H}));
        EXPECT_EQ(side->unitRect, (plat::Rect{W, 0, W + kSide, H - 18}));
        ASSERT_NE(d.tabBar, nullptr);
        // GetWindowRect answers in screen coordinates, so the client's origin is converted and
        // added to the expected strip.
        plat::Point o{0, 0};
        d.ClientToScreen(o);
        const plat::Rect bar = d.tabBar->GetWindowRect();
        EXPECT_EQ(bar, (plat::Rect{o.x + W, o.y + H - 18, o.x + W + kSide, o.y + H}));
        EXPECT_EQ(d.tabBar->GetDlgCtrlID(), 194);
        ASSERT_EQ(d.tabBar->ItemCount(), 3);
        EXPECT_EQ(d.tabBar->GetItemText(0), "分笔");
        EXPECT_EQ(d.tabBar->GetItemText(1), "分钟");
        EXPECT_EQ(d.tabBar->GetItemText(2), "数值");
        EXPECT_EQ(d.tabBar->Item(2).wParam, 33288u);
        EXPECT_EQ(d.tabBar->GetCurSel(), 0);
        // The bar's colours as SetColors takes them: the background four times (fills),
        // frame, label, selected label (style 1 picks its own), hover label, dark red arrows.
        const struct {
            int slot;
            COLORREF colour;
        } colours[] = {{0, SchemeColor(0)}, {1, SchemeColor(0)}, {2, SchemeColor(0)}, {5, SchemeColor(0)},
                       {7, SchemeColor(1)}, {3, SchemeColor(9)}, {6, SchemeColor(5)}, {8, RGB(128, 0, 0)}};
        for (const auto& c : colours) EXPECT_EQ(d.tabBar->Colour(c.slot), c.colour) << c.slot;
        EXPECT_EQ(d.tabBar->Style(), 1);
        // That day's minutes arrive from the host and are drawn.
        ASSERT_TRUE(WaitChart(d));
        // Forces a paint now, so the image saved and the pixels read below show the minutes that
        // have just arrived.
        d.Invalidate();
        d.UpdateWindow();
        d.RefreshScreen();
        EXPECT_TRUE(d.ScreenImage().SavePng((qtest::ArtifactDir() / "history_day_dialog.png").string()));
        // That day's price line passes through the points of its minutes in the chart's slot.
        ASSERT_GT(z->data.recordCount, 200);
        // MinuteToX and PriceToY give client positions, while BackingPixel reads the whole
        // window's image. This offset takes one to the other.
        const plat::Point co = d.ClientOffset();
        // A set collapses equal colours, so four points on the same line leave one entry.
        std::set<COLORREF> onLine;
        for (int i : {10, 60, 130, 200}) {
            const MinuteRecord& m = z->data.minutes[i];
            onLine.insert(d.BackingPixel(co.x + z->MinuteToX(m.minute, -1), co.y + z->PriceToY(m.price)));
        }
        ASSERT_EQ(onLine.size(), 1u) << "one line colour at every computed point";
        // Four points on bare background or on a frame line would also give a single colour, so
        // those two colours are ruled out.
        EXPECT_NE(*onLine.begin(), SchemeColor(0));
        EXPECT_NE(*onLine.begin(), SchemeColor(1));
    });
}

TEST_F(HistoryDayTest, RequestsCarryTheDialogsIdAndRepliesReachTheUnitTheyName) {
    Run([&](HistoryDayDlg& d) {
        ASSERT_TRUE(WaitChart(d));
        ASSERT_NE(d.requestId, 0);
        EXPECT_EQ(GetSeqKind(d.requestId), 12);
        bool any = false;
        // The high byte of a tag names the unit that asked, and 1 there stands for slot 0. The any
        // flag keeps the loop from passing when no such request was sent.
        for (const auto& r : host.Requests())
            if (r.header.tag >> 8 == 1) {  // unit 0's tags
                any = true;
                EXPECT_EQ(r.header.seqId, d.requestId);
            }
        EXPECT_TRUE(any);
        PlaceholderUnit* side = Side(d);
        side->received.clear();
        const std::uint16_t id = d.requestId;
        struct Case {
            const char* what;
            int connection;
            std::uint16_t seq;
            std::uint16_t tag;
            std::vector<UINT> want;
        };
        // A reply is delivered if its id is the dialog's current one and its tag names an existing
        // slot, whichever connection it came on. The unit then gets the tag's second part as
        // wParam, so MakeReplyTag(1, 7) arrives as 7. An id one too low, or slot 5, delivers
        // nothing.
        const Case cases[] = {
            {"unit 1's tag under the id", 0, id, MakeReplyTag(1, 7), {7}},
            {"the extended host's", 1, id, MakeReplyTag(1, 9), {9}},
            {"an older id", 0, static_cast<std::uint16_t>(id - 1), MakeReplyTag(1, 7), {}},
            {"unit 5", 0, id, MakeReplyTag(5, 7), {}},
        };
        for (const Case& c : cases) {
            side->received.clear();
            // Both headers are blanked first, so a case sees its own reply and not the one written
            // by the case before.
            WriteReply(0, 0, 0);
            WriteReply(1, 0, 0);
            WriteReply(c.connection, c.seq, c.tag);
            d.SendMessage(UM_REPLY_ARRIVED, static_cast<WPARAM>(c.connection), 0);
            EXPECT_EQ(Messages(side, UNIT_REPLY), c.want) << c.what;
        }
        // A reply left in the other connection's area is not read again.
        side->received.clear();
        // A valid reply lies in connection 1's area while the notice names connection 0, so the
        // dialog must look at the named area alone.
        WriteReply(1, id, MakeReplyTag(1, 7));
        WriteReply(0, 0, 0);
        d.SendMessage(UM_REPLY_ARRIVED, 0, 0);
        EXPECT_TRUE(Messages(side, UNIT_REPLY).empty());
        // Blanks the header again, so no later notice for connection 1 finds a deliverable reply
        // there.
        WriteReply(1, 0, 0);
    });
}

TEST_F(HistoryDayTest, TabsRenewTheIdAndBuildTheirUnit) {
    Run([&](HistoryDayDlg& d) {
        ASSERT_TRUE(WaitChart(d));
        const std::uint16_t first = d.requestId;
        // Made-up queue lengths that differ from zero, so the zeros checked after the tab command
        // show that it emptied both queues.
        g_pMainHostConn->SetQueuedCount(3);
        g_pExtHostConn->SetQueuedCount(2);
        d.SendMessage(WM_COMMAND, 33287, 0);
        EXPECT_NE(d.requestId, first);
        EXPECT_EQ(GetSeqKind(d.requestId), 12);
        EXPECT_EQ(g_pMainHostConn->GetQueuedCount(), 0);
        EXPECT_EQ(g_pExtHostConn->GetQueuedCount(), 0);
        ASSERT_NE(Side(d), nullptr);
        EXPECT_EQ(Side(d)->UnitType(), 5);
        EXPECT_EQ(Side(d)->unitStyle, 501);
        // The new unit was created by this command, so its record starts empty and one request is
        // the full count.
        EXPECT_EQ(Messages(Side(d), UNIT_REQUEST_DATA).size(), 1u);
        EXPECT_EQ(d.tabBar->GetCurSel(), 1);
        d.SendMessage(WM_COMMAND, 33288, 0);
        ASSERT_NE(Side(d), nullptr);
        EXPECT_EQ(Side(d)->UnitType(), 10);
        EXPECT_EQ(Side(d)->unitStyle, 0);
        // Numeric plus walks the tabs on, with Shift back, round the three.
        d.SendMessage(WM_COMMAND, 33286, 0);
        std::vector<int> forward, back;
        for (int i = 0; i < 3; ++i) {
            Tap(VK_ADD);
            forward.push_back(d.currentTab);
        }
        Key(VK_SHIFT, true);
        for (int i = 0; i < 3; ++i) {
            Tap(VK_ADD);
            back.push_back(d.currentTab);
        }
        Key(VK_SHIFT, false);
        EXPECT_EQ(forward, (std::vector<int>{1, 2, 0}));
        EXPECT_EQ(back, (std::vector<int>{2, 1, 0}));
    });
}

TEST_F(HistoryDayTest, TheSplitterKeepsTheSideColumnWithinItsRange) {
    struct Case {
        const char* what;
        int x;
        bool fromRight;  // x counts back from the client's right edge
        int want;
    };
    // The wanted width is the distance from the pointer to the client's right edge, held to 178 to
    // 320. A drop at x = 0 asks for the whole client and gets 320, one at the right edge asks for
    // 0 and gets 178, and one 250 pixels in is taken as it is.
    const Case cases[] = {{"far left", 0, false, 320}, {"right edge", 0, true, 178}, {"inside", 250, true, 250}};
    for (const Case& c : cases) {
        // The case before has stored its own width in this global, so it is put back before the
        // dialog opens again.
        g_HisFixedWidth = kSide;
        Run([&](HistoryDayDlg& d) {
            const int right = d.GetClientRect().right;
            const int border = d.BorderX();
            const int x = c.fromRight ? right - c.x : c.x;
            // Pressed three pixels off the border on purpose: the drag starts anywhere in the grab
            // zone, not just on the line itself.
            d.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELONG(border + 3, 100));
            EXPECT_TRUE(d.dragging) << c.what;
            d.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELONG(x, 100));
            d.SendMessage(WM_LBUTTONUP, 0, MAKELONG(x, 100));
            EXPECT_FALSE(d.dragging);
            EXPECT_EQ(g_HisFixedWidth, c.want) << c.what;
            // The new width has to reach the layout as well as the global, so the side unit's left
            // edge is checked too.
            EXPECT_EQ(d.Unit(1)->unitRect.left, right - c.want);
            EXPECT_EQ(plat::StandardCursorId(plat::GetCursor()), IDC_ARROW);
        });
    }
    // The sizing cursor within five pixels of the border, not beyond.
    Run([&](HistoryDayDlg& d) {
        // The border is read from the dialog because the last case above left the width at 250,
        // not kSide.
        const int border = d.BorderX();
        for (int dx : {-5, 0, 5}) {
            // Back to the arrow before every move, so a sizing cursor seen afterwards comes from
            // this move and not from the one before.
            plat::SetCursor(plat::LoadStandardCursor(IDC_ARROW));
            d.SendMessage(WM_MOUSEMOVE, 0, MAKELONG(border + dx, 100));
            EXPECT_EQ(plat::StandardCursorId(plat::GetCursor()), IDC_SIZEWE) << dx;
        }
        // Earlier moves may have been recorded, and the count below must be of the single move
        // that follows.
        Chart(d)->received.clear();
        plat::SetCursor(plat::LoadStandardCursor(IDC_ARROW));
        d.SendMessage(WM_MOUSEMOVE, 0, MAKELONG(border - 6, 100));
        EXPECT_EQ(plat::StandardCursorId(plat::GetCursor()), IDC_ARROW);
        // Outside the zone the point goes to the chart, packed x | y << 16.
        ASSERT_EQ(Chart(d)->Received(WM_MOUSEMOVE).size(), 1u);
        // The chart's slot starts at the client's origin, so the point arrives with its
        // coordinates unchanged.
        EXPECT_EQ(Chart(d)->Received(WM_MOUSEMOVE)[0].lParam, MAKELONG(border - 6, 100));
        // The XOR line in colour 0 ^ 5 over the image; drawn twice it is gone.
        d.SendMessage(WM_PAINT, 0, 0);
        // A copy of the whole image, since the last check compares every pixel and not just those
        // of the line. The paint before it makes sure there is finished content to compare.
        const plat::Bitmap before =
            d.BackingImage().Copy(plat::Rect{0, 0, d.BackingImage().Width(), d.BackingImage().Height()});
        const plat::Point o = d.ClientOffset();
        const COLORREF under = d.BackingPixel(o.x + 100, o.y + 40);
        d.DrawSplitLine(100);
        // XOR with the same mask twice gives back the start value: under ^ m ^ m == under. That is
        // how the line is removed without a repaint, and it holds as long as each line drawn is
        // drawn again at the same x.
        EXPECT_EQ(d.BackingPixel(o.x + 100, o.y + 40), under ^ (SchemeColor(0) ^ SchemeColor(5)));
        d.DrawSplitLine(100);
        EXPECT_TRUE(d.BackingImage().SamePixels(before));
    });
}

TEST_F(HistoryDayTest, PageKeysStepOnlyToANewDay) {
    Run([&](HistoryDayDlg& d) {
        // Kept to show that a step without a new date leaves the id alone, while a real step
        // replaces it.
        const std::uint16_t id = d.requestId;
        PlaceholderUnit* side = Side(d);
        // The view cannot step (-1), then answers the same date: nothing changes.
        kview.answers = {-1, kDay};
        side->received.clear();
        Chart(d)->received.clear();
        Tap(VK_NEXT);
        Tap(VK_NEXT);
        EXPECT_EQ(kview.asked, (std::vector<WPARAM>{1, 1}));
        EXPECT_EQ(d.date, kDay);
        EXPECT_EQ(d.requestId, id);
        EXPECT_TRUE(Messages(side, UNIT_SET_HISDATE).empty());
        EXPECT_TRUE(Chart(d)->Received(UNIT_SET_HISDATE).empty());
        // PageUp asks for the day before; a new date goes to both units, with a request and a paint.
        kview.answers = {20240229};
        Tap(VK_PRIOR);
        EXPECT_EQ(kview.asked.back(), 0u);
        EXPECT_EQ(d.date, 20240229);
        EXPECT_NE(d.requestId, id);
        EXPECT_EQ(Messages(side, UNIT_SET_HISDATE), std::vector<UINT>{20240229});
        const std::vector<UINT> paints = Messages(side, UNIT_PAINT);
        // Counts just the paints with wParam 1, because paints with other values may arrive in the
        // same step.
        EXPECT_EQ(std::count(paints.begin(), paints.end(), 1u), 1) << "one paint with its request";
        EXPECT_EQ(Chart(d)->Received(UNIT_SET_HISDATE).size(), 1u);
        EXPECT_EQ(Chart(d)->historyDate, 20240229u);
        // 2024 is a leap year, so the day before Friday 1 March is Thursday 29 February.
        EXPECT_EQ(d.GetWindowText(), ExpectedTitle("2024年02月29日 星期四"));
    });
}

TEST_F(HistoryDayTest, EscFirstEndsTheCursorThenCloses) {
    Run([&](HistoryDayDlg& d) {
        TracedZst* z = Chart(d);
        // The cursor state is set directly on the chart, so the first Esc has something to end
        // without mouse or arrow keys being involved.
        z->cursor.tip = 1;
        z->cursor.shown = 1;
        Tap(VK_ESCAPE);
        EXPECT_FALSE(d.IsEnded());
        EXPECT_EQ(z->cursor.tip, 0);
        Tap(VK_ESCAPE);
        EXPECT_TRUE(d.IsEnded());
    });
    // A fresh dialog, as the one above has ended. Delete closes it with a single press.
    Run([&](HistoryDayDlg& d) {
        Tap(VK_DELETE);
        EXPECT_TRUE(d.IsEnded());
    });
}

TEST_F(HistoryDayTest, AltDigitsChooseTheDialogsOwnMultiDayPair) {
    // Known values for the ordinary chart's pair. They are compared again after the dialog has
    // closed, to show that its choice went to the Hist pair alone.
    g_MultiDayOn = 0;
    g_MultiDayPast = 1;
    Run([&](HistoryDayDlg& d) {
        ASSERT_TRUE(WaitChart(d));
        Chart(d)->received.clear();
        // Alt stays down across the whole tap of the digit and is released after it.
        Key(VK_MENU, true);
        Tap('3');
        Key(VK_MENU, false);
        EXPECT_EQ(g_MultiDayOnHist, 1);
        // Alt+3 stores 2, the days besides the dialog's own. The one-day command further down
        // stores 1 here and switches the flag off, so the flag has to be read together with the
        // count.
        EXPECT_EQ(g_MultiDayPastHist, 2);
        EXPECT_EQ(Chart(d)->Received(zstmsg::kMultiDayChanged).size(), 1u);
        // Back to the one day once the chart has its days.
        ASSERT_TRUE(WaitChart(d));
        d.SendMessage(WM_COMMAND, zstmsg::kCmdIntradayToday, 0);
        EXPECT_EQ(g_MultiDayOnHist, 0);
        EXPECT_EQ(g_MultiDayPastHist, 1);
    });
    EXPECT_EQ(g_MultiDayOn, 0);
    EXPECT_EQ(g_MultiDayPast, 1);
}

TEST_F(HistoryDayTest, ReopeningKeepsTheTabAndTheStyleAndTheTradeListFollowsTheChart) {
    // Declared outside both scripts because the first dialog and its chart are gone when the
    // second one is compared with it.
    int style = -1;
    Run([&](HistoryDayDlg& d) {
        ASSERT_TRUE(WaitChart(d));
        d.SendMessage(WM_COMMAND, 33287, 0);
        d.SendMessage(WM_COMMAND, histday::kCmdStepPaneKind, 0);
        style = Chart(d)->unitStyle;
    });
    // Wanting a style other than 0 keeps the comparison in the second dialog from being met by a
    // plain zero.
    EXPECT_NE(style, 0);
    Run([&](HistoryDayDlg& d) {
        EXPECT_EQ(d.currentTab, 1);
        EXPECT_EQ(Side(d)->UnitType(), 5);
        EXPECT_EQ(Chart(d)->unitStyle, style);
        // The dialog reopened on the minutes tab, so the trade list has to be chosen before the
        // follow message can be tested.
        d.SendMessage(WM_COMMAND, 33286, 0);
        // Enter at the chart's cursor (5087 with 1): the list goes to that minute.
        d.SendMessage(UM_UNIT_NOTIFY, 1, 600);
        // A notice with another wParam must not move the list, so one follow message is expected
        // and it carries 600, not 610.
        d.SendMessage(UM_UNIT_NOTIFY, 2, 610);
        ASSERT_EQ(Side(d)->ReceivedOf(histday::kUnitFollowMinute).size(), 1u);
        EXPECT_EQ(Side(d)->ReceivedOf(histday::kUnitFollowMinute)[0].lParam, 600);
    });
}

class HistoryDayExportTest : public HistoryDayTest {
protected:
    // Prepares the answer to the export dialog, so call it before sending the export command,
    // which opens that dialog. The handler runs after Choose has returned, which is why kind and
    // path are captured by value.
    void Choose(int kind, const std::string& path) {
        plat::modal::Handle([kind, path](plat::ModalContext& c) {
            auto* dlg = dynamic_cast<CDataExportDlg*>(c.GetWindow());
            ASSERT_NE(dlg, nullptr);
            // The suggested name is the date shown, a dash and the share's code.
            EXPECT_EQ(dlg->fileName, "20240301-000001");
            // The radio buttons' ids follow one another from kTextId in the order of the kinds, so
            // adding kind picks the button.
            dlg->CheckRadio(CDataExportDlg::kTextId, CDataExportDlg::kPictureId, CDataExportDlg::kTextId + kind);
            c.SetItemText(CDataExportDlg::kPathId, path);
            c.Press(IDOK);
        });
    }
    void SetUp() override {
        HistoryDayTest::SetUp();
        // Message boxes are recorded and not shown. Answering Cancel declines the offer to open
        // the exported file, so no outside program is started.
        SetMessageBoxSink([this](HWND, const std::string& text, UINT flags, const std::string&) {
            boxes.push_back(text);
            boxFlags.push_back(flags);
            return static_cast<int>(IDCANCEL);
        });
    }
    void TearDown() override {
        // The sink holds this, so it is removed before the fixture goes away.
        SetMessageBoxSink({});
        HistoryDayTest::TearDown();
    }
    std::vector<std::string> Boxes(std::size_t from) const {
        // Gives the boxes recorded since the caller noted the size: with 3 boxes and from = 2,
        // just the last one. The min keeps the iterator in range when from is larger than the
        // list, which gives an empty result.
        return {boxes.begin() + static_cast<std::ptrdiff_t>(std::min(from, boxes.size())), boxes.end()};
    }
    qtest::TempDir out;
    std::vector<std::string> boxes;
    std::vector<UINT> boxFlags;
};

TEST_F(HistoryDayExportTest, APictureOfTheClientFramedInPenZero) {
    const std::string path = (out / "day.PNG").string();
    Run([&](HistoryDayDlg& d) {
        ASSERT_TRUE(WaitChart(d));
        Choose(CDataExportDlg::kPicture, path);
        // Noted just before the command, so boxes raised earlier do not enter the comparison.
        const std::size_t from = boxes.size();
        d.SendMessage(WM_COMMAND, histday::kCmdExport, 0);
        EXPECT_EQ(Boxes(from), (std::vector<std::string>{"导出成功,是否打开此文件?"}));
        EXPECT_EQ(boxFlags.back(), static_cast<UINT>(MB_OKCANCEL | MB_ICONQUESTION));
        plat::Bitmap png;
        ASSERT_TRUE(png.LoadFile(path));
        const plat::Rect c = d.GetClientRect();
        ASSERT_EQ(png.Width(), c.Width());
        ASSERT_EQ(png.Height(), c.Height());
        // The frame lies one pixel inside the picture, so it is sampled at 1 and at width or
        // height minus 2 on the four sides.
        const COLORREF frame = SchemeColor(1);  // pen 0
        for (plat::Point p : {plat::Point{1, 200}, plat::Point{300, 1}, plat::Point{c.Width() - 2, 200},
                              plat::Point{300, c.Height() - 2}})
            EXPECT_EQ(png.GetPixel(p.x, p.y), frame) << p.x << "," << p.y;
        // Apart from the frame, the picture must match what is on the dialog. The points at x = 0
        // and x = width - 1 show that the outermost pixels are left as they were.
        const plat::Point o = d.ClientOffset();
        for (plat::Point p : {plat::Point{0, 200}, plat::Point{150, 150}, plat::Point{c.Width() - 1, 30}})
            EXPECT_EQ(png.GetPixel(p.x, p.y), d.BackingPixel(o.x + p.x, o.y + p.y)) << p.x << "," << p.y;
        // Errors go into ec and are ignored, so failing to keep a copy among the artifacts does
        // not fail the test.
        std::error_code ec;
        fs::copy_file(path, qtest::ArtifactDir() / "history_day_export.png", fs::copy_options::overwrite_existing, ec);
    });
    // Checked once the dialog has closed: the export leaves no temporary bitmap in the home
    // folder.
    EXPECT_FALSE(fs::exists(fs::path(g_HomePath) / "tmp" / "tmp.bmp"));
}

TEST_F(HistoryDayExportTest, TextOnlyFromTheTradeList) {
    const std::string path = (out / "day.TXT").string();
    Run([&](HistoryDayDlg& d) {
        Choose(CDataExportDlg::kText, path);
        std::size_t from = boxes.size();
        d.SendMessage(WM_COMMAND, histday::kCmdExport, 0);
        ASSERT_EQ(Side(d)->exports.size(), 1u);
        // The unit writes the text itself. The dialog hands it the chosen path, and the stub
        // records the call.
        EXPECT_EQ(Side(d)->exports[0], (std::pair<std::string, int>{path, 0}));
        EXPECT_EQ(Boxes(from), (std::vector<std::string>{
                                   "请等待分笔请求数据停止后再打开导出文件。\r\n\r\n如果分笔请求停止了，请点击[确定]查看导出文件。"}));
        // The minutes list has no text export.
        d.SendMessage(WM_COMMAND, 33287, 0);
        const std::string other = (out / "min.TXT").string();
        // The refusal depends on the tab, not on the format, so the sheet kind is used here
        // instead of text.
        Choose(CDataExportDlg::kSheet, other);
        from = boxes.size();
        d.SendMessage(WM_COMMAND, histday::kCmdExport, 0);
        EXPECT_EQ(Boxes(from), (std::vector<std::string>{"仅分时成交明细能导出文本数据!"}));
        EXPECT_EQ(boxFlags.back(), static_cast<UINT>(MB_ICONEXCLAMATION));
        // Side(d) is now the minutes unit, not the trade list that exported above. It must not
        // have been asked, and no file may appear.
        EXPECT_TRUE(Side(d)->exports.empty());
        EXPECT_FALSE(fs::exists(other));
    });
}

}  // namespace
}  // namespace zsttest
namespace zsttest { namespace { TEST_F(HistoryDayTest, ZzEmpty) {} TEST_F(HistoryDayTest, ZzOpenOnly) { Run([](HistoryDayDlg&) {}); } } }
