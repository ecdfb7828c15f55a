#pragma once
// Internal to the platform layer's .cpp files: the Qt objects behind the public
// pimpl types, and the lazily created Qt application. Never include this from a
// public header or from subsystem code.
#include <QColor>
#include <QFont>
#include <QImage>
#include <QRegion>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/bitmap.h"
#include "platform/gdi.h"
#include "platform/types.h"

namespace plat::internal {

// Creates the QApplication (Widgets) on first use when none exists yet, with the
// offscreen platform when no display is set. Safe to call any number of times;
// must be first called on the thread that will be the UI thread.
void EnsureQtApp();

// Registers the installed fonts the face-mapping table needs (by file, so that
// the same faces are used on every machine). Called by EnsureQtApp.
void EnsureFontsLoaded();

struct BitmapData {
    // Format_RGB32 for colour bitmaps (alpha always 0xFF), Format_ARGB32 when the
    // pixels carry alpha; monochrome bitmaps are RGB32 holding only black and white.
    QImage image;
    bool mono = false;
};

QImage& ImageOf(Bitmap& bmp);
const QImage& ImageOf(const Bitmap& bmp);
// Takes the image over as a bitmap (any format is converted).
Bitmap BitmapFromImage(const QImage& img);

struct FontData {
    LogFont log;
    QFont font;          // the mapped face at the em size in pixels
    std::string family;  // mapped family
    int emPixels = 0;
    TextMetric tm;
    std::uint64_t id = 0;  // unique per created font: the key of laid-out texts
    // Small text in the one-cell Chinese face is drawn aliased and fully hinted,
    // like the bitmap Song faces of the Windows screens, at the positions of the
    // unhinted layout so that measured widths stay exact.
    bool crisp = false;
};
// The font data of a created font (or the stock system font for null).
const FontData& FontDataOf(const Font* font);
std::shared_ptr<const FontData> MakeFontData(const LogFont& lf);
// One line of text in the font: rounded advance width, and the cell height.
Size MeasureLine(const FontData& f, std::string_view utf8);

struct RegionData {
    QRegion region;
};
QRegion& RegionOf(Region& r);
const QRegion& RegionOf(const Region& r);

inline QRgb ToQRgb(COLORREF c) { return qRgb(GetRValue(c), GetGValue(c), GetBValue(c)); }
inline COLORREF FromQRgb(QRgb p) { return RGB(qRed(p), qGreen(p), qBlue(p)); }
inline QColor ToQColor(COLORREF c) { return QColor(GetRValue(c), GetGValue(c), GetBValue(c)); }
inline QRect ToQRect(const Rect& r) { return QRect(r.left, r.top, r.Width(), r.Height()); }
inline Rect FromQRect(const QRect& r) { return Rect{r.x(), r.y(), r.x() + r.width(), r.y() + r.height()}; }

}  // namespace plat::internal
