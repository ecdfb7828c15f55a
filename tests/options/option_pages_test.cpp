// The option pages of 系统设置, each in a sheet of its own answered by the script:
// what they load, what they refuse, and the bytes of "user.ini" they write.
#include "options/option_pages.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "comm/login_session.h"
#include "controls/color_table.h"
#include "controls/frame_hooks.h"
#include "controls/ui_options.h"
#include "core/core_hooks.h"
#include "core/globals.h"
#include "core/hq_cache_store.h"
#include "core/message_box.h"
#include "core/stock_kinds.h"
#include "core/user_options.h"
#include "options/color_page.h"
#include "platform/ctl_basic.h"
#include "platform/eventloop.h"
#include "platform/modal.h"
#include "platform/profile.h"
#include "platform/text.h"
#include "support/testutil.h"

namespace {

// Most tests seed or leave out user.ini in a temporary home, run a page through Run, and then
// compare three things: the globals, the file and the message boxes. Run lets the test work the
// page's controls and then presses OK, at which the page checks its fields and either stores them
// or shows a box and stays open. A sink stands in for real message boxes, noting each in boxes and
// answering with boxAnswer. The colour tests call the page's methods directly, since that page
// edits copies of the schemes.
struct Box {
    std::string text;
    UINT flags;
};

class OptionPagesTest : public ::testing::Test {
protected:
    void SetUp() override {
        plat::EventLoop::Get();  // the window system, for the dialogs
        ResetUserOptions();
        g_ZFPeriod = 5;
        g_NetCondition = 1;
        // Profile reads are cached, and values from an earlier test's file must not turn up here.
        plat::ClearProfileCache();
        savedHome = g_HomePath;
        g_HomePath = home.str();
        // The sink holds a pointer to this fixture, so TearDown has to take it out before the
        // fixture is gone.
        SetMessageBoxSink([this](HWND, const std::string& text, UINT flags, const std::string&) {
            boxes.push_back({text, flags});
            return boxAnswer;
        });
    }
    void TearDown() override {
        SetMessageBoxSink(nullptr);
        ResetUserOptions();
        g_HomePath = savedHome;
        plat::ClearProfileCache();
    }
    // Runs one page in a sheet; `edit` works the shown page, then the sheet is
    // confirmed. Answers the sheet's result and whether it ended at the first OK.
    INT_PTR Run(plat::PropertyPage& page, std::function<void(plat::ModalContext&)> edit, bool* endedAtOk = nullptr) {
        plat::PropertySheet sheet("系统设置");
        sheet.AddPage(&page);
        plat::modal::Handle([&](plat::ModalContext& ctx) {
            edit(ctx);
            ctx.Press(IDOK);
            // This is noted before Cancel is pressed, since Cancel would end the sheet as well. A
            // refused OK leaves the sheet open, and without the Cancel below DoModal would never
            // return; such a run therefore answers IDCANCEL.
            if (endedAtOk) *endedAtOk = ctx.Done();
            if (!ctx.Done()) ctx.Press(IDCANCEL);
        });
        return sheet.DoModal();
    }
    // The file on disk is GBK while the tests are written in UTF-8, so every seed is converted on
    // its way in.
    void Seed(const std::string& utf8) { home.write("user.ini", plat::Utf8ToGbk(utf8)); }
    // The raw bytes are read, not the profile functions' view, so the order of keys, the comments
    // and the line ends can be compared too.
    std::string Ini() const { return qtest::ReadFile(home / "user.ini"); }

    plat::modal::Scope scope;
    qtest::TempDir home;
    std::string savedHome;
    std::vector<Box> boxes;
    // The answer the sink gives to every box; tests that are asked a question change it first.
    int boxAnswer = IDOK;
};

TEST_F(OptionPagesTest, TheNetworkPageWritesItsKeysIntoTheFileItFinds) {
    // The comment line and the HQX key are not the page's own. They are there to show that writing
    // leaves foreign lines in place.
    Seed("[Other]\r\n; 我的设置\r\nMin2Tray=0\r\nHQX=600\r\n[RATE]\r\nDOLLAR_RATE=6.800\r\n");
    g_NetCondition = 1;
    g_HligtNowVol = 500;
    COther4Page page;
    EXPECT_EQ(Run(page,
                  [](plat::ModalContext& ctx) {
                      // The callback is given only the modal context, so the page's dialog is
                      // reached as the parent of one of its controls.
                      auto* d = dynamic_cast<plat::Dialog*>(ctx.Item(COther4Page::kDollarId)->GetParent());
                      ASSERT_NE(d, nullptr);
                      EXPECT_EQ(ctx.ItemText(COther4Page::kDollarId), "6.800") << "the loaded rate";
                      EXPECT_EQ(d->GetItemSel(1420), 1) << "普通网络";
                      d->ClickItem(1401);     // 最小化到系统托盘
                      d->PickItem(1420, 3);  // 快速网络
                      ctx.SetItemText(1421, "800");
                      ctx.SetItemText(COther4Page::kDollarId, "7.125");
                      // The spaces around the number are dropped, and the file gets it with three
                      // decimals: " 0.9 " becomes 0.900.
                      ctx.SetItemText(COther4Page::kHongKongId, " 0.9 ");
                  }),
              IDOK);
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(g_Min2Tray, 1);
    EXPECT_EQ(g_NetCondition, 3);
    EXPECT_EQ(g_HligtNowVol, 800);
    EXPECT_FLOAT_EQ(static_cast<float>(g_DollarRate), 7.125f);
    EXPECT_FLOAT_EQ(static_cast<float>(g_HongKongRate), 0.9f);
    // Keys already there change in place; new ones join the end of their section.
    EXPECT_EQ(Ini(), plat::Utf8ToGbk("[Other]\r\n; 我的设置\r\nMin2Tray=1\r\nHQX=600\r\nStartTips=0\r\n"
                                     "NotifyDownLoad=1\r\nOnlyDownAGData=0\r\nNetCondition=3\r\nHligtNowVol=800\r\n"
                                     "[RATE]\r\nDOLLAR_RATE=7.125\r\nHONKONG_RATE=0.900\r\n"));
    // A key counts as changed only when its value differs from before. StartTips, NotifyDownLoad
    // and OnlyDownAGData were added to the file with their old values and so are not in this list.
    EXPECT_EQ(page.ChangedKeys(), (std::vector<std::string>{"Min2Tray", "NetCondition", "HligtNowVol", "DOLLAR_RATE",
                                                            "HONKONG_RATE"}));
}

TEST_F(OptionPagesTest, OftenUsedIndicatorsAreWrittenInGbkAndTheRestDropped) {
    // The file starts with four names, so saving three leaves a fourth key over that has to go.
    Seed("[Other]\r\nnOftenUseZb=4\r\nOftenUseZb00=X\r\nOftenUseZb01=Y\r\nOftenUseZb02=Z\r\nOftenUseZb03=OLD\r\n");
    COther2Page page;
    // Spaces and the comma both part names, and the double space does not make an empty one: the
    // result is three names.
    Run(page, [](plat::ModalContext& ctx) { ctx.SetItemText(COther2Page::kOftenUseId, "MACD  KDJ,量比"); });
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(g_nOftenUseZb, 3);
    EXPECT_EQ(g_OftenUseZb[2], "量比");
    EXPECT_EQ(g_OftenUseZb[3], "FSL") << "beyond the count the built-in name, as the loader would give";
    const std::string ini = Ini();
    // The four escaped bytes are 量比 in GBK. In UTF-8 the name would take six.
    EXPECT_NE(ini.find("nOftenUseZb=3\r\nOftenUseZb00=MACD\r\nOftenUseZb01=KDJ\r\nOftenUseZb02=\xC1\xBF\xB1\xC8\r\n"),
              std::string::npos)
        << ini;
    // The old fourth key is removed and not just left beyond the count, so no stale name stays in
    // the file.
    EXPECT_EQ(ini.find("OftenUseZb03"), std::string::npos);
    EXPECT_TRUE(page.Changed("nOftenUseZb"));
}

TEST_F(OptionPagesTest, MoreThanFiftyIndicatorsAreRefused) {
    std::string names;
    // The names run from ZB0 to ZB50, which is 51 and one too many.
    for (int i = 0; i < 51; ++i) names += "ZB" + std::to_string(i) + " ";
    COther2Page page;
    // The flag starts as the opposite of the expected outcome, so a callback that never ran would
    // fail the test.
    bool ended = true;
    EXPECT_EQ(Run(page, [&](plat::ModalContext& ctx) { ctx.SetItemText(COther2Page::kOftenUseId, names); }, &ended),
              IDCANCEL);
    EXPECT_FALSE(ended);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "常用指标最多50个!");
    // The list is checked before anything is stored: the count is still the default 22, and the
    // file was not even created.
    EXPECT_EQ(g_nOftenUseZb, 22);
    EXPECT_FALSE(std::filesystem::exists(home / "user.ini"));
}

// One typed text and its outcome. A refused text leaves the default width of 188, so value is 188
// in each refused case.
struct RangeCase {
    const char* typed;
    bool accepted;
    int value;  // g_FixedWidth afterwards
};

TEST_F(OptionPagesTest, WidthsOutsideTheirRangeAreRefused) {
    // Both ends belong to the range: 178 and 320 pass, 177 and 321 do not. The whole text must be
    // a number, so "18a" is refused and not read as 18, an empty field is refused too, and spaces
    // around a number do no harm.
    const RangeCase cases[] = {{"177", false, 188}, {"178", true, 178}, {"320", true, 320},
                               {"321", false, 188}, {"18a", false, 188}, {"", false, 188},
                               {" 200 ", true, 200}};
    for (const RangeCase& c : cases) {
        SCOPED_TRACE(c.typed);
        // Each case starts afresh. Otherwise the width and the file from an accepted case would
        // still be there when the next one is refused.
        ResetUserOptions();
        boxes.clear();
        std::filesystem::remove(home / "user.ini");
        plat::ClearProfileCache();
        COther3Page page;
        bool ended = false;
        // The control is looked up by the key it edits, so the test does not depend on the number
        // of the control.
        Run(page, [&](plat::ModalContext& ctx) { ctx.SetItemText(OptionFieldId(page, "FixedWidth"), c.typed); }, &ended);
        EXPECT_EQ(ended, c.accepted);
        EXPECT_EQ(g_FixedWidth, c.value);
        if (c.accepted) {
            EXPECT_TRUE(boxes.empty());
            EXPECT_EQ(plat::GetProfileInt(g_HomePath + "user.ini", "Other", "FixedWidth", 0), c.value);
            EXPECT_EQ(page.Changed("FixedWidth"), c.value != 188);
        } else {
            ASSERT_EQ(boxes.size(), 1u);
            EXPECT_EQ(boxes[0].text, "分析图右侧行情栏宽度应为178到320之间的整数!");
            EXPECT_FALSE(std::filesystem::exists(home / "user.ini"));
        }
    }
}

TEST_F(OptionPagesTest, TheArbitragePageWritesItsSectionAndTheCodesInOther) {
    // All five rows get a known market and switch, so a row the test leaves alone can be told from
    // the one it edits.
    g_TLInstrumentList = {};
    for (int i = 0; i < 5; ++i) {
        g_TLInstrumentList.setcode[i] = 47;
        g_TLInstrumentList.preVol[i] = 1;
    }
    CTlPage page;
    Run(page, [](plat::ModalContext& ctx) {
        auto* d = dynamic_cast<plat::Dialog*>(ctx.Item(CTlPage::kCodeId)->GetParent());
        // The controls of a column have consecutive ids, so adding 2 reaches the third row.
        EXPECT_EQ(ctx.ItemText(CTlPage::kMarketId + 2), "47");
        ctx.SetItemText(CTlPage::kOrderId, "2");
        ctx.SetItemText(CTlPage::kMarketId, "28");
        ctx.SetItemText(CTlPage::kCodeId, "IF1312");
        // The switch was loaded as on, so one click turns it off.
        d->ClickItem(CTlPage::kPreVolId);  // off
        d->ClickItem(1853);                 // 自定义套利品种
    });
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(g_TLCType, 1);
    EXPECT_EQ(static_cast<int>(g_TLInstrumentList.count), 4);
    const TLInstrumentList l = g_TLInstrumentList;
    const unsigned order = l.scOrder[0], market = l.setcode[0], preVol = l.preVol[0];
    EXPECT_EQ(order, 2u);
    EXPECT_EQ(market, 28u);
    EXPECT_EQ(std::string(l.code[0]), "IF1312");
    EXPECT_EQ(preVol, 0u);
    const std::string ini = g_HomePath + "user.ini";
    EXPECT_EQ(plat::GetProfileInt(ini, "TL", "TLCType", -1), 1);
    // Keys count from 1 and the arrays from 0: sc_order1 is scOrder[0]. PreVol2 belongs to the
    // untouched second row and keeps its 1.
    EXPECT_EQ(plat::GetProfileInt(ini, "TL", "sc_order1", -1), 2);
    EXPECT_EQ(plat::GetProfileInt(ini, "TL", "setcode1", -1), 28);
    EXPECT_EQ(plat::GetProfileInt(ini, "TL", "PreVol1", -1), 0);
    EXPECT_EQ(plat::GetProfileInt(ini, "TL", "PreVol2", -1), 1);
    EXPECT_EQ(plat::GetProfileString(ini, "Other", "code1", "?"), "IF1312");
    // FindProfileString answers nullopt for a missing key, which a plain read with a default could
    // not tell from a stored value.
    EXPECT_EQ(plat::FindProfileString(ini, "TL", "code1"), std::nullopt) << "the codes are in [Other]";
}

TEST_F(OptionPagesTest, ArbitrageCodesLongerThanNineAreRefused) {
    CTlPage page;
    bool ended = true;
    // Ten characters, one over the limit, go into the fifth row, so the check has to reach the
    // last row and not only the first.
    Run(page, [](plat::ModalContext& ctx) { ctx.SetItemText(CTlPage::kCodeId + 4, "ABCDEFGHIJ"); }, &ended);
    EXPECT_FALSE(ended);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "代码最多9个字符!");
}

TEST_F(OptionPagesTest, TheBossKeyIsWrittenAsKeyAndModifierBits) {
    CShortCutPage page;
    Run(page, [](plat::ModalContext& ctx) {
        auto* d = dynamic_cast<plat::Dialog*>(ctx.Item(CShortCutPage::kKeyId)->GetParent());
        EXPECT_EQ(d->IsChecked(CShortCutPage::kAltId), BST_CHECKED) << "Alt+X by default";
        // The list holds the letters from A on, so its index is the letter minus 'A': X is 23, and
        // Q, picked below, is 16.
        EXPECT_EQ(d->GetItemSel(CShortCutPage::kKeyId), 'X' - 'A');
        d->ClickItem(CShortCutPage::kBossId);
        // Alt is still ticked from the default, so adding Ctrl gives both modifiers.
        d->ClickItem(CShortCutPage::kCtrlId);
        d->PickItem(CShortCutPage::kKeyId, 'Q' - 'A');
    });
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(g_BOSSKEY, 1);
    EXPECT_EQ(static_cast<int>(g_COMBOKEY), 6);  // Ctrl 2 + Alt 4
    EXPECT_EQ(static_cast<int>(g_VIRTKEY), 'Q');
    const std::string ini = g_HomePath + "user.ini";
    EXPECT_EQ(plat::GetProfileInt(ini, "HOTKEY", "BOSSKEY", -1), 1);
    EXPECT_EQ(plat::GetProfileInt(ini, "HOTKEY", "COMBOKEY", -1), 6);
    // The file holds the key's virtual code and not its place in the list: Q is 81, not 16.
    EXPECT_EQ(plat::GetProfileInt(ini, "HOTKEY", "VIRTKEY", -1), 81);
    EXPECT_TRUE(page.Changed("VIRTKEY"));
}

TEST_F(OptionPagesTest, ABossKeyWithoutModifierIsRefused) {
    CShortCutPage page;
    bool ended = true;
    Run(page,
        [](plat::ModalContext& ctx) {
            auto* d = dynamic_cast<plat::Dialog*>(ctx.Item(CShortCutPage::kKeyId)->GetParent());
            d->ClickItem(CShortCutPage::kBossId);
            // A click turns the box over, and Alt was on by default.
            d->ClickItem(CShortCutPage::kAltId);  // off: no modifier left
        },
        &ended);
    EXPECT_FALSE(ended);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "老板键至少要选一个组合键!");
    // The switch was ticked along with the faulty combination, and it is not stored either: a
    // refused page keeps nothing.
    EXPECT_EQ(g_BOSSKEY, 0);
}

TEST_F(OptionPagesTest, TheShortPeriodMayNotExceedTheLongOne) {
    CDdesupPage page;
    bool ended = true;
    // The long period is 60 by default, so 61 is the smallest value that is too large and 60,
    // tried next, is the largest that is allowed.
    Run(page, [](plat::ModalContext& ctx) { ctx.SetItemText(1901, "61"); }, &ended);
    EXPECT_FALSE(ended);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "短周期不能大于长周期!");
    boxes.clear();
    // The second attempt uses a page of its own, which loads its fields anew and carries nothing
    // over from the refused one.
    CDdesupPage again;
    Run(again, [](plat::ModalContext& ctx) { ctx.SetItemText(1901, "60"); }, &ended);
    EXPECT_TRUE(ended) << "equal periods are fine";
    EXPECT_EQ(g_ShortPeriod, 60);
    EXPECT_EQ(plat::GetProfileInt(g_HomePath + "user.ini", "DDESUP", "ShortPeriod", 0), 60);
}

TEST_F(OptionPagesTest, TheHomePageSwitchesAreTheirKeys) {
    // The two switches are kept in different places, one in the chrome settings and one in a plain
    // global. Both start on, so a single click can only turn one off.
    GetChromeSettings().showTopHomePage = 1;
    g_ShowHomePage = 1;
    CMainPage page;
    Run(page, [](plat::ModalContext& ctx) {
        auto* d = dynamic_cast<plat::Dialog*>(ctx.Item(1752)->GetParent());
        EXPECT_EQ(d->IsChecked(1751), BST_CHECKED);
        d->ClickItem(1752);
    });
    EXPECT_EQ(GetChromeSettings().showTopHomePage, 0);
    // There was no file before, so this is all the page writes: both keys, the untouched one
    // included, under a new section.
    EXPECT_EQ(Ini(), "[Other]\r\nShowHomePage=1\r\nShowTopHomePage=0\r\n");
    // The chrome settings are shared by the whole program, so the switch is put back by hand for
    // later tests.
    GetChromeSettings().showTopHomePage = 0;
}

TEST_F(OptionPagesTest, TheAutoHideSwitchWritesTwo) {
    g_AutoHideToolBar = 0;
    CTabSetPage page;
    Run(page, [&](plat::ModalContext& ctx) {
        auto* d = dynamic_cast<plat::Dialog*>(ctx.Item(1603)->GetParent());
        d->ClickItem(OptionFieldId(page, "AutoHideToolBar"));
    });
    // The checkbox does not map to 0 and 1 here: ticked is stored as 2.
    EXPECT_EQ(g_AutoHideToolBar, 2) << "2 is the auto-hide value of the key";
    EXPECT_EQ(plat::GetProfileInt(g_HomePath + "user.ini", "Other", "AutoHideToolBar", -1), 2);
    EXPECT_TRUE(page.Changed("AutoHideToolBar"));
}

// ---- 外观 -----------------------------------------------------------------------------------------

class ColorPageTest : public OptionPagesTest {
protected:
    void SetUp() override {
        // The base set-up comes first because it resets the options, and the schemes are filled in
        // afterwards.
        OptionPagesTest::SetUp();
        const char* names[7] = {"自定义", "绿白", "红黑", "红黑2", "汇金", "海蓝", "传统"};
        g_ColorSchemeCount = 7;
        for (int s = 0; s < kMaxColorSchemes; ++s)
            for (int w = 0; w < kSchemeWords; ++w) g_ColorSchemes[s][w] = static_cast<COLORREF>(s * 0x100 + w);
        for (int s = 0; s < 7; ++s) g_ColorSchemeNames[s] = names[s];
        g_CurrentScheme = 2;
    }
};

// Each item of the page and the scheme words it sets.
TEST_F(ColorPageTest, EachItemSetsItsWords) {
    const std::vector<std::pair<const char*, std::vector<int>>> expected = {
        {"背景色", {0, 21}},
        {"坐标轴,框", {1}},
        {"坐标文字颜色", {2}},
        {"阳线及上涨字", {3, 26}},
        {"阴线", {4}},
        {"平线", {5, 28}},
        {"下跌字", {6, 27}},
        {"大标题", {7}},
        {"其它线", {8}},
        {"图形文字", {9}},
        {"高亮背景色", {10}},
        {"画线工具默认颜色", {11}},
        {"指标输出1颜色", {12}},
        {"指标输出2颜色", {13}},
        {"指标输出3颜色", {14}},
        {"指标输出4颜色", {15}},
        {"指标输出5颜色", {16}},
        {"指标输出6颜色", {17}},
        {"成交量颜色/资料文本颜色", {18, 30}},
        {"行情表框线(与背景相同则隐去)", {22}},
        {"行情表选中线", {23}},
        {"行情表固定行列文本", {24}},
        {"行情表固定行列排序箭头", {25}},
        {"行情表品种代码和名称", {29}},
        {"行情表其它颜色", {31}},
        {"财经资讯文本", {32}},
        {"功能树文本", {34}},
        {"财经资讯和功能树背景", {35, 33}},
    };
    ASSERT_EQ(expected.size(), static_cast<std::size_t>(kColorPageItems));
    for (int i = 0; i < kColorPageItems; ++i) {
        SCOPED_TRACE(expected[i].first);
        // The order of the table is checked as well, because ChangeItem takes an item by its
        // index.
        EXPECT_STREQ(kColorPageItemTable[i].name, expected[i].first);
        // A new page for every item, so the words set by one item cannot hide a mistake in the
        // next.
        CColorPage page;
        COLORREF before[kSchemeWords];
        std::copy(std::begin(page.working), std::end(page.working), std::begin(before));
        page.ChangeItem(i, 0xABCDEF);
        for (int w = 0; w < kSchemeWords; ++w) {
            // Words outside the item's list are compared with their earlier value, so an item that
            // sets too much fails just as one that sets too little.
            const bool set = std::find(expected[i].second.begin(), expected[i].second.end(), w) != expected[i].second.end();
            EXPECT_EQ(page.working[w], set ? 0xABCDEFu : before[w]) << "word " << w;
        }
        EXPECT_TRUE(page.edited);
        // Scheme 2 is the one in use, and its first word was filled as 2 * 0x100 + 0.
        EXPECT_EQ(g_ColorSchemes[2][0], 0x200u) << "the program's scheme is left alone";
    }
}

TEST_F(ColorPageTest, TheSchemeInUseIsNotDeleted) {
    CColorPage page;
    EXPECT_EQ(page.inUse, 2);
    // Choosing a scheme only marks it for the next action; the one in use is kept apart in inUse.
    // Here both are 2, which is the case that has to be refused.
    page.ChooseScheme(2);
    page.DeleteChosen();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "不能删除当前正在使用的方案!");
    // The refusal is a plain message and nothing is removed.
    EXPECT_EQ(page.count, 7);
}

TEST_F(ColorPageTest, AnotherSchemeIsDeletedAfterYes) {
    // The page takes its copy of the current scheme when it is built, so this has to be set before
    // that.
    g_CurrentScheme = 5;
    CColorPage page;
    page.ChooseScheme(3);
    // The same deletion is tried twice, first answered with No and then with Yes, so the only
    // difference between the two outcomes is the answer.
    boxAnswer = IDNO;
    page.DeleteChosen();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "您确定删除此方案吗?");
    EXPECT_EQ(boxes[0].flags & MB_YESNO, static_cast<UINT>(MB_YESNO));
    EXPECT_EQ(page.count, 7) << "No keeps it";
    boxAnswer = IDYES;
    page.DeleteChosen();
    EXPECT_EQ(page.count, 6);
    // Removing scheme 3 moves the later ones down by one: 4 becomes 3, 5 becomes 4 and 6 becomes
    // 5. Names and colours have to move together, so slot 3 now holds 汇金 and its first colour
    // 0x400.
    EXPECT_EQ(page.names[3], "汇金");
    EXPECT_EQ(page.schemes[3][0], 0x400u);
    // The index goes from 5 to 4 so that it still points at 海蓝; left at 5 it would point at 传统.
    EXPECT_EQ(page.inUse, 4) << "the scheme in use moved up with the others";
    EXPECT_EQ(page.names[page.inUse], "海蓝");
    EXPECT_EQ(g_ColorSchemeCount, 7) << "only the page's copy until the sheet is confirmed";
}

}  // namespace
