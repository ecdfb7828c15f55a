// Fonts: the face-mapping table, the height sign rule and the fixed metrics.
#include <gtest/gtest.h>

#include "platform/dc.h"
#include "platform/gdi.h"

using namespace plat;

namespace {
Font Make(const char* face, LONG height, LONG weight = FW_NORMAL) {
    Font f;
    LogFont lf;
    lf.faceName = face;
    lf.height = height;
    lf.weight = weight;
    f.CreateFontIndirect(lf);
    return f;
}
}  // namespace

TEST(FontMapping, OneTableForEveryFace) {
    struct Case {
        const char* face;
        const char* family;
    };
    const Case cases[] = {
        {"宋体", "WenQuanYi Zen Hei Mono"},    {"新宋体", "WenQuanYi Zen Hei Mono"},
        {"System", "WenQuanYi Zen Hei Mono"},  {"SYSTEM", "WenQuanYi Zen Hei Mono"},
        {"", "WenQuanYi Zen Hei Mono"},        {"Arial", "Liberation Sans"},
        {"arial", "Liberation Sans"},          {"黑体", "WenQuanYi Micro Hei"},
        {"楷体_GB2312", "WenQuanYi Micro Hei"}, {"Microsoft YaHei", "WenQuanYi Micro Hei"},
        {"Tahoma", "DejaVu Sans"},             {"Times New Roman", "DejaVu Sans"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MapFaceName(c.face), c.family) << c.face;
        EXPECT_EQ(Make(c.face, 12).MappedFamily(), c.family) << c.face;
    }
}

TEST(FontMetrics, FixedChineseFacesAreOneEmHighWithHalfWidthLatin) {
    for (const char* face : {"宋体", "新宋体", "System"})
        for (LONG h : {12, -12, 14, 16, -16, 24}) {
            Font f = Make(face, h);
            const int em = std::abs(h);
            const TextMetric tm = f.GetTextMetrics();
            EXPECT_EQ(tm.tmHeight, em) << face << " " << h;
            EXPECT_EQ(tm.tmInternalLeading, 0) << face << " " << h;
            EXPECT_EQ(f.MeasureText("国"), (Size{em, em})) << face << " " << h;
            EXPECT_EQ(f.MeasureText("Wi").cx, em) << face << " " << h;  // two Latin letters, whatever they are
            EXPECT_EQ(f.MeasureText("上证 600000").cx, 2 * em + 7 * em / 2) << face << " " << h;
        }
}

TEST(FontMetrics, HeightSignRuleForProportionalFaces) {
    // Positive: the cell height is the height asked; negative: the character height,
    // so the cell is taller by the internal leading.
    for (LONG h : {14, 15, 20, 21}) {
        const TextMetric cell = Make("Arial", h, FW_BOLD).GetTextMetrics();
        EXPECT_EQ(cell.tmHeight, h);
        EXPECT_EQ(cell.tmAscent + cell.tmDescent, h);
        EXPECT_GT(cell.tmInternalLeading, 0);
        const TextMetric chr = Make("Arial", -h, FW_BOLD).GetTextMetrics();
        EXPECT_EQ(chr.tmHeight - chr.tmInternalLeading, h);
        EXPECT_GT(chr.tmHeight, h);
        EXPECT_EQ(chr.tmWeight, FW_BOLD);
    }
    // Liberation Sans is metric-compatible: digits are equally wide.
    Font arial = Make("Arial", -25, FW_BOLD);
    EXPECT_EQ(arial.MeasureText("0").cx * 4, arial.MeasureText("1234").cx);
}

TEST(FontMetrics, StockFontsAndDcDefaults) {
    Dc dc;  // nothing selected: measuring still works
    EXPECT_EQ(dc.GetCurrentFont(), Font::Stock(SYSTEM_FONT));
    EXPECT_EQ(dc.GetTextMetrics().tmHeight, 16);
    EXPECT_EQ(dc.GetTextExtent("ab"), (Size{16, 16}));
    EXPECT_EQ(Font::Stock(DEFAULT_GUI_FONT)->GetTextMetrics().tmHeight, 12);
    // Deleting a selected font does not change what the DC draws with.
    Font f = Make("宋体", 12);
    Font* old = dc.SelectObject(&f);
    f.DeleteObject();
    EXPECT_EQ(dc.GetTextExtent("中").cx, 12);
    EXPECT_EQ(dc.SelectObject(old), &f);
}

TEST(FontMetrics, PointFontsAtNinetySixDpi) {
    Font f;
    f.CreatePointFont(90, "宋体");
    EXPECT_EQ(f.GetLogFont().height, -12);
    EXPECT_EQ(f.GetTextMetrics().tmHeight, 12);
}
