// Bitmaps over QImage, and image lists.
#include <QBuffer>
#include <QByteArray>
#include <QImageReader>

#include <algorithm>
#include <filesystem>

#include "platform/bitmap.h"
#include "platform/gdi.h"
#include "platform/qt_internal.h"
#include "platform/resources.h"

namespace plat {

namespace internal {

// The reference is to the bitmap's own image, so a write through it changes the bitmap but leaves
// the mono flag as it was.
QImage& ImageOf(Bitmap& bmp) { return bmp.Data().image; }
const QImage& ImageOf(const Bitmap& bmp) { return bmp.Data().image; }

namespace {
// Any decoded image into our two formats; one-bit images become masks.
void Adopt(BitmapData& d, QImage img) {
    // The depth is read before any conversion, because both stored formats have 32 bits and the
    // one-bit origin would be lost. A null image has depth 0 and so is not mono.
    d.mono = img.depth() == 1;
    if (img.isNull()) {
        d.image = QImage();
        return;
    }
    if (d.mono) {
        // Converting first resolves the image's own two-colour palette; each colour then becomes
        // pure black or white by its grey value. A palette entry of grey 200 turns white, while
        // pure red, grey 87, turns black.
        QImage rgb = img.convertToFormat(QImage::Format_RGB32);
        for (int y = 0; y < rgb.height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(rgb.scanLine(y));
            for (int x = 0; x < rgb.width(); ++x) line[x] = qGray(line[x]) >= 128 ? 0xFFFFFFFFu : 0xFF000000u;
        }
        d.image = rgb;
    } else if (img.hasAlphaChannel()) {
        // HasAlpha tests for exactly this format, so any other alpha format has to be converted
        // here or its transparency would go unnoticed.
        d.image = img.convertToFormat(QImage::Format_ARGB32);
    } else {
        d.image = img.convertToFormat(QImage::Format_RGB32);
    }
}
}  // namespace

Bitmap BitmapFromImage(const QImage& img) {
    Bitmap b;
    Adopt(b.Data(), img);
    return b;
}

}  // namespace internal

// Every constructor allocates the data block, and an empty bitmap is one whose image is null. The
// other methods rely on this and dereference d_ without a check.
Bitmap::Bitmap() : d_(std::make_unique<internal::BitmapData>()) {}
Bitmap::Bitmap(int width, int height) : Bitmap() { Create(width, height); }
Bitmap::~Bitmap() = default;
Bitmap::Bitmap(const Bitmap& o) : d_(std::make_unique<internal::BitmapData>(*o.d_)) {}
Bitmap& Bitmap::operator=(const Bitmap& o) {
    if (this != &o) *d_ = *o.d_;
    return *this;
}
// Swapping with a fresh block leaves the source a valid empty bitmap instead of one with a null
// d_.
Bitmap::Bitmap(Bitmap&& o) noexcept : d_(std::make_unique<internal::BitmapData>()) { std::swap(d_, o.d_); }
// The source ends up holding this bitmap's former pixels rather than becoming empty; moving onto
// itself changes nothing.
Bitmap& Bitmap::operator=(Bitmap&& o) noexcept {
    std::swap(d_, o.d_);
    return *this;
}

bool Bitmap::Create(int width, int height) {
    d_->mono = false;
    if (width <= 0 || height <= 0) {
        d_->image = QImage();
        return false;
    }
    d_->image = QImage(width, height, QImage::Format_RGB32);
    // QImage is null when it can't allocate the pixels, so a size that is positive but too large
    // also ends in an empty bitmap.
    if (d_->image.isNull()) return false;
    // A new QImage has uninitialised pixels; the top byte makes the black opaque.
    d_->image.fill(0xFF000000u);
    return true;
}

bool Bitmap::CreateMonochrome(int width, int height) {
    const bool ok = Create(width, height);
    // Storage stays at 32 bits per pixel and only the flag marks a mask, so the writing methods
    // must keep its pixels to pure black or white. After a failed Create the flag stays false.
    d_->mono = ok;
    return ok;
}

void Bitmap::DeleteObject() {
    d_->image = QImage();
    d_->mono = false;
}

bool Bitmap::LoadFromMemory(const void* data, std::size_t size) {
    if (!data || size == 0) return false;
    // QByteArray copies the data, so the caller's memory is needed only during this call.
    QByteArray bytes(static_cast<const char*>(data), static_cast<qsizetype>(size));
    QBuffer buf(&bytes);
    buf.open(QIODevice::ReadOnly);
    QImageReader reader(&buf);
    QImage img = reader.read();
    // Returning before Adopt keeps the current picture when the data can't be decoded.
    if (img.isNull()) return false;
    internal::Adopt(*d_, img);
    return true;
}

bool Bitmap::LoadFile(const std::string& path) {
    QImageReader reader(QString::fromStdString(path));
    // The content decides the decoder, so a PNG named with a .bmp ending still loads.
    reader.setDecideFormatFromContent(true);
    QImage img = reader.read();
    if (img.isNull()) return false;
    internal::Adopt(*d_, img);
    return true;
}

bool Bitmap::LoadBitmap(const ResId& id) {
    // Loading into a temporary means a missing resource leaves this bitmap untouched.
    Bitmap b = LoadBitmapResource(id);
    if (b.IsNull()) return false;
    *this = std::move(b);
    return true;
}

namespace {
// Turns a mask back into a real one-bit image, so that a saved mask has depth 1 and Adopt
// recognises it as mono on loading. Other bitmaps are returned as they are.
QImage ForSaving(const internal::BitmapData& d) {
    if (d.mono) {
        // Bit 0 black, bit 1 white, as a one-bit BMP stores a mask.
        QImage out(d.image.width(), d.image.height(), QImage::Format_Mono);
        out.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
        for (int y = 0; y < d.image.height(); ++y) {
            const auto* line = reinterpret_cast<const QRgb*>(d.image.constScanLine(y));
            // In a one-bit image setPixel takes a palette index, not a colour. The alpha byte is
            // masked off because opaque black, 0xFF000000, would otherwise count as white.
            for (int x = 0; x < d.image.width(); ++x) out.setPixel(x, y, (line[x] & 0xFFFFFF) ? 1 : 0);
        }
        return out;
    }
    return d.image;
}

// Writes beside the target and then renames over it, so an existing file is replaced only by a
// completely saved one. For "a.png" the temporary is "a.png.tmp~"; the same folder keeps the
// rename within one file system.
bool SaveAtomically(const QImage& img, const std::string& path, const char* format) {
    if (img.isNull()) return false;
    const std::string tmp = path + ".tmp~";
    // The format is passed explicitly because the temporary name's ending tells Qt nothing.
    if (!img.save(QString::fromStdString(tmp), format)) return false;
    std::error_code ec;
    std::filesystem::rename(tmp, path, ec);
    if (ec) {
        // This overwrites the rename error in ec, which is fine as the caller learns only success
        // or failure.
        std::filesystem::remove(tmp, ec);
        return false;
    }
    return true;
}
}  // namespace

bool Bitmap::SaveBmp(const std::string& path) const { return SaveAtomically(ForSaving(*d_), path, "BMP"); }
bool Bitmap::SavePng(const std::string& path) const { return SaveAtomically(ForSaving(*d_), path, "PNG"); }

// An empty result means either an empty bitmap or a failed encoding.
std::vector<std::uint8_t> Bitmap::EncodePng() const {
    std::vector<std::uint8_t> out;
    if (IsNull()) return out;
    QByteArray bytes;
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    if (!ForSaving(*d_).save(&buf, "PNG")) return out;
    out.assign(bytes.begin(), bytes.end());
    return out;
}

bool Bitmap::IsNull() const { return d_->image.isNull(); }
int Bitmap::Width() const { return d_->image.width(); }
int Bitmap::Height() const { return d_->image.height(); }
bool Bitmap::IsMonochrome() const { return d_->mono; }
bool Bitmap::HasAlpha() const { return d_->image.format() == QImage::Format_ARGB32; }

// Switches between the two stored formats and keeps the colours. Pixels gaining an alpha channel
// start out opaque.
void Bitmap::SetHasAlpha(bool on) {
    if (IsNull() || on == HasAlpha()) return;
    d_->image = d_->image.convertToFormat(on ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    if (!on) {
        for (int y = 0; y < Height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(d_->image.scanLine(y));
            // GetAlpha reads the top byte even without an alpha format, so it must be 255 here.
            for (int x = 0; x < Width(); ++x) line[x] |= 0xFF000000u;
        }
    }
}

COLORREF Bitmap::GetPixel(int x, int y) const {
    if (IsNull() || x < 0 || y < 0 || x >= Width() || y >= Height()) return CLR_INVALID;
    // Both stored formats use one QRgb per pixel, which makes this cast valid. constScanLine also
    // avoids detaching pixels shared with a copy.
    return internal::FromQRgb(reinterpret_cast<const QRgb*>(d_->image.constScanLine(y))[x]);
}

void Bitmap::SetPixel(int x, int y, COLORREF c) {
    if (IsNull() || x < 0 || y < 0 || x >= Width() || y >= Height()) return;
    QRgb v = internal::ToQRgb(c);
    // Only exact white stays white in a mask: 0xFEFFFF becomes black, unlike loading, which splits
    // at grey 128.
    if (d_->mono) v = (c & 0xFFFFFF) == 0xFFFFFF ? 0xFFFFFFFFu : 0xFF000000u;
    reinterpret_cast<QRgb*>(d_->image.scanLine(y))[x] = v;
}

BYTE Bitmap::GetAlpha(int x, int y) const {
    // Outside the bitmap the answer is 0, the same as for a fully transparent pixel.
    if (IsNull() || x < 0 || y < 0 || x >= Width() || y >= Height()) return 0;
    return static_cast<BYTE>(qAlpha(reinterpret_cast<const QRgb*>(d_->image.constScanLine(y))[x]));
}

void Bitmap::SetAlpha(int x, int y, BYTE a) {
    if (IsNull() || x < 0 || y < 0 || x >= Width() || y >= Height()) return;
    // The format change replaces the whole image, so it must come before the reference to the
    // pixel is taken.
    if (!HasAlpha()) SetHasAlpha(true);
    QRgb& p = reinterpret_cast<QRgb*>(d_->image.scanLine(y))[x];
    p = (p & 0x00FFFFFFu) | (static_cast<QRgb>(a) << 24);
}

void Bitmap::Fill(COLORREF c) {
    if (IsNull()) return;
    QRgb v = internal::ToQRgb(c);
    if (d_->mono) v = (c & 0xFFFFFF) == 0xFFFFFF ? 0xFFFFFFFFu : 0xFF000000u;
    d_->image.fill(v);
}

Bitmap Bitmap::Copy(const Rect& part) const {
    Bitmap b;
    // Clipping moves the origin as well: a part starting at x = -3 has source column 0 as its own
    // column 0. A part lying wholly outside gives an empty bitmap.
    QRect r = internal::ToQRect(part).intersected(d_->image.rect());
    if (r.isEmpty()) return b;
    b.d_->image = d_->image.copy(r);
    b.d_->mono = d_->mono;
    return b;
}

// Two empty bitmaps compare as equal, and the mono flag plays no part.
bool Bitmap::SamePixels(const Bitmap& o) const {
    if (Width() != o.Width() || Height() != o.Height()) return false;
    const QRgb mask = (HasAlpha() && o.HasAlpha()) ? 0xFFFFFFFFu : 0x00FFFFFFu;
    for (int y = 0; y < Height(); ++y) {
        const auto* a = reinterpret_cast<const QRgb*>(d_->image.constScanLine(y));
        const auto* b = reinterpret_cast<const QRgb*>(o.d_->image.constScanLine(y));
        for (int x = 0; x < Width(); ++x)
            if ((a[x] & mask) != (b[x] & mask)) return false;
    }
    return true;
}

// ---- ImageList ---------------------------------------------------------------------

bool ImageList::Create(int cx, int cy, UINT flags, int initial, int grow) {
    (void)grow;
    // A refused size leaves the existing list as it was.
    if (cx <= 0 || cy <= 0) return false;
    cx_ = cx;
    cy_ = cy;
    flags_ = flags;
    images_.clear();
    // The initial count only reserves room; the list still starts with no images.
    images_.reserve(static_cast<std::size_t>(std::max(0, initial)));
    return true;
}

bool ImageList::Create(const ResId& bitmap, int cx, int grow, COLORREF mask) {
    Bitmap strip = LoadBitmapResource(bitmap);
    if (strip.IsNull() || cx <= 0) return false;
    // The strip's height becomes the image height, so the list is set up only after the strip has
    // loaded.
    Create(cx, strip.Height(), ILC_COLOR32 | ILC_MASK, 0, grow);
    return Add(strip, mask) >= 0;
}

void ImageList::DeleteImageList() {
    images_.clear();
    // A width of 0 makes IsNull true, so Add refuses images until the next Create. The background
    // colour is kept.
    cx_ = cy_ = 0;
}

namespace {
// One cx x cy cell of a strip with alpha; 'transparent' decides per pixel.
template <class Transparent>
Bitmap Cell(const Bitmap& strip, int x0, int cx, int cy, Transparent transparent) {
    Bitmap cell(cx, cy);
    cell.SetHasAlpha(true);
    QImage& dst = internal::ImageOf(cell);
    // Starting fully transparent leaves the area a short or narrow strip doesn't cover invisible.
    dst.fill(0u);
    const QImage& src = internal::ImageOf(strip);
    const bool srcAlpha = strip.HasAlpha();
    for (int y = 0; y < std::min(cy, src.height()); ++y) {
        const auto* s = reinterpret_cast<const QRgb*>(src.constScanLine(y));
        auto* d = reinterpret_cast<QRgb*>(dst.scanLine(y));
        for (int x = 0; x < cx && x0 + x < src.width(); ++x) {
            QRgb p = s[x0 + x];
            // Pixels of a strip without alpha count as opaque, whatever their top byte holds.
            if (!srcAlpha) p |= 0xFF000000u;
            // The test gets strip coordinates, not cell ones, because a mask bitmap spans the
            // whole strip. Only the alpha is cleared; the colour stays.
            if (transparent(x0 + x, y, p)) p &= 0x00FFFFFFu;
            d[x] = p;
        }
    }
    return cell;
}
}  // namespace

int ImageList::Add(const Bitmap& strip, COLORREF mask) {
    if (IsNull() || strip.IsNull()) return -1;
    const int first = GetImageCount();
    const QRgb m = internal::ToQRgb(mask) & 0x00FFFFFF;
    const bool useMask = mask != CLR_NONE;
    // Leftover columns are dropped: a 50-wide strip with cx_ 16 gives 3 images. A 10-wide one
    // would give 0, so it is raised to 1 and the cell's last 6 columns stay transparent.
    const int n = std::max(1, strip.Width() / cx_);
    for (int i = 0; i < n; ++i)
        images_.push_back(Cell(strip, i * cx_, cx_, cy_, [&](int, int, QRgb p) { return useMask && (p & 0x00FFFFFF) == m; }));
    return first;
}

int ImageList::Add(const Bitmap& strip, const Bitmap* mask) {
    if (IsNull() || strip.IsNull()) return -1;
    const int first = GetImageCount();
    const int n = std::max(1, strip.Width() / cx_);
    for (int i = 0; i < n; ++i)
        images_.push_back(Cell(strip, i * cx_, cx_, cy_, [&](int x, int y, QRgb) {
            // Without a mask only the strip's own alpha counts. Outside the mask GetPixel gives
            // CLR_INVALID, which isn't white, so strip pixels beyond a smaller mask stay visible.
            return mask && mask->GetPixel(x, y) == RGB(255, 255, 255);
        }));
    return first;
}

int ImageList::Add(const Icon& icon) {
    if (IsNull() || icon.IsNull()) return -1;
    Bitmap cell = icon.image;
    // Scaling ignores the aspect ratio, so a 32x16 icon is squeezed to fit a 16x16 list. The hot
    // spot isn't stored.
    if (cell.Width() != cx_ || cell.Height() != cy_)
        cell = internal::BitmapFromImage(internal::ImageOf(icon.image).scaled(cx_, cy_));
    cell.SetHasAlpha(true);
    images_.push_back(std::move(cell));
    return GetImageCount() - 1;
}

bool ImageList::Replace(int index, const Bitmap& image, COLORREF mask) {
    if (index < 0 || index >= GetImageCount() || image.IsNull()) return false;
    const QRgb m = internal::ToQRgb(mask) & 0x00FFFFFF;
    // Only the leftmost cell of the image is used; anything wider or taller than the list's size
    // is cut off.
    images_[static_cast<std::size_t>(index)] =
        Cell(image, 0, cx_, cy_, [&](int, int, QRgb p) { return mask != CLR_NONE && (p & 0x00FFFFFF) == m; });
    return true;
}

bool ImageList::Remove(int index) {
    if (index == -1) {
        images_.clear();
        return true;
    }
    if (index < 0 || index >= GetImageCount()) return false;
    // Later images move down by one: after removing index 1, the former index 2 answers to 1.
    images_.erase(images_.begin() + index);
    return true;
}

COLORREF ImageList::SetBkColor(COLORREF c) {
    COLORREF old = bk_;
    bk_ = c;
    return old;
}

const Bitmap* ImageList::Image(int index) const {
    if (index < 0 || index >= GetImageCount()) return nullptr;
    // The pointer leads into the vector, so adding or removing images can invalidate it.
    return &images_[static_cast<std::size_t>(index)];
}

Icon ImageList::ExtractIcon(int index) const {
    Icon ic;
    // A bad index gives an empty icon.
    if (const Bitmap* b = Image(index)) ic.image = *b;
    return ic;
}

}  // namespace plat
