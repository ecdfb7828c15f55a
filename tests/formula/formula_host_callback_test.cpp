// The host and remote callbacks by function over a real store: instrument
// lists, block flags, 自选股, refresh jobs, the calls that pass through the
// information library, and the marquee and investment callbacks.
#include "formula/formula_host_callback.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "blocks/user_blocks.h"
#include "comm/comm_globals.h"
#include "comm/refresh_jobs.h"
#include "core/core_hooks.h"
#include "core/frame_messages.h"
#include "core/globals.h"
#include "core/instrument_store.h"
#include "core/store_fixture.h"
#include "libs/info/info_lib.h"
#include "platform/eventloop.h"
#include "platform/text.h"

namespace {

// Builds one 7-byte list entry: byte 0 is the market and bytes 1 to 6 the code. A shorter code
// leaves zeros behind it, so Entry7(31, "00700") is the byte 31, five digits and one zero. A
// six-digit code fills the field and has no terminator.
std::string Entry7(int market, const char* code) {
    // Sized by count, so the zero bytes belong to the string. Entries can then be joined with +
    // even when the market byte is 0.
    std::string e(7, '\0');
    e[0] = static_cast<char>(market);
    std::memcpy(&e[1], code, std::min<std::size_t>(6, std::strlen(code)));
    return e;
}
// The wider form that function 59 reads: one market byte and nine for the code, so a six-digit
// code is followed by three zeros. Functions 39, 14, 40 and 43 get Entry7 entries instead.
std::string Entry10(int market, const char* code) {
    std::string e(10, '\0');
    e[0] = static_cast<char>(market);
    std::memcpy(&e[1], code, std::min<std::size_t>(9, std::strlen(code)));
    return e;
}

// Runs against a store loaded from two exchange lists. The numbers expected below are store
// positions: 000001 is at 0, 300001 at 2 and 600000 at 10, so a change to the sample lists shifts
// them.
class HostCallbackTest : public ::testing::Test {
protected:
    void SetUp() override {
        plat::EventLoop::Get();
        env.WriteTable(0, storetest::ShenzhenList());
        env.WriteTable(1, storetest::ShanghaiList());
        // The tables must be on disk before Load reads them. A failure here is fatal, so the test
        // body does not run without a store.
        ASSERT_NE(env.Load(), nullptr);
        ResetFormulaHostState();
        // The tests install lambdas that capture their own locals by reference. Fresh hooks keep
        // one test's lambda from being called after those locals are gone.
        GetFormulaHostHooks() = FormulaHostHooks{};
        ResetInfoLib();
        ResetUserBlocks();
        for (int& f : g_BlockChanged) f = 0;
    }
    // Runs even when an ASSERT ends the test early. Deleting a null pointer does nothing, so tests
    // that never create a job table need no special case.
    void TearDown() override {
        delete g_pRefreshJobs;
        g_pRefreshJobs = nullptr;
        g_MainHostOnline = 0;
        g_RefreshCategoryFiles = 0;
        ResetFormulaHostState();
        ResetUserBlocks();
        for (int& f : g_BlockChanged) f = 0;
    }
    // Puts the callback's rarely used arguments last and gives them defaults. The text goes over
    // as pointer and length, so zero bytes inside the packed entries count. The null text case has
    // to call FormulaHostCallback directly.
    long Host(const std::string& text, int function, int option = 0, unsigned long param = 0, const char* code = "",
              int market = 0) {
        return FormulaHostCallback(code, static_cast<short>(market), text.data(), static_cast<long>(text.size()),
                                   static_cast<short>(function), static_cast<short>(option), param);
    }
    storetest::StoreEnv env;
};

// Functions 39, 59 and 14 turn packed entries into store positions, and each keeps its own result
// list. For 39 and 59 the result is 1 when at least one entry was accepted and 0 when none was.
TEST_F(HostCallbackTest, InstrumentListsOfTheQuoteFunctions) {
    // 39: Shenzhen and Shanghai entries the store holds; the trailing 6 bytes are no entry.
    const std::string list = Entry7(0, "000001") + Entry7(1, "600000") + Entry7(31, "00700") + Entry7(1, "123456") +
                             std::string(6, '1');
    EXPECT_EQ(Host(Entry7(31, "00700"), 39), 0) << "only an extended entry";
    // The text is 4 x 7 + 6 = 34 bytes, which holds four whole entries. Market 31 is not accepted
    // here and 123456 is unknown, so two positions remain.
    EXPECT_EQ(Host(list, 39), 1);
    EXPECT_EQ(FormulaHostList39(), (std::vector<std::int16_t>{0, 10}));
    // 59: extended entries only.
    InstrumentRecord* hk = env.AddExt("00700", 31, 3, "腾讯控股");
    // The position of an added instrument is not a constant of the sample lists, so the check
    // below takes it from the record.
    ASSERT_NE(hk, nullptr);
    EXPECT_EQ(Host(Entry10(0, "000001") + Entry10(31, "00700"), 59), 1);
    EXPECT_EQ(FormulaHostList59(), (std::vector<std::int16_t>{static_cast<std::int16_t>(hk->position)}));
    EXPECT_EQ(Host(Entry10(0, "000001"), 59), 0) << "only a Shenzhen entry";
    // 14: a list of 20 bytes holds two entries; without a frame nothing is posted.
    int posted = 0;
    GetFormulaHostHooks().postHostCall = [&](int, const char*, int, const std::uint16_t*, int, LPARAM) {
        ++posted;
        return true;
    };
    g_pMainFrame = nullptr;
    // 7 + 7 + 6 = 20 bytes, and 20 / 7 gives two entries. The positions come back as 10, 2: the
    // order of the text, not sorted. The code and market arguments are remembered as well.
    EXPECT_EQ(Host(Entry7(1, "600000") + Entry7(0, "300001") + "xxxxxx", 14, 0, 0, "600000", 1), 1);
    EXPECT_EQ(FormulaHostList14(), (std::vector<std::int16_t>{10, 2}));
    EXPECT_EQ(posted, 0);
    EXPECT_EQ(FormulaHostCode(), "600000");
    EXPECT_EQ(FormulaHostMarket(), 1);
    // Unusable arguments: 0 and nothing kept; the next call clears function 14's list.
    EXPECT_EQ(FormulaHostCallback("", 0, nullptr, 14, 14, 0, 0), 0);
    EXPECT_TRUE(FormulaHostList14().empty());
    EXPECT_EQ(Host("", 39), 0);
    // Function 39 leaves its former list alone on an empty text, unlike function 14, which drops
    // its list even for a refused call.
    EXPECT_EQ(FormulaHostList39(), (std::vector<std::int16_t>{0, 10})) << "unchanged";
    StockDataManager* store = g_pStockDataManager;
    g_pStockDataManager = nullptr;
    EXPECT_EQ(Host(Entry7(0, "000001"), 59), 0);
    // The checks in between are EXPECTs, which do not leave the function, so the pointer is put
    // back before the fixture goes down.
    g_pStockDataManager = store;
}

TEST_F(HostCallbackTest, BlockFlagsAndTheUserList) {
    // Function 21 reads the flag at option + 1, so option 1 means g_BlockChanged[2]. Reading also
    // clears it, which is why the second call gives 0.
    g_BlockChanged[2] = 1;
    EXPECT_EQ(Host("", 21, 1), 1) << "flag 2 was set";
    EXPECT_EQ(Host("", 21, 1), 0) << "and is cleared";
    EXPECT_EQ(Host("", 21, 3), 0) << "no flag 4";
    EXPECT_EQ(Host("", 21, -1), 0);

    // Function 31 gives 0 for an instrument that the store holds and 自选股 lacks. It gives 1 both
    // for a member and for an unknown instrument, so a 1 alone does not prove membership.
    EXPECT_EQ(Host("", 31, 0, 0, "600000", 1), 0) << "not in 自选股";
    EXPECT_EQ(Host("", 31, 0, 0, "600009", 1), 1) << "an instrument the store does not hold";
    // Function 32 adds the instrument and raises every block flag. Flag 2 was cleared by the calls
    // above, so the ones found here come from this call.
    EXPECT_EQ(Host("", 32, 0, 0, "600000", 1), 1);
    for (int f : g_BlockChanged) EXPECT_EQ(f, 1);
    EXPECT_EQ(Host("", 31, 0, 0, "600000", 1), 1) << "added to 自选股";
    EXPECT_EQ(Host("", 31, 0, 0, "600000", 0), 1) << "no such instrument in Shenzhen";
    // A known instrument that was not added still gives 0, so the add touched 600000 alone of the
    // two.
    EXPECT_EQ(Host("", 31, 0, 0, "000001", 0), 0);
}

// Each part queues one job, reads it from a snapshot of the table and clears the table before the
// next, so jobs[0] is the job just made.
TEST_F(HostCallbackTest, RefreshJobsOfFunctions40To43) {
    g_pRefreshJobs = new RefreshJobTable();
    g_MainHostOnline = 1;
    plat::Window main;
    // A real window, so that the handle stored in a job can be compared with it.
    ASSERT_TRUE(main.CreateEx(0, "qova_hostcb_main", "m", WS_POPUP, plat::Rect{0, 0, 10, 10}, nullptr));
    g_pMainFrame = main.hwnd();
    // 40 with option 2: the list, value 0, mode 1, to the main window (kind 2).
    EXPECT_EQ(Host(Entry7(1, "600000") + Entry7(1, "999998") + Entry7(0, "000001"), 40, 2, 7, "600000", 1), 1);
    std::vector<RefreshJobSlot> jobs = g_pRefreshJobs->Snapshot();
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_EQ(jobs[0].message, 0xFF0u);
    EXPECT_EQ(jobs[0].window, main.hwnd());
    // The option travels as wParam and the parameter as lParam.
    EXPECT_EQ(jobs[0].wParam, WPARAM{2});
    EXPECT_EQ(jobs[0].lParam, LPARAM{7});
    EXPECT_EQ(jobs[0].kind, 0);
    EXPECT_EQ(jobs[0].mode, 1);
    EXPECT_EQ(jobs[0].indexes, (std::vector<std::int16_t>{10, 0})) << "the unknown code skipped";
    EXPECT_STREQ(jobs[0].code, "600000");
    // 41 with option 2 and param 6501: "A1" (the letter of 65, then 1).
    g_pRefreshJobs->Clear();
    EXPECT_EQ(Host("", 41, 2, 6501), 1);
    jobs = g_pRefreshJobs->Snapshot();
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_EQ(jobs[0].message, 0xFF2u);
    EXPECT_EQ(jobs[0].window, main.hwnd());
    EXPECT_EQ(jobs[0].kind, 12);
    EXPECT_EQ(jobs[0].mode, 2);
    // Without a list in the text, the job still carries one index, and it is 0.
    EXPECT_EQ(jobs[0].indexes, (std::vector<std::int16_t>{0}));
    // The casts hand EXPECT_EQ temporaries, so no reference to a field inside the record has to be
    // bound.
    const RefreshJobExtra x = jobs[0].extra;
    EXPECT_EQ(static_cast<int>(x.a), 2);
    EXPECT_EQ(static_cast<std::uint32_t>(x.b), 0u);
    EXPECT_EQ(static_cast<int>(x.c), 80);
    EXPECT_STREQ(jobs[0].extra.text3, "A1");
    // 43: the list, logged with its count.
    g_pRefreshJobs->Clear();
    std::vector<std::string> log;
    GetFormulaHostHooks().log = [&](const std::string& l) { log.push_back(l); };
    EXPECT_EQ(Host(Entry7(0, "000001"), 43, 1, 3, "000001", 0), 1);
    jobs = g_pRefreshJobs->Snapshot();
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_EQ(jobs[0].message, 0xFF3u);
    EXPECT_EQ(jobs[0].kind, 0);
    EXPECT_EQ(jobs[0].mode, 2);
    EXPECT_EQ(jobs[0].indexes, (std::vector<std::int16_t>{0}));
    EXPECT_EQ(log, (std::vector<std::string>{"SWITCH_WTBKDATA,nCnt:1"}));
    // 41 with option 1: the parameter in decimal, -1 in the record, value 10.
    g_pRefreshJobs->Clear();
    EXPECT_EQ(Host("", 41, 1, 6501), 1);
    ASSERT_EQ(g_pRefreshJobs->Count(), 1);
    const RefreshJobSlot j = g_pRefreshJobs->Snapshot()[0];
    EXPECT_STREQ(j.extra.text3, "6501");
    // The cast makes the comparison independent of the field's sign: -1 in 32 bits is 0xFFFFFFFF.
    EXPECT_EQ(static_cast<std::uint32_t>(j.extra.b), 0xFFFFFFFFu);
    EXPECT_EQ(j.kind, 10);
    // 40 with option 1 and param 1: one zero entry, value 5, mode 2, to the first grid view (none).
    g_pRefreshJobs->Clear();
    g_RefreshCategoryFiles = 1;
    EXPECT_EQ(Host("", 40, 1, 1), 1);
    ASSERT_EQ(g_pRefreshJobs->Count(), 1);
    EXPECT_EQ(g_pRefreshJobs->Snapshot()[0].kind, 5);
    // The main window exists at this point, so a null handle shows that this job is not addressed
    // to it.
    EXPECT_EQ(g_pRefreshJobs->Snapshot()[0].window, nullptr);
    // The global must not keep the handle once the local window is destroyed.
    g_pMainFrame = nullptr;
}

// Function 42 returns what its hook returns, or 0 when no hook is set. Functions 53 and 15 return
// 1 here whatever their text leads to.
TEST_F(HostCallbackTest, ModuleAndLinkFunctions) {
    EXPECT_EQ(Host("", 42, 2, 5), 0) << "no module bound";
    std::vector<int> shown;
    GetFormulaHostHooks().showGn = [&](int option, unsigned long param) {
        // Folds both arguments into one number: option 2 with parameter 5 becomes 205.
        shown.push_back(option * 100 + static_cast<int>(param));
        return option == 2 ? 1 : 0;
    };
    EXPECT_EQ(Host("", 42, 2, 5), 1);
    EXPECT_EQ(Host("", 42, 3, 5), 0);
    EXPECT_EQ(shown, (std::vector<int>{205, 305}));
    // 53: key and second part at the first bar.
    std::vector<std::string> help;
    // Joined with a slash, so a bar left inside the second part stays visible, and a missing
    // second part shows as an empty tail.
    GetFormulaHostHooks().featureHelp = [&](const std::string& k, const std::string& s) { help.push_back(k + "/" + s); };
    EXPECT_EQ(Host("FUNC_A|x|y", 53), 1);
    EXPECT_EQ(Host("FUNC_B", 53), 1);
    EXPECT_EQ(help, (std::vector<std::string>{"FUNC_A/x|y", "FUNC_B/"}));
    // 15 without the frame opens nothing.
    std::vector<std::string> links;
    GetFormulaHostHooks().dispatchUrl = [&](const std::string& l, int mode) { links.push_back(l + "#" + std::to_string(mode)); };
    g_MainFrameReady = 0;
    // The 1 means that the call was taken, not that a link was opened.
    EXPECT_EQ(Host("http://treeid/x", 15), 1);
    EXPECT_TRUE(links.empty());
}

// Records what reaches the main window.
class MainCatcher : public plat::Window {
public:
    std::vector<std::pair<UINT, WPARAM>> got;
    bool Open() { return CreateEx(0, "qova_hostcb_catch", "c", WS_POPUP, plat::Rect{0, 0, 10, 10}, nullptr); }
    LRESULT WindowProc(UINT msg, WPARAM wp, LPARAM lp) override {
        // Creation and painting messages also pass through here. Without this filter they would
        // end up in the list compared below.
        if (msg == UM_BLOCKS_CHANGED || msg == WM_COMMAND) got.emplace_back(msg, wp);
        return plat::Window::WindowProc(msg, wp, lp);
    }
};

// Function 20 raises the first block flag and reports it to the window, and function 38 arrives as
// command 5404. Both reach the catcher through the message queue, so the loop is pumped before the
// list is compared.
TEST_F(HostCallbackTest, MessagesToTheMainWindow) {
    MainCatcher main;
    ASSERT_TRUE(main.Open());
    g_pMainFrame = main.hwnd();
    g_MainFrameReady = 1;
    EXPECT_EQ(Host("", 20), 1);
    EXPECT_EQ(g_BlockChanged[0], 1);
    EXPECT_EQ(g_BlockChanged[1], 0) << "only the first flag";
    EXPECT_EQ(Host("", 38), 1);
    // Any other number goes to the frame as a request (nothing registered here).
    EXPECT_EQ(Host("", 12, 0, 5), 1);
    plat::EventLoop::Get().PumpMessages();
    EXPECT_EQ(main.got, (std::vector<std::pair<UINT, WPARAM>>{{UM_BLOCKS_CHANGED, 0}, {WM_COMMAND, 5404}}));
    g_MainFrameReady = 0;
    main.got.clear();
    // The result is 1 again although nothing is delivered, so the caller cannot tell from it
    // whether the frame was ready.
    EXPECT_EQ(Host("", 38), 1);
    plat::EventLoop::Get().PumpMessages();
    EXPECT_TRUE(main.got.empty()) << "not before the frame is up";
    g_pMainFrame = nullptr;
}

TEST_F(HostCallbackTest, RemoteCallsPassThroughTheInformationLibrary) {
    // The block is laid out by offset: window at 0, message at 4, data length at 8, data from 12,
    // and one more number at 1812. That leaves 1812 - 12 = 1800 bytes for data.
    std::uint8_t in[1816] = {};
    const std::uint32_t window = 77, message = 0x500;
    const std::int32_t length = 5;
    std::memcpy(in, &window, 4);
    std::memcpy(in + 4, &message, 4);
    std::memcpy(in + 8, &length, 4);
    std::memcpy(in + 12, "hello", 5);
    const std::int32_t p = 9;
    std::memcpy(in + 1812, &p, 4);
    char out[300];
    // Starts at 99 so that the 0 expected below shows a write.
    int outLen = 99;
    EXPECT_EQ(FormulaRemoteCallback(14, in, sizeof in, out, outLen, 0), 1);
    EXPECT_EQ(FormulaRemoteCallback(12, in, 16, out, outLen, 3), 1);
    EXPECT_EQ(outLen, 0) << "the stand-in gives nothing back";
    EXPECT_EQ(FormulaRemoteCallback(13, const_cast<char*>(" a | b |c "), 10, out, outLen, 0), 1);
    // Functions 10 and 23 are refused with 0. Neither they nor function 13 appear in the library's
    // call list, which holds two calls; message 0x500 is logged there as 1280.
    EXPECT_EQ(FormulaRemoteCallback(10, in, 16, out, outLen, 0), 0);
    EXPECT_EQ(FormulaRemoteCallback(23, in, 16, out, outLen, 0), 0);
    EXPECT_EQ(infolib::Calls(),
              (std::vector<std::string>{"INFO_PY_RemoteCall(77,1280,5,9)", "INFO_CarryoutFunc(2,16,3)"}));
    // 20: the output is cleared and counts the hits; without a spirit none.
    std::memset(out, 0x7F, sizeof out);
    std::uint8_t q[27] = {'6', '0', '0'};
    EXPECT_EQ(FormulaRemoteCallback(20, q, sizeof q, out, outLen, 0), 1);
    EXPECT_EQ(out[0], 0);
    // The 0x7F filling marks untouched bytes: index 277 is the last one cleared and 278 the first
    // one left alone.
    EXPECT_EQ(out[277], 0);
    EXPECT_EQ(out[278], 0x7F) << "278 bytes, no more";
}

// Both callbacks answer 1 even for an unknown instrument. The caller has to tell from the
// contents: a zeroed marquee record, or the code in place of the name.
TEST_F(HostCallbackTest, MarqueeAndInvestmentRecords) {
    InstrumentRecord* r = g_pStockDataManager->GetStockByCode("600000", 1);
    ASSERT_NE(r, nullptr);
    r->floatShares = 50000;  // 万股
    QuoteRecord q{};
    q.prevClose = 8.0f;
    q.last = 8.4f;
    q.volume = 12000;
    g_pStockDataManager->SetCurrentQuote(1, r->position, &q, nullptr);
    std::uint8_t rec[22];
    // A nonzero filling, so that the later check for zeros can tell cleared bytes from untouched
    // ones.
    std::memset(rec, 0x44, sizeof rec);
    EXPECT_EQ(MarqueeQuoteCallback("600000", 1, rec), 1);
    std::uint16_t dec;
    float price, prev, vol, turnover;
    // The record is packed: two bytes of decimals, then floats at 2, 6, 10 and 14. These offsets
    // are not multiples of four, so the values are copied out instead of read through a float
    // pointer.
    std::memcpy(&dec, rec, 2);
    std::memcpy(&price, rec + 2, 4);
    std::memcpy(&prev, rec + 6, 4);
    std::memcpy(&vol, rec + 10, 4);
    std::memcpy(&turnover, rec + 14, 4);
    EXPECT_EQ(dec, 2);
    EXPECT_FLOAT_EQ(price, 8.4f);
    EXPECT_FLOAT_EQ(prev, 8.0f);
    EXPECT_FLOAT_EQ(vol, 12000.0f);
    // 100 x 12000 / (50000 x 100) = 0.24, a percentage: 1,200,000 shares traded of 500,000,000.
    EXPECT_FLOAT_EQ(turnover, 100.0f * 12000.0f / (50000.0f * 100.0f)) << "lot x volume / (LTAG x 100)";
    std::memset(rec, 0x44, sizeof rec);
    EXPECT_EQ(MarqueeQuoteCallback("600009", 1, rec), 1);
    for (std::uint8_t b : rec) EXPECT_EQ(b, 0) << "only cleared";

    char name[17];
    float last = -1, before = -1;
    EXPECT_EQ(InvestStockInfoCallback("600000", 1, name, &last, &before), 1);
    // Names come back in GBK, so the UTF-8 literal has to be converted before the comparison.
    EXPECT_EQ(std::string(name), plat::Utf8ToGbk("浦发银行"));
    EXPECT_FLOAT_EQ(last, 8.4f);
    EXPECT_FLOAT_EQ(before, 8.0f);
    // Null price pointers are accepted when the caller wants the name alone.
    EXPECT_EQ(InvestStockInfoCallback("600009", 1, name, nullptr, nullptr), 1);
    EXPECT_EQ(std::string(name), "600009") << "the code stands for the name";
}

}  // namespace
