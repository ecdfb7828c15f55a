/*
 * Turns the client area of a view into a framed picture and puts that picture on one printed page.
 * The bitmap from CaptureClientPicture is the input of PrintPictureOnPage, which takes the sheet's
 * width from PrintedPictureWidth. Nothing is kept between calls, but the frame's pen is borrowed
 * from the shared g_DrawHelper and handed back.
 */
#include "units/views/view_print.h"

#include "controls/color_table.h"
#include "controls/draw_helper.h"
#include "core/message_box.h"
#include "platform/dc.h"
#include "platform/gdi.h"
#include "platform/sysmetrics.h"
#include "platform/window.h"

bool ConfirmPrintBackground(plat::Window* view) {
    if (!IsDarkColor(SchemeColor(0))) return true;
    return ShowMessage(view ? view->GetSafeHwnd() : nullptr, "背景太暗,建议将系统背景色调节白底再打印,要强制打印吗?",
                       MB_OKCANCEL | MB_ICONQUESTION) == IDOK;
}

plat::Bitmap CaptureClientPicture(plat::Window& view, int framePen, bool insideEdge) {
    const plat::Rect client = view.GetClientRect();
    plat::Bitmap picture;
    if (!picture.Create(client.Width(), client.Height())) return picture;
    plat::Dc dc(picture);
    {
        // Reading starts at ClientOffset, so the picture's (0, 0) is the corner of the client
        // area.
        plat::Bitmap screen = view.BackingImage();
        const plat::Point at = view.ClientOffset();
        plat::Dc src(screen);
        dc.BitBlt(0, 0, client.Width(), client.Height(), &src, at.x, at.y, SRCCOPY);
    }
    // The view's own child windows (switch bars, embedded pages) are part of what it shows.
    plat::Point origin{0, 0};
    view.ClientToScreen(origin);
    plat::EnumChildWindows(&view, [&](plat::Window* child) {
        // Returning true goes on with the next child.
        if (child->GetParent() != &view || !child->IsWindowVisible()) return true;
        const plat::Rect r = child->GetWindowRect();
        if (r.Width() <= 0 || r.Height() <= 0) return true;
        plat::Bitmap image = child->BackingImage();
        plat::Dc src(image);
        dc.BitBlt(r.left - origin.x, r.top - origin.y, r.Width(), r.Height(), &src, 0, 0, SRCCOPY);
        return true;
    });
    // The frame comes after the children, which would otherwise paint over it.
    plat::Pen* old = g_DrawHelper.SelectPen(&dc, framePen);
    const int inset = insideEdge ? 2 : 1;
    g_DrawHelper.DrawBox(&dc, 1, 1, client.Width() - inset, client.Height() - inset);
    g_DrawHelper.RestorePen(&dc, old);
    return picture;
}

int PrintedPictureWidth(int pageWidth, int pageHeight, int screenHeight) {
    if (pageWidth <= 0 || pageHeight <= 0 || screenHeight <= 0) return 0;
    // The cast cuts the fraction: a 2100 by 2970 page on a 1080 high screen gives 763.
    return static_cast<int>(screenHeight / (static_cast<double>(pageHeight) / pageWidth));
}

bool PrintPictureOnPage(const plat::Bitmap& picture, const plat::PrintOptions& options) {
    if (picture.IsNull()) return false;
    plat::PrintOptions opt = options;
    // The margin is cleared before the page is measured, so measuring and printing use the same
    // options.
    opt.marginMm = 0;
    plat::Size page;
    if (!plat::PrintableSize(opt, &page)) return false;
    const int sh = plat::GetSystemMetrics(SM_CYSCREEN);
    const int w = PrintedPictureWidth(page.cx, page.cy, sh);
    if (w <= 0) return false;
    plat::Bitmap sheet(w, sh);
    {
        plat::Bitmap copy = picture;
        plat::Dc dst(sheet);
        plat::Dc src(copy);
        dst.SetStretchBltMode(HALFTONE);
        dst.StretchBlt(0, 0, w, sh, &src, 0, 0, picture.Width(), picture.Height(), SRCCOPY);
    }
    return plat::PrintBitmap(sheet, opt);
}
