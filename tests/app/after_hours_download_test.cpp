// The 盘后数据下载 dialog against the simulated main host over loopback: it asks
// for every instrument's day bars (request-id kind 14), the local day files then
// hold the host's bars in the day files' integer form, a cancel keeps what was
// written and leaves the rest alone, and a damaged reply stops the run with a
// message and writes nothing of it. ConfirmAfterHoursDownload as the lower
// layers reach it.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "../comm/comm_fixture.h"
#include "../core/store_fixture.h"
#include "app/frame/frame_closing.h"
#include "app/navigation/frame_refresh.h"
#include "app/navigation/view_switch.h"
#include "app/startup/about_dlg.h"
#include "comm/comm_globals.h"
#include "comm/host_connection.h"
#include "comm/login_session.h"
#include "comm/protocol_constants.h"
#include "comm/request_ids.h"
#include "comm/supervision.h"
#include "core/bar_files.h"
#include "core/core_hooks.h"
#include "core/data_hooks.h"
#include "core/globals.h"
#include "core/instrument_store.h"
#include "core/message_box.h"
#include "hostsim/demo_host.h"
#include "hostsim/ext_host.h"
#include "hostsim/ext_market.h"
#include "hostsim/reply_writer.h"
#include "hostsim/synthetic_market.h"
#include "hostsim/third_answers.h"
#include "options/after_hours_download_dlg.h"
#include "options/options_services.h"
#include "platform/clock.h"
#include "platform/ctl_basic.h"
#include "platform/modal.h"
#include "support/testutil.h"

namespace {

// One bar of a day file: date, four integer prices, amount, volume, two counts.
struct FileBar {
    // The date is written as yyyymmdd. Prices are whole numbers in the instrument's smallest unit,
    // so 1050 is 10.50 with two decimals and 1.050 with three.
    std::uint32_t date, open, high, low, close;
    float amount;
    std::uint32_t volume, counts;
};
// The helpers below copy the struct to and from the file as raw bytes, so padding or a changed
// field would shift the records after the first.
static_assert(sizeof(FileBar) == 32);

std::string DayFileBytes(const std::vector<FileBar>& bars) {
    return std::string(reinterpret_cast<const char*>(bars.data()), bars.size() * sizeof(FileBar));
}
// Reads a file back as bars. The division rounds down, so bytes that do not fill a record are
// ignored, and an empty file gives an empty list.
std::vector<FileBar> ReadDayFile(const std::string& path) {
    const std::string bytes = qtest::ReadFile(path);
    std::vector<FileBar> out(bytes.size() / sizeof(FileBar));
    if (!out.empty()) std::memcpy(out.data(), bytes.data(), out.size() * sizeof(FileBar));
    return out;
}

using AH = AfterHoursDownloadDlg;

// Fixture that joins the simulated main host, a local instrument store built from the same market
// and the download dialog. Replies travel from the connection through frame.onReply to the window
// that registered for the after-hours kind. Tests drive the dialog from a modal handler and then
// compare the local files with what the host would serve.
class AfterHoursTest : public commtest::CommTest {
protected:
    // The order matters: the market exists before the tables are written, the store loads those
    // tables, and the host gets the market before the connection is made.
    void SetUp() override {
        CommTest::SetUp();
        // Wednesday 23 December 2026 at 16:00: the host serves the weekdays up to today's close.
        plat::clock_control::SetVirtualLocal(2026, 12, 23, 16, 0, 0);
        loop->UseVirtualTime();
        market = std::make_shared<hostsim::SyntheticMarket>(11, 100);
        // The reference instrument of the local day files.
        market->AddInstrument(1, "000001", "上证指数", 2, 3100, true);
        // Store and host share one market, so the instruments the dialog walks through are ones
        // the host can answer for.
        commtest::WriteMarketTables(env, *market);
        ASSERT_NE(env.Load(), nullptr);
        // Copies the decimals of each instrument into byte 9 of its store record, which the price
        // checks on the stock and the fund rely on.
        for (int m = 0; m < 2; ++m)
            for (const hostsim::SynthInstrument& s : market->Exchange(m))
                reinterpret_cast<std::uint8_t*>(env.store->GetStockByCode(s.code, m))[9] = s.decimals;
        ResetLoginSession();
        // The tests skip the login, so the session bytes are set by hand after the reset; the
        // second one is the market's own.
        g_SessionXorTable[1] = proto::kSessionXor1;
        g_SessionXorTable[2] = market->SessionByte2();
        g_SessionXorTable[3] = proto::kSessionXor3;
        host.SetMarket(market);
        ASSERT_TRUE(ConnectDirect(*conn));
        ASSERT_EQ(rb.Init(), 1);
        g_pRequestBuffer = &rb;
        g_MainHostOnline = 1;
        g_CanDown = 1;
        g_DataDate = 20261223;
        g_Downloading = 0;
        g_DayDataDownloaded = 0;
        g_HiddenAboutMode = 0;
        // The frame's router as the navigation installs it: kind 14 to the registered window.
        InstallFrameRefreshServices();
        // Notes each registration as the kind times ten plus one if a window was given, so kind 14
        // reads 141 when set and 140 when cleared. This replaces the hook and therefore comes
        // after the install call.
        GetFrameNavHooks().setReplyReceiver = [this](int kind, plat::Window* w) {
            registrations.push_back(kind * 10 + (w != nullptr));
            if (kind == kAfterHoursSeqKind) receiver = w;
        };
        // Plays the frame's part: a reply of the after-hours kind goes on to the registered
        // window, with the connection number as WPARAM. Once the dialog has cleared its
        // registration, a late reply goes nowhere.
        frame.onReply = [this](const commtest::ArrivedReply& a) {
            const int kind = GetSeqKind(a.header.seqId);
            if (a.header.tag == kAfterHoursTag) kinds.push_back(kind);
            if (kind == kAfterHoursSeqKind && receiver)
                receiver->SendMessage(UM_REPLY_ARRIVED, static_cast<WPARAM>(a.connection), 0);
        };
        // The answer is read when a message comes up, so a test can change boxAnswer between
        // calls.
        SetMessageBoxSink([this](HWND, const std::string& text, UINT flags, const std::string&) {
            boxes.push_back({text, flags, ""});
            return boxAnswer;
        });
        plat::modal::Reset();
    }
    // The callbacks capture this fixture, so they are removed before the base class takes down the
    // connection. The real clock returns last.
    void TearDown() override {
        frame.onReply = {};
        host.SetScript({});
        AfterHoursDownloadDlg::SetReceiverHook(nullptr);
        AfterHoursDownloadDlg::SetHiddenModeHook(nullptr);
        GetFrameNavHooks().setReplyReceiver = {};
        ResetDataHooks();
        plat::modal::Reset();
        g_pRequestBuffer = nullptr;
        g_MainHostOnline = 0;
        g_CanDown = 0;
        g_Downloading = 0;
        g_DayDataDownloaded = 0;
        g_HiddenAboutMode = 0;
        g_DataDate = -1;
        ResetLoginSession();
        CommTest::TearDown();
        plat::clock_control::SetReal();
    }

    const hostsim::SynthInstrument& Synth(int m, int i) { return market->Exchange(m)[static_cast<std::size_t>(i)]; }
    // Finds the first instrument of the exchange that is no index and has the given decimals. It
    // returns null if there is none, and callers dereference the result, so the market must hold
    // one.
    const hostsim::SynthInstrument* FirstOf(int m, int decimals) {
        for (const auto& s : market->Exchange(m))
            if (!s.index && s.decimals == decimals) return &s;
        return nullptr;
    }
    std::string DayPath(const hostsim::SynthInstrument& s) { return DayFilePath(s.market, s.code); }
    // Replaces the instrument's day file with the given bars, making its folder first if needed.
    void Seed(const hostsim::SynthInstrument& s, const std::vector<FileBar>& bars) {
        const std::string path = DayPath(s);
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        qtest::WriteFile(path, DayFileBytes(bars));
    }
    // The host's bars for [from, to] as the day file holds them.
    std::vector<FileBar> HostBars(const hostsim::SynthInstrument& s, int from, int to) {
        // Amount and counts are filled with zero because ExpectSameBars does not compare them.
        std::vector<FileBar> out;
        for (const hostsim::DownloadDay& d : hostsim::DownloadDays(*market, s, from, to))
            out.push_back({static_cast<std::uint32_t>(d.date), static_cast<std::uint32_t>(d.open),
                           static_cast<std::uint32_t>(d.high), static_cast<std::uint32_t>(d.low),
                           static_cast<std::uint32_t>(d.close), 0.0f, d.volume, 0});
        return out;
    }
    // Compares date, prices and volume bar by bar. A different number of bars ends the helper at
    // once, which keeps the loop inside both lists.
    static void ExpectSameBars(const std::vector<FileBar>& got, const std::vector<FileBar>& want) {
        ASSERT_EQ(got.size(), want.size());
        for (std::size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].date, want[i].date) << i;
            EXPECT_EQ(got[i].open, want[i].open) << i;
            EXPECT_EQ(got[i].high, want[i].high) << i;
            EXPECT_EQ(got[i].low, want[i].low) << i;
            EXPECT_EQ(got[i].close, want[i].close) << i;
            EXPECT_EQ(got[i].volume, want[i].volume) << i;
        }
    }
    // Pumps the shown dialog until it stops running (or ends).
    static void PumpWhileRunning(plat::ModalContext& ctx, AH& dlg, const std::function<bool()>& stopEarly = {}) {
        // The sleep leaves the host's and the connection's threads time to work. After 6000 rounds
        // the wait gives up, so a run that hangs fails the checks that follow instead of blocking
        // the test.
        for (int i = 0; i < 6000 && !ctx.Done() && dlg.Running(); ++i) {
            // The condition is tested before pumping, so the dialog is left in the state that met
            // it.
            if (stopEarly && stopEarly()) return;
            ctx.Pump();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    // Counts the day-bar requests the main host has received since the test began; tests with
    // several runs must take the difference.
    std::size_t Asked() const { return host.CountCode(4045); }

    storetest::StoreEnv env;
    std::shared_ptr<hostsim::SyntheticMarket> market;
    RequestBuffer rb;
    plat::Window* receiver = nullptr;
    std::vector<int> registrations;
    std::vector<int> kinds;
    std::vector<storetest::Message> boxes;
    int boxAnswer = IDOK;
};

// Runs a whole download and checks it from three sides: what the user sees half way and at the
// end, what the host was asked, and what the files hold afterwards.
TEST_F(AfterHoursTest, TheDayFilesHoldTheHostsBarsAfterADownload) {
    // One instrument with two decimals and one with three, so that both price scales are read
    // back.
    const hostsim::SynthInstrument& stock = *FirstOf(1, 2);
    const hostsim::SynthInstrument& fund = *FirstOf(0, 3);
    // Older bars stay; the days from the start date on are replaced by the host's.
    const std::vector<FileBar> old = {{20261201, 1000, 1100, 900, 1050, 1.0f, 7, 0},
                                      {20261202, 1050, 1150, 950, 1100, 1.0f, 8, 0},
                                      {20261214, 1, 1, 1, 1, 1.0f, 9, 0}};
    Seed(stock, old);
    // Both exchanges are downloaded in full, so this is the number of requests and the end of the
    // count.
    const int total = env.store->GetCount(0) + env.store->GetCount(1);
    bool sawRunning = false, sawReceiver = false;
    int progressMid = -1;
    std::string statusMid;
    plat::modal::Handle([&](plat::ModalContext& ctx) {
        auto& dlg = *dynamic_cast<AH*>(ctx.GetWindow());
        EXPECT_EQ(ctx.Caption(), "盘后数据下载");
        EXPECT_EQ(ctx.ItemText(AH::kEndTextId), "截止日期: 20261223");
        ctx.SetItemText(AH::kDayStartId, "20261214");
        ctx.Press(AH::kStartId);
        sawRunning = dlg.Running() && g_Downloading.load() == 1;
        sawReceiver = receiver == &dlg;
        // Half way: what the user sees.
        PumpWhileRunning(ctx, dlg, [&] { return dlg.Done() >= total / 2; });
        // The checks half way mean something only if the run is still going.
        ASSERT_TRUE(dlg.Running());
        dlg.RedrawWindow(nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
        dlg.RefreshScreen();
        dlg.ScreenImage().SavePng((qtest::ArtifactDir() / "after_hours_download_dlg.png").string());
        statusMid = ctx.ItemText(AH::kStatusId);
        if (auto* bar = dynamic_cast<plat::Progress*>(ctx.Item(AH::kProgressId))) progressMid = bar->GetPos();
        // The same button cancels while the run goes on and closes the dialog once it is over, and
        // its caption follows.
        EXPECT_EQ(ctx.ItemText(IDCANCEL), "取消");
        PumpWhileRunning(ctx, dlg);
        EXPECT_EQ(ctx.ItemText(IDCANCEL), "关闭");
        EXPECT_EQ(ctx.ItemText(AH::kStatusId), "下载完成,共" + std::to_string(total) + "项");
        ctx.Press(IDCANCEL);
    });
    AH dlg;
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_TRUE(sawRunning);
    EXPECT_TRUE(sawReceiver) << "the reply window of kind 14 while it runs";
    EXPECT_TRUE(dlg.Error().empty()) << dlg.Error();
    EXPECT_EQ(dlg.Done(), total);
    EXPECT_EQ(progressMid, total / 2);
    char want[64];
    // With total / 2 instruments done, the status already names the next one, hence the plus one.
    std::snprintf(want, sizeof want, "正在下载日线数据 第%d/%d个 ", total / 2 + 1, total);
    EXPECT_EQ(statusMid.rfind(want, 0), 0u) << statusMid;
    EXPECT_EQ(Asked(), static_cast<std::size_t>(total)) << "one request an instrument";
    EXPECT_EQ(kinds, std::vector<int>(static_cast<std::size_t>(total), kAfterHoursSeqKind));
    // One registration at the start and one release at the end, with no others in between.
    EXPECT_EQ(registrations, (std::vector<int>{141, 140}));
    EXPECT_EQ(g_Downloading.load(), 0);
    EXPECT_EQ(g_DayDataDownloaded, 1);

    // The stock: its two old bars, then the host's 14th to 23rd (eight weekdays).
    std::vector<FileBar> expected(old.begin(), old.begin() + 2);
    const std::vector<FileBar> served = HostBars(stock, 20261214, 20261223);
    ASSERT_EQ(served.size(), 8u);
    EXPECT_EQ(served.back().date, 20261223u);
    expected.insert(expected.end(), served.begin(), served.end());
    ExpectSameBars(ReadDayFile(DayPath(stock)), expected);
    // Read as a chart reads it: hundredths for the stock, thousandths for the fund.
    std::vector<BarRecord> bars(40);
    InstrumentRecord* r = env.store->GetStockByCode(stock.code, 1);
    // The range ends on the 22nd, one day before the last bar in the file: the 14th to the 18th
    // and the 21st and 22nd make 7.
    ASSERT_EQ(ReadBarsInRange(*env.store, r, bars.data(), 40, 20261214, 20261222, 4, 1), 7);
    EXPECT_FLOAT_EQ(bars[0].close, static_cast<float>(served[0].close / 100.0));
    const std::vector<FileBar> fundServed = HostBars(fund, 20261214, 20261223);
    InstrumentRecord* f = env.store->GetStockByCode(fund.code, 0);
    ASSERT_EQ(ReadBarsInRange(*env.store, f, bars.data(), 40, 20261214, 20261222, 4, 1), 7);
    // Index 6 is the 22nd in both lists, as both begin on the 14th with no weekday left out.
    EXPECT_FLOAT_EQ(bars[6].high, static_cast<float>(fundServed[6].high / 1000.0));
    // The reference file now reaches the data date: the close offers nothing more.
    EXPECT_EQ(GetLastDayFileDate(nullptr, 0), 20261223);
    // The time is given in minutes, 960 for 16:00. The file's last date equals g_DataDate, so
    // there is nothing left to fetch.
    EXPECT_FALSE(CloseOffersDownload(16 * 60, false, GetLastDayFileDate(nullptr, 0), g_DataDate));
}

// A start date years back must be split into several requests whose bars are joined in one file
// without a gap or an overlap.
TEST_F(AfterHoursTest, ALongRangeGoesInPiecesTheHostCanAnswer) {
    plat::modal::Handle([&](plat::ModalContext& ctx) {
        auto& dlg = *dynamic_cast<AH*>(ctx.GetWindow());
        ctx.SetItemText(AH::kDayStartId, "20190101");
        ctx.Press(AH::kStartId);
        // Only the first instrument: three pieces (2019-21, 2022-24, 2025-26).
        PumpWhileRunning(ctx, dlg, [&] { return dlg.Done() >= 1; });
        // The first press stops the run and the second closes the dialog.
        ctx.Press(IDCANCEL);
        ctx.Press(IDCANCEL);
    });
    AH dlg;
    dlg.DoModal();
    std::vector<std::uint32_t> windows;
    for (const hostsim::ReceivedRequest& q : host.Requests())
        if (q.code() == 4045 && windows.size() < 6) {
            // Bytes 10 to 13 of the body hold the first day of the window and bytes 14 to 17 the
            // last, lowest byte first. The top byte is widened to unsigned before the shift, which
            // could overflow a signed int. Six values are enough: the three windows of the first
            // instrument.
            windows.push_back(q.body[10] | (q.body[11] << 8) | (q.body[12] << 16) | (static_cast<std::uint32_t>(q.body[13]) << 24));
            windows.push_back(q.body[14] | (q.body[15] << 8) | (q.body[16] << 16) | (static_cast<std::uint32_t>(q.body[17]) << 24));
        }
    // Each piece covers three calendar years, and the last one is cut at the end date.
    EXPECT_EQ(windows, (std::vector<std::uint32_t>{20190101, 20211231, 20220101, 20241231, 20250101, 20261223}));
    // The first instrument's file holds every weekday of the range before today.
    const hostsim::SynthInstrument& first = Synth(0, 0);
    const std::vector<FileBar> got = ReadDayFile(DayPath(first));
    // The expected bars are gathered over the same three windows, in order, so a bar lost or
    // doubled where two pieces meet would show.
    std::vector<FileBar> want = HostBars(first, 20190101, 20211231);
    for (auto range : {std::pair{20220101, 20241231}, std::pair{20250101, 20261223}}) {
        const auto part = HostBars(first, range.first, range.second);
        want.insert(want.end(), part.begin(), part.end());
    }
    // Nearly eight years at about 260 weekdays each.
    EXPECT_GT(want.size(), 2000u) << "more than one reply of the host could hold";
    ExpectSameBars(got, want);
}

// Cancels after three instruments and looks at one file that was finished and one that was not
// reached.
TEST_F(AfterHoursTest, ACancelKeepsTheFilesWrittenAndLeavesTheOthersAlone) {
    // The run begins with the first instrument of exchange 0, so this file is done by the time of
    // the cancel, while the one below, far into exchange 1, is not.
    const hostsim::SynthInstrument& early = Synth(0, 0);
    const hostsim::SynthInstrument& late = Synth(1, 50);
    const std::vector<FileBar> earlyOld = {{20261201, 5, 6, 4, 5, 1.0f, 1, 0}};
    const std::vector<FileBar> lateOld = {{20261201, 15, 16, 14, 15, 1.0f, 1, 0},
                                          {20261218, 25, 26, 24, 25, 1.0f, 2, 0}};
    Seed(early, earlyOld);
    Seed(late, lateOld);
    // Kept as raw bytes, so that even a rewrite with equal dates and prices would be noticed.
    const std::string lateBytes = qtest::ReadFile(DayPath(late));
    int doneAtCancel = 0;
    std::string status;
    plat::modal::Handle([&](plat::ModalContext& ctx) {
        auto& dlg = *dynamic_cast<AH*>(ctx.GetWindow());
        ctx.SetItemText(AH::kDayStartId, "20261214");
        ctx.Press(AH::kStartId);
        PumpWhileRunning(ctx, dlg, [&] { return dlg.Done() >= 3; });
        // Read before the press, so the number is the one at the moment of the cancel.
        doneAtCancel = dlg.Done();
        ctx.Press(IDCANCEL);  // stops the run, the dialog stays
        EXPECT_FALSE(ctx.Done());
        EXPECT_FALSE(dlg.Running());
        status = ctx.ItemText(AH::kStatusId);
        // Gives a reply still under way the chance to arrive after the cancel, when it must change
        // nothing.
        ctx.Pump();
        ctx.Press(IDCANCEL);  // now it closes
    });
    AH dlg;
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_TRUE(dlg.Cancelled());
    EXPECT_EQ(doneAtCancel, 3);
    EXPECT_EQ(status, "下载已取消,已完成3/" + std::to_string(dlg.Total()) + "项");
    // The request out when cancelled is the last; its reply is dropped.
    EXPECT_GE(Asked(), 3u);
    // Three if the next request had not gone out yet, four if it had.
    EXPECT_LE(Asked(), 4u);
    EXPECT_TRUE(boxes.empty()) << "a cancel is no error";
    EXPECT_EQ(g_Downloading.load(), 0);
    // The bar of the 1st lies before the start date and stays; the served days follow it.
    std::vector<FileBar> want = earlyOld;
    const auto served = HostBars(early, 20261214, 20261223);
    want.insert(want.end(), served.begin(), served.end());
    ExpectSameBars(ReadDayFile(DayPath(early)), want);
    EXPECT_EQ(qtest::ReadFile(DayPath(late)), lateBytes) << "not reached: as it was";
}

// Answers the third instrument with a different fault in each case. Every fault must stop the run
// there with one message, leave that instrument's file as it was and keep the files written before
// it.
TEST_F(AfterHoursTest, ADamagedReplyIsRefusedAndWritesNothing) {
    // Index 2 on exchange 0 is the third to be asked for, which is why two are done when the run
    // stops.
    const hostsim::SynthInstrument& victim = Synth(0, 2);
    const std::vector<FileBar> victimOld = {{20261215, 30, 31, 29, 30, 1.0f, 3, 0}};
    // A sound bar of the window, and the reply bodies built around it.
    auto bar = [](std::uint32_t date, std::uint32_t low, std::uint32_t high) {
        FileBar b{date, low, high, low, high, 1.0f, 100, 0};
        return b;
    };
    // Builds a reply body: a 16-bit kind, a 32-bit length in bytes and then the bars. The
    // announced length is passed separately, so that it can disagree with the bars behind it.
    auto body = [](int kind, std::uint32_t announced, const std::vector<FileBar>& bars) {
        hostsim::Out o;
        o.U16(static_cast<std::uint16_t>(kind));
        o.U32(announced);
        o.Raw(bars.data(), bars.size() * sizeof(FileBar));
        return o.b;
    };
    const std::vector<FileBar> two = {bar(20261215, 100, 110), bar(20261216, 100, 110)};
    struct Case {
        const char* what;
        std::vector<std::uint8_t> reply;
    };
    // Two bars make 64 bytes. The first case announces 1280, the second 37, which is one bar and
    // five bytes; the last body is three bytes long and ends inside its own length field.
    const Case cases[] = {
        {"a length past the body", body(4, 32 * 40, two)},
        {"a length that cuts a bar", body(4, 32 + 5, two)},
        {"another kind of bars", body(0, 64, two)},
        {"days out of order", body(4, 64, {two[1], two[0]})},
        {"a day after the window", body(4, 64, {two[0], bar(20261224, 100, 110)})},
        {"a low above the high", body(4, 64, {two[0], bar(20261216, 120, 110)})},
        {"cut before its length", std::vector<std::uint8_t>{4, 0, 64}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Seed(victim, victimOld);
        // The files of the two instruments before the victim are removed, so each case has to
        // write them again.
        for (int i : {0, 1}) std::filesystem::remove(DayPath(Synth(0, i)));
        const std::string victimBytes = qtest::ReadFile(DayPath(victim));
        boxes.clear();
        // An empty result leaves the request to the host's normal answer, so only the victim gets
        // the damaged reply.
        host.SetScript([&](const hostsim::ReceivedRequest& q) -> std::optional<std::vector<hostsim::Write>> {
            if (q.code() != 4045 || std::memcmp(q.body.data() + 4, victim.code, 6) != 0) return std::nullopt;
            // The reply carries the id and tag of the request, so it is routed like a genuine one
            // and fails on its content alone.
            return std::vector<hostsim::Write>{{hostsim::BuildReply(q.header.seqId, q.header.tag, c.reply), 0}};
        });
        // The host's count runs on over the cases, so each one looks at the increase.
        const std::size_t before = Asked();
        plat::modal::Handle([&](plat::ModalContext& ctx) {
            auto& dlg = *dynamic_cast<AH*>(ctx.GetWindow());
            ctx.SetItemText(AH::kDayStartId, "20261214");
            ctx.Press(AH::kStartId);
            PumpWhileRunning(ctx, dlg);
            // One press is enough, because the error has already ended the run.
            ctx.Press(IDCANCEL);
        });
        AH dlg;
        dlg.DoModal();
        EXPECT_EQ(dlg.Done(), 2) << "stopped at the third instrument";
        EXPECT_FALSE(dlg.Cancelled());
        EXPECT_EQ(Asked() - before, 3u) << "nothing asked after the damaged reply";
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, std::string("主站返回的日线数据有误(") + victim.code +
                                     "),下载中止!\n已下载的数据不受影响.");
        EXPECT_TRUE(boxes[0].flags & MB_ICONEXCLAMATION);
        EXPECT_EQ(dlg.Error(), boxes[0].text);
        EXPECT_EQ(qtest::ReadFile(DayPath(victim)), victimBytes) << "the damaged reply wrote nothing";
        // The instrument just before the victim was complete and keeps its new bars.
        ExpectSameBars(ReadDayFile(DayPath(Synth(0, 1))), HostBars(Synth(0, 1), 20261214, 20261223));
        EXPECT_EQ(g_Downloading.load(), 0);
    }
}

// A lost connection concerns both the supervision and the dialog, yet the user must see one
// message. The dialog stops with an error text of its own but does not show it.
TEST_F(AfterHoursTest, ALostLinkStopsTheRunWithOneMessage) {
    g_MainFrameReady = 1;
    std::string error;
    plat::modal::Handle([&](plat::ModalContext& ctx) {
        auto& dlg = *dynamic_cast<AH*>(ctx.GetWindow());
        FrameServices fs;
        fs.frameVisible = [] { return true; };
        // Makes the dialog the top window in the supervision's eyes, so that its cancel lands
        // there.
        fs.lastActivePopup = [&dlg] { return dlg.hwnd(); };
        SetFrameServices(fs);
        ctx.SetItemText(AH::kDayStartId, "20261214");
        ctx.Press(AH::kStartId);
        PumpWhileRunning(ctx, dlg, [&] { return dlg.Done() >= 2; });
        ConnectionLost(0);  // the supervision tells the user and cancels the top window
        // The stop may take a few messages to get through, so pumping goes on until it does, up to
        // 100 rounds.
        for (int i = 0; i < 100 && dlg.Running(); ++i) ctx.Pump();
        EXPECT_FALSE(dlg.Running());
        error = dlg.Error();
        ctx.Press(IDCANCEL);
    });
    AH dlg;
    dlg.DoModal();
    g_MainFrameReady = 0;
    EXPECT_EQ(error, "行情连接被断开,下载失败!");
    // The run ended because of the link, so it counts as an error even though the window was sent
    // a cancel.
    EXPECT_FALSE(dlg.Cancelled());
    ASSERT_EQ(boxes.size(), 1u) << "the supervision's message only";
    EXPECT_EQ(boxes[0].text, "行情连接被断开,下载失败,请重新连接行情主站后进行下载!");
    EXPECT_EQ(g_Downloading.load(), 0);
}

// Each case must be turned down at the start button with its message, before the run begins.
TEST_F(AfterHoursTest, WrongInputIsToldAndSendsNothing) {
    struct Case {
        const char* what;
        bool day;
        std::string start;
        std::string told;
    };
    // 20261332 has month 13 and day 32; 20261224 is a real date but lies one day after the end
    // date.
    const Case cases[] = {
        {"nothing chosen", false, "20261214", "请选择要下载的数据!"},
        {"no such day", true, "20261332", "起始日期不对,请输入不晚于截止日期的日期,如20080105!"},
        {"after the end", true, "20261224", "起始日期不对,请输入不晚于截止日期的日期,如20080105!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        boxes.clear();
        plat::modal::Handle([&](plat::ModalContext& ctx) {
            // The day bars are ticked when the dialog opens, so a press takes the only choice
            // away.
            if (!c.day) ctx.Press(AH::kDayCheckId);
            ctx.SetItemText(AH::kDayStartId, c.start);
            ctx.Press(AH::kStartId);
            EXPECT_FALSE(dynamic_cast<AH*>(ctx.GetWindow())->Running());
            ctx.Press(IDCANCEL);
        });
        AH dlg;
        dlg.DoModal();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, c.told);
    }
    // Checked once after the loop, which covers the three cases together.
    EXPECT_EQ(Asked(), 0u);
}

// Downloads minute bars alone and checks the number of records and the time stamps at both ends of
// the first file.
TEST_F(AfterHoursTest, TheFiveMinuteBarsGoToTheirFiles) {
    const hostsim::SynthInstrument& first = Synth(0, 0);
    plat::modal::Handle([&](plat::ModalContext& ctx) {
        auto& dlg = *dynamic_cast<AH*>(ctx.GetWindow());
        ctx.Press(AH::kDayCheckId);     // off
        ctx.Press(AH::kMinuteCheckId);  // on
        ctx.SetItemText(AH::kMinuteStartId, "20261221");
        ctx.Press(AH::kStartId);
        PumpWhileRunning(ctx, dlg, [&] { return dlg.Done() >= 1; });
        ctx.Press(IDCANCEL);
        ctx.Press(IDCANCEL);
    });
    AH dlg;
    dlg.DoModal();
    const std::string bytes = qtest::ReadFile(MinuteFilePath(0, first.code));
    // Monday 21st to Wednesday 23rd, 48 bars each; the first ends at 09:35.
    ASSERT_EQ(bytes.size(), 3u * 48 * 32);
    std::uint32_t d0 = 0, dLast = 0;
    // The first four bytes of a record hold the packed day in the low half and the minute of the
    // day in the high half, so 09:35 is 575 and 15:00 is 900. The last record starts 32 bytes
    // before the end.
    std::memcpy(&d0, bytes.data(), 4);
    std::memcpy(&dLast, bytes.data() + bytes.size() - 32, 4);
    EXPECT_EQ(MinuteDayToDate(static_cast<std::uint16_t>(d0 & 0xFFFF)), 20261221);
    EXPECT_EQ(d0 >> 16, 9u * 60 + 35);
    EXPECT_EQ(MinuteDayToDate(static_cast<std::uint16_t>(dLast & 0xFFFF)), 20261223);
    EXPECT_EQ(dLast >> 16, 15u * 60);
    EXPECT_FALSE(std::filesystem::exists(DayPath(first))) << "no day bars were asked for";
    EXPECT_EQ(g_DayDataDownloaded, 0);
}

// Goes through the hook that the lower layers call: first the ways it returns false without
// opening a dialog, then a yes that runs the download unattended.
TEST_F(AfterHoursTest, ConfirmationAsksAndRunsTheDownloadToItsEnd) {
    InstallOptionsServices();
    const auto& confirm = GetDataHooks().confirmAfterHoursDownload;
    ASSERT_TRUE(confirm);
    const char* question = "现在是否要下载补全?";
    // The reference file ends on the 18th: the download starts there.
    const hostsim::SynthInstrument* ref = market->Find(1, "000001");
    ASSERT_NE(ref, nullptr);
    // The last date in this file decides the start date the dialog proposes.
    Seed(*ref, {{20261217, 3000, 3100, 2900, 3050, 1.0f, 1, 0}, {20261218, 3000, 3100, 2900, 3050, 1.0f, 1, 0}});
    struct Case {
        const char* what;
        int canDown, online, answer;
        bool asked, result;
    };
    // In the first two cases no download is possible, so the question is not even put, although
    // the answer would be yes; in the third it is put and declined.
    const Case cases[] = {
        {"downloads off", 0, 1, IDYES, false, false},
        {"host offline", 1, 0, IDYES, false, false},
        {"answered no", 1, 1, IDNO, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        boxes.clear();
        plat::modal::Reset();
        g_CanDown = c.canDown;
        g_MainHostOnline = c.online;
        boxAnswer = c.answer;
        EXPECT_EQ(confirm(frame.hwnd(), question), c.result);
        EXPECT_EQ(boxes.size(), c.asked ? 1u : 0u);
        EXPECT_TRUE(plat::modal::Records().empty()) << "no dialog";
    }
    EXPECT_EQ(Asked(), 0u);

    // Yes: the dialog starts by itself and ends itself when through.
    g_CanDown = 1;
    g_MainHostOnline = 1;
    boxAnswer = IDYES;
    boxes.clear();
    plat::modal::Handle([&](plat::ModalContext& ctx) {
        auto& dlg = *dynamic_cast<AH*>(ctx.GetWindow());
        EXPECT_TRUE(dlg.Running()) << "started with its start flag";
        EXPECT_EQ(ctx.ItemText(AH::kDayStartId), "20261218");
        // Nothing is pressed here: the loop only pumps until the dialog ends itself, with 6000
        // rounds as the limit.
        for (int i = 0; i < 6000 && !ctx.Done(); ++i) {
            ctx.Pump();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    });
    EXPECT_TRUE(confirm(frame.hwnd(), question));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, question);
    // The low four bits of the flags hold the buttons and the next four the icon, so each is
    // masked out before comparing.
    EXPECT_EQ(boxes[0].flags & 0xF0u, static_cast<UINT>(MB_ICONQUESTION));
    EXPECT_EQ(boxes[0].flags & 0x0Fu, static_cast<UINT>(MB_YESNO));
    const auto records = plat::modal::Records();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].caption, "盘后数据下载");
    EXPECT_EQ(records[0].answer, IDOK) << "ended itself";
    EXPECT_EQ(Asked(), static_cast<std::size_t>(env.store->GetCount(0) + env.store->GetCount(1)));
    // The reference file: its 17th, then the host's 18th to 23rd.
    const std::vector<FileBar> got = ReadDayFile(DayPath(*ref));
    // The 17th stays and the 18th is fetched again, followed by the 21st, 22nd and 23rd, which
    // makes one old bar and four new ones.
    ASSERT_EQ(got.size(), 1u + 4u);
    EXPECT_EQ(got[0].date, 20261217u);
    ExpectSameBars({got.begin() + 1, got.end()}, HostBars(*ref, 20261218, 20261223));
    EXPECT_TRUE(GetDataHooks().afterHoursDownloadRunning);
    // The hook reports the state of the moment, and the run is over by now.
    EXPECT_FALSE(GetDataHooks().afterHoursDownloadRunning());
}

// Follows the extended choice through three dialogs: greyed while its host is offline, a download
// of three instruments once it is online, and a reply for the wrong instrument.
TEST_F(AfterHoursTest, TheExtendedDayFilesComeFromTheirHostWhileItIsOnline) {
    // Offline, the extended choice is off and greyed.
    g_HasDS = 1;
    plat::modal::Handle([&](plat::ModalContext& ctx) {
        auto& dlg = *dynamic_cast<AH*>(ctx.GetWindow());
        EXPECT_FALSE(dlg.IsItemEnabled(AH::kExtDayCheckId));
        EXPECT_EQ(dlg.IsChecked(AH::kExtDayCheckId), BST_UNCHECKED);
        ctx.Press(IDCANCEL);
    });
    {
        AH offline;
        offline.DoModal();
    }
    // Declared before the connection, so it is destroyed after it.
    hostsim::ExtHost extHost;
    ASSERT_TRUE(extHost.Start());
    auto ext = std::make_unique<QuoteConnection>(1);
    g_pExtHostConn = ext.get();
    ext->SetHost("127.0.0.1", extHost.port());
    // Taken before connecting, so that the wait below looks only at socket events that come later.
    const std::size_t before = frame.socketEvents.size();
    ASSERT_TRUE(ext->Connect());
    ASSERT_EQ(WaitConnectCode(before), kConnectDone);
    ASSERT_TRUE(CompleteHostConnect(1, kConnectDone) && ext->StartThreads());
    g_ExtHostOnline = 1;
    // Three instruments of the extended host in the store.
    std::vector<const hostsim::ExtSynthInstrument*> three;
    // Takes the first three instruments whose code has at most six characters and adds them to the
    // store, so the download has exactly three to fetch.
    for (const auto& e : extHost.Market()->Instruments())
        if (three.size() < 3 && std::strlen(e.code) <= 6) three.push_back(&e);
    ASSERT_EQ(three.size(), 3u);
    for (const auto* e : three) ASSERT_NE(env.AddExt(e->code, e->market, e->kind), nullptr);
    plat::modal::Handle([&](plat::ModalContext& ctx) {
        auto& dlg = *dynamic_cast<AH*>(ctx.GetWindow());
        EXPECT_TRUE(dlg.IsItemEnabled(AH::kExtDayCheckId));
        EXPECT_EQ(dlg.IsChecked(AH::kExtDayCheckId), BST_CHECKED) << "on while its host is online";
        ctx.Press(AH::kDayCheckId);  // the exchanges off
        ctx.SetItemText(AH::kExtStartId, "20261201");
        ctx.Press(AH::kStartId);
        PumpWhileRunning(ctx, dlg);
        ctx.Press(IDCANCEL);
    });
    AH dlg;
    dlg.DoModal();
    EXPECT_TRUE(dlg.Error().empty()) << dlg.Error();
    EXPECT_EQ(dlg.Done(), 3);
    EXPECT_EQ(Asked(), 0u) << "nothing of the main host";
    const auto requests = extHost.Requests();
    std::size_t asked = 0;
    for (const hostsim::ReceivedRequest& q : requests) {
        if (q.code() != 9229) continue;
        ++asked;
        EXPECT_EQ(GetSeqKind(q.header.seqId), kAfterHoursSeqKind);
        // What the host answers for it is what the file holds.
        const auto answer = extHost.Market()->Answer(q.body);
        ASSERT_TRUE(answer.has_value());
        const std::vector<std::uint8_t>& a = *answer;
        ASSERT_GE(a.size(), 14u);
        // The answer has the market in byte 0, the code in the nine bytes after it, the number of
        // bars in bytes 12 and 13, low byte first, and the bars from byte 14 on.
        const std::size_t n = a[12] | (a[13] << 8);
        ASSERT_GT(n, 5u);
        // One byte longer than the field and zeroed, so the code is terminated even if it fills
        // its nine bytes.
        char code[10] = {};
        std::memcpy(code, a.data() + 1, 9);
        const std::string file = qtest::ReadFile(DayFilePath(a[0], code));
        ASSERT_EQ(file.size(), n * 32) << code;
        // The bars are stored as they came, so the comparison takes in whole records, amount and
        // counts included.
        EXPECT_EQ(std::memcmp(file.data(), a.data() + 14, n * 32), 0) << code;
        std::uint32_t first = 0;
        std::memcpy(&first, file.data(), 4);
        EXPECT_GE(first, 20261201u);
    }
    EXPECT_EQ(asked, 3u);
    EXPECT_EQ(g_DayDataDownloaded, 0) << "the exchanges' day files were not fetched";

    // A reply that names another instrument is refused: the second file stays as it was.
    const std::string secondPath = DayFilePath(three[1]->market, three[1]->code);
    // This file holds the bars of the first download, and the refused reply must not touch them.
    const std::string secondBytes = qtest::ReadFile(secondPath);
    // Only the request for the second instrument is changed: it is rewritten to name the first one
    // and answered by the market. The reply is therefore well formed and wrong only in whose bars
    // it carries.
    extHost.SetScript([&](const hostsim::ReceivedRequest& q) -> std::optional<std::vector<hostsim::Write>> {
        if (q.code() != 9229 || std::strncmp(reinterpret_cast<const char*>(q.body.data() + 3), three[1]->code, 8) != 0)
            return std::nullopt;
        std::vector<std::uint8_t> other = q.body;
        // The whole code field is cleared first, so a shorter code does not keep the tail of the
        // longer one.
        std::memset(other.data() + 3, 0, 9);
        std::memcpy(other.data() + 3, three[0]->code, std::strlen(three[0]->code));
        other[2] = three[0]->market;
        const auto answer = extHost.Market()->Answer(other);
        return std::vector<hostsim::Write>{{hostsim::BuildReply(q.header.seqId, q.header.tag, *answer), 0}};
    });
    boxes.clear();
    plat::modal::Handle([&](plat::ModalContext& ctx) {
        auto& again = *dynamic_cast<AH*>(ctx.GetWindow());
        ctx.Press(AH::kDayCheckId);
        ctx.SetItemText(AH::kExtStartId, "20261210");
        ctx.Press(AH::kStartId);
        PumpWhileRunning(ctx, again);
        ctx.Press(IDCANCEL);
    });
    AH again;
    again.DoModal();
    // The first instrument went through and the run stopped at the second.
    EXPECT_EQ(again.Done(), 1);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, std::string("主站返回的日线数据有误(") + three[1]->code + "),下载中止!\n已下载的数据不受影响.");
    EXPECT_EQ(qtest::ReadFile(secondPath), secondBytes);
    extHost.SetScript({});
    // The connection is closed before the global pointer to it is cleared; both go out of use
    // before the local objects end.
    ext->Disconnect();
    g_pExtHostConn = nullptr;
    g_ExtHostOnline = 0;
    g_HasDS = 0;
}

// Typing Q, O, V, A in the open dialog sets the mode that the about box reads later.
TEST_F(AfterHoursTest, TheHiddenKeySequenceTurnsOnTheAboutBoxMode) {
    struct Case {
        std::vector<UINT> keys;
        int mode;
    };
    // A foreign key in between breaks the sequence and a missing last key leaves it unfinished. A
    // doubled Q does no harm, since the second one can begin the sequence.
    const Case cases[] = {{{'Q', 'O', 'X', 'V', 'A'}, 0}, {{'Q', 'O', 'V'}, 0}, {{'Q', 'Q', 'O', 'V', 'A'}, 1}};
    for (const Case& c : cases) {
        // Cleared for each case, so that a mode switched on earlier cannot pass for the result of
        // this one.
        g_HiddenAboutMode = 0;
        plat::modal::Handle([&](plat::ModalContext& ctx) {
            for (UINT k : c.keys) ctx.Key(k);
            ctx.Press(IDCANCEL);
        });
        AH dlg;
        dlg.DoModal();
        EXPECT_EQ(g_HiddenAboutMode, c.mode) << c.keys.size();
    }
}

}  // namespace
