// Broker seats: the two cached seat files read line by line into the seat and
// company maps, and the 经纪席位追踪 window: searches by seat number and by
// company name over the files, and the tracking of a seat on the simulated
// extended host over loopback (9420, request-id kind 19), its ask and bid lists
// with their level separators, the 8-second refresh on the virtual clock.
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
#include "comm/comm_globals.h"
#include "comm/host_connection.h"
#include "comm/login_session.h"
#include "comm/request_ids.h"
#include "controls/frame_hooks.h"
#include "core/ext_code_tables.h"
#include "core/frame_messages.h"
#include "core/globals.h"
#include "core/instrument_store.h"
#include "core/message_box.h"
#include "hostsim/demo_host.h"
#include "hostsim/ext_host.h"
#include "hostsim/ext_market.h"
#include "hostsim/synthetic_market.h"
#include "platform/ctl_listview.h"
#include "platform/text.h"
#include "quotes/broker_seats.h"
#include "quotes/seat_track_dlg.h"
#include "support/testutil.h"

namespace {

using S = CSeatTrackDlg;

// The most frequent colour of a control's area on its dialog's screen other than
// the area's background (its top-left pixel); 0xFFFFFFFF when it holds one colour.
COLORREF InkOf(plat::Window* dlg, UINT id) {
    plat::Window* c = dlg->GetDlgItem(id);
    if (!c) return 0xFFFFFFFF;
    const plat::Bitmap& screen = dlg->ScreenImage();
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
    for (const auto& [colour, n] : seen)
        if (n > most) best = colour, most = n;
    return best;
}

std::string Gbk(const std::string& utf8) { return plat::Utf8ToGbk(utf8); }

class SeatFilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        home = env.home();
        g_HomePath = home + "/";
        std::filesystem::create_directories(std::filesystem::path(BrokerSeatFilePath()).parent_path());
        BrokerSeatMap.clear();
        BrokerCompanyMap.clear();
    }
    void TearDown() override {
        BrokerSeatMap.clear();
        BrokerCompanyMap.clear();
        GetExtTableHooks().loadBrokerSeats = {};
    }
    void WriteSeats(const std::string& text) { qtest::WriteFile(BrokerSeatFilePath(), Gbk(text)); }
    void WriteCompanies(const std::string& text) { qtest::WriteFile(BrokerCompanyFilePath(), Gbk(text)); }
    // The maps as the extended code table's reload fills them.
    void Reload() {
        InstallBrokerSeatServices();
        ASSERT_TRUE(GetExtTableHooks().loadBrokerSeats);
        GetExtTableHooks().loadBrokerSeats();
    }
    static std::string ShortName(int seat) {
        char s[21] = "x";
        if (!GetBrokerSeatName(seat, s, nullptr)) return "(none)";
        return plat::GbkToUtf8(s);
    }

    storetest::StoreEnv env;
    std::string home;
};

TEST_F(SeatFilesTest, LinesSplitAtCommasAndBarsIntoTrimmedFields) {
    WriteSeats(" 7 , 3 , 12 \r\n"
               "8|1|1203\n"
               "7,2,12\n"          // the same seat again: the first stays
               "9,,-5\n"           // negative seat: skipped
               "9,4\n"             // no seat: skipped
               "\t9\t|\t5\t|\t2120\t\n"
               ",6,30\n");         // no company: id 0
    WriteCompanies("7,高盛亚洲,高盛(亚洲)证券有限公司\n"
                   "8 | 摩根 | 摩根大通证券\n"
                   "-1,负数,不算\n"
                   "9,汇丰,\n");
    Reload();
    ASSERT_EQ(BrokerSeatMap.size(), 4u);
    EXPECT_EQ(BrokerSeatMap.at(12).company, 7);
    EXPECT_EQ(BrokerSeatMap.at(12).group, 3);
    EXPECT_EQ(BrokerSeatMap.at(1203).company, 8);
    EXPECT_EQ(BrokerSeatMap.at(2120).company, 9);
    EXPECT_EQ(BrokerSeatMap.at(2120).group, 5);
    EXPECT_EQ(BrokerSeatMap.at(30).company, 0);
    EXPECT_EQ(BrokerCompanyMap.size(), 3u);
    EXPECT_EQ(ShortName(12), "高盛亚洲");
    EXPECT_EQ(ShortName(1203), "摩根");
    EXPECT_EQ(ShortName(2120), "汇丰");
    EXPECT_EQ(ShortName(30), "(none)") << "company 0 is not in the company file";
    EXPECT_EQ(ShortName(99), "(none)");
    char full[61];
    ASSERT_EQ(GetBrokerSeatName(12, nullptr, full), 1);
    EXPECT_EQ(plat::GbkToUtf8(full), "高盛(亚洲)证券有限公司");
}

TEST_F(SeatFilesTest, NamesAreCutToTheirFieldsAndALongLineGoesOnAsALineOfItsOwn) {
    // 11 two-byte characters (22 bytes) cut to 10 (20 bytes); an ASCII name to 20 and 60 bytes.
    WriteSeats("1,0,100\n2,0,200\n");
    WriteCompanies("1,一二三四五六七八九十壹," + std::string(70, 'F') + "\n2," + std::string(25, 'a') + ",b\n");
    Reload();
    EXPECT_EQ(ShortName(100), "一二三四五六七八九十");
    char full[61];
    ASSERT_EQ(GetBrokerSeatName(100, nullptr, full), 1);
    EXPECT_EQ(std::string(full), std::string(60, 'F'));
    EXPECT_EQ(ShortName(200), std::string(20, 'a'));
    // 254 characters a read: what follows a 254-character prefix is the next line.
    const std::string prefix = "5,0,77" + std::string(248, ' ');
    ASSERT_EQ(prefix.size(), 254u);
    WriteSeats(prefix + "6,0,88\n");
    Reload();
    EXPECT_EQ(BrokerSeatMap.count(77), 1u);
    ASSERT_EQ(BrokerSeatMap.count(88), 1u);
    EXPECT_EQ(BrokerSeatMap.at(88).company, 6);
}

TEST_F(SeatFilesTest, AMissingOrOversizedFileLeavesTheMapsAsTheyWere) {
    WriteSeats("1,0,100\n");
    WriteCompanies("1,甲,甲公司\n");
    Reload();
    ASSERT_EQ(ShortName(100), "甲");
    // No seat file: neither file is read again.
    std::filesystem::remove(BrokerSeatFilePath());
    WriteCompanies("1,乙,乙公司\n");
    EXPECT_EQ(LoadBrokerSeatMaps(), 0);
    EXPECT_EQ(ShortName(100), "甲");
    // A file past the limit is refused, with a reason.
    qtest::WriteFile(BrokerSeatFilePath(), std::string(static_cast<std::size_t>(kBrokerFileLimit) + 1, '\n'));
    EXPECT_EQ(LoadBrokerSeatMaps(), 0);
    EXPECT_EQ(BrokerSeatMap.size(), 1u);
    EXPECT_NE(BrokerSeatFileError().find("brkseat.dat"), std::string::npos);
    // Only the company file missing: the seats reload, the companies stay.
    WriteSeats("1,0,100\n1,0,101\n");
    std::filesystem::remove(BrokerCompanyFilePath());
    EXPECT_EQ(LoadBrokerSeatMaps(), 1);
    EXPECT_TRUE(BrokerSeatFileError().empty());
    EXPECT_EQ(ShortName(101), "甲");
}

// The window against the extended host.
class SeatTrackTest : public commtest::CommTest {
protected:
    void SetUp() override {
        CommTest::SetUp();
        loop->UseVirtualTime();
        commtest::WriteMarketTables(env, hostsim::SyntheticMarket(3, 10));
        ASSERT_NE(env.Load(), nullptr);
        std::filesystem::create_directories(std::filesystem::path(BrokerSeatFilePath()).parent_path());
        qtest::WriteFile(BrokerSeatFilePath(), Gbk("7,1,0012\n8,1,1203\n9,1,0340\n7,2,2120\n8,2,0055\n"));
        qtest::WriteFile(BrokerCompanyFilePath(),
                         Gbk("7,高盛亚洲,高盛亚洲证券\n8,摩根,摩根大通\n9,汇丰,汇丰金融证券\n10,高盛亚洲,别名\n"));
        InstallBrokerSeatServices();
        GetExtTableHooks().loadBrokerSeats();
        ASSERT_TRUE(extHost.Start());
        ext = std::make_unique<QuoteConnection>(1);
        g_pExtHostConn = ext.get();
        ext->SetHost("127.0.0.1", extHost.port());
        const std::size_t before = frame.socketEvents.size();
        ASSERT_TRUE(ext->Connect());
        ASSERT_EQ(WaitConnectCode(before), kConnectDone);
        ASSERT_TRUE(CompleteHostConnect(1, kConnectDone) && ext->StartThreads());
        ASSERT_EQ(rb.Init(), 1);
        g_pRequestBuffer = &rb;
        g_ExtHostOnline = 1;
        // The host's first instruments, added in reverse so that running-index
        // order is the opposite of the host's order.
        const auto& all = extHost.Market()->Instruments();
        ASSERT_GE(all.size(), static_cast<std::size_t>(hostsim::kSeatTrackLevelCount));
        for (int i = hostsim::kSeatTrackLevelCount - 1; i >= 0; --i) {
            const auto& e = all[static_cast<std::size_t>(i)];
            ASSERT_NE(env.AddExt(e.code, e.market, e.kind, plat::GbkToUtf8(e.nameGbk).c_str()), nullptr);
        }
        InstallToolWindowServices();
        GetFrameNavHooks().setReplyReceiver = [this](int kind, plat::Window* w) {
            if (kind == S::kSeqKind) receiver = w;
        };
        frame.onReply = [this](const commtest::ArrivedReply& a) {
            if (a.connection == 1 && GetSeqKind(a.header.seqId) == S::kSeqKind) ++arrived;
            if (a.connection == 1 && GetSeqKind(a.header.seqId) == S::kSeqKind && receiver)
                receiver->SendMessage(UM_REPLY_ARRIVED, static_cast<WPARAM>(a.connection), 0);
        };
        GetFrameHooks().gotoStock = [this](const char* code, int m, int flag) {
            opened.push_back(std::to_string(m) + "#" + code + "/" + std::to_string(flag));
        };
        SetMessageBoxSink([this](HWND, const std::string& text, UINT, const std::string&) {
            boxes.push_back(text);
            return IDOK;
        });
    }
    void TearDown() override {
        DestroyToolWindows();
        frame.onReply = {};
        CSeatTrackDlg::SetReceiverHook(nullptr);
        GetFrameNavHooks().setReplyReceiver = {};
        GetFrameHooks().gotoStock = {};
        GetExtTableHooks().loadBrokerSeats = {};
        BrokerSeatMap.clear();
        BrokerCompanyMap.clear();
        g_CurrentSeat = 0;
        g_pRequestBuffer = nullptr;
        g_ExtHostOnline = 0;
        if (ext) ext->Disconnect();
        g_pExtHostConn = nullptr;
        ext.reset();
        extHost.Stop();
        CommTest::TearDown();
    }

    std::size_t Tracks() const {
        std::size_t n = 0;
        for (const auto& q : extHost.Requests())
            if (q.code() == 9420) ++n;
        return n;
    }
    static plat::ListView* L(S* w, UINT id) { return w->ItemAs<plat::ListView>(id); }
    static std::vector<std::string> Rows(S* w, UINT id, int columns) {
        std::vector<std::string> out;
        plat::ListView* l = L(w, id);
        for (int i = 0; i < l->GetItemCount(); ++i) {
            std::string row;
            for (int c = 0; c < columns; ++c) row += (c ? "|" : "") + l->GetItemText(i, c);
            out.push_back(row);
        }
        return out;
    }
    // "code|name|price" of host instrument i with the price the host gives it for the seat.
    std::string Row(int i, int seat) const {
        const auto& s = extHost.Market()->Instruments()[static_cast<std::size_t>(i)];
        for (const auto& e : extHost.Market()->SeatTrackEntries(seat))
            if (e.instrument == i && e.level != 0) {
                char p[32];
                std::snprintf(p, sizeof p, "%.3f", e.price);
                return std::string(s.code) + "|" + plat::GbkToUtf8(s.nameGbk) + "|" + p;
            }
        return "?";
    }
    S* Open(WPARAM seat) {
        ShowSeatTracking(seat);
        return dynamic_cast<S*>(ToolWindowOf(ToolWindow::SeatTracking));
    }

    storetest::StoreEnv env;
    hostsim::ExtHost extHost;
    std::unique_ptr<QuoteConnection> ext;
    RequestBuffer rb;
    plat::Window* receiver = nullptr;
    std::vector<std::string> opened;
    std::vector<std::string> boxes;
    int arrived = 0;
};

TEST_F(SeatTrackTest, TrackingASeatListsItsAsksAndBidsByLevelWithSeparators) {
    S* w = Open(2120);
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(commtest::PumpUntil([&] { return L(w, S::kAskListId)->GetItemCount() > 0; }));
    // The request: 8 bytes, 9420, 1, 0, the seat; kind 19, tag 152.
    ASSERT_EQ(Tracks(), 1u);
    for (const auto& q : extHost.Requests())
        if (q.code() == 9420) {
            ASSERT_GE(q.body.size(), 8u);
            std::uint16_t f[4];
            std::memcpy(f, q.body.data(), 8);
            EXPECT_EQ(f[1], 1);
            EXPECT_EQ(f[2], 0);
            EXPECT_EQ(f[3], 2120);
            EXPECT_EQ(GetSeqKind(q.header.seqId), 19);
            EXPECT_EQ(q.header.tag, 152);
        }
    EXPECT_EQ(g_CurrentSeat, 2120);
    EXPECT_EQ(w->GetItemText(S::kSeatEditId), "2120");
    // Host levels by instrument: 1, 2, 1, -1, -2, -1; the store holds them in
    // reverse, so within a level the later host instrument comes first. The
    // level-0 record shows nowhere.
    const std::vector<std::string> asks = {Row(2, 2120), Row(0, 2120), "1S||", Row(1, 2120)};
    const std::vector<std::string> bids = {Row(5, 2120), Row(3, 2120), "-1S||", Row(4, 2120)};
    EXPECT_EQ(Rows(w, S::kAskListId, 3), asks);
    EXPECT_EQ(Rows(w, S::kBidListId, 3), bids);
    EXPECT_EQ(L(w, S::kAskListId)->GetItemData(2), -1);
    // The seat list holds the seat with its company's short name.
    EXPECT_EQ(Rows(w, S::kSeatListId, 2), std::vector<std::string>{"2120|高盛亚洲"});
    w->Invalidate();
    w->UpdateWindow();
    for (int i = 0; i < 5; ++i) plat::EventLoop::Get().PumpMessages();
    w->RefreshScreen();
    EXPECT_TRUE(w->ScreenImage().SavePng((qtest::ArtifactDir() / "seat_tracking.png").string()));
    // 经纪卖盘 in green, 经纪买盘 in red.
    EXPECT_EQ(InkOf(w, S::kAskLabelId), RGB(0, 128, 0));
    EXPECT_EQ(InkOf(w, S::kBidLabelId), RGB(255, 0, 0));
    // A double click on an entry opens its instrument; on a separator nothing.
    plat::Rect r;
    ASSERT_TRUE(L(w, S::kBidListId)->GetItemRect(3, &r, LVIR_BOUNDS));
    L(w, S::kBidListId)->SendMessage(WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(r.left + 10, (r.top + r.bottom) / 2));
    const auto& i4 = extHost.Market()->Instruments()[4];
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], std::to_string(i4.market) + "#" + i4.code + "/0");
    ASSERT_TRUE(L(w, S::kBidListId)->GetItemRect(2, &r, LVIR_BOUNDS));
    L(w, S::kBidListId)->SendMessage(WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(r.left + 10, (r.top + r.bottom) / 2));
    EXPECT_EQ(opened.size(), 1u);
}

TEST_F(SeatTrackTest, TheMenuOpensWithoutTrackingAndSearchesGoOverTheFiles) {
    S* w = Open(static_cast<WPARAM>(-1));
    ASSERT_NE(w, nullptr);
    commtest::PumpFor(50);
    EXPECT_EQ(Tracks(), 0u);
    EXPECT_TRUE(w->IsItemEnabled(S::kSeatEditId));
    EXPECT_FALSE(w->IsItemEnabled(S::kCompanyComboId));
    // By number: every seat whose number text holds the digits, in file order.
    w->SetItemText(S::kSeatEditId, "12");
    w->SendMessage(WM_COMMAND, MAKEWPARAM(S::kSearchId, BN_CLICKED), 0);
    EXPECT_EQ(Rows(w, S::kSeatListId, 2), (std::vector<std::string>{"0012|高盛亚洲", "1203|摩根", "2120|高盛亚洲"}));
    w->SetItemText(S::kSeatEditId, "");
    w->SendMessage(WM_COMMAND, MAKEWPARAM(S::kSearchId, BN_CLICKED), 0);
    EXPECT_EQ(L(w, S::kSeatListId)->GetItemCount(), 5);
    // By name: the combo lists each short name once; a company matching by
    // short and full name is listed once, its seats in the seat file's order.
    w->CheckRadio(S::kBySeatId, S::kByNameId, S::kByNameId);
    w->SendMessage(WM_COMMAND, MAKEWPARAM(S::kByNameId, BN_CLICKED), 0);
    EXPECT_FALSE(w->IsItemEnabled(S::kSeatEditId));
    EXPECT_TRUE(w->IsItemEnabled(S::kCompanyComboId));
    ASSERT_EQ(w->ItemCount(S::kCompanyComboId), 3);
    EXPECT_EQ(w->ItemString(S::kCompanyComboId, 0), "高盛亚洲");
    EXPECT_EQ(w->ItemString(S::kCompanyComboId, 2), "汇丰");
    w->SetItemText(S::kCompanyComboId, "高盛");
    w->SendMessage(WM_COMMAND, MAKEWPARAM(S::kSearchId, BN_CLICKED), 0);
    EXPECT_EQ(Rows(w, S::kSeatListId, 1), (std::vector<std::string>{"0012", "2120"}));
    w->SetItemText(S::kCompanyComboId, "证券");  // full names of 7 and 9
    w->SendMessage(WM_COMMAND, MAKEWPARAM(S::kSearchId, BN_CLICKED), 0);
    EXPECT_EQ(Rows(w, S::kSeatListId, 1), (std::vector<std::string>{"0012", "2120", "0340"}));
    // An empty name does nothing.
    w->SetItemText(S::kCompanyComboId, "");
    w->SendMessage(WM_COMMAND, MAKEWPARAM(S::kSearchId, BN_CLICKED), 0);
    EXPECT_EQ(L(w, S::kSeatListId)->GetItemCount(), 3);
    EXPECT_EQ(Tracks(), 0u);
    // A double click on a found seat tracks it.
    plat::Rect r;
    ASSERT_TRUE(L(w, S::kSeatListId)->GetItemRect(2, &r, LVIR_BOUNDS));
    L(w, S::kSeatListId)->SendMessage(WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(r.left + 10, (r.top + r.bottom) / 2));
    EXPECT_EQ(g_CurrentSeat, 340);
    ASSERT_TRUE(commtest::PumpUntil([&] { return L(w, S::kAskListId)->GetItemCount() > 0; }));
    EXPECT_EQ(Tracks(), 1u);
    EXPECT_EQ(Rows(w, S::kAskListId, 3)[0], Row(2, 340));
}

TEST_F(SeatTrackTest, TheRefreshTracksAgainEveryEightSecondsWhileTheBoxIsOn) {
    S* w = Open(55);
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(commtest::PumpUntil([&] { return Tracks() == 1; }));
    EXPECT_EQ(w->IsChecked(S::kAutoRefreshId), BST_CHECKED);
    loop->AdvanceTime(7999);
    commtest::PumpFor(30);
    EXPECT_EQ(Tracks(), 1u);
    loop->AdvanceTime(1);
    ASSERT_TRUE(commtest::PumpUntil([&] { return Tracks() == 2; }));
    // The frame re-targets the open window.
    ShowSeatTracking(12);
    EXPECT_EQ(ToolWindowOf(ToolWindow::SeatTracking), w);
    ASSERT_TRUE(commtest::PumpUntil([&] { return Tracks() == 3; }));
    EXPECT_EQ(g_CurrentSeat, 12);
    // Off: no more refreshes.
    w->CheckItem(S::kAutoRefreshId, BST_UNCHECKED);
    w->SendMessage(WM_COMMAND, MAKEWPARAM(S::kAutoRefreshId, BN_CLICKED), 0);
    EXPECT_FALSE(w->AutoRefresh());
    loop->AdvanceTime(16000);
    commtest::PumpFor(50);
    EXPECT_EQ(Tracks(), 3u);
}

TEST_F(SeatTrackTest, RepliesOfAnotherRequestAndUnknownInstrumentsAreLeftOut) {
    S* w = Open(static_cast<WPARAM>(-1));
    ASSERT_NE(w, nullptr);
    // Only the first host instrument is known; a record repeats; one reply
    // carries another request id.
    extHost.SetScript([&](const hostsim::ReceivedRequest& q) -> std::optional<std::vector<hostsim::Write>> {
        if (q.code() != 9420) return std::nullopt;
        const auto& a = extHost.Market()->Instruments()[0];
        commtest::BodyBuilder b;
        b.u32(4);
        auto rec = [&](const char* code, int market, std::int16_t level, float price) {
            char c[11] = {};
            std::memcpy(c, code, std::min<std::size_t>(std::strlen(code), 10));
            b.u8(static_cast<std::uint8_t>(market));
            b.v.insert(b.v.end(), c, c + 11);
            b.u16(static_cast<std::uint16_t>(level));
            b.f32(price);
        };
        rec("NOSUCH", a.market, 1, 1.5f);
        rec(a.code, a.market, 3, 2.25f);
        rec(a.code, a.market, 3, 9.75f);  // the same instrument and level: dropped
        rec(a.code, a.market, 5, 0.0f);
        // Then a reply of another request id (same kind): it changes nothing.
        commtest::BodyBuilder other;
        other.u32(1);
        std::swap(b, other);
        rec(a.code, a.market, -1, 3.5f);
        std::swap(b, other);
        return std::vector<hostsim::Write>{{hostsim::BuildReply(q.header.seqId, q.header.tag, b.v), 0},
                                           {hostsim::BuildReply(static_cast<std::uint16_t>(q.header.seqId + 1), q.header.tag, other.v), 0}};
    });
    w->SetItemText(S::kSeatEditId, "0340");
    w->SendMessage(WM_COMMAND, MAKEWPARAM(S::kSearchId, BN_CLICKED), 0);
    plat::Rect r;
    ASSERT_TRUE(L(w, S::kSeatListId)->GetItemRect(0, &r, LVIR_BOUNDS));
    L(w, S::kSeatListId)->SendMessage(WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(r.left + 10, (r.top + r.bottom) / 2));
    ASSERT_TRUE(commtest::PumpUntil([&] { return arrived >= 2; }));
    const auto& a = extHost.Market()->Instruments()[0];
    const std::string name = plat::GbkToUtf8(a.nameGbk);
    // Level 3 starts with a 2S row; level 5 with 4S, its zero price as "--".
    EXPECT_EQ(Rows(w, S::kAskListId, 3), (std::vector<std::string>{"2S||", std::string(a.code) + "|" + name + "|2.250",
                                                                     "4S||", std::string(a.code) + "|" + name + "|--"}));
    EXPECT_EQ(L(w, S::kBidListId)->GetItemCount(), 0);
}

}  // namespace
