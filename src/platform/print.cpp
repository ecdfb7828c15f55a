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
#include "platform/dc_internal.h"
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
// Pages are drawn at this resolution, whatever the printer's own.
constexpr int kPrintDpi = 300;

// A PDF file or the named (or default) printer, set up from the options.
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

// Draws img over the printable area; fit keeps its proportions from the corner.
bool Output(QPrinter& printer, const QImage& img, bool fit, std::string* error) {
    QPainter p;
    if (!p.begin(&printer)) {
        Fail(error, "the printer could not start");
        return false;
    }
    const QRect page = p.viewport();
    if (fit) {
        const double scale = std::min(static_cast<double>(page.width()) / img.width(),
                                      static_cast<double>(page.height()) / img.height());
        const int w = static_cast<int>(img.width() * scale), h = static_cast<int>(img.height() * scale);
        p.drawImage(QRect(page.x(), page.y(), w, h), img);
    } else {
        p.drawImage(page, img);
    }
    if (!p.end()) {
        Fail(error, "printing failed");
        return false;
    }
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
    return Output(printer, internal::ImageOf(image), true, error);
}

bool PrintView(View& view, const PrintOptions& opt, std::string* error, Bitmap* pageImage) {
    if (!view.IsWindow()) {
        Fail(error, "no view");
        return false;
    }
    const Size s = view.PrintExtent();
    if (s.cx <= 0 || s.cy <= 0) {
        Fail(error, "nothing to print");
        return false;
    }
    internal::EnsureQtApp();
    QPrinter printer(QPrinter::HighResolution);
    if (!SetUpPrinter(printer, opt, error)) return false;
    printer.setResolution(kPrintDpi);
    // The page as a device context: the printable area, with the printer's
    // resolution, paper size and margins as its device capabilities.
    const QPageLayout layout = printer.pageLayout();
    const QRect paper = layout.fullRectPixels(kPrintDpi);
    const QRect area = layout.paintRectPixels(kPrintDpi);
    Bitmap page(area.width(), area.height());
    page.Fill(RGB(255, 255, 255));
    {
        Dc dc(page);
        internal::DeviceCaps caps;
        caps.technology = DT_RASPRINTER;
        caps.horzRes = area.width();
        caps.vertRes = area.height();
        caps.logPixelsX = caps.logPixelsY = kPrintDpi;
        caps.physicalWidth = paper.width();
        caps.physicalHeight = paper.height();
        caps.physicalOffsetX = area.x();
        caps.physicalOffsetY = area.y();
        internal::SetDeviceCaps(dc, caps);
        view.DrawInto(dc, true);
    }
    if (pageImage) *pageImage = page;
    return Output(printer, internal::ImageOf(page), false, error);
}

bool PrintWindowImage(Window& w, const PrintOptions& opt, std::string* error) {
    if (!w.IsWindow()) {
        Fail(error, "no window");
        return false;
    }
    return PrintBitmap(w.BackingImage(), opt, error);
}

}  // namespace plat
