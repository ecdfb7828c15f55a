// The frame's host dialogs against the simulated main host over loopback: the
// 刷新行情 dialog asks for its list in batches of 80, takes only its own replies
// (kind 13), writes the quotes into the store and ends itself after the last
// batch; the 更新数据 dialog fetches one file in pieces (kind 16).
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

#include "../comm/comm_fixture.h"
#include "../core/store_fixture.h"
#include "comm/comm_globals.h"
#include "comm/login_session.h"
#include "comm/request_ids.h"
#include "core/globals.h"
#include "core/instrument_store.h"
#include "core/stock_kinds.h"
#include "hostsim/synthetic_market.h"
#include "options/refresh_quotes_dlg.h"
#include "options/update_data_dlg.h"
#include "options/local_instruments_dlg.h"
#include "hostsim/file_answers.h"
#include "platform/paths.h"
#include "support/testutil.h"
#include "platform/ctl_basic.h"
#include "platform/modal.h"
#include "comm/protocol_constants.h"
#include "hostsim/reply_writer.h"

namespace {

// The fixture joins a store loaded from synthetic tables to a simulated host that serves the same
// market. Replies reach frame.onReply, which sorts them by the kind in their request id, counts
// them in kinds, and passes the two dialog kinds on as UM_REPLY_ARRIVED to the window the dialog
// registered. The tests then compare what the host received, what was routed, and what ended up in
// the store or on disk.
class HostDialogTest : public commtest::CommTest {
protected:
    void SetUp() override {
        CommTest::SetUp();
        market = std::make_shared<hostsim::SyntheticMarket>(5, 100);
        // The tables go to disk before env.Load builds the store. The same market object is given
        // to the host below, so codes the store knows are codes the host can answer.
        commtest::WriteMarketTables(env, *market);
        ASSERT_NE(env.Load(), nullptr);
        ResetLoginSession();
        g_SessionXorTable[1] = proto::kSessionXor1;
        // Entry 2 comes from the market the host is given, so both ends use the same byte.
        g_SessionXorTable[2] = market->SessionByte2();
        g_SessionXorTable[3] = proto::kSessionXor3;
        host.SetMarket(market);
        ASSERT_TRUE(ConnectDirect(*conn));
        ASSERT_EQ(rb.Init(), 1);
        // The global points at a fixture member, so TearDown has to clear it before the fixture
        // goes.
        g_pRequestBuffer = &rb;
        g_MainHostOnline = 1;
        g_HostNewProtocol = 1;
        // The frame's router: kind 13 to the window the dialog registered.
        auto hook = [this](plat::Window* w) {
            // The dialogs call the hook with their window to register and with null to sign off.
            // registrations keeps that order, so a clean run reads {true, false}.
            receiver = w;
            registrations.push_back(w != nullptr);
        };
        RefreshQuotesDlg::SetReceiverHook(hook);
        CUpdateDataDlg::SetReceiverHook(hook);
        files.emplace();
        hostsim::SetFileFolder(files->str());
        app.emplace();
        g_AppPath = app->str();
        frame.onReply = [this](const commtest::ArrivedReply& a) {
            const int kind = GetSeqKind(a.header.seqId);
            // Slot 1 counts refresh replies, slot 2 update replies, and slot 0 whatever else
            // arrives.
            ++kinds[kind == kRefreshQuotesSeqKind ? 1 : kind == kUpdateDataSeqKind ? 2 : 0];
            if ((kind == kRefreshQuotesSeqKind || kind == kUpdateDataSeqKind) && receiver)
                receiver->SendMessage(UM_REPLY_ARRIVED, static_cast<WPARAM>(a.connection), 0);
        };
    }
    void TearDown() override {
        // This lambda and the two hooks capture the fixture, so they are dropped before the base
        // class tears the connection down.
        frame.onReply = {};
        RefreshQuotesDlg::SetReceiverHook(nullptr);
        CUpdateDataDlg::SetReceiverHook(nullptr);
        hostsim::SetFileFolder("");
        g_AppPath.clear();
        g_DownRemoteFile.clear();
        g_DownLocalFile.clear();
        g_DownTransferKind = 0;
        // The refusal test expects this to be still 0 at its end, so no earlier test may leave it
        // set.
        g_DataUpdateRan = 0;
        plat::modal::Reset();
        g_pRequestBuffer = nullptr;
        g_HostNewProtocol = 0;
        g_MainHostOnline = 0;
        ResetLoginSession();
        CommTest::TearDown();
    }
    // Turns a position in the market's list for exchange m into the store's index, by way of the
    // code. i must lie within that list, and a negative result means the store does not have the
    // code.
    int NthIndex(int m, int i) {
        return env.store->GetIndexByCode(market->Exchange(m)[static_cast<std::size_t>(i)].code, m);
    }
    // Runs the dialog; the script waits for it to end itself.
    INT_PTR Run(plat::Dialog& dlg, const std::string& png = {}) {
        // The references stay valid because the script runs inside DoModal below, while Run's
        // arguments are alive. It polls up to 1000 times with 10 ms between rounds, so it stops
        // waiting after roughly ten seconds.
        plat::modal::Handle([&, png](plat::ModalContext& ctx) {
            caption = ctx.Caption();
            for (int i = 0; i < 1000 && !ctx.Done(); ++i) {
                // Done before the first Pump of the script, so the picture and the text show the
                // waiting state.
                if (i == 0 && !png.empty()) {
                    // What the user sees while the first batch is out.
                    dlg.RedrawWindow(nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
                    dlg.RefreshScreen();
                    dlg.ScreenImage().SavePng((qtest::ArtifactDir() / png).string());
                    shownText = dlg.GetItemText(0xFFFF);
                }
                ctx.Pump();
                // Sampled after each pump because the control goes with the dialog; the last
                // reading is kept for the test. It stays -1 if no progress bar is found.
                if (auto* p = dynamic_cast<plat::Progress*>(ctx.Item(kRefreshQuotesProgressId))) lastPos = p->GetPos();
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
        });
        return dlg.DoModal();
    }

    storetest::StoreEnv env;
    std::shared_ptr<hostsim::SyntheticMarket> market;
    RequestBuffer rb;
    plat::Window* receiver = nullptr;
    std::vector<bool> registrations;
    int kinds[3] = {};
    std::optional<qtest::TempDir> files, app;
    std::string caption;
    int lastPos = -1;
    std::string shownText;
};

TEST_F(HostDialogTest, FetchesItsListInBatchesAndEndsItself) {
    // 100 instruments of both exchanges: 80, then 20.
    std::vector<std::int16_t> list;
    // Exchanges alternate: i = 0 is exchange 0 position 0, and i = 99 is exchange 1 position 49,
    // so both batches mix the two.
    for (int i = 0; i < 100; ++i) list.push_back(static_cast<std::int16_t>(NthIndex(i % 2, i / 2)));
    const std::size_t before = host.CountCode(1397);
    RefreshQuotesDlg dlg(kRefreshModeList, list);
    EXPECT_EQ(Run(dlg, "refresh_quotes_dlg.png"), IDOK);
    EXPECT_EQ(caption, "刷新行情");
    EXPECT_EQ(shownText, "正在刷新行情,请稍候...");
    EXPECT_EQ(lastPos, 100) << "the bar full after the last batch";
    EXPECT_EQ(host.CountCode(1397) - before, 2u);
    EXPECT_EQ(dlg.Sent(), 2);
    EXPECT_EQ(dlg.Received(), 2);
    EXPECT_EQ(kinds[1], 2) << "its replies carry request-id kind 13";
    EXPECT_EQ(registrations, (std::vector<bool>{true, false})) << "the reply window only while it exists";
    EXPECT_EQ(receiver, nullptr);
    // Entry 0 travels in the first batch (0 to 79) and entry 99 in the second (80 to 99), so a
    // quote in each shows that both replies were stored.
    for (int i : {0, 99}) {
        QuoteRecord q{};
        env.store->GetCurrentQuote(env.store->GetStockByIndex(list[static_cast<std::size_t>(i)]), &q);
        EXPECT_GT(q.last, 0.0f) << i;
    }
}

TEST_F(HostDialogTest, StatisticsStepsAskForTheOrderStatisticsOfStocks) {
    // Three stocks and the indexes: the indexes ask for no statistics.
    std::vector<std::int16_t> list, indexes;
    for (int m = 0; m < 2; ++m)
        for (int i = 0; i < 100; ++i) {
            const int idx = NthIndex(m, i);
            // Leaves the inner loop only; the next exchange is still searched.
            if (idx < 0) break;
            if (IsIndexStock(env.store->GetStockByIndex(idx))) indexes.push_back(static_cast<std::int16_t>(idx));
            else if (list.size() < 3) list.push_back(static_cast<std::int16_t>(idx));
        }
    ASSERT_EQ(list.size(), 3u);
    ASSERT_FALSE(indexes.empty());
    // The indexes are put into the request on purpose, so that the dialog itself has to leave them
    // out.
    list.insert(list.end(), indexes.begin(), indexes.end());
    const std::size_t s1390 = host.CountCode(1390), s1395 = host.CountCode(1395), q = host.CountCode(1397);
    RefreshQuotesDlg summaries(2, list);
    EXPECT_EQ(Run(summaries), IDOK);
    RefreshQuotesDlg stats(4, list);
    EXPECT_EQ(Run(stats), IDOK);
    EXPECT_EQ(host.CountCode(1390) - s1390, 1u);
    EXPECT_EQ(host.CountCode(1395) - s1395, 1u);
    EXPECT_EQ(host.CountCode(1397), q) << "no quotes in the statistics steps";
    // Each asked for the three stocks only.
    for (const hostsim::ReceivedRequest& r : host.Requests())
        if (r.code() == 1390 || r.code() == 1395) {
            ASSERT_GE(r.body.size(), 4u);
            // The count is a little-endian 16-bit value at bytes 2 and 3, here 3 and 0. The size
            // check above keeps these reads inside the body.
            EXPECT_EQ(r.body[2] | (r.body[3] << 8), 3) << r.code();
        }
}

TEST_F(HostDialogTest, OfflineItEndsAtOnceAskingNothing) {
    // The connection made in SetUp is still up, so it is this flag alone that keeps the dialog
    // from asking.
    g_MainHostOnline = 0;
    const std::size_t before = host.CountCode(1397);
    RefreshQuotesDlg dlg(kRefreshModeMarket, {static_cast<std::int16_t>(NthIndex(0, 0))});
    EXPECT_EQ(Run(dlg), IDOK);
    EXPECT_EQ(dlg.Sent(), 0);
    EXPECT_EQ(host.CountCode(1397), before);
}

TEST_F(HostDialogTest, UpdateFetchesTheNamedFileInPieces) {
    std::string bytes(65000, '\0');
    // The length is no multiple of the piece size: 30000, 30000 and a last 5000. As 30000 leaves
    // 22 when divided by 26, a piece written at the wrong place would break the run of letters.
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>('A' + i % 26);
    files->write("vipdoc/sz/lday/sz000001.day", bytes);
    const std::string local = plat::JoinPath(g_AppPath, "vipdoc/sz/lday/sz000001.day");
    g_DownRemoteFile = "vipdoc/sz/lday/sz000001.day";
    g_DownLocalFile = local;
    g_DownTransferKind = 3;
    CUpdateDataDlg dlg;
    EXPECT_EQ(Run(dlg), IDOK) << dlg.Error();
    EXPECT_EQ(caption, "更新数据");
    EXPECT_EQ(qtest::ReadFile(local), bytes);
    std::vector<std::uint32_t> offsets;
    // The offset is little-endian from byte 2 on; 30000 is 0x7530 and arrives as 30 75 00 00.
    for (const hostsim::ReceivedRequest& r : host.Requests())
        if (r.code() == 1721) offsets.push_back(r.body[2] | (r.body[3] << 8) | (r.body[4] << 16) | (r.body[5] << 24));
    EXPECT_EQ(offsets, (std::vector<std::uint32_t>{0, 30000, 60000}));
    EXPECT_EQ(kinds[2], 4) << "the length and three pieces, all of kind 16";
    EXPECT_EQ(g_DataUpdateRan, 1);
    EXPECT_EQ(registrations, (std::vector<bool>{true, false}));
}

TEST_F(HostDialogTest, UpdateRefusesAPathOutsideItsFoldersAndAMissingFile) {
    files->write("a.day", "x");
    struct Case {
        const char* what;
        std::string remote, local;
    };
    // In the first two cases the host does have a.day, so the refusal can come only from the local
    // path; the second one resolves to the parent of g_AppPath. The third has an allowed local
    // path and fails on the host's side.
    const Case cases[] = {{"outside both folders", "a.day", "/tmp/elsewhere/a.day"},
                          {"climbing out", "a.day", plat::JoinPath(g_AppPath, "vipdoc/../../a.day")},
                          {"the host has no such file", "nothing.day", plat::JoinPath(g_AppPath, "b.day")}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        g_DownRemoteFile = c.remote;
        g_DownLocalFile = c.local;
        g_DownTransferKind = 3;
        CUpdateDataDlg dlg;
        EXPECT_EQ(Run(dlg), IDCANCEL);
        EXPECT_FALSE(dlg.Error().empty());
        EXPECT_FALSE(std::filesystem::exists(c.local));
    }
    EXPECT_EQ(g_DataUpdateRan, 0);
}

}  // namespace
