/*
 * Fills a list box, once at dialog start, with a line for each non-zero word of an array that the
 * page points to but does not copy, so the array must still exist then.
 */
#include "options/block_color_page.h"

#include <cstdio>

#include "platform/ctl_basic.h"

namespace {
plat::DialogTemplate ColorPageTemplate() {
    plat::DialogTemplate t;
    t.caption = "用户板块颜色";
    t.size = plat::Size{300, 240};
    t.AddStatic(0xFFFF, "板块颜色:", plat::Rect{10, 10, 200, 28});
    t.AddList(CBlockColorPage::kListId, plat::Rect{10, 30, 290, 230}, WS_VSCROLL | WS_BORDER);
    return t;
}
}  // namespace

CBlockColorPage::CBlockColorPage(std::uint32_t* c, int n) : plat::PropertyPage(ColorPageTemplate()), colours(c), count(n) {}

BOOL CBlockColorPage::OnInitDialog() {
    plat::PropertyPage::OnInitDialog();
    if (auto* l = ItemAs<plat::ListBox>(kListId))
        for (int i = 0; colours != nullptr && i < count; ++i) {
            // Rows skip zero words, so the printed i, not the row number, is the array index: {0,
            // 255} gives the single row "1: 0000FF".
            if (colours[i] == 0) continue;
            char text[32];
            std::snprintf(text, sizeof text, "%d: %06X", i, static_cast<unsigned>(colours[i]));
            l->AddString(text);
        }
    return TRUE;
}
