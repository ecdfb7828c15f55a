#pragma once
// The offscreen pane the tool painters are tested on: a 200 x 150 image in the
// background colour of colour set 1, and the probes the tests read it with.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "controls/color_table.h"
#include "controls/controls_fixture.h"
#include "controls/ui_options.h"
#include "kline/drawing/draw_line_store.h"
#include "platform/bitmap.h"
#include "platform/dc.h"
#include "platform/eventloop.h"
#include "support/testutil.h"

namespace linetest {

inline constexpr plat::Rect kPane{0, 0, 200, 150};
inline constexpr COLORREF kRed = RGB(255, 40, 40);

inline DrawLineRecord Rec(int tool, COLORREF colour = kRed, int width = 1) {
    DrawLineRecord r;
    std::memset(&r, 0, sizeof r);
    r.toolId = tool;
    r.period = 4;
    r.priceDecimals = 2;
    r.customStyle = 1;
    r.colour = colour;
    r.penWidth = width;
    return r;
}

class LinePaintTest : public ::testing::Test {
protected:
    void SetUp() override {
        plat::EventLoop::Get();
        ResetUiOptions();
        ctltest::UseColorSet(1);
        bg_ = SchemeColor(0);
        bmp_.Create(200, 150);
        bmp_.Fill(bg_);
        dc_ = std::make_unique<plat::Dc>(bmp_);
        dc_->SetBkMode(TRANSPARENT);
    }
    void TearDown() override {
        dc_.reset();
        ResetUiOptions();
    }

    // Points are padded with zeros to the 16 the regression tools read.
    void Draw(DrawLineRecord& rec, const std::vector<int>& pts, int count, bool xorMode = false,
              bool selected = false, const LineExtras& extra = {}, plat::Rect clip = kPane, int dx = 0,
              int barCount = 10, int valueAxisMode = 0) {
        std::vector<int> p = pts;
        p.resize(std::max<std::size_t>(p.size(), 16), 0);
        g_DrawLineStore.DrawLine(dc_.get(), valueAxisMode, barCount, &rec, p.data(), count, clip, dx, 0, xorMode,
                                 selected, extra);
    }
    bool Ink(int x, int y) const { return bmp_.GetPixel(x, y) != bg_; }
    // Every inked pixel, as a predicate over all of them.
    bool AllInk(const std::function<bool(int, int)>& allowed) const {
        for (int y = 0; y < 150; ++y)
            for (int x = 0; x < 200; ++x)
                if (Ink(x, y) && !allowed(x, y)) {
                    ADD_FAILURE() << "ink at " << x << "," << y;
                    return false;
                }
        return true;
    }
    int InkCount() const {
        int n = 0;
        for (int y = 0; y < 150; ++y)
            for (int x = 0; x < 200; ++x) n += Ink(x, y);
        return n;
    }
    plat::Size Extent(const char* text) {
        plat::Dc m;
        m.SelectObject(g_DrawLineStore.LineFont());
        return m.GetTextExtent(text);
    }
    // The text as the label font writes it at (x, y) on a clean pane.
    plat::Bitmap TextAlone(const char* text, int x, int y, COLORREF colour) {
        plat::Bitmap b(200, 150);
        b.Fill(bg_);
        plat::Dc d(b);
        d.SetBkMode(TRANSPARENT);
        d.SelectObject(g_DrawLineStore.LineFont());
        d.SetTextColor(colour);
        d.TextOut(x, y, text);
        return b;
    }
    void ExpectSameBox(const plat::Bitmap& want, int left, int top, int right, int bottom) {
        int differ = 0;
        for (int y = top; y < bottom; ++y)
            for (int x = left; x < right; ++x) differ += bmp_.GetPixel(x, y) != want.GetPixel(x, y);
        EXPECT_EQ(differ, 0) << "box " << left << "," << top << " - " << right << "," << bottom;
        int ink = 0;
        for (int y = top; y < bottom; ++y)
            for (int x = left; x < right; ++x) ink += want.GetPixel(x, y) != bg_;
        EXPECT_GT(ink, 0) << "the expected text has no pixels";
    }
    // A sheet of n panes, four to a row, each painted by tile(i) on a clean pane.
    void SaveGallery(const std::string& name, int n, const std::function<void(int)>& tile) {
        const int cols = 4;
        plat::Bitmap sheet(cols * 200, (n + cols - 1) / cols * 150);
        sheet.Fill(RGB(60, 60, 60));
        for (int i = 0; i < n; ++i) {
            bmp_.Fill(bg_);
            tile(i);
            plat::Dc sheetDc(sheet);
            plat::Dc tileDc(bmp_);
            sheetDc.BitBlt(i % cols * 200, i / cols * 150, 199, 149, &tileDc, 0, 0, SRCCOPY);
        }
        EXPECT_TRUE(sheet.SavePng((qtest::ArtifactDir() / name).string()));
    }
    void SaveArtifact(const std::string& name) const { bmp_.SavePng((qtest::ArtifactDir() / name).string()); }

    COLORREF bg_ = 0;
    plat::Bitmap bmp_;
    std::unique_ptr<plat::Dc> dc_;
};

}  // namespace linetest
