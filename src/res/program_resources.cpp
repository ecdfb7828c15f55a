/*
 * Puts the program's menus, toolbars, pictures and about-box texts into the resource registry in
 * one pass, partly from tables and partly by calling the drawing modules. The logo is the one
 * picture painted here, with a device context over a bitmap.
 */
#include "res/program_resources.h"

#include "platform/dc.h"
#include "platform/gdi.h"
#include "platform/resources.h"
#include "res/frame_icons.h"
#include "res/event_mark_art.h"
#include "res/spirit_art.h"
#include "res/toolbar_art.h"
#include "res/window_buttons.h"

void RegisterProgramResources() {
    for (int i = 0; i < kProgramMenuCount; ++i)
        plat::RegisterResource(plat::RT_MENU, plat::ResId(kProgramMenus[i].id), std::string_view(kProgramMenus[i].text));
    RegisterToolbarResources();
    RegisterWindowButtonBitmaps();
    RegisterFrameIcons();
    // The about box's machine lines.
    plat::RegisterResource(plat::RT_STRING, plat::ResId(149), std::string_view("最大可用内存:      %lu MB"));
    // Formatting needs the drive character first and then an unsigned long, in the order the text
    // names them.
    plat::RegisterResource(plat::RT_STRING, plat::ResId(163), std::string_view("%c盘上可用硬盘空间: %lu MB"));
    plat::RegisterResource(plat::RT_STRING, plat::ResId(164), std::string_view("硬盘空间不够"));
    // The logo line of the about box's credits.
    plat::Bitmap logo(120, 28);
    {
        plat::Dc dc(logo);
        dc.FillSolidRect(plat::Rect{0, 0, 120, 28}, RGB(0, 0, 96));
        plat::Font font;
        font.CreateFont(-18, 0, 0, 0, 700, 0, 0, 0, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                        DEFAULT_QUALITY, DEFAULT_PITCH, "Arial");
        // The previous font is put back below because font, declared after dc, is destroyed before
        // it.
        plat::Font* old = dc.SelectObject(&font);
        dc.SetBkMode(TRANSPARENT);
        dc.SetTextColor(RGB(255, 255, 0));
        plat::Rect r{0, 0, 120, 28};
        dc.DrawText("QOVA", &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
        dc.SelectObject(old);
    }
    plat::RegisterBitmap(plat::ResId("BITMAP_LOGO10"), logo);
    RegisterSpiritArt();
    RegisterEventMarkArt();
}
