#pragma once
// Printing a view as the picture it shows: the dark-background question, the
// framed picture of the client area and the page it is stretched onto. Shared
// by the analysis views and the grid view.
#include "platform/bitmap.h"
#include "platform/print.h"

namespace plat {
class Window;
}

// On a dark scheme background asks whether to print anyway; false on Cancel.
bool ConfirmPrintBackground(plat::Window* view);
// The client area of the view as it is on the screen, framed in a pen of the
// drawing helper (7 for prints) from (1, 1) to (width - 1, height - 1), or with
// insideEdge one pixel inside every edge (columns 1 and width - 2, rows 1 and
// height - 2); null for a view of no size.
plat::Bitmap CaptureClientPicture(plat::Window& view, int framePen = 7, bool insideEdge = false);
// The logical width of the printed picture: the screen height scaled by the
// page's proportions (sh / (ph / pw)); 0 when any of them is 0.
int PrintedPictureWidth(int pageWidth, int pageHeight, int screenHeight);
// Stretches the picture onto one page (screen height high, PrintedPictureWidth
// wide) and prints it; false when nothing was printed.
bool PrintPictureOnPage(const plat::Bitmap& picture, const plat::PrintOptions& options);
