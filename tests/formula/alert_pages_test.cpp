// The pages of the two alert sheets, each shown in a sheet the script answers:
// what they show of the engine's settings and tables, what OK stores, what
// Cancel keeps, and the refusals.
#include "formula/alert_stock_page.h"
#include "formula/radar_pages.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "blocks/select_stock_dlg.h"
#include "comm/main_frame_replies.h"
#include "core/globals.h"
#include "core/message_box.h"
#include "core/user_options.h"
#include "formula/desc_form_dlg.h"
#include "formula/formula_engine.h"
#include "formula/price_volume_alert_dlg.h"
#include "libs/calc/calc_interface.h"
#include "platform/ctl_listview.h"
#include "platform/eventloop.h"
#include "platform/modal.h"
#include "platform/paths.h"
#include "platform/profile.h"
#include "platform/text.h"
#include "support/testutil.h"
#include "../core/store_fixture.h"

namespace {

// One message box as the sink received it, kept so that a test can check its wording and icon
// after the sheet has closed.
struct Box {
    std::string text;
    UINT flags;
};

// Builds a record with all other bytes zero, which the whole-record memcmp of the own-list test
// relies on. Copying at most size - 1 characters keeps the code terminated.
AlertStockRecord Entry(const char* code, int market) {
    AlertStockRecord r{};
    std::strncpy(r.code, code, sizeof r.code - 1);
    r.market = static_cast<std::int8_t>(market);
    return r;
}

// Puts the globals the alert pages work on into a known state, then shows a page in a modal sheet
// that a queued script operates. The tests check the controls from inside the script and the
// globals after the sheet has ended. Message boxes never wait for a user: a sink stores them and
// returns boxAnswer.
class AlertPagesTest : public ::testing::Test {
protected:
    void SetUp() override {
        plat::EventLoop::Get();
        // The lists must be on disk and g_HomePath must point to them before Load reads the store.
        // The former path is saved first so that TearDown can put it back.
        storeEnv.WriteTable(0, storetest::ShenzhenList());
        storeEnv.WriteTable(1, storetest::ShanghaiList());
        savedHome = g_HomePath;
        g_HomePath = storeEnv.home();
        ASSERT_NE(storeEnv.Load(1), nullptr);
        // The table has its full number of slots from the start and the count is kept apart. Tests
        // therefore write slots by index and then set g_AlertStockCount themselves.
        g_AlertStocks.assign(kMaxAlertStocks, AlertStockRecord{});
        g_AlertStockCount = 0;
        g_RadarSettings = kDefaultRadarSettings;
        for (FormulaAlertRecord& f : g_FormulaAlerts) {
            f = FormulaAlertRecord{};
            // An index of -1 marks a formula slot as free; a zeroed record would stand for formula
            // 0.
            f.formulaIndex = -1;
            f.period = 5;
        }
        g_AlertOptions = AlertOptionBlock{};
        g_AlertOptions.popupList = 1;
        g_AlertOptions.soundMode = 1;
        g_SelfAlertStocks.clear();
        plat::ClearProfileCache();
        // The sink holds this fixture by pointer, so TearDown has to remove it before the fixture
        // is gone.
        SetMessageBoxSink([this](HWND, const std::string& text, UINT flags, const std::string&) {
            boxes.push_back({text, flags});
            return boxAnswer;
        });
    }
    void TearDown() override {
        SetMessageBoxSink(nullptr);
        g_AlertStockCount = 0;
        g_SelfAlertStocks.clear();
        g_HomePath = savedHome;
        plat::ClearProfileCache();
    }
    // Shows the page in a sheet, lets `work` use it, then ends the sheet with `end`.
    INT_PTR Run(plat::PropertyPage& page, const std::function<void(plat::Dialog&)>& work, INT_PTR end = IDOK,
                const char* png = nullptr) {
        plat::PropertySheet sheet("条件预警设置");
        sheet.AddPage(&page);
        // The script is queued before DoModal because that call returns only when the sheet has
        // ended. A test that opens a further dialog from inside work must likewise queue its
        // script before the click that opens it.
        plat::modal::Handle([&](plat::ModalContext& ctx) {
            sheetCtx = &ctx;
            work(page);
            if (png) {
                // Handles the pending messages first, so that the controls are painted before the
                // picture is taken.
                plat::EventLoop::Get().PumpMessages();  // the paints
                ctx.GetWindow()->RefreshScreen();
                EXPECT_TRUE(ctx.GetWindow()->ScreenImage().SavePng((qtest::ArtifactDir() / png).string()));
            }
            // Any end other than IDOK presses Cancel.
            ctx.Press(end == IDOK ? IDOK : IDCANCEL);
        });
        return sheet.DoModal();
    }
    static plat::ListView& List(plat::Dialog& d, UINT id) {
        auto* l = d.ItemAs<plat::ListView>(id);
        EXPECT_NE(l, nullptr);
        return *l;
    }
    // Reads one column from top to bottom, so comparing it also checks the order and number of
    // rows.
    static std::vector<std::string> Column(plat::Dialog& d, UINT id, int col) {
        std::vector<std::string> out;
        plat::ListView& l = List(d, id);
        for (int i = 0; i < l.GetItemCount(); ++i) out.push_back(l.GetItemText(i, col));
        return out;
    }
    // Reads only the slots the count covers; whatever lies behind them is left out.
    std::vector<std::string> Codes() const {
        std::vector<std::string> out;
        for (int i = 0; i < g_AlertStockCount; ++i) out.push_back(g_AlertStocks[static_cast<std::size_t>(i)].code);
        return out;
    }

    // Declared first, so it is built before the other members and destroyed after them.
    plat::modal::Scope scope;
    plat::ModalContext* sheetCtx = nullptr;  // while a sheet runs
    storetest::StoreEnv storeEnv;
    std::string savedHome;
    std::vector<Box> boxes;
    int boxAnswer = IDOK;
};

// ---- 雷达选项 ---------------------------------------------------------------------

TEST_F(AlertPagesTest, RadarOptionsShowPerCentsAndTenThousandsAndStoreThemBackOnOk) {
    // The page gets a pointer to this number and raises it when the chosen window needs a longer
    // history. It starts at 5 and must be 8 once the window is 8.
    int history = 5;
    COtherWarnPage page(&g_RadarSettings, &history);
    Run(page, [](plat::Dialog& d) {
        // 0.05 -> 5 %, 0.012 -> 1.2 %, 1500000 yuan -> 150 万元, 0.001 -> 0.1 %.
        EXPECT_EQ(d.GetItemText(COtherWarnPage::kRiseId), "5");
        EXPECT_EQ(d.GetItemText(COtherWarnPage::kSingleId), "1.2");
        EXPECT_EQ(d.GetItemText(COtherWarnPage::kAmountId), "150");
        EXPECT_EQ(d.GetItemText(COtherWarnPage::kBigVolId), "0.1");
        EXPECT_EQ(d.GetItemText(COtherWarnPage::kWindowId), "5");
        EXPECT_EQ(d.IsChecked(COtherWarnPage::kNewHighId), BST_UNCHECKED);
        EXPECT_EQ(d.IsChecked(alert_sound::kSpeakerId), BST_CHECKED);
        EXPECT_FALSE(d.IsItemEnabled(alert_sound::kWaveEditId)) << "the wave file only for sound 2";
        // The edits hold display units that OK converts back: 7 per cent becomes the ratio 0.07,
        // and 300 in units of 10000 yuan becomes 3000000.
        d.SetItemText(COtherWarnPage::kRiseId, "7");
        d.SetItemText(COtherWarnPage::kAmountId, "300");
        d.ClickItem(COtherWarnPage::kNewHighId);
        d.ClickItem(COtherWarnPage::kSeriesOnId);
        d.SetItemText(COtherWarnPage::kWindowId, "8");
        // Choosing the wave sound is what enables the file edit, so this click comes before the
        // file name is set. It is stored as sound mode 2.
        d.ClickItem(alert_sound::kWaveId);
        EXPECT_TRUE(d.IsItemEnabled(alert_sound::kWaveEditId));
        d.SetItemText(alert_sound::kWaveEditId, "警报.wav");
    }, IDOK, "alert_radar_options.png");
    EXPECT_FLOAT_EQ(g_RadarSettings.riseRatio, 0.07f);
    EXPECT_FLOAT_EQ(g_RadarSettings.hugeTrade, 3000000.0f);
    EXPECT_EQ(g_RadarSettings.newHigh, 1);
    EXPECT_EQ(g_RadarSettings.minuteVolOn, 1);
    EXPECT_EQ(g_RadarSettings.minuteVolMinutes, 8);
    EXPECT_EQ(g_RadarSettings.soundMode, 2);
    // The edit works in UTF-8 but the record holds GBK, where the same name takes 8 bytes instead
    // of 10.
    EXPECT_EQ(std::string(g_RadarSettings.soundFile), plat::Utf8ToGbk("警报.wav")) << "GBK in the record";
    EXPECT_EQ(history, 8);
    // A smaller window later keeps the longer history.
    COtherWarnPage again(&g_RadarSettings, &history);
    Run(again, [](plat::Dialog& d) { d.SetItemText(COtherWarnPage::kWindowId, "3"); });
    EXPECT_EQ(g_RadarSettings.minuteVolMinutes, 3);
    EXPECT_EQ(history, 8);
}

TEST_F(AlertPagesTest, RadarEditsFollowTheirSwitchesAndTooSmallValuesRiseToTheMinimum) {
    int history = 5;
    COtherWarnPage page(&g_RadarSettings, &history);
    Run(page, [](plat::Dialog& d) {
        using P = COtherWarnPage;
        d.ClickItem(P::kRiseOnId);  // off
        EXPECT_FALSE(d.IsItemEnabled(P::kRiseId));
        EXPECT_TRUE(d.IsItemEnabled(P::kFallId));
        EXPECT_FALSE(d.IsItemEnabled(P::kWindowId)) << "the consecutive-volume rule is off by default";
        EXPECT_TRUE(d.IsItemEnabled(P::kBigVolId)) << "always";
        // Switches the rule on again, because the cases below give its edit the focus and expect
        // the value to be stored.
        d.ClickItem(P::kRiseOnId);
        struct Case {
            UINT id;
            const char* typed;
            const char* shown;
        };
        // The minimums are in the units shown: 0.01 per cent for rise and fall, 0.1 per cent for
        // the single trade, 10 units of 10000 yuan for the amount and 0.001 per cent for the big
        // volume. The last case sets the rise edit a second time with a value above its minimum,
        // which must stay as typed.
        const Case cases[] = {{P::kRiseId, "0", "0.01"},   {P::kFallId, "0.001", "0.01"}, {P::kSingleId, "0.05", "0.1"},
                              {P::kAmountId, "9", "10"},   {P::kBigVolId, "0", "0.001"},  {P::kRiseId, "0.02", "0.02"}};
        for (const Case& c : cases) {
            SCOPED_TRACE(c.typed);
            d.SetItemText(c.id, c.typed);
            // The minimum is applied when an edit loses the focus, so each edit has to get the
            // focus before it can be taken away.
            d.GetDlgItem(c.id)->SetFocus();
            d.GetDlgItem(P::kNewHighId)->SetFocus();  // the edit loses the focus
            EXPECT_EQ(d.GetItemText(c.id), c.shown);
        }
    });
    // The stored values follow the corrected texts: 0.02 per cent is 0.0002, 0.1 per cent is
    // 0.001, and 10 units are 100000 yuan.
    EXPECT_FLOAT_EQ(g_RadarSettings.riseRatio, 0.0002f);
    EXPECT_FLOAT_EQ(g_RadarSettings.abnormalRatio, 0.001f);
    EXPECT_FLOAT_EQ(g_RadarSettings.hugeTrade, 100000.0f);
}

TEST_F(AlertPagesTest, SystemDefaultsChangeOnlyThePageUntilOk) {
    // Starts from values that differ from the defaults, so a control that the defaults button
    // leaves out shows up. The sound mode and file are the exception: the button must not touch
    // them.
    RadarSettings s = kDefaultRadarSettings;
    s.riseRatio = 0.09f;
    s.newHigh = 1;
    s.bigBuyOrder = 0;
    s.popupList = 0;
    s.minuteVolMinutes = 12;
    s.soundMode = 2;
    std::strcpy(s.soundFile, "a.wav");
    const RadarSettings before = s;
    int history = 5;
    COtherWarnPage page(&s, &history);
    Run(page, [](plat::Dialog& d) {
        d.ClickItem(COtherWarnPage::kDefaultsId);
        EXPECT_EQ(d.GetItemText(COtherWarnPage::kRiseId), "5");
        EXPECT_EQ(d.GetItemText(COtherWarnPage::kWindowId), "5");
        EXPECT_EQ(d.IsChecked(COtherWarnPage::kNewHighId), BST_UNCHECKED);
        EXPECT_EQ(d.IsChecked(COtherWarnPage::kBigBidId), BST_CHECKED);
        EXPECT_EQ(d.IsChecked(alert_sound::kWaveId), BST_CHECKED) << "the sound stays";
        EXPECT_EQ(d.GetItemText(alert_sound::kWaveEditId), "a.wav");
    }, IDCANCEL);
    // Compares every byte of the record, so a field the test does not name is covered too.
    EXPECT_EQ(std::memcmp(&s, &before, sizeof s), 0) << "Cancel stores nothing";
    // The same click ended with OK this time: the alert rules go back to the defaults, while the
    // sound mode and file keep their own values.
    COtherWarnPage ok(&s, &history);
    Run(ok, [](plat::Dialog& d) { d.ClickItem(COtherWarnPage::kDefaultsId); });
    EXPECT_FLOAT_EQ(s.riseRatio, 0.05f);
    EXPECT_EQ(s.newHigh, 0);
    EXPECT_EQ(s.bigBuyOrder, 1);
    EXPECT_EQ(s.popupList, 1);
    EXPECT_EQ(s.minuteVolMinutes, 5);
    EXPECT_EQ(s.soundMode, 2);
    EXPECT_STREQ(s.soundFile, "a.wav");
    EXPECT_EQ(history, 5);
}

TEST_F(AlertPagesTest, TestingTheSoundWithoutAFileAsksForOne) {
    int history = 5;
    COtherWarnPage page(&g_RadarSettings, &history);
    Run(page, [](plat::Dialog& d) {
        d.ClickItem(alert_sound::kWaveId);
        d.ClickItem(alert_sound::kTestId);
    });
    // The box must come from the test button, since OK then closes the sheet without a second one.
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "请选择声音文件!");
    EXPECT_EQ(boxes[0].flags & MB_ICONSTOP, static_cast<UINT>(MB_ICONSTOP));
}

// ---- 其它设置 of the radar ------------------------------------------------------------

TEST_F(AlertPagesTest, TheOwnListIsEditedOnlyWithItsRangeAndOnlyOkWritesIt) {
    // Range 1 is the watch-list button and range 2 the own list. The own list is filled from the
    // start although its controls are disabled, so the page shows it before it can be edited.
    std::uint8_t range = 1;
    g_SelfAlertStocks = {Entry("600000", 1), Entry("000001", 0)};
    CWarnInfoPage page(&range, &g_SelfAlertStocks);
    Run(page, [](plat::Dialog& d) {
        using P = CWarnInfoPage;
        EXPECT_EQ(d.GetCheckedRadio(P::kAllId, P::kOwnId), P::kZxgId);
        EXPECT_FALSE(d.IsItemEnabled(P::kListId));
        EXPECT_FALSE(d.IsItemEnabled(P::kAddId));
        EXPECT_EQ(Column(d, P::kListId, 0), (std::vector<std::string>{"浦发银行", "平安银行"}));
        // rfind with start position 0 can match only at the beginning, so this checks how the text
        // opens and leaves the rest of the list free.
        EXPECT_EQ(d.GetItemText(P::kPriorityId).rfind("市场雷达优先级:\r\n\r\n 1.连续大量\r\n 2.停板预警", 0), 0u);
        d.ClickItem(P::kOwnId);
        EXPECT_TRUE(d.IsItemEnabled(P::kListId));
        EXPECT_TRUE(d.IsItemEnabled(P::kClearId));
        // 添加 runs 选择品种: 300001 (特锐德) joins, 600000 is there already.
        for (const char* code : {"300001", "600000"}) {
            // Clicking the add button runs the chooser at once and returns after it has closed, so
            // the script for it must be queued first. A new one is queued for each code because a
            // script serves one dialog.
            plat::modal::Handle([code](plat::ModalContext& ctx) {
                ctx.SetItemText(CSelectStockDlg::kCodeId, code);
                ctx.Press(IDOK);
            });
            d.ClickItem(P::kAddId);
        }
        EXPECT_EQ(Column(d, P::kListId, 0), (std::vector<std::string>{"浦发银行", "平安银行", "特锐德"}));
        List(d, P::kListId).SelectItem(0);
        d.ClickItem(P::kRemoveId);
        EXPECT_EQ(Column(d, P::kListId, 0), (std::vector<std::string>{"平安银行", "特锐德"}));
    }, IDCANCEL, "alert_radar_range.png");
    // The page works on its own copy of the range and the list. One addition, one removal and a
    // changed range are all given up by Cancel.
    EXPECT_EQ(range, 1) << "Cancel keeps the range";
    ASSERT_EQ(g_SelfAlertStocks.size(), 2u) << "and the list";
    EXPECT_STREQ(g_SelfAlertStocks[0].code, "600000");

    CWarnInfoPage ok(&range, &g_SelfAlertStocks);
    Run(ok, [](plat::Dialog& d) {
        d.ClickItem(CWarnInfoPage::kOwnId);
        List(d, CWarnInfoPage::kListId).SelectItem(0);
        d.ClickItem(CWarnInfoPage::kRemoveId);
    });
    EXPECT_EQ(range, 2);
    ASSERT_EQ(g_SelfAlertStocks.size(), 1u);
    // The record is code, market and 16 zero bytes.
    AlertStockRecord want = Entry("000001", 0);
    // Comparing the whole record shows that the page adds nothing to the bytes behind code and
    // market.
    EXPECT_EQ(std::memcmp(&g_SelfAlertStocks[0], &want, sizeof want), 0);
}

TEST_F(AlertPagesTest, AnEntryTheStoreNoLongerKnowsIsDroppedByOk) {
    // The script changes nothing, so the entry that disappears is dropped by OK alone. While the
    // page is shown the code stands in the name column, as the store has no name for it.
    std::uint8_t range = 2;
    g_SelfAlertStocks = {Entry("688999", 1), Entry("600000", 1)};
    CWarnInfoPage page(&range, &g_SelfAlertStocks);
    Run(page, [](plat::Dialog& d) {
        EXPECT_EQ(Column(d, CWarnInfoPage::kListId, 0), (std::vector<std::string>{"688999", "浦发银行"}))
            << "an unknown code shows as stored";
    });
    ASSERT_EQ(g_SelfAlertStocks.size(), 1u);
    EXPECT_STREQ(g_SelfAlertStocks[0].code, "600000");
}

TEST_F(AlertPagesTest, AFullOwnListRefusesMore) {
    std::uint8_t range = 2;
    // The entries are all the same instrument, since only their number matters for the limit.
    g_SelfAlertStocks.assign(CWarnInfoPage::kOwnListMax, Entry("600000", 1));
    CWarnInfoPage page(&range, &g_SelfAlertStocks);
    Run(page, [](plat::Dialog& d) {
        d.ClickItem(CWarnInfoPage::kAddId);
        // Clearing empties the list on the page only; after Cancel the stored list still has its
        // full size.
        d.ClickItem(CWarnInfoPage::kClearId);
        EXPECT_EQ(List(d, CWarnInfoPage::kListId).GetItemCount(), 0);
    }, IDCANCEL);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "添加的品钟数超过限制.");
    // One modal record means that the add button refused before it opened the chooser.
    EXPECT_EQ(plat::modal::Records().size(), 1u) << "no chooser ran, only the sheet";
    EXPECT_EQ(g_SelfAlertStocks.size(), static_cast<std::size_t>(CWarnInfoPage::kOwnListMax));
}

// ---- 其它设置 of the condition alerts ----------------------------------------------

TEST_F(AlertPagesTest, ConditionSoundPageWritesTheSettingsOrTheServerFile) {
    std::strcpy(g_AlertOptions.soundFile, "old.wav");
    g_AlertOptions.flag88 = 2;
    // The second argument selects the target: 0 edits the settings record handed in, 1 edits the
    // server's file. The file page gets the same record and must leave it alone.
    COtherWarn2Page page(&g_AlertOptions, 0);
    Run(page, [](plat::Dialog& d) {
        EXPECT_EQ(d.IsChecked(COtherWarn2Page::kPopupId), BST_CHECKED);
        EXPECT_EQ(d.IsChecked(alert_sound::kSpeakerId), BST_CHECKED);
        EXPECT_EQ(d.GetItemText(alert_sound::kWaveEditId), "old.wav");
        d.ClickItem(COtherWarn2Page::kPopupId);
        d.ClickItem(alert_sound::kNoneId);
    }, IDOK, "alert_condition_sound.png");
    EXPECT_EQ(g_AlertOptions.popupList, 0);
    EXPECT_EQ(g_AlertOptions.soundMode, 0);
    EXPECT_STREQ(g_AlertOptions.soundFile, "old.wav");
    EXPECT_EQ(g_AlertOptions.flag88, 2) << "the range byte is the other page's";

    // The server file: WARNOPT with Popup 1, BeepFlag 0, WavFile empty when missing.
    COtherWarn2Page srv(&g_AlertOptions, 1);
    Run(srv, [](plat::Dialog& d) {
        // The record now has the popup switched off, so a checked box proves that this page shows
        // the defaults of the file and not the record.
        EXPECT_EQ(d.IsChecked(COtherWarn2Page::kPopupId), BST_CHECKED);
        EXPECT_EQ(d.IsChecked(alert_sound::kNoneId), BST_CHECKED);
        d.ClickItem(alert_sound::kWaveId);
        d.SetItemText(alert_sound::kWaveEditId, "响.wav");
    });
    // The file is checked byte for byte, with CRLF line ends, the order of the keys and the wave
    // name in GBK.
    EXPECT_EQ(qtest::ReadFile(storeEnv.dir / "srvwarn.dat"),
              plat::Utf8ToGbk("[WARNOPT]\r\nPopup=1\r\nBeepFlag=2\r\nWavFile=响.wav\r\n"));
    EXPECT_EQ(g_AlertOptions.soundMode, 0) << "the engine's settings stay";
}

// ---- 预警品种 --------------------------------------------------------------------

TEST_F(AlertPagesTest, TheInstrumentListShowsPricesThresholdsAndUnknownCodes) {
    // Turnover and premium are stored in hundredths: 125 shows as 1.25. A turnover of 30000 and a
    // premium of 10000 are the first values shown as a dash, while 29999 still shows as 299.99.
    AlertStockRecord a = Entry("600000", 1);
    a.upperPrice = 9.5f;
    a.editFlag1 = 1;
    a.maAlert = 1;
    a.turnover = 30000;  // 300 %: shown as "-"
    a.premium = 125;
    // The store does not know this code, so its row shows the code and leaves the other seven
    // columns empty.
    AlertStockRecord b = Entry("688999", 1);
    AlertStockRecord c = Entry("000001", 0);
    c.lowerPrice = 9.0f;
    c.turnover = 29999;
    c.premium = 10000;
    g_AlertStocks[0] = a;
    g_AlertStocks[1] = b;
    g_AlertStocks[2] = c;
    g_AlertStockCount = 3;
    // The page keeps a pointer to the lock, so the lock is declared first and outlives it.
    std::mutex lock;
    CAbsWarnPage page(0, &lock);
    Run(page, [](plat::Dialog& d) {
        using P = CAbsWarnPage;
        plat::ListView& l = List(d, P::kListId);
        ASSERT_EQ(l.GetItemCount(), 3);
        EXPECT_EQ(l.GetColumnCount(), 8);
        EXPECT_EQ(d.GetItemText(P::kHintId), "可修改上破下破价等");
        const std::vector<std::vector<std::string>> rows = {
            {"600000", "浦发银行", "  8.000", "  9.500", "-", "开", "-", "   1.25"},
            {"688999", "", "", "", "", "", "", ""},
            {"000001", "平安银行", " 10.000", "-", "  9.000", "", " 299.99", "-"}};
        for (int r = 0; r < 3; ++r)
            for (int col = 0; col < 8; ++col) EXPECT_EQ(l.GetItemText(r, col), rows[r][col]) << r << "," << col;
        EXPECT_EQ(l.GetItemImage(0), 2) << "a break price with a trade hint";
        EXPECT_EQ(l.GetItemImage(2), 0);
        EXPECT_EQ(l.GetNextItem(-1, LVNI_SELECTED), 0) << "the first is selected";
    }, IDOK, "alert_stock_page.png");
}

TEST_F(AlertPagesTest, AddingStopsAtTheTableSizeAndSkipsWhatItHolds) {
    // Leaves exactly five free slots. The filler entries only take up room; slot 0 holds an
    // instrument that the chooser will offer again.
    for (int i = 0; i < kMaxAlertStocks - 5; ++i) g_AlertStocks[static_cast<std::size_t>(i)] = Entry("999998", 0);
    g_AlertStocks[0] = Entry("600000", 1);
    g_AlertStockCount = kMaxAlertStocks - 5;
    g_TjWarnSwitch = 1;
    std::mutex lock;
    CAbsWarnPage page(0, &lock);
    int switchInside = -1;
    Run(page, [&](plat::Dialog&) {
        // 浦发银行 is held; 平安银行 twice counts once; then 新和成, 特锐德, 50ETF, 云赛B股 fill the table.
        page.chooseStocks = [&] {
            switchInside = g_TjWarnSwitch.load();
            return std::vector<int>{10, 0, 0, 1, 2, 14, 12, 13, 11};
        };
        // Posts the button's command and lets the event loop deliver it, instead of clicking the
        // button directly.
        page.PostMessage(WM_COMMAND, MAKEWPARAM(CAbsWarnPage::kAddId, BN_CLICKED), 0);
        plat::EventLoop::Get().PumpMessages();
    });
    // The switch was on before the add and must be on afterwards too.
    EXPECT_EQ(g_TjWarnSwitch.load(), 1);
    ASSERT_EQ(g_AlertStockCount, kMaxAlertStocks);
    const std::vector<std::string> all = Codes();
    const std::vector<std::string> tail(all.end() - 5, all.end());
    EXPECT_EQ(tail, (std::vector<std::string>{"000001", "002001", "300001", "510050", "900901"}));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "仅加入了前面5000只品种.");
    // Full now: the add button refuses before choosing.
    boxes.clear();
    CAbsWarnPage full(0, &lock);
    bool chose = false;
    Run(full, [&](plat::Dialog& d) {
        full.chooseStocks = [&] {
            chose = true;
            return std::vector<int>{};
        };
        d.ClickItem(CAbsWarnPage::kAddId);
    });
    EXPECT_FALSE(chose);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "预警品种数太多，不能再添加!");
    // Neither SetUp nor TearDown of the fixture resets this switch, so the test does it.
    g_TjWarnSwitch = 0;
    (void)switchInside;
}

TEST_F(AlertPagesTest, RemovingTakesExactlyTheSelectedAndTheDeleteKeyDoesTheSame) {
    const char* codes[] = {"000001", "002001", "300001", "600000", "510050"};
    const int markets[] = {0, 0, 0, 1, 1};
    for (int i = 0; i < 5; ++i) g_AlertStocks[static_cast<std::size_t>(i)] = Entry(codes[i], markets[i]);
    // Marks the last record, so that the check below can tell whether the whole record moves up
    // and not just its code.
    g_AlertStocks[4].premium = 77;
    g_AlertStockCount = 5;
    std::mutex lock;
    CAbsWarnPage page(0, &lock);
    Run(page, [this](plat::Dialog& d) {
        plat::ListView& l = List(d, CAbsWarnPage::kListId);
        // The page selects its first row when it opens. Index -1 addresses all rows, so this
        // clears that selection before rows 1 and 3 are chosen.
        l.SetItemState(-1, 0, LVIS_SELECTED);
        l.SetItemState(1, LVIS_SELECTED, LVIS_SELECTED);
        // The two rows are not neighbours: once row 1 is gone the entry of row 3 has moved to row
        // 2, and the removal must still hit 600000.
        l.SetItemState(3, LVIS_SELECTED, LVIS_SELECTED);
        d.ClickItem(CAbsWarnPage::kRemoveId);
        EXPECT_EQ(Column(d, CAbsWarnPage::kListId, 0), (std::vector<std::string>{"000001", "300001", "510050"}));
        l.SelectItem(0);
        // The key goes to the window with the focus, so the list has to have it.
        l.SetFocus();
        sheetCtx->Key(VK_DELETE);
        sheetCtx->Pump();
    }, IDCANCEL);
    // Removals work on the global table at once, which is why Cancel does not bring the entries
    // back.
    EXPECT_EQ(Codes(), (std::vector<std::string>{"300001", "510050"})) << "kept after Cancel";
    EXPECT_EQ(g_AlertStocks[1].premium, 77);
    // The slot behind the last entry must be emptied as well, not just left out of the count.
    EXPECT_EQ(g_AlertStocks[2].code[0], '\0');
}

TEST_F(AlertPagesTest, ClearingAsksFirst) {
    g_AlertStocks[0] = Entry("600000", 1);
    g_AlertStockCount = 1;
    std::mutex lock;
    // Cancel comes first because it leaves the entry in place for the second round, where OK
    // removes it.
    for (int answer : {IDCANCEL, IDOK}) {
        boxAnswer = answer;
        boxes.clear();
        CAbsWarnPage page(0, &lock);
        Run(page, [](plat::Dialog& d) { d.ClickItem(CAbsWarnPage::kClearId); });
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, "您确定清除所有预警品种吗？");
        EXPECT_EQ(boxes[0].flags & (MB_OKCANCEL | MB_ICONQUESTION), static_cast<UINT>(MB_OKCANCEL | MB_ICONQUESTION));
        EXPECT_EQ(g_AlertStockCount, answer == IDOK ? 0 : 1);
    }
}

TEST_F(AlertPagesTest, ModifyStoresThresholdsInHundredthsAndUpdatesTheRow) {
    g_AlertStocks[0] = Entry("000001", 0);
    g_AlertStocks[0].turnover = 250;
    g_AlertStockCount = 1;
    std::mutex lock;
    CAbsWarnPage page(0, &lock);
    int shownIndex = -1;
    // Replaces the jump to an instrument and notes the index it is given, here 0 for 000001.
    // Starting at -1 shows whether the call came at all.
    page.gotoStock = [&](int index) { shownIndex = index; };
    Run(page, [](plat::Dialog& d) {
        plat::modal::Handle([](plat::ModalContext& ctx) {
            EXPECT_EQ(ctx.ItemText(PriceVolumeAlertDlg::kTurnoverId), "2.50");
            // The typed numbers are stored in hundredths: 2.005 becomes 200.5 + 0.51 = 201.01 and
            // so 201, and 300 becomes 30000.
            ctx.SetItemText(PriceVolumeAlertDlg::kUpperId, "11.2");
            ctx.SetItemText(PriceVolumeAlertDlg::kPremiumId, "2.005");
            ctx.SetItemText(PriceVolumeAlertDlg::kTurnoverId, "300");
            ctx.Press(IDOK);
        });
        d.ClickItem(CAbsWarnPage::kModifyId);
        plat::ListView& l = List(d, CAbsWarnPage::kListId);
        EXPECT_EQ(l.GetItemText(0, 3), " 11.200");
        // A changed row spells out that the average line is off, whereas the first filling of the
        // list leaves that cell empty.
        EXPECT_EQ(l.GetItemText(0, 5), "关");
        EXPECT_EQ(l.GetItemText(0, 6), "-") << "300 % is 30000, beyond the column";
        EXPECT_EQ(l.GetItemText(0, 7), "   2.01");
    }, IDCANCEL);
    // The sheet ended with Cancel, yet the values are there: OK in the inner dialog has already
    // written them to the table.
    EXPECT_EQ(shownIndex, 0);
    EXPECT_FLOAT_EQ(g_AlertStocks[0].upperPrice, 11.2f);
    EXPECT_EQ(g_AlertStocks[0].premium, 201) << "2.005 x 100 + 0.51, truncated";
    EXPECT_EQ(g_AlertStocks[0].turnover, 30000);
}

// ---- 公式设置 --------------------------------------------------------------------

class FormulaPageTest : public AlertPagesTest {
protected:
    // Adds a running formula engine to the base fixture. The base part comes first because it sets
    // g_HomePath, which is copied here; TearDown stops the engine before the base part restores
    // the path.
    void SetUp() override {
        AlertPagesTest::SetUp();
        g_AppPath = g_HomePath;
        ASSERT_EQ(FormulaEngineInit(plat::JoinPath(QOVA_SOURCE_DIR, "src/res/formulas/")), 1);
        // The tests pick formulas 0 and 1, so at least two have to be loaded.
        ASSERT_GE(g_pFormulaCalc->GetIndexNum(1), 2);
    }
    void TearDown() override {
        FormulaEngineExit();
        g_AppPath.clear();
        AlertPagesTest::TearDown();
    }
    static std::string Acronym(int number) {
        const calc::tag_INDEXINFO* f = g_pFormulaCalc->GetIndexInfo(1, number);
        // The length is bounded by the array, so an acronym that fills it without a final zero is
        // still read correctly.
        return std::string(f->acronym, strnlen(f->acronym, sizeof f->acronym));
    }
};

TEST_F(FormulaPageTest, TheFirstFormulaGoesIntoTheLastSlotWithItsPeriod) {
    std::mutex lock;
    // A first argument of 1 makes the page work on the formula table instead of the instruments,
    // which also changes the label of the add button and the hint.
    CAbsWarnPage page(1, &lock);
    std::string periodShown;
    Run(page, [&](plat::Dialog& d) {
        EXPECT_EQ(d.GetItemText(CAbsWarnPage::kAddId), "添加公式");
        EXPECT_EQ(d.GetItemText(CAbsWarnPage::kHintId), "在公式前打勾启用");
        plat::modal::Handle([&](plat::ModalContext& ctx) {
            auto* dlg = dynamic_cast<plat::Dialog*>(ctx.GetWindow());
            ASSERT_NE(dlg, nullptr);
            EXPECT_EQ(ctx.Caption(), "公式条件预警设置");
            EXPECT_EQ(dlg->GetItemSel(CFormulaAlertDlg::kFormulaId), 0) << "the first formula";
            EXPECT_EQ(dlg->GetItemSel(CFormulaAlertDlg::kPeriodId), 5) << "日线";
            EXPECT_EQ(dlg->ItemCount(CFormulaAlertDlg::kPeriodId), 12);
            // Picks values other than the defaults checked above, so formula 1 and period 3 in the
            // record can only come from this choice.
            dlg->PickItem(CFormulaAlertDlg::kFormulaId, 1);
            dlg->PickItem(CFormulaAlertDlg::kPeriodId, 3);  // 30分钟
            plat::EventLoop::Get().PumpMessages();
            ctx.GetWindow()->RefreshScreen();
            EXPECT_TRUE(ctx.GetWindow()->ScreenImage().SavePng((qtest::ArtifactDir() / "alert_formula_dlg.png").string()));
            ctx.Press(IDOK);
        });
        d.ClickItem(CAbsWarnPage::kAddId);
        // Reopened for editing: the saved period shows and the formula is fixed.
        plat::ListView& l = List(d, CAbsWarnPage::kListId);
        ASSERT_EQ(l.GetItemCount(), 1);
        l.SelectItem(0);
        // The modify button opens the same dialog for the selected row. Pressing OK again must
        // leave the record as the first run stored it.
        plat::modal::Handle([&](plat::ModalContext& ctx) {
            auto* dlg = dynamic_cast<plat::Dialog*>(ctx.GetWindow());
            periodShown = dlg->ItemString(CFormulaAlertDlg::kPeriodId, dlg->GetItemSel(CFormulaAlertDlg::kPeriodId));
            EXPECT_FALSE(dlg->IsItemEnabled(CFormulaAlertDlg::kFormulaId));
            ctx.Press(IDOK);
        });
        d.ClickItem(CAbsWarnPage::kModifyId);
    }, IDOK, "alert_formula_page.png");
    EXPECT_EQ(periodShown, "30分钟");
    // There are 20 slots and the search for a free one starts at the end, so the first addition
    // lands in slot 19 and slots 0 to 18 stay free.
    const FormulaAlertRecord& f = g_FormulaAlerts[19];
    // The unary plus hands the comparison a copy of the value instead of a reference to the field
    // of the record.
    EXPECT_EQ(+f.formulaIndex, 1);
    EXPECT_EQ(+f.enabled, 1);
    EXPECT_EQ(+f.period, 3);
    EXPECT_EQ(std::string(f.name), Acronym(1));
    const calc::tag_INDEXINFO* info = g_pFormulaCalc->GetIndexInfo(1, 1);
    ASSERT_GE(info->paramCount, 1);
    const float first = f.params[0];
    // No parameter was edited, so the record gets the formula's own default.
    EXPECT_FLOAT_EQ(first, info->params[0].defValue);
    for (int i = 0; i < 19; ++i) EXPECT_EQ(+g_FormulaAlerts[i].formulaIndex, -1) << i;
}

TEST_F(FormulaPageTest, CheckBoxesWaitForOkAndAFullTableRefuses) {
    for (int i = 0; i < kFormulaAlerts; ++i) {
        FormulaAlertRecord& f = g_FormulaAlerts[i];
        f.formulaIndex = 0;
        f.enabled = 1;
        std::strcpy(f.name, Acronym(0).c_str());
        f.params[0] = 7.9f;
        f.params[1] = 3;
    }
    // A formula the engine does not know empties its slot when the list fills.
    std::strcpy(g_FormulaAlerts[4].name, "NOSUCH");
    std::mutex lock;
    // The two runs build on each other. The first adds a formula to the freed slot 4 and ends with
    // Cancel; the second finds all 20 slots taken.
    for (INT_PTR end : {IDCANCEL, IDOK}) {
        boxes.clear();
        CAbsWarnPage page(1, &lock);
        Run(page, [&](plat::Dialog& d) {
            plat::ListView& l = List(d, CAbsWarnPage::kListId);
            ASSERT_EQ(l.GetItemCount(), end == IDCANCEL ? 19 : 20) << "the second run shows the slot the first added";
            EXPECT_EQ(l.GetItemText(0, 1).substr(0, 4), "7, 3") << "whole numbers, truncated";
            EXPECT_TRUE(l.GetCheck(0));
            // Clearing the check box changes the page only. The enabled byte stays 1 after Cancel
            // and becomes 0 after OK.
            l.SetCheck(0, false);
            // Slot 4 is free now: one add takes it; then the table is full.
            if (end == IDCANCEL) {
                plat::modal::Handle([](plat::ModalContext& ctx) { ctx.Press(IDOK); });
                d.ClickItem(CAbsWarnPage::kAddId);
                // The addition is in the global table while the sheet is still open, so it
                // outlives the Cancel of this run, unlike the check box.
                EXPECT_EQ(+g_FormulaAlerts[4].formulaIndex, 0);
                EXPECT_EQ(+g_FormulaAlerts[4].enabled, 1);
            }
            d.ClickItem(CAbsWarnPage::kAddId);
        }, end);
        EXPECT_EQ(+g_FormulaAlerts[0].enabled, end == IDOK ? 0 : 1) << end;
        // Each run meets the full table exactly once: the first after its one addition, the second
        // straight away.
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, "预警公式条件太多，不能再添加!");
    }
}

}  // namespace

// ---- 修改价量条件预警 -------------------------------------------------------------

namespace {

class PriceVolumeDlgTest : public AlertPagesTest {
protected:
    // Runs the dialog for an instrument; `work` gets it, then OK is pressed.
    // Answers whether OK ended it.
    bool RunOk(PriceVolumeAlertDlg& dlg, const std::function<void(PriceVolumeAlertDlg&)>& work) {
        // A refusal leaves the dialog open, and DoModal would then not return. The result of OK is
        // therefore read first, and Cancel closes a dialog that is still running.
        bool ended = false;
        plat::modal::Handle([&](plat::ModalContext& ctx) {
            work(dlg);
            ctx.Press(IDOK);
            ended = ctx.Done();
            if (!ended) ctx.Press(IDCANCEL);
        });
        dlg.DoModal();
        return ended;
    }
};

TEST_F(PriceVolumeDlgTest, OkRefusesInTheOrderOfItsChecks) {
    struct Case {
        const char* what;
        const char *upper, *lower, *turnover, *premium;
        bool ma;
        int upperHint;
        const char* refusal;  // null: accepted
    };
    // Zero stands for no price: 10.00 against 10.00 is refused as not above, while 0 against 0
    // with the average line is accepted. The limit of 300 for the turnover is itself allowed. The
    // negative price stands with a lower price of 0 and so gets the message about signs, not the
    // one about order.
    const Case cases[] = {
        {"equal breaks", "10.00", "10.00", "0", "0", false, 0, "上破价不能少于下破价!"},
        {"lower above upper", "9", "10", "0", "0", false, 0, "上破价不能少于下破价!"},
        {"only the average line", "0", "0", "0", "0", true, 0, nullptr},
        {"nothing at all", "0", "0", "0", "0", false, 0, "请输入价量等条件(至少应输入一种条件)!"},
        {"turnover 300", "0", "0", "300", "0", false, 0, nullptr},
        {"turnover 300.01", "0", "0", "300.01", "0", false, 0, "换手必须在0到300之间!"},
        {"premium 100.5", "9", "0", "0", "100.5", false, 0, "折/溢率必须在0到100之间!"},
        {"negative break", "-1", "0", "5", "0", false, 0, "上破价或下破价必须不小于0!"},
        {"a buy hint needs the price", "0", "8", "0", "0", false, 1, "请输入上破价!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        boxes.clear();
        PriceVolumeAlertDlg dlg(nullptr, 10, PriceVolumeAlertValues{}, 1, 0);
        // The hint boxes belong to trading mode, and the last case needs the buy hint to count.
        dlg.tradingMode = 1;
        const bool ended = RunOk(dlg, [&](PriceVolumeAlertDlg& d) {
            d.SetItemText(PriceVolumeAlertDlg::kUpperId, c.upper);
            d.SetItemText(PriceVolumeAlertDlg::kLowerId, c.lower);
            d.SetItemText(PriceVolumeAlertDlg::kTurnoverId, c.turnover);
            d.SetItemText(PriceVolumeAlertDlg::kPremiumId, c.premium);
            if (c.ma) d.ClickItem(PriceVolumeAlertDlg::kMaId);
            d.PickItem(PriceVolumeAlertDlg::kUpperHintId, c.upperHint);
        });
        EXPECT_EQ(ended, c.refusal == nullptr);
        if (c.refusal) {
            ASSERT_EQ(boxes.size(), 1u);
            EXPECT_EQ(boxes[0].text, c.refusal);
            EXPECT_EQ(boxes[0].flags & MB_ICONEXCLAMATION, static_cast<UINT>(MB_ICONEXCLAMATION));
        } else {
            EXPECT_TRUE(boxes.empty());
        }
    }
}

TEST_F(PriceVolumeDlgTest, SpinsMovePricesAndPercentagesOfThePreviousClose) {
    // 浦发银行, previous close 8.00.
    PriceVolumeAlertValues v;
    // Of the close of 8.00 this is 0.24 / 8 = 3 per cent, which the percentage edit must show on
    // opening.
    v.upperPrice = 8.24f;  // +3 %
    PriceVolumeAlertDlg dlg(nullptr, 10, v, 0, 0);
    std::vector<std::string> prices, pcts;
    RunOk(dlg, [&](PriceVolumeAlertDlg& d) {
        EXPECT_EQ(d.GetItemText(PriceVolumeAlertDlg::kNameId), "浦发银行 [600000]");
        EXPECT_EQ(d.GetItemText(PriceVolumeAlertDlg::kUpperPctId), "3.00");
        EXPECT_EQ(d.GetItemText(PriceVolumeAlertDlg::kLowerPctId), "") << "no lower price, no percentage";
        EXPECT_FALSE(d.IsItemVisible(PriceVolumeAlertDlg::kUpperHintId)) << "hints only in trading mode";
        EXPECT_FALSE(d.IsItemVisible(PriceVolumeAlertDlg::kDeleteId));
        auto* pctSpin = d.ItemAs<plat::UpDown>(PriceVolumeAlertDlg::kUpperPctSpinId);
        ASSERT_NE(pctSpin, nullptr);
        for (int i = 0; i < 2; ++i) {
            // Each step adds a whole per cent and recomputes the price from the close: 4 per cent
            // gives 8.32 and 5 per cent gives 8.40.
            pctSpin->Step(+1);
            prices.push_back(d.GetItemText(PriceVolumeAlertDlg::kUpperId));
            pcts.push_back(d.GetItemText(PriceVolumeAlertDlg::kUpperPctId));
        }
        // The price spin: one cent up, the percentage follows.
        d.ItemAs<plat::UpDown>(PriceVolumeAlertDlg::kUpperSpinId)->Step(+1);
        prices.push_back(d.GetItemText(PriceVolumeAlertDlg::kUpperId));
        pcts.push_back(d.GetItemText(PriceVolumeAlertDlg::kUpperPctId));
        // Typing a price: 8.80 is 10 %.
        d.SetItemText(PriceVolumeAlertDlg::kLowerId, "7.2");
        pcts.push_back(d.GetItemText(PriceVolumeAlertDlg::kLowerPctId));
        d.SetItemText(PriceVolumeAlertDlg::kLowerId, "");
        pcts.push_back(d.GetItemText(PriceVolumeAlertDlg::kLowerPctId));
    });
    EXPECT_EQ(prices, (std::vector<std::string>{"8.32", "8.40", "8.41"}));
    // A percentage set by its own spin is written without decimals, one worked out from a price
    // with two.
    EXPECT_EQ(pcts, (std::vector<std::string>{"4", "5", "5.13", "-10.00", ""}));
    EXPECT_FLOAT_EQ(dlg.values.upperPrice, 8.41f);
}

TEST_F(PriceVolumeDlgTest, ExtendedInstrumentsHaveNoLineTurnoverOrPremiumAndTheButtonsEndWithCancel) {
    // A global that the fixture does not reset, so the test sets it back to 0 at its end.
    g_HasDS = 1;  // the extended market is on
    InstrumentRecord* hk = storeEnv.AddExt("00700", 31, 3, "腾讯控股");
    ASSERT_NE(hk, nullptr);
    const int index = 10000;  // the first extended instrument
    // Makes sure that the index handed to the dialog really leads to the instrument just added;
    // otherwise the disabled controls could have another cause.
    ASSERT_EQ(g_pStockDataManager->GetStockByIndex(index), hk);
    PriceVolumeAlertDlg dlg(nullptr, index, PriceVolumeAlertValues{}, 1, 1);
    plat::modal::Handle([&](plat::ModalContext& ctx) {
        EXPECT_FALSE(dlg.IsItemEnabled(PriceVolumeAlertDlg::kMaId));
        EXPECT_FALSE(dlg.IsItemEnabled(PriceVolumeAlertDlg::kTurnoverId));
        EXPECT_FALSE(dlg.IsItemEnabled(PriceVolumeAlertDlg::kPremiumId));
        EXPECT_TRUE(dlg.IsItemVisible(PriceVolumeAlertDlg::kAllSettingsId));
        plat::EventLoop::Get().PumpMessages();
        dlg.RefreshScreen();
        EXPECT_TRUE(dlg.ScreenImage().SavePng((qtest::ArtifactDir() / "alert_price_volume_dlg.png").string()));
        // The delete button ends the dialog like Cancel, so the caller can tell the two apart only
        // by deleteRequested.
        ctx.Press(PriceVolumeAlertDlg::kDeleteId);
    });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_TRUE(dlg.deleteRequested);
    g_HasDS = 0;
}

}  // namespace

namespace {

// The main window as 所有设置 sees it: it records the commands posted to it.
class MainWindow : public plat::Window {
public:
    // Notes the command number, the low word of the parameter, and then passes the message on so
    // that the window otherwise behaves as usual.
    LRESULT WindowProc(UINT msg, WPARAM wp, LPARAM lp) override {
        if (msg == WM_COMMAND) commands.push_back(static_cast<UINT>(LOWORD(wp)));
        return plat::Window::WindowProc(msg, wp, lp);
    }
    std::vector<UINT> commands;
};

TEST_F(PriceVolumeDlgTest, AllSettingsEndsWithCancelAndOpensTheConditionSheet) {
    MainWindow main;
    ASSERT_TRUE(main.CreateEx(0, "QOVA_AlertMain", "", WS_POPUP, plat::Rect{0, 0, 10, 10}, nullptr));
    PriceVolumeAlertValues v;
    v.lowerPrice = 7.5f;
    PriceVolumeAlertDlg dlg(nullptr, 10, v, 1, 1);
    dlg.mainWindow = &main;
    plat::modal::Handle([](plat::ModalContext& ctx) {
        // Types a price that differs from the one handed in, so the later check shows that leaving
        // by this button drops what was typed.
        ctx.SetItemText(PriceVolumeAlertDlg::kLowerId, "6");
        ctx.Press(PriceVolumeAlertDlg::kAllSettingsId);
    });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_FALSE(dlg.deleteRequested);
    EXPECT_FLOAT_EQ(dlg.values.lowerPrice, 7.5f) << "nothing is handed back";
    // The command must wait in the queue until the dialog has ended; it arrives when the event
    // loop runs below. A sent message would already be in the list here.
    EXPECT_TRUE(main.commands.empty()) << "posted, not sent";
    plat::EventLoop::Get().PumpMessages();
    EXPECT_EQ(main.commands, (std::vector<UINT>{33720}));
    main.DestroyWindow();
}

}  // namespace
