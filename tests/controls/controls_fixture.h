#pragma once
// A dark and a light colour scheme applied to the active table, and a bitmap to draw on.
#include <gtest/gtest.h>

#include "controls/color_table.h"
#include "controls/draw_helper.h"
#include "controls/ui_options.h"
#include "platform/dc.h"

namespace ctltest {

// Built-in set 1 ("红黑": near-black background) or set 0 (white background).
inline void UseColorSet(int set) {
    COLORREF words[kSchemeWords] = {};
    GetDefaultColorSet(set, words);
    CopySchemeToActiveTable(words);
    g_DrawHelper.OnSchemeChanged();
}

inline int CountColor(const plat::Bitmap& b, COLORREF c) {
    int n = 0;
    for (int y = 0; y < b.Height(); ++y)
        for (int x = 0; x < b.Width(); ++x) n += b.GetPixel(x, y) == c;
    return n;
}

// Bounding box of the pixels that differ from bg (empty when none).
inline plat::Rect Ink(const plat::Bitmap& b, COLORREF bg) {
    plat::Rect r{b.Width(), b.Height(), 0, 0};
    for (int y = 0; y < b.Height(); ++y)
        for (int x = 0; x < b.Width(); ++x)
            if (b.GetPixel(x, y) != bg) {
                r.left = std::min(r.left, x);
                r.top = std::min(r.top, y);
                r.right = std::max(r.right, x + 1);
                r.bottom = std::max(r.bottom, y + 1);
            }
    return r.IsEmpty() ? plat::Rect{} : r;
}

class PaintTest : public ::testing::Test {
public:
    static constexpr COLORREF kBg = RGB(10, 10, 10);  // word 0 of set 1

protected:
    void SetUp() override {
        ResetUiOptions();
        UseColorSet(1);
        bmp_.Create(120, 60);
        bmp_.Fill(kBg);
        dc_ = std::make_unique<plat::Dc>(bmp_);
        dc_->SetBkMode(TRANSPARENT);
    }
    void TearDown() override {
        dc_.reset();
        ResetUiOptions();
    }
    void Clear() { bmp_.Fill(kBg); }

    plat::Bitmap bmp_;
    std::unique_ptr<plat::Dc> dc_;
};

}  // namespace ctltest
