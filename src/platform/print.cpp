#include "platform/print.h"

#include <QFileInfo>
#include <QImage>
#include <QPageLayout>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>

#include <algorithm>

#include "platform/bitmap.h"
#include "platform/dc.h"
#include "platform/frame.h"
#include "platform/qt_internal.h"

namespace plat {

namespace {
void Fail(std::string* error, const std::string& why) {
    if (error) *error = why;
}
}  // namespace

std::vector<std::string> PrinterNames() {
    internal::EnsureQtApp();
    std::vector<std::string> out;
    for (const QString& n : QPrinterInfo::availablePrinterNames()) out.push_back(n.toStdString());
    return out;
}

namespace {
// The printer of `opt`, set up as a print to it would be; false when none.
bool SetUpPrinter(QPrinter& printer, const PrintOptions& opt, std::string* error) {
    if (!opt.pdfPath.empty()) {
        QFileInfo dir(QFileInfo(QString::fromStdString(opt.pdfPath)).absolutePath());
        if (!dir.isDir() || !dir.isWritable()) {
            Fail(error, "folder not writable: " + dir.absoluteFilePath().toStdString());
            return false;
        }
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QString::fromStdString(opt.pdfPath));
    } else {
        QPrinterInfo info = opt.printerName.empty() ? QPrinterInfo::defaultPrinter()
                                                    : QPrinterInfo::printerInfo(QString::fromStdString(opt.printerName));
        if (info.isNull()) {
            Fail(error, opt.printerName.empty() ? "no printer" : "no printer named " + opt.printerName);
            return false;
        }
        printer.setPrinterName(info.printerName());
        printer.setOutputFormat(QPrinter::NativeFormat);
        printer.setCopyCount(std::max(1, opt.copies));
    }
    printer.setDocName(QString::fromStdString(opt.title.empty() ? std::string("qova") : opt.title));
    printer.setPageOrientation(opt.landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
    printer.setPageMargins(QMarginsF(opt.marginMm, opt.marginMm, opt.marginMm, opt.marginMm), QPageLayout::Millimeter);
    return true;
}
}  // namespace

bool PrintableSize(const PrintOptions& opt, Size* out, std::string* error) {
    internal::EnsureQtApp();
    QPrinter printer(QPrinter::HighResolution);
    if (!out || !SetUpPrinter(printer, opt, error)) return false;
    const QRect r = printer.pageLayout().paintRectPixels(printer.resolution());
    *out = Size{r.width(), r.height()};
    return true;
}

bool PrintBitmap(const Bitmap& image, const PrintOptions& opt, std::string* error) {
    internal::EnsureQtApp();
    if (image.IsNull()) {
        Fail(error, "nothing to print");
        return false;
    }
    QPrinter printer(QPrinter::HighResolution);
    if (!SetUpPrinter(printer, opt, error)) return false;
    QPainter p;
    if (!p.begin(&printer)) {
        Fail(error, "the printer could not start");
        return false;
    }
    const QImage& img = internal::ImageOf(image);
    const QRect page = p.viewport();
    const double scale = std::min(static_cast<double>(page.width()) / img.width(),
                                  static_cast<double>(page.height()) / img.height());
    const int w = static_cast<int>(img.width() * scale), h = static_cast<int>(img.height() * scale);
    p.drawImage(QRect(page.x(), page.y(), w, h), img);
    if (!p.end()) {
        Fail(error, "printing failed");
        return false;
    }
    return true;
}

bool PrintView(View& view, const PrintOptions& opt, std::string* error) {
    if (!view.IsWindow()) {
        Fail(error, "no view");
        return false;
    }
    // The whole scrolled extent when the view has one, else what it shows.
    Size s = view.GetTotalSize();
    const Rect c = view.GetClientRect();
    if (s.cx <= 0) s.cx = c.Width();
    if (s.cy <= 0) s.cy = c.Height();
    if (s.cx <= 0 || s.cy <= 0) {
        Fail(error, "nothing to print");
        return false;
    }
    Bitmap img(s.cx, s.cy);
    img.Fill(RGB(255, 255, 255));
    {
        Dc dc(img);
        view.DrawInto(dc, true);
    }
    return PrintBitmap(img, opt, error);
}

bool PrintWindowImage(Window& w, const PrintOptions& opt, std::string* error) {
    if (!w.IsWindow()) {
        Fail(error, "no window");
        return false;
    }
    return PrintBitmap(w.BackingImage(), opt, error);
}

}  // namespace plat
