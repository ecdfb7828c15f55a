// The text tool, line-properties and line-browser dialogs, driven by modal scripts
// that set their controls by id and press their buttons, on records laid out
// byte by byte and on a "line.dat" in the test's home folder.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "controls/color_table.h"
#include "controls/small_buttons.h"
#include "core/data_hooks.h"
#include "core/globals.h"
#include "core/user_options.h"
#include "kline/drawing/draw_line_store.h"
#include "kline/drawing/line_browser_dlg.h"
#include "kline/drawing/line_dialog_texts.h"
#include "kline/drawing/line_properties_dlg.h"
#include "kline/drawing/text_tool_dlg.h"
#include "kline/line_file_fixture.h"
#include "platform/ctl_basic.h"
#include "platform/ctl_listview.h"
#include "platform/eventloop.h"
#include "platform/modal.h"
#include "platform/msgbox.h"
#include "platform/text.h"
#include "support/testutil.h"

namespace fs = std::filesystem;

namespace {

using namespace linefile;
using Props = CLinePropertiesDlg;

constexpr int kToday = 20240315;
// 10:35 on 15 March as a minute bar's packed time: minutes in the high half, MMDD in the low 11 bits.
constexpr std::int32_t kMarch15At1035 = (635 << 16) | 315;

// An instrument's line: market, code, price decimals, pane, period, tool and two anchors.
RawLine Line(int market, const std::string& code, int decimals, const std::string& pane, int period, int tool) {
    RawLine r;
    // Fields go in by byte offset and not through the record's members, so the tests also pin the
    // layout of the file.
    r.u8(0, static_cast<std::uint8_t>(market)).bytes(1, code).u8(8, static_cast<std::uint8_t>(decimals));
    r.bytes(9, pane).i16(19, static_cast<std::int16_t>(period)).i32(21, tool);
    r.i32(149, kToday);  // created today, so an intraday line survives loading
    return r;
}
// The three anchors are not evenly spaced: the time and value of the first are at 25 and 29, of
// the second at 37 and 41, of the third at 45 and 85. The index counts from 0. The same record is
// returned, for chaining.
RawLine& Anchor(RawLine& r, int i, std::int32_t time, float value) {
    static constexpr int kTime[3] = {25, 37, 45}, kValue[3] = {29, 41, 85};
    return r.i32(kTime[i], time).f32(kValue[i], value);
}
// The usual sample: a line between two anchors on the daily K-line pane. Its style fields are left
// zero, so it counts as a line of the default style.
RawLine DaySegment() {
    RawLine r = Line(1, "600000", 2, "STANDK", 4, kToolSegment);
    Anchor(r, 0, 20240110, 10.0f);
    return Anchor(r, 1, 20240220, 11.0f);
}
RawLine TextLine(const std::string& text) {
    RawLine r = Line(1, "600000", 2, "STANDK", 4, kToolText);
    Anchor(r, 0, 20240110, 10.0f);
    // The text is stored in GBK from byte 37, where other tools keep their second anchor, so a
    // text line has one anchor only. Byte 253 holds the text's creation date and 285 its font
    // size.
    r.bytes(37, plat::Utf8ToGbk(text)).i32(253, kToday).i32(285, 12);
    return r;
}

// Saves what the dialog shows now, for people to look at.
void SaveShot(plat::ModalContext& ctx, const char* name) {
    plat::Window* w = ctx.GetWindow();
    // Pending messages are handled before the screen is refreshed, so that the picture shows the
    // last change made by the script.
    ctx.Pump();
    w->RefreshScreen();
    w->ScreenImage().SavePng((qtest::ArtifactDir() / name).string());
}

// The colour a control shows at its centre.
COLORREF CentrePixel(plat::ModalContext& ctx, UINT id) {
    // Tests read a colour button this way, from what is on the screen and not from a member, so a
    // button that was not repainted is caught.
    plat::Window* w = ctx.Item(id);
    ctx.Pump();
    ctx.GetWindow()->RefreshScreen();
    const plat::Rect r = w->GetClientRect();
    return w->ScreenPixel(r.Width() / 2, r.Height() / 2);
}

// Fixture for the dialogs. It fixes the style globals, today's date and one scheme colour to known
// values, and restores them afterwards, because pressing OK in these dialogs writes to such
// globals.
class LineDialogsTest : public ::testing::Test {
protected:
    void SetUp() override {
        plat::EventLoop::Get();
        // The order of this list is the order of the indices in TearDown; a new entry has to be
        // added in both places.
        saved_ = {g_TxtColor, g_TxtFontSize, g_DefaultLine, g_LineStyle, g_LineWidth, g_LineColor};
        savedHome_ = g_HomePath;
        savedToday_ = g_TodayDate;
        savedText_ = g_ColorTable[SchemeWordSlot(9)];
        g_HomePath = home_.str();
        g_TodayDate = kToday;
        g_TxtColor = 0xFFFFFF;
        g_TxtFontSize = 8;
        g_DefaultLine = 1;
        g_LineStyle = 0;
        g_LineWidth = 0;
        g_LineColor = 0x00FFFF;
        // The scheme's text colour is made different from g_TxtColor, so a test can tell which of
        // the two a dialog took as its default.
        g_ColorTable[SchemeWordSlot(9)] = 0xC0C0C0;
    }
    void TearDown() override {
        g_DrawLineStore.ReplaceAll(nullptr, 0);
        g_TxtColor = saved_[0];
        g_TxtFontSize = saved_[1];
        g_DefaultLine = saved_[2];
        g_LineStyle = saved_[3];
        g_LineWidth = saved_[4];
        g_LineColor = saved_[5];
        g_HomePath = savedHome_;
        g_TodayDate = savedToday_;
        g_ColorTable[SchemeWordSlot(9)] = savedText_;
    }

    fs::path File() const { return home_ / "line.dat"; }
    // Writes "line.dat" and loads the program's store from it.
    void LoadStore(const std::vector<RawLine>& lines) {
        // The lines pass through the file and not straight into the store, so the store's loading
        // takes part in the test.
        home_.write("line.dat", Concat(lines));
        g_DrawLineStore.Load();
        // Fails when loading drops a record. A fatal failure here leaves this helper only; the
        // calling test goes on.
        ASSERT_EQ(g_DrawLineStore.GetCount(), static_cast<int>(lines.size()));
    }
    std::string StoreBytes() {
        DrawLineRecord* rows = nullptr;
        const int n = g_DrawLineStore.GetLines(&rows);
        // The rows as raw bytes, 298 each, so one string comparison shows whether any field of any
        // line changed.
        return std::string(reinterpret_cast<const char*>(rows), static_cast<std::size_t>(n) * 298);
    }

    // Runs the properties dialog on a record; fn sets its controls and presses a button.
    INT_PTR RunProperties(const RawLine& raw, DrawLineRecord* out, std::function<void(plat::ModalContext&)> fn) {
        // The script has to be handed over before DoModal, which returns only once the dialog has
        // closed. The record is read back afterwards in any case, also when the script pressed
        // Cancel.
        const DrawLineRecord in = FromRaw(raw);
        Props dlg;
        dlg.SetRecord(&in);
        plat::modal::Handle(std::move(fn));
        const INT_PTR result = dlg.DoModal();
        dlg.GetRecord(out);
        return result;
    }

    qtest::TempDir home_;
    std::vector<int> saved_;
    std::string savedHome_;
    int savedToday_ = 0;
    COLORREF savedText_ = 0;
    plat::modal::Scope modal_;
};

std::string RecordText(const DrawLineRecord& r) { return GetLineText(r); }
const std::uint8_t* Bytes(const DrawLineRecord& r) { return reinterpret_cast<const std::uint8_t*>(&r); }

// ---- What the dialogs show of a record ---------------------------------------------------

TEST(LineDialogTexts, InstrumentPaneAndPeriod) {
    // The cases cover known and unknown markets: 2 is not recognised, while 3 and 47 both give DS.
    // The two special pane names match in either case but only as a whole, so STANDKX is shown as
    // it stands. Periods -1 and 12 lie just outside the known ones.
    struct Case {
        int market;
        const char* pane;
        int period;
        const char* instrument;
        const char* indicator;
        const char* periodName;
    } cases[] = {
        {0, "STANDK", 4, "SZ000001", "STANDK(K线)", "日线"},
        {1, "standk", 0, "SH000001", "STANDK(K线)", "5分钟"},
        {2, "ZST_PX", 100, "无法识别", "ZST_PX(分时价线)", "分时走势"},
        {3, "Zst_Px", 7, "DS000001", "ZST_PX(分时价线)", "1分钟"},
        {47, "MACD", 11, "DS000001", "MACD", "年线"},
        {1, "STANDKX", 12, "SH000001", "STANDKX", "无法识别"},
        {1, "KDJ", -1, "SH000001", "KDJ", "无法识别"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.pane) + " " + std::to_string(c.period));
        const DrawLineRecord r = FromRaw(Line(c.market, "000001", 2, c.pane, c.period, kToolSegment));
        EXPECT_EQ(LineInstrumentText(r), c.instrument);
        EXPECT_EQ(LineIndicatorText(r), c.indicator);
        EXPECT_EQ(LinePeriodText(r), c.periodName);
    }
    // A pane name filling its 10 bytes without a terminator is read within them.
    RawLine full = Line(1, "600000", 2, "", 4, kToolSegment);
    // Ten letters leave no terminator, and the next byte is the period's, here 4. Reading on past
    // the field would add that byte to the name.
    full.bytes(9, "ABCDEFGHIJ");
    EXPECT_EQ(LineIndicatorText(FromRaw(full)), "ABCDEFGHIJ");
}

// Tools without a name get 无法识别 and no anchors. The cases take the gaps 4126 and 4137 inside the
// range as well as 4105 and 4140 beside it.
TEST(LineDialogTexts, TypeNamesAndShownAnchors) {
    struct Case {
        int tool;
        const char* name;
        int anchors;
    } cases[] = {
        {4106, "线段", 2},       {4111, "线性回归带", 2}, {4118, "文字注释", 1}, {4121, "江恩时间线", 2},
        {4122, "涨标记", 1},     {4123, "跌标记", 1},     {4124, "价格通道线", 3}, {4125, "平行直线", 3},
        {4128, "黄金目标线", 3}, {4132, "外接圆", 3},     {4133, "定点文字", 1}, {4134, "水平线", 1},
        {4135, "垂直线", 1},     {4136, "平行射线", 3},   {4138, "标价线", 1},   {4139, "预警线", 2},
        {4126, "无法识别", 0},   {4137, "无法识别", 0},   {4105, "无法识别", 0}, {4140, "无法识别", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tool);
        EXPECT_EQ(LineTypeText(c.tool), c.name);
        EXPECT_EQ(LineShownAnchorCount(c.tool), c.anchors);
    }
}

TEST(LineDialogTexts, AnchorValuesAndTimesByDecimalsAndPeriod) {
    RawLine day = DaySegment();
    EXPECT_EQ(LineAnchorsText(FromRaw(day)), "定位1:值:10.00/时:20240110;定位2:值:11.00/时:20240220;");
    // Byte 8 is the number of price decimals; it changes the values' text and leaves the times
    // alone.
    day.u8(8, 3);
    EXPECT_EQ(LineAnchorsText(FromRaw(day)), "定位1:值:10.000/时:20240110;定位2:值:11.000/时:20240220;");

    RawLine minute = Line(0, "000001", 3, "STANDK", 0, kToolHorizontal);
    Anchor(minute, 0, kMarch15At1035, 10.5f);
    Anchor(minute, 1, 12345, 99.0f);  // not an anchor of a horizontal line
    // The packed time splits into 315, shown as 0315, and 635 minutes, shown as 10:35. The second
    // pair was filled in but stays out of the text, because a horizontal line has one anchor.
    EXPECT_EQ(LineAnchorsText(FromRaw(minute)), "定位1:值:10.500/时:0315/10:35;");

    // Minute kinds 0..3, 7 and 8 show MMDD/hh:mm; all others and the intraday chart the number.
    for (int period : {0, 1, 2, 3, 7, 8, 4, 5, 6, 9, 10, 11, 100}) {
        SCOPED_TRACE(period);
        RawLine r = Line(1, "600000", 2, "STANDK", period, kToolSegment);
        Anchor(r, 0, kMarch15At1035, 1.0f);
        // The same number is used for each period. Without the minute format it appears as 635 *
        // 65536 + 315 = 41615675.
        const bool minutes = period <= 3 || period == 7 || period == 8;
        EXPECT_EQ(LineAnchorTimeText(FromRaw(r), 0), minutes ? "0315/10:35" : std::to_string(kMarch15At1035));
    }

    RawLine channel = Line(1, "600000", 2, "STANDK", 5, kToolChannel);
    Anchor(channel, 0, 20240105, 1.0f);
    Anchor(channel, 1, 20240112, 2.0f);
    Anchor(channel, 2, 20240119, 3.5f);
    EXPECT_EQ(LineAnchorsText(FromRaw(channel)),
              "定位1:值:1.00/时:20240105;定位2:值:2.00/时:20240112;定位3:值:3.50/时:20240119;");
    // A tool that is not recognised has no anchors to show, so the text is empty.
    EXPECT_EQ(LineAnchorsText(FromRaw(Line(1, "600000", 2, "STANDK", 4, 4137))), "");
}

TEST(LineDialogTexts, ValueTextsAsNumbers) {
    // Reading takes the number at the front and ignores what follows, as in 8.5元. Text without a
    // number gives 0, and so do nan, inf and 1e39, which is beyond the range of a float.
    struct Case {
        const char* text;
        float value;
    } cases[] = {{"12.5", 12.5f}, {"  7", 7.0f}, {"+3.25", 3.25f}, {"-0.5", -0.5f}, {"8.5元", 8.5f},
                 {"abc", 0.0f},   {"", 0.0f},    {"--.---", 0.0f}, {"nan", 0.0f},  {"inf", 0.0f},
                 {"1e39", 0.0f},  {"1e3", 1000.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ParseLineValueText(c.text), c.value);
    }
}

// ---- 文字工具 ----------------------------------------------------------------------------

TEST_F(LineDialogsTest, TextToolTitleFollowsTheKindOfText) {
    // Both kinds of text use one dialog; fixedText changes its title. The script only reads and
    // cancels, so the saved font size has to be 8 at the end.
    for (BOOL fixed : {TRUE, FALSE}) {
        CTextToolDlg dlg;
        dlg.fixedText = fixed;
        std::string title, size;
        int lower = 0, upper = 0;
        bool buddy = false;
        // The script writes to locals by reference. That works because it runs inside DoModal,
        // while they still exist; they are checked after the dialog has closed.
        plat::modal::Handle([&](plat::ModalContext& ctx) {
            title = ctx.GetWindow()->GetWindowText();
            size = ctx.ItemText(CTextToolDlg::kSizeId);
            auto* spin = dynamic_cast<plat::UpDown*>(ctx.Item(CTextToolDlg::kSizeSpinId));
            ASSERT_NE(spin, nullptr);
            spin->GetRange(lower, upper);
            // The buddy is the edit box that the arrows change. Without that link they would turn
            // without any effect on the size.
            buddy = spin->GetBuddy() == ctx.Item(CTextToolDlg::kSizeId);
            if (fixed) {
                ctx.SetItemText(CTextToolDlg::kTextId, "突破前高");
                SaveShot(ctx, "text_tool_dialog.png");
            }
            ctx.Press(IDCANCEL);
        });
        EXPECT_EQ(dlg.DoModal(), IDCANCEL);
        EXPECT_EQ(title, fixed ? "添加定点文字" : "添加文字");
        EXPECT_EQ(size, "8");  // TxtFontSize
        EXPECT_EQ(lower, 1);
        EXPECT_EQ(upper, 50);
        EXPECT_TRUE(buddy);
    }
    EXPECT_EQ(g_TxtFontSize, 8);
}

TEST_F(LineDialogsTest, TextToolKeepsTheSizeWithinOneToFiftyAndTrimsTheText) {
    // The size is forced into 1 to 50 at OK: 75 becomes 50 and 0 becomes 1. An empty box ends at 1
    // as well.
    struct Case {
        const char* size;
        int want;
    } cases[] = {{"0", 1}, {"75", 50}, {"12", 12}, {"1", 1}, {"50", 50}, {"", 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        // OK stores the size for the next text, so it is reset for each case; otherwise a case
        // could pass with the value left by the one before.
        g_TxtFontSize = 8;
        CTextToolDlg dlg;
        plat::modal::Handle([&](plat::ModalContext& ctx) {
            ctx.SetItemText(CTextToolDlg::kTextId, "  多头  ");
            ctx.SetItemText(CTextToolDlg::kSizeId, c.size);
            ctx.Press(IDOK);
        });
        ASSERT_EQ(dlg.DoModal(), IDOK);
        EXPECT_EQ(dlg.fontSize, c.want);
        EXPECT_EQ(g_TxtFontSize, c.want);
        EXPECT_EQ(dlg.text, "多头");
    }
    // Only blanks: an empty text, for the caller to refuse.
    CTextToolDlg blank;
    plat::modal::Handle([&](plat::ModalContext& ctx) {
        ctx.SetItemText(CTextToolDlg::kTextId, "   ");
        ctx.Press(IDOK);
    });
    ASSERT_EQ(blank.DoModal(), IDOK);
    EXPECT_EQ(blank.text, "");
}

TEST_F(LineDialogsTest, TextToolColourBecomesTheNextTextsColour) {
    g_TxtColor = 0x00FF00;
    CTextToolDlg dlg;
    // The colour is already taken over when the dialog object is made, before it is shown.
    EXPECT_EQ(dlg.colour, 0x00FF00u);
    COLORREF before = 0, after = 0, afterCancel = 0;
    plat::modal::Handle([&](plat::ModalContext& ctx) {
        before = CentrePixel(ctx, CTextToolDlg::kColourId);
        // The answer for the colour chooser is laid down before the press, since the press opens
        // the chooser and does not return until it is closed.
        plat::modal::AnswerColor(RGB(200, 30, 60));
        ctx.Press(CTextToolDlg::kColourId);
        after = CentrePixel(ctx, CTextToolDlg::kColourId);
        // Cancelling the chooser must keep the colour picked before it, and not go back to the one
        // the dialog started with.
        plat::modal::Answer(IDCANCEL);  // a second choice, cancelled
        ctx.Press(CTextToolDlg::kColourId);
        afterCancel = CentrePixel(ctx, CTextToolDlg::kColourId);
        ctx.SetItemText(CTextToolDlg::kTextId, "x");
        ctx.Press(IDOK);
    });
    ASSERT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(before, 0x00FF00u);
    EXPECT_EQ(after, RGB(200, 30, 60));
    EXPECT_EQ(afterCancel, RGB(200, 30, 60));
    EXPECT_EQ(dlg.colour, RGB(200, 30, 60));
    // OK hands the colour on to the global that the next text dialog starts from.
    EXPECT_EQ(static_cast<COLORREF>(g_TxtColor), RGB(200, 30, 60));
}

// ---- 画线属性 ----------------------------------------------------------------------------

TEST_F(LineDialogsTest, PropertiesShowWhatTheLineIsBoundTo) {
    struct Shown {
        std::string type, instrument, indicator, period, values[3], times[3];
    };
    // Opens the dialog on a record, reads its texts and cancels. An anchor that the tool does not
    // have shows dashes, so the third pair of a segment reads --.--- and ------.
    auto shownBy = [&](const RawLine& raw, const char* shot) {
        Shown s;
        DrawLineRecord out;
        RunProperties(raw, &out, [&](plat::ModalContext& ctx) {
            s.type = ctx.ItemText(Props::kTypeId);
            s.instrument = ctx.ItemText(Props::kInstrumentId);
            s.indicator = ctx.ItemText(Props::kIndicatorId);
            s.period = ctx.ItemText(Props::kPeriodId);
            for (int i = 0; i < 3; ++i) {
                s.values[i] = ctx.ItemText(Props::kValueIds[i]);
                s.times[i] = ctx.ItemText(Props::kTimeIds[i]);
            }
            if (shot) SaveShot(ctx, shot);
            ctx.Press(IDCANCEL);
        });
        return s;
    };

    const Shown day = shownBy(DaySegment(), "line_properties_dialog.png");
    EXPECT_EQ(day.type, "线段");
    EXPECT_EQ(day.instrument, "SH600000");
    EXPECT_EQ(day.indicator, "STANDK(K线)");
    EXPECT_EQ(day.period, "日线");
    EXPECT_EQ(day.values[0], "10.00");
    EXPECT_EQ(day.values[1], "11.00");
    EXPECT_EQ(day.values[2], "--.---");
    EXPECT_EQ(day.times[0], "20240110");
    EXPECT_EQ(day.times[1], "20240220");
    EXPECT_EQ(day.times[2], "------");

    RawLine fiveMin = Line(0, "000001", 3, "STANDK", 0, kToolSegment);
    Anchor(fiveMin, 0, kMarch15At1035, 10.5f);
    // Packed by hand: 640 minutes is 10:40, with the same 315 for the day.
    Anchor(fiveMin, 1, (640 << 16) | 315, 10.75f);
    const Shown m = shownBy(fiveMin, nullptr);
    EXPECT_EQ(m.instrument, "SZ000001");
    EXPECT_EQ(m.period, "5分钟");
    EXPECT_EQ(m.values[0], "10.500");
    EXPECT_EQ(m.times[0], "0315/10:35");
    EXPECT_EQ(m.times[1], "0315/10:40");

    RawLine intraday = Line(1, "600000", 2, "ZST_PX", 100, kToolLine);
    // On the intraday chart the times are plain numbers and are shown unchanged.
    Anchor(intraday, 0, 35, 10.2f);
    Anchor(intraday, 1, 200, 10.4f);
    const Shown z = shownBy(intraday, nullptr);
    EXPECT_EQ(z.type, "直线");
    EXPECT_EQ(z.indicator, "ZST_PX(分时价线)");
    EXPECT_EQ(z.period, "分时走势");
    EXPECT_EQ(z.times[0], "35");
    EXPECT_EQ(z.times[1], "200");

    // Neither the market nor the tool is known here, so the dialog has to cope with a record that
    // has no anchors at all.
    RawLine unknown = Line(2, "600000", 2, "STANDK", 4, 4137);
    const Shown u = shownBy(unknown, nullptr);
    EXPECT_EQ(u.type, "无法识别");
    EXPECT_EQ(u.instrument, "无法识别");
    EXPECT_EQ(u.values[0], "--.---");
    EXPECT_EQ(u.times[0], "------");
}

TEST_F(LineDialogsTest, PropertiesEnableTheControlsByToolAndDefaultStyle) {
    struct State {
        bool colour, style, width, text, size, values[3];
    };
    auto stateOf = [](plat::ModalContext& ctx) {
        auto on = [&](UINT id) { return ctx.Item(id)->IsWindowEnabled(); };
        // 2024, 2025 and 2026 are the edit boxes of the three anchor values.
        return State{on(Props::kColourId), on(Props::kStyleId), on(Props::kWidthId), on(Props::kTextId),
                     on(Props::kSizeId),   {on(2024), on(2025), on(2026)}};
    };
    State segTicked{}, segUnticked{}, segTickedAgain{}, textTicked{}, textUnticked{};
    DrawLineRecord out;
    RunProperties(DaySegment(), &out, [&](plat::ModalContext& ctx) {
        EXPECT_EQ(ctx.GetWindow()->GetWindowText(), "画线属性");
        segTicked = stateOf(ctx);
        // Each press flips the box for the default style. It starts ticked, because the segment
        // has no style of its own, and the third state has to be the same as the first.
        ctx.Press(Props::kUseDefaultId);
        segUnticked = stateOf(ctx);
        ctx.Press(Props::kUseDefaultId);
        segTickedAgain = stateOf(ctx);
        ctx.Press(IDCANCEL);
    });
    // While the default style is in use the segment's colour, style and width are closed; its two
    // values can be edited in any case.
    EXPECT_FALSE(segTicked.colour || segTicked.style || segTicked.width || segTicked.text || segTicked.size);
    EXPECT_TRUE(segTicked.values[0] && segTicked.values[1]);
    EXPECT_FALSE(segTicked.values[2]);
    EXPECT_TRUE(segUnticked.colour && segUnticked.style && segUnticked.width);
    EXPECT_FALSE(segUnticked.text || segUnticked.size);
    EXPECT_FALSE(segTickedAgain.colour || segTickedAgain.style || segTickedAgain.width);

    RunProperties(TextLine("突破"), &out, [&](plat::ModalContext& ctx) {
        textTicked = stateOf(ctx);
        ctx.Press(Props::kUseDefaultId);
        textUnticked = stateOf(ctx);
        SaveShot(ctx, "line_properties_text.png");
        ctx.Press(IDCANCEL);
    });
    // For a text the tick closes just the colour. The words and the size stay open, and the line
    // style and width stay closed in both states, as a text has no use for them.
    EXPECT_FALSE(textTicked.colour || textTicked.style || textTicked.width);
    EXPECT_TRUE(textTicked.text && textTicked.size);
    EXPECT_TRUE(textUnticked.colour && textUnticked.text && textUnticked.size);
    EXPECT_FALSE(textUnticked.style || textUnticked.width);
    EXPECT_TRUE(textUnticked.values[0]);
    EXPECT_FALSE(textUnticked.values[1] || textUnticked.values[2]);

    // The value edits follow the anchors; the time tools keep their first two shut.
    struct Case {
        int tool;
        bool v1, v2, v3;
    } cases[] = {{kToolCycleLines, false, false, false}, {kToolFibonacciLines, false, false, false},
                 {kToolGannTime, false, false, false},   {kToolChannel, true, true, true},
                 {kToolHorizontal, true, false, false},  {kToolRectangle, true, true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tool);
        State s{};
        RunProperties(Line(1, "600000", 2, "STANDK", 4, c.tool), &out, [&](plat::ModalContext& ctx) {
            s = stateOf(ctx);
            ctx.Press(IDCANCEL);
        });
        EXPECT_EQ(s.values[0], c.v1);
        EXPECT_EQ(s.values[1], c.v2);
        EXPECT_EQ(s.values[2], c.v3);
    }
}

TEST_F(LineDialogsTest, PropertiesOkWritesTheStyleAndMakesItTheDefault) {
    DrawLineRecord out;
    int styles = 0, widths = 0, heightStyle = 0;
    LPARAM lastStyleData = -1, lastWidthData = -1;
    std::string firstStyle, lastWidth;
    // The fields are changed through the dialog's own controls. Besides the record, OK also
    // updates the globals that new lines start from.
    ASSERT_EQ(RunProperties(DaySegment(), &out,
                            [&](plat::ModalContext& ctx) {
                                auto* style = dynamic_cast<plat::ComboBox*>(ctx.Item(Props::kStyleId));
                                auto* width = dynamic_cast<plat::ComboBox*>(ctx.Item(Props::kWidthId));
                                ASSERT_TRUE(style && width);
                                styles = style->GetCount();
                                widths = width->GetCount();
                                firstStyle = style->GetItemText(0);
                                lastWidth = width->GetItemText(widths - 1);
                                // Index and item data are different things: the last of the ten
                                // widths has index 9 but data 14. The record takes the index, as
                                // picking item 5 gives penWidth 5.
                                lastStyleData = style->GetItemData(styles - 1);
                                lastWidthData = width->GetItemData(widths - 1);
                                heightStyle = style->GetItemHeight(0);
                                EXPECT_EQ(style->GetCurSel(), 0);  // g_LineStyle
                                // The box is unticked first, because the style and width lists are
                                // closed as long as the default style is used.
                                ctx.Press(Props::kUseDefaultId);
                                auto* dlg = dynamic_cast<plat::Dialog*>(ctx.GetWindow());
                                dlg->PickItem(Props::kStyleId, 3);
                                dlg->PickItem(Props::kWidthId, 5);
                                ctx.Press(IDOK);
                            }),
              IDOK);
    EXPECT_EQ(styles, 5);
    EXPECT_EQ(widths, 10);
    EXPECT_EQ(firstStyle, "LineType0");
    EXPECT_EQ(lastWidth, "LineWidth9");
    EXPECT_EQ(lastStyleData, 4);
    EXPECT_EQ(lastWidthData, 14);
    EXPECT_EQ(heightStyle, 20);
    EXPECT_EQ(+out.customStyle, 1);
    EXPECT_EQ(+out.penStyle, 3);
    EXPECT_EQ(+out.penWidth, 5);
    EXPECT_EQ(+out.colour, 0x00FFFFu);  // the default colour of new lines
    // Leaving the box unticked also makes 0 the default for later lines.
    EXPECT_EQ(g_DefaultLine, 0);
    EXPECT_EQ(g_LineStyle, 3);
    EXPECT_EQ(g_LineWidth, 5);
    EXPECT_EQ(g_LineColor, 0x00FFFF);

    // A line with its own style shows it; ticking the box again gives the scheme's.
    RawLine own = DaySegment();
    // Byte 125 marks a style of its own, 129 is the width, 133 the style and 137 the colour. Width
    // comes before style, so width 4 and style 2 must not turn up in each other's list.
    own.i32(125, 1).i32(129, 4).i32(133, 2).i32(137, 0x123456);
    int styleSel = -1, widthSel = -1;
    int ticked = -1;
    ASSERT_EQ(RunProperties(own, &out,
                            [&](plat::ModalContext& ctx) {
                                auto* dlg = dynamic_cast<plat::Dialog*>(ctx.GetWindow());
                                styleSel = dlg->GetItemSel(Props::kStyleId);
                                widthSel = dlg->GetItemSel(Props::kWidthId);
                                ticked = dlg->IsChecked(Props::kUseDefaultId);
                                ctx.Press(Props::kUseDefaultId);
                                ctx.Press(IDOK);
                            }),
              IDOK);
    EXPECT_EQ(styleSel, 2);
    EXPECT_EQ(widthSel, 4);
    EXPECT_EQ(ticked, BST_UNCHECKED);
    // Ticking the box clears the mark but not the colour, and the style, width and colour shown
    // still go into the globals.
    EXPECT_EQ(+out.customStyle, 0);
    EXPECT_EQ(+out.colour, 0x123456u);
    EXPECT_EQ(g_DefaultLine, 1);
    EXPECT_EQ(g_LineStyle, 2);
    EXPECT_EQ(g_LineWidth, 4);
    EXPECT_EQ(g_LineColor, 0x123456);

    // Styles and widths outside the lists from a file show as the first item.
    RawLine odd = DaySegment();
    // Width 12 is past the last item 9 and style 7 past the last item 4. OK then writes back the
    // items shown, so both fields become 0.
    odd.i32(125, 1).i32(129, 12).i32(133, 7);
    ASSERT_EQ(RunProperties(odd, &out, [&](plat::ModalContext& ctx) { ctx.Press(IDOK); }), IDOK);
    EXPECT_EQ(+out.penStyle, 0);
    EXPECT_EQ(+out.penWidth, 0);
}

TEST_F(LineDialogsTest, PropertiesColourAlsoBecomesTheNextTextsColour) {
    DrawLineRecord out;
    COLORREF shown = 0;
    ASSERT_EQ(RunProperties(DaySegment(), &out,
                            [&](plat::ModalContext& ctx) {
                                // The colour button is closed until the default style is unticked,
                                // so the order of these presses matters.
                                ctx.Press(Props::kUseDefaultId);
                                plat::modal::AnswerColor(0x345678);
                                ctx.Press(Props::kColourId);
                                shown = CentrePixel(ctx, Props::kColourId);
                                ctx.Press(IDOK);
                            }),
              IDOK);
    EXPECT_EQ(shown, 0x345678u);
    EXPECT_EQ(+out.colour, 0x345678u);
    EXPECT_EQ(static_cast<COLORREF>(g_TxtColor), 0x345678u);
    EXPECT_EQ(g_LineColor, 0x345678);
    // The next text annotation is offered that colour.
    CTextToolDlg next;
    EXPECT_EQ(next.colour, 0x345678u);

    // A text's default colour is the scheme's text colour; its own colour is kept.
    RawLine own = TextLine("突破");
    // Byte 273 marks a colour of its own. The colour bytes 11, 22, 33 are stored lowest first and
    // read together as 0x332211, with red in the lowest byte.
    own.i32(273, 1).u8(289, 0x11).u8(290, 0x22).u8(291, 0x33);
    COLORREF defaultShown = 0, ownShown = 0;
    RunProperties(TextLine("突破"), &out, [&](plat::ModalContext& ctx) {
        defaultShown = CentrePixel(ctx, Props::kColourId);
        ctx.Press(IDCANCEL);
    });
    RunProperties(own, &out, [&](plat::ModalContext& ctx) {
        ownShown = CentrePixel(ctx, Props::kColourId);
        ctx.Press(IDOK);
    });
    EXPECT_EQ(defaultShown, 0xC0C0C0u);
    EXPECT_EQ(ownShown, 0x332211u);
    EXPECT_EQ(+out.textCustomColour, 1);
    EXPECT_EQ(+out.textColour, 0x332211u);
}

TEST_F(LineDialogsTest, PropertiesRefuseAnEmptyTextAndStoreTheRest) {
    DrawLineRecord out;
    bool openAfterEmpty = false;
    std::string textShown, sizeShown;
    ASSERT_EQ(RunProperties(TextLine("突破前高"), &out,
                            [&](plat::ModalContext& ctx) {
                                textShown = ctx.ItemText(Props::kTextId);
                                sizeShown = ctx.ItemText(Props::kSizeId);
                                ctx.SetItemText(Props::kTextId, "   ");
                                // The refusal is a message box, which needs its answer ready
                                // before OK is pressed.
                                plat::modal::Answer(IDOK);
                                ctx.Press(IDOK);
                                // The refused OK must leave the dialog open; the script then
                                // corrects the text in the same dialog and presses OK again.
                                openAfterEmpty = !ctx.Done();
                                ctx.SetItemText(Props::kTextId, " 新高 ");
                                ctx.SetItemText(Props::kSizeId, "75");
                                // Unticked without choosing a colour, so the text takes as its own
                                // the default colour that was on show.
                                ctx.Press(Props::kUseDefaultId);
                                ctx.Press(IDOK);
                            }),
              IDOK);
    EXPECT_EQ(textShown, "突破前高");
    EXPECT_EQ(sizeShown, "12");
    EXPECT_TRUE(plat::modal::WasShown("不想显示文本就直接删掉吧..."));
    EXPECT_TRUE(openAfterEmpty);
    EXPECT_EQ(RecordText(out), "新高");
    EXPECT_EQ(+out.fontSize, 50);
    EXPECT_EQ(g_TxtFontSize, 50);
    EXPECT_EQ(+out.textCustomColour, 1);
    // The text is trimmed and the size 75 cut to 50, as in the text dialog. The creation date and
    // the anchor have to come through unchanged.
    EXPECT_EQ(+out.textColour, 0xC0C0C0u);  // the default it showed
    EXPECT_EQ(+out.textCreatedDate, kToday);
    EXPECT_EQ(+out.value1, 10.0f);

    ASSERT_EQ(RunProperties(TextLine("x"), &out,
                            [&](plat::ModalContext& ctx) {
                                ctx.SetItemText(Props::kSizeId, "0");
                                ctx.Press(IDOK);
                            }),
              IDOK);
    EXPECT_EQ(+out.fontSize, 1);
    // Here the tick was left alone, so the text goes on using the scheme's colour.
    EXPECT_EQ(+out.textCustomColour, 0);
}

TEST_F(LineDialogsTest, PropertiesCutALongTextOnACharacterBoundary) {
    // 180 characters of two GBK bytes are 360 bytes. The text has bytes 37 to 237, room for 100
    // characters and a terminator.
    std::string long180;
    for (int i = 0; i < 180; ++i) long180 += "涨";
    RawLine fixed = Line(1, "600000", 2, "ZST_PX", 100, kToolFixedText);
    Anchor(fixed, 0, 35, 5000.0f);
    fixed.bytes(37, plat::Utf8ToGbk("旧")).i32(253, 20230601);
    // Each byte from 238 up to the creation date holds its own offset, so a write past the text
    // shows at the exact place.
    for (int off = 238; off < 253; ++off) fixed.u8(off, static_cast<std::uint8_t>(off));
    DrawLineRecord out;
    ASSERT_EQ(RunProperties(fixed, &out,
                            [&](plat::ModalContext& ctx) {
                                ctx.SetItemText(Props::kTextId, long180);
                                ctx.Press(IDOK);
                            }),
              IDOK);
    const std::string zhang = plat::Utf8ToGbk("涨");
    ASSERT_EQ(zhang.size(), 2u);
    const std::uint8_t* b = Bytes(out);
    // Both bytes of each of the 100 characters are checked; a cut in the middle of a character
    // would leave a lone first byte at the end.
    for (int i = 0; i < 100; ++i) {
        ASSERT_EQ(b[37 + 2 * i], static_cast<std::uint8_t>(zhang[0])) << i;
        ASSERT_EQ(b[38 + 2 * i], static_cast<std::uint8_t>(zhang[1])) << i;
    }
    // The terminator comes directly after the last character, and the bytes behind it must still
    // hold what the record had there before.
    EXPECT_EQ(b[237], 0);
    for (int off = 238; off < 253; ++off) EXPECT_EQ(b[off], off) << off;
    EXPECT_EQ(+out.textCreatedDate, 20230601);
    EXPECT_EQ(RecordText(out), long180.substr(0, 300));  // 100 characters of 3 UTF-8 bytes
}

TEST_F(LineDialogsTest, PropertiesConvertEditedValuesAndKeepUntouchedOnes) {
    RawLine precise = DaySegment();
    // More digits than the box shows: it displays 10.46. Converting that text back at OK would
    // change a price nobody touched, so the value must stay 10.4567.
    Anchor(precise, 0, 20240110, 10.4567f);
    Anchor(precise, 1, 20240220, 11.0f);
    DrawLineRecord out;
    ASSERT_EQ(RunProperties(precise, &out,
                            [&](plat::ModalContext& ctx) {
                                EXPECT_EQ(ctx.ItemText(2024), "10.46");
                                // An edited box is converted even when it holds no number, and
                                // gives 0.
                                ctx.SetItemText(2025, "abc");
                                ctx.Press(IDOK);
                            }),
              IDOK);
    EXPECT_EQ(+out.value1, 10.4567f);  // untouched: as it was
    EXPECT_EQ(+out.value2, 0.0f);
    EXPECT_EQ(+out.time1, 20240110);
    EXPECT_EQ(+out.time2, 20240220);

    RawLine channel = Line(1, "600000", 2, "STANDK", 4, kToolChannel);
    Anchor(channel, 0, 20240105, 1.0f);
    Anchor(channel, 1, 20240112, 2.0f);
    Anchor(channel, 2, 20240119, 3.0f);
    ASSERT_EQ(RunProperties(channel, &out,
                            [&](plat::ModalContext& ctx) {
                                ctx.SetItemText(2024, "12.5");
                                // The second box is left alone between two edited ones, which
                                // shows that each value is judged by itself. The leading blank
                                // must not spoil the number.
                                ctx.SetItemText(2026, " 8.25");
                                ctx.Press(IDOK);
                            }),
              IDOK);
    EXPECT_EQ(+out.value1, 12.5f);
    EXPECT_EQ(+out.value2, 2.0f);
    EXPECT_EQ(+out.value3, 8.25f);
    EXPECT_EQ(+out.time3, 20240119);
}

// ---- 画线浏览 ----------------------------------------------------------------------------

std::vector<RawLine> FiveLines() {
    // Five segments that differ in the first anchor: values 10 to 14 and rising days. A test can
    // therefore tell by value1 which line is left after deletions.
    std::vector<RawLine> lines;
    for (int i = 0; i < 5; ++i) {
        RawLine r = DaySegment();
        Anchor(r, 0, 20240110 + i, 10.0f + static_cast<float>(i));
        // Byte 33 is the row number, which matches the position in the store.
        r.i32(33, i);
        lines.push_back(r);
    }
    return lines;
}

plat::ListView* ListOf(plat::ModalContext& ctx) {
    return dynamic_cast<plat::ListView*>(ctx.Item(CLineBrowserDlg::kListId));
}

TEST_F(LineDialogsTest, BrowserOfAnEmptyStoreChangesNothing) {
    // With no file in the home folder, loading gives an empty store.
    g_DrawLineStore.Load();  // no file yet
    ASSERT_EQ(g_DrawLineStore.GetCount(), 0);
    CLineBrowserDlg dlg;
    EXPECT_FALSE(dlg.HasCopy());
    std::string title;
    int items = -1;
    plat::modal::Handle([&](plat::ModalContext& ctx) {
        title = ctx.GetWindow()->GetWindowText();
        items = ListOf(ctx)->GetItemCount();
        ctx.Press(IDOK);
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(title, "画线浏览(共0个)");
    EXPECT_EQ(items, 0);
    // OK on an empty, unchanged list must not create a file.
    EXPECT_FALSE(fs::exists(File()));
}

TEST_F(LineDialogsTest, BrowserListsEveryLineWithItsTexts) {
    std::vector<RawLine> lines = FiveLines();
    RawLine minute = Line(0, "000001", 3, "STANDK", 0, kToolHorizontal);
    Anchor(minute, 0, kMarch15At1035, 10.5f);
    lines.push_back(minute);
    LoadStore(lines);
    CLineBrowserDlg dlg;
    // The dialog copies the store's lines when it is made, before it is shown; with an empty store
    // there is no copy.
    EXPECT_TRUE(dlg.HasCopy());
    std::string title;
    std::vector<std::vector<std::string>> rows;
    std::vector<std::string> headings;
    std::vector<int> widths;
    std::vector<LPARAM> data;
    bool fullRow = false;
    int rowHeight = 0;
    plat::modal::Handle([&](plat::ModalContext& ctx) {
        title = ctx.GetWindow()->GetWindowText();
        plat::ListView* list = ListOf(ctx);
        fullRow = (list->GetExtendedStyle() & LVS_EX_FULLROWSELECT) != 0;
        rowHeight = list->GetRowHeight();
        for (int c = 0; c < list->GetColumnCount(); ++c) {
            plat::LvColumn col;
            // GetColumn fills in the fields named in the mask, so both the heading and the width
            // have to be asked for.
            col.mask = LVCF_TEXT | LVCF_WIDTH;
            list->GetColumn(c, col);
            headings.push_back(col.text);
            widths.push_back(col.cx);
        }
        for (int i = 0; i < list->GetItemCount(); ++i) {
            std::vector<std::string> row;
            for (int c = 0; c < 5; ++c) row.push_back(list->GetItemText(i, c));
            rows.push_back(row);
            // The item data ties a list row to its line in the copy, so it has to run from 0
            // without gaps.
            data.push_back(list->GetItemData(i));
        }
        list->SelectItem(1);
        SaveShot(ctx, "line_browser_dialog.png");
        ctx.Press(IDCANCEL);
    });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_EQ(title, "画线浏览(共6个)");
    EXPECT_TRUE(fullRow);
    EXPECT_GE(rowHeight, CLineBrowserDlg::kRowHeight);
    EXPECT_EQ(headings, (std::vector<std::string>{"证券", "指标", "周期", "类型", "定位值"}));
    EXPECT_EQ(widths, (std::vector<int>{60, 120, 60, 80, 320}));
    ASSERT_EQ(rows.size(), 6u);
    EXPECT_EQ(rows[0], (std::vector<std::string>{"SH600000", "STANDK(K线)", "日线", "线段",
                                                 "定位1:值:10.00/时:20240110;定位2:值:11.00/时:20240220;"}));
    EXPECT_EQ(rows[3][4], "定位1:值:13.00/时:20240113;定位2:值:11.00/时:20240220;");
    EXPECT_EQ(rows[5], (std::vector<std::string>{"SZ000001", "STANDK(K线)", "5分钟", "水平线",
                                                 "定位1:值:10.500/时:0315/10:35;"}));
    EXPECT_EQ(data, (std::vector<LPARAM>{0, 1, 2, 3, 4, 5}));
}

TEST_F(LineDialogsTest, BrowserDeletionsTakeEffectOnlyWithOk) {
    const std::vector<RawLine> lines = FiveLines();
    // Three deletions at the second row: what is left are the first and the last.
    auto deleteThree = [&](INT_PTR button, std::vector<int>* selected, std::vector<std::string>* titles) {
        // Deleting at row 1 three times turns 0 1 2 3 4 into 0 2 3 4, then 0 3 4, then 0 4. The
        // row that moves up is selected each time, which lets the script press again without
        // choosing.
        CLineBrowserDlg dlg;
        plat::modal::Handle([&](plat::ModalContext& ctx) {
            plat::ListView* list = ListOf(ctx);
            list->SelectItem(1);
            for (int k = 0; k < 3; ++k) {
                ctx.Press(CLineBrowserDlg::kDeleteId);
                selected->push_back(list->GetNextItem(-1, LVNI_SELECTED));
                titles->push_back(ctx.GetWindow()->GetWindowText());
            }
            ctx.Press(static_cast<UINT>(button));
        });
        EXPECT_EQ(dlg.DoModal(), button);
    };

    LoadStore(lines);
    // Store and file are both kept, since Cancel must leave the one in memory and the one on disk
    // as they were.
    const std::string before = StoreBytes();
    const std::string fileBefore = qtest::ReadFile(File());
    std::vector<int> selected;
    std::vector<std::string> titles;
    deleteThree(IDCANCEL, &selected, &titles);
    EXPECT_EQ(selected, (std::vector<int>{1, 1, 1}));
    EXPECT_EQ(titles, (std::vector<std::string>{"画线浏览(共4个)", "画线浏览(共3个)", "画线浏览(共2个)"}));
    EXPECT_EQ(StoreBytes(), before);
    EXPECT_EQ(qtest::ReadFile(File()), fileBefore);

    // The lambda appends to these lists, so the results of the cancelled run have to go first.
    selected.clear();
    titles.clear();
    deleteThree(IDOK, &selected, &titles);
    DrawLineRecord* rows = nullptr;
    ASSERT_EQ(g_DrawLineStore.GetLines(&rows), 2);
    // The lines that stay are numbered anew from 0, while their values show that they are the old
    // first and last ones.
    EXPECT_EQ(+rows[0].rowId, 0);
    EXPECT_EQ(+rows[1].rowId, 1);
    EXPECT_EQ(+rows[0].value1, 10.0f);
    EXPECT_EQ(+rows[1].value1, 14.0f);
    const std::string saved = qtest::ReadFile(File());
    ASSERT_EQ(saved.size(), 596u);
    RawLine first = lines[0], last = lines[4];
    // Two records of 298 bytes make 596. Apart from the last line's new row number, 1 instead of
    // 4, each byte must be the one that was loaded.
    last.i32(33, 1);
    EXPECT_EQ(saved, first.str() + last.str());
}

TEST_F(LineDialogsTest, BrowserDeletingTheLastRowSelectsTheNewLast) {
    LoadStore(FiveLines());
    CLineBrowserDlg dlg;
    int selected = -1;
    LPARAM lastData = -1;
    plat::modal::Handle([&](plat::ModalContext& ctx) {
        plat::ListView* list = ListOf(ctx);
        list->SelectItem(4);
        ctx.Press(CLineBrowserDlg::kDeleteId);
        selected = list->GetNextItem(-1, LVNI_SELECTED);
        lastData = list->GetItemData(list->GetItemCount() - 1);
        ctx.Press(IDCANCEL);
    });
    dlg.DoModal();
    // Nothing moves up behind the last row, so the selection goes back by one, from 4 to 3.
    EXPECT_EQ(selected, 3);
    EXPECT_EQ(lastData, 3);
    // The freed row behind the copy's last is zero.
    const DrawLineRecord* copy = dlg.Rows();
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(dlg.Count(), 4);
    EXPECT_EQ(+copy[4].toolId, 0);
    EXPECT_EQ(+copy[3].value1, 13.0f);
}

TEST_F(LineDialogsTest, BrowserDeleteAllAsksAndOkLeavesAnEmptyFile) {
    LoadStore(FiveLines());
    CLineBrowserDlg dlg;
    int afterNo = -1, afterYes = -1;
    std::string title;
    plat::modal::Handle([&](plat::ModalContext& ctx) {
        // The question is answered No first and Yes second, and the rows are counted after each
        // press, so a deletion that ignores the answer would show.
        plat::modal::Answer(IDNO);
        ctx.Press(CLineBrowserDlg::kDeleteAllId);
        afterNo = ListOf(ctx)->GetItemCount();
        plat::modal::Answer(IDYES);
        ctx.Press(CLineBrowserDlg::kDeleteAllId);
        afterYes = ListOf(ctx)->GetItemCount();
        title = ctx.GetWindow()->GetWindowText();
        ctx.Press(IDOK);
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_TRUE(plat::modal::WasShown("确认要删除所有画线吗?"));
    const auto records = plat::modal::Records();
    ASSERT_GE(records.size(), 2u);
    // Buttons and icon share one style word, so each group is masked out before it is compared.
    EXPECT_EQ(records[1].style & MB_TYPEMASK, MB_YESNO);
    EXPECT_EQ(records[1].style & MB_ICONMASK, MB_ICONEXCLAMATION);
    EXPECT_EQ(afterNo, 5);
    EXPECT_EQ(afterYes, 0);
    EXPECT_EQ(title, "画线浏览(共0个)");
    EXPECT_EQ(g_DrawLineStore.GetCount(), 0);
    ASSERT_TRUE(fs::exists(File()));
    // Deleting the last line leaves a file of 0 bytes in place, not a missing one and not the old
    // content.
    EXPECT_EQ(fs::file_size(File()), 0u);
}

TEST_F(LineDialogsTest, BrowserAsksForASelection) {
    LoadStore(FiveLines());
    CLineBrowserDlg dlg;
    int shown = 0;
    plat::modal::Handle([&](plat::ModalContext& ctx) {
        // Each press opens a message that waits for its own answer, so one is laid down before
        // each of them.
        plat::modal::Answer(IDOK);
        ctx.Press(CLineBrowserDlg::kDeleteId);
        plat::modal::Answer(IDOK);
        ctx.Press(CLineBrowserDlg::kEditId);
        // Counts the messages by their text, because the records can contain other dialogs as
        // well. Deleting and editing without a selection must each show it once.
        for (const auto& r : plat::modal::Records()) shown += r.text == "请在列表中进行选择!";
        EXPECT_EQ(ListOf(ctx)->GetItemCount(), 5);
        ctx.Press(IDOK);
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(shown, 2);
    EXPECT_EQ(g_DrawLineStore.GetCount(), 5);
}

TEST_F(LineDialogsTest, BrowserEditsOnlyItsCopyUntilOk) {
    const std::vector<RawLine> lines = FiveLines();
    LoadStore(lines);
    const std::string before = StoreBytes();
    // Edits the third line in one of two ways and leaves the browser with the given button. The
    // store is compared after the inner dialog's OK and before the browser closes: that OK may
    // change the browser's copy but not the store.
    auto editRowTwo = [&](INT_PTR button, bool byDoubleClick, std::string* rowText, bool* storeUntouched) {
        CLineBrowserDlg dlg;
        plat::modal::Handle([&](plat::ModalContext& ctx) {
            plat::ListView* list = ListOf(ctx);
            list->SelectItem(2);
            // A second script, for the properties dialog that the browser opens. It must be in
            // place before the edit is started, since that call returns only when the inner dialog
            // has closed.
            plat::modal::Handle([&](plat::ModalContext& props) {
                // Holds in the second run as well, which shows that the cancelled 12.34 did not
                // reach the store.
                EXPECT_EQ(props.ItemText(2024), "12.00");
                props.SetItemText(2024, "12.34");
                props.Press(IDOK);
            });
            if (byDoubleClick) {
                plat::Rect r;
                ASSERT_TRUE(list->GetItemRect(2, &r, LVIR_BOUNDS));
                // The double click lands ten pixels inside the row at half its height, taken from
                // the list itself, so it does not depend on the row height.
                list->SendMessage(WM_LBUTTONDBLCLK, 0, MAKELPARAM(r.left + 10, (r.top + r.bottom) / 2));
            } else {
                ctx.Press(CLineBrowserDlg::kEditId);
            }
            *rowText = list->GetItemText(2, 4);
            *storeUntouched = StoreBytes() == before;
            // Rewriting the row must not lose the selection, or a second edit would ask for one.
            EXPECT_EQ(list->GetNextItem(-1, LVNI_SELECTED), 2);
            ctx.Press(static_cast<UINT>(button));
        });
        EXPECT_EQ(dlg.DoModal(), button);
    };

    std::string rowText;
    bool untouched = false;
    editRowTwo(IDCANCEL, false, &rowText, &untouched);
    EXPECT_EQ(rowText, "定位1:值:12.34/时:20240112;定位2:值:11.00/时:20240220;");
    EXPECT_TRUE(untouched);
    EXPECT_EQ(StoreBytes(), before);

    // Now by double click and with OK: the copy replaces the store and is written to the file.
    editRowTwo(IDOK, true, &rowText, &untouched);
    EXPECT_TRUE(untouched);
    DrawLineRecord* rows = nullptr;
    ASSERT_EQ(g_DrawLineStore.GetLines(&rows), 5);
    EXPECT_EQ(+rows[2].value1, 12.34f);
    EXPECT_EQ(+rows[1].value1, 11.0f);
    const std::string saved = qtest::ReadFile(File());
    ASSERT_EQ(saved.size(), 5u * 298);
    RawLine want = lines[2];
    Anchor(want, 0, 20240112, 12.34f);
    // Two fields may differ from the loaded line, the first value and this colour. The comparison
    // then covers the third record as a whole, at bytes 596 to 893.
    want.i32(137, 0x00FFFF);  // OK gives a line of the default style the default colour
    EXPECT_EQ(saved.substr(2 * 298, 298), want.str());
}

}  // namespace
