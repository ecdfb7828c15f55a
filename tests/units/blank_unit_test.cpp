// The blank unit and the placeholder unit, painted offscreen into a host view.
#include <gtest/gtest.h>

#include <memory>

#include "controls/color_table.h"
#include "controls/controls_fixture.h"
#include "core/user_options.h"
#include "platform/messages.h"
#include "support/testutil.h"
#include "units/base/module_host_unit.h"
#include "units/base/placeholder_unit.h"
#include "units/base/tv_unit.h"
#include "units/base/unit_factory.h"
#include "units/base/unit_messages.h"
#include "units_fixture.h"

using namespace unittest;

namespace {

// Fills the backing image before a unit paints, so a pixel that still has this colour afterwards
// was left untouched by the paint.
constexpr COLORREF kMarker = RGB(1, 2, 3);

class BlankUnitTest : public UnitsTest {
protected:
    void SetUp() override {
        UnitsTest::SetUp();
        ASSERT_TRUE(host.Open());
        host.BackingImage().Fill(kMarker);
        ASSERT_NE(SchemeColor(0), SchemeColor(1));  // background and frame tell apart
    }
    void TearDown() override {
        host.DestroyWindow();
        UnitsTest::TearDown();
    }
    // A blank unit of 200 x 100 at (20, 30).
    std::unique_ptr<TV_UNIT> Blank(int inLayoutView, int stock) {
        UnitCreateInfo info = InfoFor(host, 37, 0, inLayoutView);
        auto u = std::make_unique<TV_UNIT>(&info);
        u->ProcessMsg(UNIT_SET_RECT, UnitRectWParam(20, 30), UnitRectLParam(200, 100));
        // A negative stock sends no UNIT_SET_STOCK, so the unit stays without an instrument and
        // answers UNIT_GET_STOCK with -1.
        if (stock >= 0) u->ProcessMsg(UNIT_SET_STOCK, static_cast<UINT>(stock), 0);
        return u;
    }
    // Takes coordinates relative to the unit's corner, so At(-1, 50) reads the host pixel (19,
    // 80), one column left of the unit.
    COLORREF At(int x, int y) { return host.BackingPixel(20 + x, 30 + y); }

    TestHost host;
};

TEST_F(BlankUnitTest, FrameLines) {
    const COLORREF bg = SchemeColor(0), pen = SchemeColor(1);
    struct Case {
        int leftHQInfo, inLayoutView;
        bool rightLine;
    };
    // Only g_LeftHQInfo = 1 outside the layout view gives the right-hand line; the other three
    // combinations leave column 199 in the background colour.
    for (const Case& c : {Case{0, 0, false}, Case{1, 0, true}, Case{1, 1, false}, Case{0, 1, false}}) {
        SCOPED_TRACE(c.leftHQInfo * 10 + c.inLayoutView);
        g_LeftHQInfo = c.leftHQInfo;
        // Refilled for each case, or the lines and background of the case before would pass for
        // this one's.
        host.BackingImage().Fill(kMarker);
        auto u = Blank(c.inLayoutView, idx::kPuFa);
        EXPECT_EQ(u->ProcessMsg(UNIT_PAINT, 0, 0), 1);
        for (int y : {0, 50, 99}) EXPECT_EQ(At(0, y), pen) << y;  // left edge, top to bottom
        for (int y : {0, 50, 99}) EXPECT_EQ(At(199, y), c.rightLine ? pen : bg) << y;
        EXPECT_EQ(At(1, 50), bg);
        EXPECT_EQ(At(198, 50), bg);
        // The bottom line lies at y = height, outside the picture.
        for (int x : {1, 100, 198}) EXPECT_EQ(At(x, 99), bg) << x;
        // Nothing outside the unit.
        EXPECT_EQ(At(-1, 50), kMarker);
        // Column 200 and row 100 are the first ones past the unit, at host x 220 and host y 130.
        EXPECT_EQ(At(200, 50), kMarker);
        EXPECT_EQ(At(100, 100), kMarker);
        EXPECT_EQ(At(100, -1), kMarker);
        if (c.leftHQInfo && !c.inLayoutView)
            host.BackingImage().Copy(plat::Rect{0, 0, 260, 160}).SavePng((qtest::ArtifactDir() / "tv_unit.png").string());
    }
}

TEST_F(BlankUnitTest, WithoutAnInstrumentOnlyTheBackground) {
    // With an instrument these settings draw the right-hand line, so a plain column 199 below
    // comes from the missing instrument alone.
    g_LeftHQInfo = 1;
    auto u = Blank(0, -1);
    EXPECT_EQ(u->ProcessMsg(UNIT_PAINT, 1, 0), 1);
    EXPECT_EQ(At(0, 50), SchemeColor(0));
    EXPECT_EQ(At(199, 50), SchemeColor(0));
    EXPECT_EQ(At(100, 50), SchemeColor(0));
    EXPECT_EQ(u->ProcessMsg(UNIT_REQUEST_DATA, 0, 0), 0);  // the base's answer
    EXPECT_EQ(u->ProcessMsg(WM_TIMER, 1, 0), 0);
    EXPECT_EQ(u->ProcessMsg(UNIT_GET_STOCK, 0, 0), -1);
}

TEST_F(BlankUnitTest, WithAnInstrumentItAsksForNothing) {
    auto u = Blank(1, idx::kPuFa);
    EXPECT_EQ(u->ProcessMsg(UNIT_REQUEST_DATA, 0, 0), 1);
    EXPECT_EQ(u->ProcessMsg(WM_TIMER, 13107, 0), 1);
    EXPECT_EQ(u->ProcessMsg(UNIT_PAINT, 1, 0), 1);
    EXPECT_EQ(u->ProcessMsg(UNIT_SET_STOCK, idx::kSme, 0), 1);
    EXPECT_EQ(u->ProcessMsg(UNIT_GET_STOCK, 0, 0), idx::kSme);
    // 0xFFFF is -1 as a signed 16-bit value: it clears the instrument, and the next query answers
    // -1.
    EXPECT_EQ(u->ProcessMsg(UNIT_SET_STOCK, 0xFFFF, 0), 1);
    EXPECT_EQ(u->ProcessMsg(UNIT_GET_STOCK, 0, 0), -1);
    EXPECT_TRUE(host.sent.empty());  // no request id asked for, nothing sent
}

TEST_F(BlankUnitTest, PlaceholderShowsItsKind) {
    UnitCreateInfo info = InfoFor(host, 1, 0);
    PlaceholderUnit u(&info, 1);
    u.ProcessMsg(UNIT_SET_RECT, UnitRectWParam(20, 30), UnitRectLParam(300, 200));
    u.ProcessMsg(UNIT_SET_STOCK, idx::kPuFa, 0);
    EXPECT_EQ(u.ProcessMsg(UNIT_PAINT, 1, 9), 1);
    // The cut-out is 300 x 200 with its origin at the unit's corner, so centred text has its
    // middle near (150, 100).
    const plat::Bitmap shot = host.BackingImage().Copy(plat::Rect{20, 30, 320, 230});
    const plat::Rect ink = ctltest::Ink(shot, SchemeColor(0));
    ASSERT_FALSE(ink.IsEmpty());
    EXPECT_GT(ctltest::CountColor(shot, SchemeColor(1)), 0);
    EXPECT_NEAR((ink.left + ink.right) / 2.0, 150, 2);
    EXPECT_NEAR((ink.top + ink.bottom) / 2.0, 100, 3);
    EXPECT_EQ(host.BackingPixel(19, 100), kMarker);
    // It recorded what it got, in order, and asked for data with the paint's lParam.
    const std::vector<PlaceholderUnit::Received> expected = {
        {5, UnitRectWParam(20, 30), UnitRectLParam(300, 200)}, {5084, idx::kPuFa, 0}, {15, 1, 9}, {5086, 9, 0}};
    // The whole list is compared, so an extra, missing or reordered message fails as well.
    EXPECT_EQ(u.received, expected);

    // A host may answer in its place.
    u.answer = [](UINT m, UINT, int) -> std::optional<int> { return m == 1133 ? std::optional<int>(42) : std::nullopt; };
    // The hook's 42 is returned for 1133; for other messages it gives nullopt and the unit's own
    // handling applies, which is why UNIT_GET_STOCK still returns the instrument set above.
    EXPECT_EQ(u.ProcessMsg(1133, 0, 0), 42);
    EXPECT_EQ(u.ProcessMsg(UNIT_GET_STOCK, 0, 0), idx::kPuFa);
    u.CancelDrawing();
    EXPECT_EQ(u.cancelDrawingCalls, 1);
}

TEST_F(BlankUnitTest, GalleryOfTheBaseUnits) {
    // A page as the custom-layout view would show it, for people to look at.
    host.settingMode = true;
    UnitBase* slots[4] = {};
    CreateLayoutUnit(host, idx::kPuFa, 1, 100, 0, &slots[0]);
    CreateLayoutUnit(host, idx::kPuFa, 37, 0, 1, &slots[1]);
    CreateLayoutUnit(host, idx::kPuFa, 24, 0, 2, &slots[2]);
    CreateLayoutUnit(host, idx::kPuFa, 8, 800, 3, &slots[3]);
    const plat::Rect cells[4] = {{0, 0, 400, 300}, {400, 0, 640, 300}, {0, 300, 400, 480}, {400, 300, 640, 480}};
    for (int i = 0; i < 4; ++i) {
        ASSERT_NE(slots[i], nullptr);
        // Each unit is one pixel narrower and lower than its cell: the first cell of 400 x 300
        // gives a unit of 399 x 299, which leaves a column and a row between neighbours.
        slots[i]->ProcessMsg(UNIT_SET_RECT, UnitRectWParam(cells[i].left, cells[i].top),
                             UnitRectLParam(cells[i].Width() - 1, cells[i].Height() - 1));
        EXPECT_EQ(slots[i]->ProcessMsg(UNIT_PAINT, 0, 0), 1);
    }
    host.BackingImage().SavePng((qtest::ArtifactDir() / "units_base_gallery.png").string());
    // Exactly the area of slots[2]: its cell starts at (0, 300) and the unit measures 399 x 179.
    const plat::Bitmap module = host.BackingImage().Copy(plat::Rect{0, 300, 399, 479});
    EXPECT_GT(ctltest::CountColor(module, SchemeColor(9)), 0);  // the setting-mode text
    // The units come back as raw pointers and the test owns them; they go before TearDown destroys
    // the host window they were created for.
    for (UnitBase* u : slots) delete u;
}

}  // namespace
