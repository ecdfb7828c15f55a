// The composite view as it is painted offscreen at 1024 x 768: every unit and
// every bar fills its own rectangle, the placeholders name their units, and the
// information button reads "资讯工场" in the highlight colour.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "controls/color_table.h"
#include "controls/switch_bar.h"
#include "com_view_fixture.h"
#include "core/frame_messages.h"
#include "core/user_options.h"
#include "core/view_services.h"
#include "platform/dc.h"
#include "platform/eventloop.h"
#include "support/testutil.h"
#include "units/base/unit_types.h"

namespace {

using namespace comtest;

constexpr COLORREF kSentinel = RGB(255, 0, 255);

class ComViewRenderTest : public ComViewTest {
protected:
    // The view painted from scratch with its bars drawn over it, as on the screen.
    plat::Bitmap Shot(CComView* v) {
        v->BackingImage().Fill(kSentinel);
        v->InvalidateRect(nullptr, FALSE);
        v->UpdateWindow();
        plat::Bitmap img = v->BackingImage().Copy(v->GetClientRect());
        plat::Dc dc(img);
        for (QOVA_SwitchEx* bar : {v->ExtBar(), v->InfoBar(), v->ScreenBar(), v->PanelBar(), v->Level2Bar()}) {
            const plat::Rect r = BarRect(v, bar);
            if (r.IsEmpty()) continue;
            bar->BackingImage().Fill(kSentinel);
            bar->Redraw();
            plat::Dc src(bar->BackingImage());
            dc.BitBlt(r.left, r.top, r.Width(), r.Height(), &src, 0, 0, SRCCOPY);
        }
        return img;
    }
    static int Count(const plat::Bitmap& img, const plat::Rect& r, COLORREF c) {
        return CountIf(img, r, [c](COLORREF p) { return p == c; });
    }
    template <class F>
    static int CountIf(const plat::Bitmap& img, const plat::Rect& r, F&& f) {
        int n = 0;
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x) n += f(img.GetPixel(x, y)) ? 1 : 0;
        return n;
    }
    // Hues of this scheme's text colours (set 1): the frame colour word 1 is red
    // RGB(128, 0, 0), the highlight word 10 purple RGB(64, 0, 128); the labels are
    // grey or yellow. Smoothed text keeps the hue.
    static bool Reddish(COLORREF p) { return GetRValue(p) > GetGValue(p) + 40 && GetRValue(p) > GetBValue(p) + 40; }
    static bool Purplish(COLORREF p) { return GetBValue(p) > GetGValue(p) + 40; }
    // Every unit rectangle: its corners carry the unit background, its middle the
    // placeholder's text in the frame colour, nothing of the sentinel.
    void ExpectUnitsPainted(CComView* v, const plat::Bitmap& img, std::initializer_list<int> slots) {
        const COLORREF bg = SchemeColor(0);
        for (int s : slots) {
            SCOPED_TRACE(s);
            const plat::Rect r = RectOf(v, s);
            ASSERT_FALSE(r.IsEmpty());
            for (plat::Point p : {plat::Point{r.left + 2, r.top + 2}, plat::Point{r.right - 3, r.top + 2},
                                  plat::Point{r.left + 2, r.bottom - 3}, plat::Point{r.right - 3, r.bottom - 3}})
                EXPECT_EQ(img.GetPixel(p.x, p.y), bg) << p.x << "," << p.y;
            EXPECT_EQ(Count(img, r, kSentinel), 0);
            // The label, in the frame colour (dark red in this scheme), smoothed: red pixels.
            const int cx = (r.left + r.right) / 2, cy = (r.top + r.bottom) / 2;
            EXPECT_GT(CountIf(img, plat::Rect{cx - 40, cy - 8, cx + 40, cy + 8}, Reddish), 10);
            EXPECT_EQ(CountIf(img, plat::Rect{r.left, r.top, r.right, cy - 12}, Reddish), 0);
        }
    }
    // Every bar covers its rectangle with its background, frames and labels.
    void ExpectBarsPainted(CComView* v, const plat::Bitmap& img) {
        for (QOVA_SwitchEx* bar : {v->ExtBar(), v->InfoBar(), v->ScreenBar(), v->PanelBar(), v->Level2Bar()}) {
            const plat::Rect r = BarRect(v, bar);
            ASSERT_FALSE(r.IsEmpty());
            EXPECT_EQ(Count(img, r, kSentinel), 0) << r.left << "," << r.top;
            // The ground: the scheme background, or the extension bar's own shade.
            const COLORREF ground = bar->Style() == 2 ? bar->Colour(9) : SchemeColor(0);
            EXPECT_GT(Count(img, r, ground), r.Width() * r.Height() / 3) << r.left << "," << r.top;
        }
    }
};

TEST_F(ComViewRenderTest, TheKLineScreen) {
    CComView* v = Open();
    const plat::Bitmap img = Shot(v);
    EXPECT_TRUE(img.SavePng((qtest::ArtifactDir() / "com_view_kline.png").string()));
    ExpectUnitsPainted(v, img, {0, 1, 2, 3, 4});
    ExpectBarsPainted(v, img);

    // 资讯工场 is drawn in the highlight colour, inside its button only.
    ASSERT_TRUE(Purplish(SchemeColor(10)));
    const plat::Rect info = BarRect(v, v->InfoBar());
    EXPECT_EQ(info, (plat::Rect{597, 749, 648, 768}));
    EXPECT_GT(CountIf(img, info, Purplish), 20);
    EXPECT_EQ(CountIf(img, BarRect(v, v->PanelBar()), Purplish), 0);
    EXPECT_EQ(CountIf(img, BarRect(v, v->Level2Bar()), Purplish), 0);
    EXPECT_EQ(CountIf(img, plat::Rect{17, 0, 648, 749}, Purplish), 0);
    // Highlighted extension tabs (机构攻略) too, not the plain ones (关联报价).
    const plat::Rect ext = BarRect(v, v->ExtBar());
    auto label = [&](int item) {
        plat::Rect l = v->ExtBar()->Item(item).label;
        return plat::Rect{ext.left + l.left, ext.top + l.top, ext.left + l.right, ext.top + l.bottom};
    };
    ASSERT_EQ(v->ExtBar()->Item(3).text, "机构攻略");
    EXPECT_GT(CountIf(img, label(3), Purplish), 20);
    EXPECT_EQ(CountIf(img, label(1), Purplish), 0);
}

TEST_F(ComViewRenderTest, TheIntradayScreenWithItsExtensionAreaOpen) {
    g_PendingScreenCode = 501;
    g_ZstMoreShow[3] = 1;
    CComView* v = Open();
    ASSERT_EQ(v->screen, com_mode::kIntraday);
    ASSERT_TRUE(v->IsExtAreaOpen());
    const plat::Bitmap img = Shot(v);
    EXPECT_TRUE(img.SavePng((qtest::ArtifactDir() / "com_view_intraday.png").string()));
    EXPECT_EQ(RectOf(v, 0), (plat::Rect{17, 0, 648, 488}));
    EXPECT_EQ(RectOf(v, 6), (plat::Rect{0, 488, 648, 750}));
    ExpectUnitsPainted(v, img, {0, 1, 2, 3, 4, 6});
    ExpectBarsPainted(v, img);
    EXPECT_EQ(v->PanelBar()->GetItemText(7), "主");
    EXPECT_EQ(BarRect(v, v->ExtBar()), (plat::Rect{0, 750, 598, 768}));
}

TEST_F(ComViewRenderTest, TheLastPageOfAMultiStockScreen) {
    // 多股同列 of nine cells over a grid's 20-entry list, paged twice: entries 18
    // and 19, then seven empty cells, all laid out three by three.
    std::vector<std::uint16_t> list;
    for (int i = 0; i < 20; ++i) list.push_back(static_cast<std::uint16_t>(i));
    g_LastGridList.rows = list;
    g_LastGridList.count = 20;
    g_LastGridList.current = 0;
    g_MulNum = 9;
    CComView* v = Open();
    v->SendMessage(UM_CONTAINER_SHOW_STOCK, 900, 0);
    plat::EventLoop::Get().PumpMessages();
    ASSERT_EQ(v->screen, com_mode::kMultiZst);
    for (int i = 0; i < 2; ++i) {
        v->SendMessage(WM_KEYDOWN, VK_NEXT, 0);
        v->SendMessage(WM_KEYUP, VK_NEXT, 0);
    }
    ASSERT_EQ(v->browsePos, 18);
    EXPECT_EQ(v->multiStocks[0], 18);
    EXPECT_EQ(v->multiStocks[1], 19);
    for (int i = 2; i < 9; ++i) EXPECT_EQ(v->multiStocks[i], -1) << i;
    const plat::Bitmap img = Shot(v);
    EXPECT_TRUE(img.SavePng((qtest::ArtifactDir() / "com_view_multi_stock.png").string()));
    // Three columns and three rows that tile the client area.
    const plat::Rect client = v->GetClientRect();
    for (int i = 0; i < 9; ++i) {
        SCOPED_TRACE(i);
        const plat::Rect r = RectOf(v, i);
        EXPECT_EQ(r.left, i % 3 == 0 ? 0 : RectOf(v, i - 1).right);
        EXPECT_EQ(r.top, i < 3 ? 0 : RectOf(v, i - 3).bottom);
        if (i % 3 == 2) EXPECT_EQ(r.right, client.right);
        if (i >= 6) EXPECT_EQ(r.bottom, client.bottom);
        EXPECT_NEAR(r.Width(), client.Width() / 3, 1);
        EXPECT_NEAR(r.Height(), client.Height() / 3, 1);
    }
    ExpectUnitsPainted(v, img, {0, 1, 2, 3, 4, 5, 6, 7, 8});
    EXPECT_EQ(Count(img, client, kSentinel), 0);
}

}  // namespace
