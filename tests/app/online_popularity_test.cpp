// The 在线人气 window against the simulated main host over loopback: it asks
// 4051 once (request-id kind 10, tag 140) and lists the four rankings the host
// laid out at their fixed offsets, with each value's share of its ranking; the
// host line, the explanation page, 分析 and 存为板块 into a block file.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "../comm/comm_fixture.h"
#include "../core/store_fixture.h"
#include "app/navigation/tool_windows.h"
#include "app/navigation/view_switch.h"
#include "blocks/user_blocks.h"
#include "comm/comm_globals.h"
#include "comm/host_connection.h"
#include "comm/login_session.h"
#include "comm/protocol_constants.h"
#include "comm/request_ids.h"
#include "controls/frame_hooks.h"
#include "core/globals.h"
#include "core/instrument_store.h"
#include "core/message_box.h"
#include "grid/online_popularity_dlg.h"
#include "hostsim/demo_host.h"
#include "hostsim/synthetic_market.h"
#include "hostsim/third_answers.h"
#include "platform/ctl_listview.h"
#include "platform/modal.h"
#include "platform/text.h"
#include "support/testutil.h"

namespace {

using P = COnlinePopularityDlg;

// The most frequent colour of a control's area on its dialog's screen other than
// the area's background (its top-left pixel); 0xFFFFFFFF when it holds one colour.
COLORREF InkOf(plat::Window* dlg, UINT id) {
    // A missing control gives the same 0xFFFFFFFF as a control of one colour, so comparing the
    // result with a real colour fails in both cases.
    plat::Window* c = dlg->GetDlgItem(id);
    if (!c) return 0xFFFFFFFF;
    const plat::Bitmap& screen = dlg->ScreenImage();
    // Both rectangles come from GetWindowRect, so subtracting the dialog's origin turns a control
    // position into a pixel of the dialog's own image.
    const plat::Rect wr = dlg->GetWindowRect(), cr = c->GetWindowRect();
    const COLORREF back = screen.GetPixel(cr.left - wr.left, cr.top - wr.top);
    std::map<COLORREF, int> seen;
    for (int y = cr.top; y < cr.bottom; ++y)
        for (int x = cr.left; x < cr.right; ++x) {
            const COLORREF p = screen.GetPixel(x - wr.left, y - wr.top);
            if (p != back) ++seen[p];
        }
    COLORREF best = 0xFFFFFFFF;
    int most = 0;
    // The strict comparison keeps the first of equal counts, and since the map is ordered by
    // colour value, the lowest COLORREF wins a tie.
    for (const auto& [colour, n] : seen)
        if (n > most) best = colour, most = n;
    return best;
}

// One ranking entry as the host's bytes hold it.
struct Entry {
    int market;
    std::string code;
    std::uint32_t value;
};

// Reads through memcpy because the values sit at unaligned offsets: entries are 11 bytes long, so
// the values of the first ranking are at 48, 59, 70 and so on. The caller must keep at + 4 within
// the buffer.
std::uint32_t U32At(const std::vector<std::uint8_t>& b, std::size_t at) {
    std::uint32_t v;
    std::memcpy(&v, b.data() + at, 4);
    return v;
}

class OnlinePopularityTest : public commtest::CommTest {
protected:
    // A failed ASSERT here skips the test body, but TearDown still runs, so it has to cope with a
    // half-finished setup.
    void SetUp() override {
        CommTest::SetUp();
        loop->UseVirtualTime();
        market = std::make_shared<hostsim::SyntheticMarket>(7, 40);
        // The tables are written before Load, so that the store knows the same instruments the
        // simulated host ranks; NameOf and ExpectRows look them up there.
        commtest::WriteMarketTables(env, *market);
        ASSERT_NE(env.Load(), nullptr);
        ResetLoginSession();
        g_SessionXorTable[1] = proto::kSessionXor1;
        // This entry comes from the same market object that the host is given below.
        g_SessionXorTable[2] = market->SessionByte2();
        g_SessionXorTable[3] = proto::kSessionXor3;
        host.SetMarket(market);
        ASSERT_TRUE(ConnectDirect(*conn));
        ASSERT_EQ(rb.Init(), 1);
        g_pRequestBuffer = &rb;
        g_MainHostOnline = 1;
        // The frame's router as the navigation installs it: kind 10 to the registered window.
        InstallToolWindowServices();
        // Keeps only the window registered for this kind. onReply below tests the pointer, so a
        // reply that arrives while none is registered is dropped.
        GetFrameNavHooks().setReplyReceiver = [this](int kind, plat::Window* w) {
            if (kind == P::kSeqKind) receiver = w;
        };
        // The kind is taken back out of the reply's sequence id, which is why scripted replies
        // must echo the id of the request. The window gets the connection in WPARAM, not the reply
        // itself.
        frame.onReply = [this](const commtest::ArrivedReply& a) {
            if (GetSeqKind(a.header.seqId) == P::kSeqKind && receiver)
                receiver->SendMessage(UM_REPLY_ARRIVED, static_cast<WPARAM>(a.connection), 0);
        };
        // Records each call as market, code, slash and flag run together: market 1, code 000001
        // and flag 0 become "1000001/0".
        GetFrameHooks().gotoStock = [this](const char* code, int m, int flag) {
            opened.push_back(std::to_string(m) + code + "/" + std::to_string(flag));
        };
        // boxAnswer is read at the time of the call, so a test can change the user's answer
        // between two saves without setting the sink again.
        SetMessageBoxSink([this](HWND, const std::string& text, UINT flags, const std::string&) {
            boxes.push_back({text, flags, ""});
            return boxAnswer;
        });
        plat::modal::Reset();
        // What the host answers to 4051, read at the layout's offsets.
        hostsim::HostSession session;
        // The first two bytes are the request code with its low byte first: 0x0FD3 is 4051. The
        // function is called directly, with a session of its own, so this adds nothing to the
        // requests the host counts.
        const auto a = hostsim::AnswerThird(*market, session, {0xD3, 0x0F, 0, 0});
        ASSERT_TRUE(a.has_value());
        answer = *a;
    }
    // The windows go first, while the hooks, the request buffer and the connection they may use
    // still exist. The three callbacks cleared after that capture this fixture, and
    // g_pRequestBuffer points at its member rb, so none of them may outlive the test.
    void TearDown() override {
        DestroyToolWindows();
        frame.onReply = {};
        host.SetScript({});
        COnlinePopularityDlg::SetReceiverHook(nullptr);
        COnlinePopularityDlg::SetLevel2Mode2Hook(nullptr);
        GetFrameNavHooks().setReplyReceiver = {};
        GetFrameHooks().gotoStock = {};
        plat::modal::Reset();
        g_pRequestBuffer = nullptr;
        g_MainHostOnline = 0;
        ResetLoginSession();
        CommTest::TearDown();
    }

    // Ranking k of the tabs' order (当前关注, 持续关注, 当前冷门, 持续冷门).
    std::vector<Entry> Ranking(int k) const {
        // The tabs' order differs from the layout's: the counts lie at 33, 35, 37 and 39, but tab
        // 1 reads 37 and tab 2 reads 35. The entry blocks are swapped in the same way. The blocks
        // are 880 bytes apart, which leaves room for 80 entries of 11 bytes.
        const std::size_t countAt[4] = {33, 37, 35, 39}, entriesAt[4] = {41, 1801, 921, 2681};
        std::int16_t n;
        // The count is signed, so zero or a negative number gives an empty ranking.
        std::memcpy(&n, answer.data() + countAt[k], 2);
        std::vector<Entry> out;
        for (int i = 0; i < n; ++i) {
            // An entry is one market byte, six code bytes and a four-byte value. For k = 0 and i =
            // 2 it starts at 41 + 22 = 63 and its value is at 70. The code has no terminator,
            // hence the explicit length of 6.
            const std::uint8_t* e = answer.data() + entriesAt[k] + static_cast<std::size_t>(i) * 11;
            out.push_back({e[0], std::string(reinterpret_cast<const char*>(e + 1), 6), U32At(answer, entriesAt[k] + i * 11 + 7)});
        }
        return out;
    }
    std::string NameOf(const Entry& e) {
        // The name may fill its whole array without a terminator, so strnlen bounds it. The store
        // holds GBK while the list's texts are compared as UTF-8. An instrument the store lacks
        // gives "?".
        const InstrumentRecord* r = env.store->GetStockByCode(e.code.c_str(), e.market);
        return r ? plat::GbkToUtf8(std::string(r->name, strnlen(r->name, sizeof r->name))) : "?";
    }
    // Opens the window through the frame's slot and waits for its rankings.
    P* Open() {
        auto* w = dynamic_cast<P*>(OpenToolWindow(ToolWindow::OnlinePopularity));
        if (!w) return nullptr;
        // Either sign of a processed reply ends the wait: the host line stays empty in the second
        // Level2 mode, and the first ranking could be empty. The result of the wait is not
        // checked, so after a timeout the caller's own assertions have to fail.
        commtest::PumpUntil([&] { return list(w)->GetItemCount() > 0 || !w->GetItemText(P::kInfoId).empty(); });
        return w;
    }
    static plat::ListView* list(P* w) { return w->ItemAs<plat::ListView>(P::kListId); }
    void ExpectRows(P* w, int k) {
        const std::vector<Entry> want = Ranking(k);
        // Summed as a double, so large 32-bit values cannot wrap. The ranking's sum must not be
        // zero, or the expected share would be no number; all-zero values have their own test.
        double total = 0;
        for (const Entry& e : want) total += e.value;
        plat::ListView* l = list(w);
        ASSERT_EQ(l->GetItemCount(), static_cast<int>(want.size()));
        for (int i = 0; i < l->GetItemCount(); ++i) {
            const Entry& e = want[static_cast<std::size_t>(i)];
            char share[32];
            std::snprintf(share, sizeof share, "%.2f", e.value * 100.0 / total);
            EXPECT_EQ(l->GetItemText(i, 0), std::to_string(i + 1));
            EXPECT_EQ(l->GetItemText(i, 1), e.code) << i;
            EXPECT_EQ(l->GetItemText(i, 2), NameOf(e)) << i;
            EXPECT_EQ(l->GetItemText(i, 3), std::to_string(e.value)) << i;
            EXPECT_EQ(l->GetItemText(i, 4), share) << i;
            // The item data carries the instrument's index in the store, not the row number.
            EXPECT_EQ(static_cast<int>(l->GetItemData(i)), env.store->GetIndexByCode(e.code.c_str(), e.market)) << i;
        }
    }

    storetest::StoreEnv env;
    std::shared_ptr<hostsim::SyntheticMarket> market;
    std::vector<std::uint8_t> answer;
    RequestBuffer rb;
    // Not owned: the tool window that registered itself through setReplyReceiver.
    plat::Window* receiver = nullptr;
    std::vector<std::string> opened;
    std::vector<storetest::Message> boxes;
    int boxAnswer = IDOK;
};

TEST_F(OnlinePopularityTest, TheFourRankingsAndTheHostLineComeFromTheHostsReply) {
    P* w = Open();
    ASSERT_NE(w, nullptr);
    // One request of 4 bytes, kind 10, tag 140.
    ASSERT_EQ(host.CountCode(4051), 1u);
    for (const auto& q : host.Requests())
        if (q.code() == 4051) {
            EXPECT_EQ(GetSeqKind(q.header.seqId), 10);
            EXPECT_EQ(q.header.tag, 140);
            EXPECT_EQ(q.body.size(), 4u);
        }
    char line[160];
    // The counts are taken from the reply's first eight bytes, read as two 32-bit values.
    std::snprintf(line, sizeof line, "主站名:%s 当前在线人数:%d 今日总在线数:%d", "qova-demohost",
                  static_cast<int>(U32At(answer, 0)), static_cast<int>(U32At(answer, 4)));
    EXPECT_EQ(w->GetItemText(P::kInfoId), line);
    EXPECT_EQ(w->CurrentTab(), 0);
    // The rankings of the two exchanges differ: the tabs show different lists.
    ASSERT_NE(Ranking(0)[0].market, Ranking(2)[0].market);
    // The heading depends on whether the ranking is a current or a lasting one, so tabs 0 and 2
    // share a text, as do 1 and 3. The heading alone therefore cannot prove that the tab changed;
    // the rows do.
    const char* heading[4] = {"当前关注度", "持续关注度", "当前关注度", "持续关注度"};
    for (int k = 0; k < 4; ++k) {
        SCOPED_TRACE(k);
        w->SelectTab(k);
        ExpectRows(w, k);
        plat::LvColumn c;
        c.mask = LVCF_TEXT;
        ASSERT_TRUE(list(w)->GetColumn(3, c));
        EXPECT_EQ(c.text, heading[k]);
        EXPECT_TRUE(w->IsItemVisible(P::kListId));
        EXPECT_FALSE(w->IsItemVisible(P::kTextId));
        EXPECT_TRUE(w->IsItemEnabled(P::kSaveId));
        EXPECT_TRUE(w->IsItemEnabled(P::kAnalyseId));
    }
    // 功能解释: the explanation instead of the list, both buttons off.
    w->SelectTab(4);
    EXPECT_FALSE(w->IsItemVisible(P::kListId));
    EXPECT_TRUE(w->IsItemVisible(P::kTextId));
    EXPECT_EQ(w->GetItemText(P::kTextId), P::kExplanation);
    EXPECT_FALSE(w->IsItemEnabled(P::kSaveId));
    EXPECT_FALSE(w->IsItemEnabled(P::kAnalyseId));
    // The checks below read the screen image, so the window has to be painted and the image
    // refreshed first.
    w->Invalidate();
    w->UpdateWindow();
    for (int i = 0; i < 5; ++i) plat::EventLoop::Get().PumpMessages();
    w->RefreshScreen();
    EXPECT_TRUE(w->ScreenImage().SavePng((qtest::ArtifactDir() / "online_popularity_explanation.png").string()));
    {
        // The explanation is on white: below its last line, left of the scroll bar.
        const plat::Rect wr = w->GetWindowRect(), er = w->GetDlgItem(P::kTextId)->GetWindowRect();
        EXPECT_EQ(w->ScreenImage().GetPixel(er.left + er.Width() / 2 - wr.left, er.bottom - 8 - wr.top), RGB(255, 255, 255));
    }
    // Switching tabs asks the host nothing more.
    EXPECT_EQ(host.CountCode(4051), 1u);
    // Goes back to a ranking, so that the second picture shows the list again and not the
    // explanation.
    w->SelectTab(1);
    w->Invalidate();
    w->UpdateWindow();
    for (int i = 0; i < 5; ++i) plat::EventLoop::Get().PumpMessages();
    w->RefreshScreen();
    EXPECT_TRUE(w->ScreenImage().SavePng((qtest::ArtifactDir() / "online_popularity.png").string()));
    // The host line is drawn in red.
    EXPECT_EQ(InkOf(w, P::kInfoId), RGB(255, 0, 0));
}

TEST_F(OnlinePopularityTest, AnalyseAndADoubleClickOpenTheSelectedInstrument) {
    P* w = Open();
    ASSERT_NE(w, nullptr);
    w->SelectTab(2);
    // Row 3 and not row 0, so a handler that ignored the selection and took the first row would be
    // noticed.
    const Entry e = Ranking(2)[3];
    list(w)->SelectItem(3);
    w->SendMessage(WM_COMMAND, MAKEWPARAM(P::kAnalyseId, BN_CLICKED), 0);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], std::to_string(e.market) + e.code + "/0");
    // A double click on the row opens the same.
    plat::Rect r;
    ASSERT_TRUE(list(w)->GetItemRect(3, &r, LVIR_BOUNDS));
    // The point lies inside the row: 20 pixels from its left edge and halfway down.
    list(w)->SendMessage(WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(r.left + 20, (r.top + r.bottom) / 2));
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_EQ(opened[1], opened[0]);
}

TEST_F(OnlinePopularityTest, SavingARankingEmptiesOrExtendsTheBlockAsTheUserAnswers) {
    P* w = Open();
    ASSERT_NE(w, nullptr);
    w->SelectTab(3);
    const std::vector<Entry> want = Ranking(3);
    const std::string path = BlockFilePath(0);  // 自选股
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    // Reads the block file as a list of entries. Carriage returns and blank lines are dropped and
    // a last line without a newline still counts, so the comparison depends only on the entries
    // and their order.
    auto lines = [&] {
        std::vector<std::string> out;
        std::string text = qtest::ReadFile(path), cur;
        for (char c : text) {
            if (c == '\r') continue;
            if (c == '\n') {
                if (!cur.empty()) out.push_back(cur);
                cur.clear();
            } else {
                cur += c;
            }
        }
        if (!cur.empty()) out.push_back(cur);
        return out;
    };
    // The first ranking entry is in the block already, with one other instrument.
    const Entry other = Ranking(0)[0];
    struct Case {
        int answer;
        std::vector<std::string> expected;
    };
    // A block line is the market number directly followed by the code, as in "1000001" for market
    // 1 and code 000001.
    std::vector<std::string> only, kept = {std::to_string(other.market) + other.code, std::to_string(want[0].market) + want[0].code};
    for (const Entry& e : want) only.push_back(std::to_string(e.market) + e.code);
    std::vector<std::string> appended = kept;
    // Starts at 1 because want[0] is already in the file and must not appear twice. The expected
    // list also relies on the other instrument not being in ranking 3.
    for (std::size_t i = 1; i < want.size(); ++i) appended.push_back(only[i]);
    // OK replaces the old content with the ranking; Cancel does not abort the save but keeps the
    // old entries and appends the new ones behind them.
    for (const Case& c : {Case{IDOK, only}, Case{IDCANCEL, appended}}) {
        SCOPED_TRACE(c.answer);
        // Written anew in each pass, since the save of the previous pass has changed the file.
        qtest::WriteFile(path, kept[0] + "\r\n" + kept[1] + "\r\n");
        boxes.clear();
        boxAnswer = c.answer;
        // The handler must be in place before the button message is sent, because the choice
        // dialog and the question both run inside that SendMessage.
        plat::modal::Handle([&](plat::ModalContext& ctx) { ctx.Press(IDOK); });  // 自选股 is the first choice
        w->SendMessage(WM_COMMAND, MAKEWPARAM(P::kSaveId, BN_CLICKED), 0);
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_NE(boxes[0].text.find("检测到这个板块内容不为空"), std::string::npos);
        EXPECT_EQ(lines(), c.expected);
    }
    // An empty block is written without a question.
    qtest::WriteFile(path, "");
    boxes.clear();
    plat::modal::Handle([&](plat::ModalContext& ctx) { ctx.Press(IDOK); });
    w->SendMessage(WM_COMMAND, MAKEWPARAM(P::kSaveId, BN_CLICKED), 0);
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(lines(), only);
}

// A reply laid out by hand: ranking k with the given (index into exchange 0, value).
std::vector<std::uint8_t> HandReply(const hostsim::SyntheticMarket& m, const std::vector<std::pair<int, std::uint32_t>>& first,
                                    const char* unknownCodeInSecond = nullptr) {
    // Everything not set below stays zero, so the remaining rankings have a count of 0 and the
    // host name is empty.
    std::vector<std::uint8_t> b(3565 + 4, 0);
    auto put16 = [&](std::size_t at, std::int16_t v) { std::memcpy(b.data() + at, &v, 2); };
    std::uint32_t online = 321, today = 4567;
    std::memcpy(b.data() + 0, &online, 4);
    std::memcpy(b.data() + 4, &today, 4);
    put16(33, static_cast<std::int16_t>(first.size()));
    for (std::size_t i = 0; i < first.size(); ++i) {
        const auto& s = m.Exchange(0)[static_cast<std::size_t>(first[i].first)];
        // Same 11-byte entries as Ranking reads. More than 80 of them would run into the next
        // block at 921.
        std::uint8_t* e = b.data() + 41 + i * 11;
        e[0] = s.market;
        std::memcpy(e + 1, s.code, 6);
        std::memcpy(e + 7, &first[i].second, 4);
    }
    // The second ranking here is the one of tab 1, whose count is at 37 and whose entries start at
    // 1801. The single entry gets market 0 and a value of 0.
    if (unknownCodeInSecond) {
        put16(37, 1);
        b[1801] = 0;
        std::memcpy(b.data() + 1802, unknownCodeInSecond, 6);
    }
    return b;
}

TEST_F(OnlinePopularityTest, ZeroValuesShowZeroSharesAndAnEmptyHostNameIsShownAsNone) {
    // Set before Open, since opening the window sends the request. The reply repeats the request's
    // sequence id and tag, as the frame finds the receiving window by the kind in that id.
    host.SetScript([&](const hostsim::ReceivedRequest& q) -> std::optional<std::vector<hostsim::Write>> {
        if (q.code() != 4051) return std::nullopt;
        return std::vector<hostsim::Write>{{hostsim::BuildReply(q.header.seqId, q.header.tag, HandReply(*market, {{0, 0}, {1, 0}})), 0}};
    });
    P* w = Open();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->GetItemText(P::kInfoId), "主站名:无 当前在线人数:321 今日总在线数:4567");
    // Both values are 0, so the sum is 0 as well; the shares must come out as 0.00 and not as the
    // result of dividing zero by zero.
    ASSERT_EQ(list(w)->GetItemCount(), 2);
    EXPECT_EQ(list(w)->GetItemText(0, 3), "0");
    EXPECT_EQ(list(w)->GetItemText(0, 4), "0.00");
    EXPECT_EQ(list(w)->GetItemText(1, 4), "0.00");
    // The second ranking is empty: nothing to save or open.
    w->SelectTab(1);
    EXPECT_EQ(list(w)->GetItemCount(), 0);
    EXPECT_FALSE(w->IsItemEnabled(P::kSaveId));
    EXPECT_FALSE(w->IsItemEnabled(P::kAnalyseId));
}

TEST_F(OnlinePopularityTest, SharesAreEachValuesPartOfItsRankingsSum) {
    host.SetScript([&](const hostsim::ReceivedRequest& q) -> std::optional<std::vector<hostsim::Write>> {
        if (q.code() != 4051) return std::nullopt;
        // Instruments 2, 0, 1 with values 1, 3, 4: sorting by index or by falling value would both
        // change the rows, so the checks below would notice either.
        return std::vector<hostsim::Write>{
            {hostsim::BuildReply(q.header.seqId, q.header.tag, HandReply(*market, {{2, 1}, {0, 3}, {1, 4}})), 0}};
    });
    P* w = Open();
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(list(w)->GetItemCount(), 3);
    // 1, 3 and 4 of 8, in the host's order (no sorting).
    EXPECT_EQ(list(w)->GetItemText(0, 4), "12.50");
    EXPECT_EQ(list(w)->GetItemText(1, 4), "37.50");
    EXPECT_EQ(list(w)->GetItemText(2, 4), "50.00");
    EXPECT_EQ(list(w)->GetItemText(0, 1), market->Exchange(0)[2].code);
    EXPECT_EQ(list(w)->GetItemText(2, 0), "3");
}

TEST_F(OnlinePopularityTest, AReplyNamingAnUnknownInstrumentLeavesTheWindowEmpty) {
    host.SetScript([&](const hostsim::ReceivedRequest& q) -> std::optional<std::vector<hostsim::Write>> {
        if (q.code() != 4051) return std::nullopt;
        // The first ranking is valid and only the second names an unknown code. The window still
        // has to stay empty, host line included, so one bad entry discards the whole reply and not
        // just its own ranking.
        return std::vector<hostsim::Write>{
            {hostsim::BuildReply(q.header.seqId, q.header.tag, HandReply(*market, {{0, 50}}, "999999")), 0}};
    });
    // Open is not used here, because it waits for a row or a host line and neither may appear.
    auto* w = dynamic_cast<P*>(OpenToolWindow(ToolWindow::OnlinePopularity));
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(commtest::PumpUntil([&] { return host.CountCode(4051) == 1; }));
    // The request has been counted, but its reply still has to travel back; without this wait the
    // empty window would prove nothing.
    commtest::PumpFor(200);
    EXPECT_EQ(w->GetItemText(P::kInfoId), "");
    EXPECT_EQ(list(w)->GetItemCount(), 0);
    EXPECT_FALSE(w->IsItemEnabled(P::kSaveId));
}

TEST_F(OnlinePopularityTest, TheSecondLevel2ModeHidesTheHostLine) {
    // The hook is set before the window opens, and TearDown removes it again so that later tests
    // see the normal mode. The rankings must still fill; only the host line is left out.
    COnlinePopularityDlg::SetLevel2Mode2Hook([] { return true; });
    P* w = Open();
    ASSERT_NE(w, nullptr);
    ASSERT_GT(list(w)->GetItemCount(), 0);
    EXPECT_EQ(w->GetItemText(P::kInfoId), "");
}

TEST_F(OnlinePopularityTest, TheFramesCommandOpensOneWindowOnlyWhileTheMainHostIsOnline) {
    plat::CommandTarget target;
    InstallToolWindowCommands(target);
    // SetUp has marked the host as online, so the offline case has to be set by hand. The command
    // must then open nothing at all.
    g_MainHostOnline = 0;
    target.ExecuteCommand(32160);
    EXPECT_EQ(ToolWindowOf(ToolWindow::OnlinePopularity), nullptr);
    g_MainHostOnline = 1;
    target.ExecuteCommand(32160);
    plat::Window* w = ToolWindowOf(ToolWindow::OnlinePopularity);
    ASSERT_NE(w, nullptr);
    // A repeated command keeps the existing window: the pointer stays the same.
    target.ExecuteCommand(32160);
    EXPECT_EQ(ToolWindowOf(ToolWindow::OnlinePopularity), w);
    ASSERT_TRUE(commtest::PumpUntil([&] { return host.CountCode(4051) == 1; }));
    // 关闭 hands the window back to the frame, which destroys it.
    w->SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    commtest::PumpFor(50);
    // The test plays the frame's part here and passes the window pointer itself. After this call w
    // is used no more, and the slot must be empty.
    EXPECT_TRUE(OnToolWindowClosed(reinterpret_cast<WPARAM>(w)));
    EXPECT_EQ(ToolWindowOf(ToolWindow::OnlinePopularity), nullptr);
}

}  // namespace
