#pragma once
// Printing a view (or any window's image) to a printer or to a PDF file.
//
// The view draws one page through its OnPrint into a device context of the
// page's printable area at 300 dpi, whose GetDeviceCaps answers the page's
// resolution, size and margins (TECHNOLOGY is DT_RASPRINTER); by default it puts
// there what it shows on the screen, unscrolled, scaled to fit keeping its
// proportions. With a file name the output is a PDF; otherwise it goes to the
// named printer (empty: the default one).
#include <string>
#include <vector>

#include "platform/types.h"

namespace plat {

class Bitmap;
class View;
class Window;

struct PrintOptions {
    std::string pdfPath;       // non-empty: write a PDF here
    std::string printerName;   // empty: the default printer
    std::string title;         // document name
    bool landscape = false;
    int copies = 1;
    int marginMm = 10;
};

// The printable area of one page in device pixels (paper, orientation and
// margins of `opt`); false with a reason when there is no such printer.
bool PrintableSize(const PrintOptions& opt, Size* out, std::string* error = nullptr);
// False with a reason in *error (no printer, file not writable, nothing to print).
// pageImage, when given, receives the page as drawn (for previews and tests).
bool PrintView(View& view, const PrintOptions& opt, std::string* error = nullptr, Bitmap* pageImage = nullptr);
// The window's image as its last paint left it.
bool PrintWindowImage(Window& w, const PrintOptions& opt, std::string* error = nullptr);
bool PrintBitmap(const Bitmap& image, const PrintOptions& opt, std::string* error = nullptr);
// Names of the installed printers (empty on most test machines).
std::vector<std::string> PrinterNames();

}  // namespace plat
