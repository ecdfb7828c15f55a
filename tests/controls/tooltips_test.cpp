// Tooltips: the skinned tip's text split, delays and painting; the manager's hot
// spots with their keys, order, text-mark filter and the 5-pixel move threshold.
#include "controls/tooltips.h"

#include <gtest/gtest.h>

#include <cstring>

#include "controls/mark_hook.h"
#include "platform/bitmap.h"
#include "platform/eventloop.h"
#include "platform/text.h"
#include "support/testutil.h"

namespace {

// Stand-in for the blocks subsystem: instruments with mark 7 carry "<code> note".
int FakeMarkText(std::string& out, const InstrumentRecord* r, BOOL, BOOL withTitle) {
    // No record, or a mark other than 7, gives 0 and leaves out unchanged; the manager then passes
    // the spot over.
    if (!r || r->mark != 7) return 0;
    const std::string code = plat::GbkFieldToUtf8(r->code, sizeof(r->code));
    // With a title, the text for 600000 is "600000(标题)", a line break and "600000 note". The tip
    // later splits it at that break.
    out = (withTitle ? code + "(标题)\r\n" : std::string()) + code + " note";
    return 1;
}

InstrumentRecord Inst(const char* code, int mark) {
    // The record starts zeroed and at most size - 1 bytes are copied, so the code always ends in a
    // zero byte, even when the text is too long.
    InstrumentRecord r{};
    std::strncpy(r.code, code, sizeof(r.code) - 1);
    r.mark = static_cast<std::uint8_t>(mark);
    return r;
}

// One frame holds two views side by side, each registered as a tool of the same manager. The mark
// text hook and the last mouse position are shared beyond a single manager, so SetUp puts both
// into a known state.
class TooltipTest : public ::testing::Test {
protected:
    void SetUp() override {
        loop = &plat::EventLoop::Get();
        loop->UseVirtualTime(1700000000000);
        SetStockMarkTextHook(&FakeMarkText);
        // Without this, a first move close to the last point of an earlier test would fall under
        // the threshold and not be evaluated.
        ToolTipManager::ResetLastPosition();
        ASSERT_TRUE(frame.CreateEx(0, "QOVA_H18TipFrame", "", WS_POPUP | WS_VISIBLE, plat::Rect{100, 100, 500, 400},
                                   nullptr));
        ASSERT_TRUE(view.Create("QOVA_H18TipView", "", WS_CHILD | WS_VISIBLE, plat::Rect{0, 0, 200, 300}, &frame, 3));
        ASSERT_TRUE(other.Create("QOVA_H18TipView", "", WS_CHILD | WS_VISIBLE, plat::Rect{200, 0, 400, 300}, &frame, 4));
        manager = std::make_unique<ToolTipManager>(&frame);
        ASSERT_EQ(manager->Create(), 1);
        // The tools start with empty texts; the hot spots supply the text when the mouse moves.
        manager->AddTool(&view, "", nullptr, 0);
        manager->AddTool(&other, "", nullptr, 0);
    }
    void TearDown() override {
        // The manager holds pointers to the frame and views, so it goes first, while those windows
        // still exist.
        manager.reset();
        SetStockMarkTextHook(nullptr);
        frame.DestroyWindow();
        loop->PumpMessages();
    }
    std::string TipOf(plat::Window& w) { return manager->Tip().GetText(&w, 0); }

    plat::EventLoop* loop = nullptr;
    plat::Window frame, view, other;
    std::unique_ptr<ToolTipManager> manager;
    // The records a and b carry mark 7 and so have a tip text; plain has mark 0 and gets none from
    // the hook.
    InstrumentRecord a = Inst("600000", 7), b = Inst("000001", 7), plain = Inst("000002", 0);
};

TEST_F(TooltipTest, HotSpotsByKeyOrderAndMark) {
    struct Spot {
        plat::Rect rect;
        const InstrumentRecord* inst;
        int keyOf;  // 0 none (NULL key), 1 view, 2 other
    };
    struct Case {
        const char* name;
        std::vector<Spot> spots;
        int wnd;  // 1 view, 2 other
        std::string tip;
    };
    // The rectangles overlap between x 30 and 60 and y 20 and 30. The test point lies in that
    // part, so with both spots present only their order and marks decide which one gives the tip.
    const plat::Rect r1{10, 10, 60, 30}, r2{30, 20, 90, 40};
    const std::vector<Case> cases = {
        {"null key matches every window", {{r1, &a, 0}}, 2, "600000(标题)\r\n600000 note"},
        {"own key matches", {{r1, &a, 1}}, 1, "600000(标题)\r\n600000 note"},
        {"other window's key does not", {{r1, &a, 1}}, 2, ""},
        {"first added wins", {{r1, &a, 0}, {r2, &b, 0}}, 1, "600000(标题)\r\n600000 note"},
        {"no text mark is passed over", {{r1, &plain, 0}, {r2, &b, 0}}, 1, "000001(标题)\r\n000001 note"},
        {"only unmarked spots", {{r1, &plain, 0}}, 1, ""},
        {"outside every spot", {{plat::Rect{0, 0, 5, 5}, &a, 0}}, 1, ""},
    };
    const void* keys[3] = {nullptr, &view, &other};
    plat::Window* wnds[3] = {nullptr, &view, &other};
    int step = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        manager->RemoveHotSpots(nullptr);
        manager->RemoveHotSpots(&view);
        manager->RemoveHotSpots(&other);
        ASSERT_TRUE(manager->HotSpots().empty());
        for (const Spot& s : c.spots) manager->AddHotSpot(s.rect, s.inst, keys[s.keyOf]);
        // An old text is put in first, so an expected empty tip shows that the evaluation cleared
        // it.
        manager->Tip().UpdateTipText("stale", wnds[c.wnd], 0);
        // Far from the last point each time, so the spots are evaluated.
        ToolTipManager::ResetLastPosition();
        // x switches between 40 and 41, both inside r1 and r2, so the position differs from one
        // case to the next without changing the spots it hits.
        manager->OnMouseMove(40 + (step++ % 2), 25, wnds[c.wnd]);
        EXPECT_EQ(TipOf(*wnds[c.wnd]), c.tip);
        // The tip stays activated even in the cases where its text is empty.
        EXPECT_TRUE(manager->Tip().IsActivated());
    }
}

TEST_F(TooltipTest, RemoveHotSpotsKeepsOrderAndDropsNullKeys) {
    manager->AddHotSpot(plat::Rect{0, 0, 10, 10}, &a, &view);
    manager->AddHotSpot(plat::Rect{0, 0, 10, 10}, &b, nullptr);
    manager->AddHotSpot(plat::Rect{0, 0, 10, 10}, &plain, &other);
    manager->AddHotSpot(plat::Rect{0, 0, 10, 10}, &b, &view);
    manager->AddHotSpot(plat::Rect{0, 0, 10, 10}, nullptr, &view);  // no instrument: nothing added
    ASSERT_EQ(manager->HotSpots().size(), 4u);
    // Removing by one key also takes the spots with a null key: the spot of other and the null-key
    // b go, so four become two. The two of view stay in the order they were added.
    manager->RemoveHotSpots(&other);
    ASSERT_EQ(manager->HotSpots().size(), 2u);
    EXPECT_EQ(manager->HotSpots()[0].key, &view);
    EXPECT_STREQ(manager->HotSpots()[0].instrument.code, "600000");
    EXPECT_STREQ(manager->HotSpots()[1].instrument.code, "000001");
}

TEST_F(TooltipTest, SpotsKeepTheirOwnInstrument) {
    // The store may be rebuilt (and its records freed) while spots are held.
    auto record = std::make_unique<InstrumentRecord>(Inst("600519", 7));
    // The manager must copy the record here, because the original is freed before the move that
    // reads it.
    manager->AddHotSpot(plat::Rect{0, 0, 50, 50}, record.get(), &view);
    record.reset();
    manager->OnMouseMove(20, 20, &view);
    EXPECT_EQ(TipOf(view), "600519(标题)\r\n600519 note");
}

TEST_F(TooltipTest, SmallMovesDoNotReevaluate) {
    manager->AddHotSpot(plat::Rect{0, 0, 200, 200}, &a, nullptr);
    manager->OnMouseMove(100, 100, &view);
    ASSERT_EQ(TipOf(view), "600000(标题)\r\n600000 note");
    manager->RemoveHotSpots(nullptr);  // from now on any evaluation empties the tip
    struct Case {
        int x, y;
        bool evaluates;
    };
    // Moves are measured from the last evaluated point, (100,100), on each axis. (104,104) and
    // (96,96) are 4 away and ignored, although they lie 8 apart from each other; (105,100) reaches
    // 5 and is evaluated.
    const Case cases[] = {{104, 104, false}, {96, 96, false}, {105, 100, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        // The marker survives when the move is ignored and is cleared when it is evaluated, as no
        // spots are left.
        manager->Tip().UpdateTipText("marker", &view, 0);
        manager->OnMouseMove(c.x, c.y, &view);
        EXPECT_EQ(TipOf(view), c.evaluates ? "" : "marker");
    }
    // The threshold counts from the last evaluated point: (105,100) -> (100,105).
    manager->Tip().UpdateTipText("marker", &view, 0);
    manager->OnMouseMove(100, 105, &view);
    EXPECT_EQ(TipOf(view), "");
}

TEST_F(TooltipTest, TipShowsAfterTheInitialDelayOfTheVirtualClock) {
    manager->AddHotSpot(plat::Rect{0, 0, 200, 200}, &a, &view);
    manager->OnMouseMove(50, 60, &view);
    plat::Msg m;
    m.hwnd = view.hwnd();
    m.message = WM_MOUSEMOVE;
    m.lParam = MAKELPARAM(50, 60);
    // The move has already set the text; relaying the mouse message starts the delay before the
    // tip is shown.
    manager->RelayEvent(&m);
    // Still hidden after 499 milliseconds and shown at 501, which puts the manager's initial delay
    // around 500, not at the 150 a tip has when made on its own.
    loop->AdvanceTime(499);
    EXPECT_FALSE(manager->Tip().IsShown());
    loop->AdvanceTime(2);
    ASSERT_TRUE(manager->Tip().IsShown());
    EXPECT_EQ(manager->Tip().Title(), "600000(标题)");
    EXPECT_EQ(manager->Tip().Body(), "600000 note");
    // Painted as a note: the title band on top, the pale body below.
    SkinToolTip& tip = manager->Tip();
    // Painted anew so that the backing pixels read below belong to the current text.
    tip.RedrawWindow();
    const plat::Rect band = tip.TitleRect();
    ASSERT_FALSE(band.IsEmpty());
    EXPECT_EQ(band.top, 0);
    const plat::Rect body = tip.BodyRect();
    EXPECT_EQ(body.top, band.bottom);
    EXPECT_EQ(tip.BackingPixel(body.right - 2, body.bottom - 2), tip.BodyColour());
    EXPECT_NE(tip.BackingPixel(band.right - 2, 0), tip.BodyColour());
    const plat::Bitmap img = tip.BackingImage().Copy(plat::Rect{0, 0, tip.GetWindowRect().Width(), tip.GetWindowRect().Height()});
    EXPECT_TRUE(img.SavePng((qtest::ArtifactDir() / "tooltip_mark.png").string()));
    // Moving off every spot pops the tip.
    manager->OnMouseMove(300, 290, &view);
    EXPECT_FALSE(manager->Tip().IsShown());
}

TEST_F(TooltipTest, SkinTipTextSplitDelaysAndActivation) {
    SkinToolTip tip;
    ASSERT_TRUE(tip.CreateFor(&view, 1));
    EXPECT_FALSE(tip.IsActivated());
    struct Case {
        int mode;
        const char* text;
        const char* title;
        const char* body;
    };
    // In mode 1 the first line becomes the title and the rest the body; a text of one line is all
    // body. "\r\n" is turned into "\n", so the first row gives the title "标题" and a body of two
    // lines.
    const Case cases[] = {
        {1, "标题\r\n第一行\r\n第二行", "标题", "第一行\n第二行"},
        {1, "只有正文", "", "只有正文"},
        {0, "甲\r\n乙", "", "甲\n乙"},  // mode 0 keeps the title as it was (empty here)
        {5, "x\ny", "", "x\ny"},        // modes above 1 read as 0
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        tip.SetTextMode(c.mode);
        tip.UpdateTipText(c.text, &view, 0);
        EXPECT_EQ(tip.Title(), c.title);
        EXPECT_EQ(tip.Body(), c.body);
    }
    // Mode 0 leaves an earlier title alone.
    tip.SetTextMode(1);
    tip.UpdateTipText("旧标题\n正文", &view, 0);
    tip.SetTextMode(0);
    tip.UpdateTipText("新正文", &view, 0);
    EXPECT_EQ(tip.Title(), "旧标题");
    EXPECT_EQ(tip.Body(), "新正文");

    // Delay kinds 0 and 4 are refused with -1 and change nothing. Kind 3 is TTDT_INITIAL; setting
    // it returns the previous value, 150, and not the new one.
    EXPECT_EQ(tip.SetDelayTime(0, 900), -1);
    EXPECT_EQ(tip.SetDelayTime(4, 900), -1);
    EXPECT_EQ(tip.GetDelayTime(TTDT_INITIAL), 150);
    EXPECT_EQ(tip.SetDelayTime(3, 700), 150);
    EXPECT_EQ(tip.GetDelayTime(TTDT_INITIAL), 700);

    tip.UpdateText(&view, "有字");
    EXPECT_TRUE(tip.IsActivated());
    // An empty text switches the tip off but keeps the tool of view registered, which is why one
    // tool is still counted at the end.
    tip.UpdateText(&view, "");
    EXPECT_FALSE(tip.IsActivated());
    tip.AddToolText(&other, "另一个", nullptr, 0);
    EXPECT_TRUE(tip.IsActivated());
    // The only tool with a text is gone, so the tip is switched off again.
    tip.RemoveTool(&other);
    EXPECT_FALSE(tip.IsActivated());
    EXPECT_EQ(tip.GetToolCount(), 1);
}

}  // namespace
