#pragma once
// Off-screen images: 32-bit colour bitmaps (with optional alpha), monochrome
// masks, icons and image lists. Pixels are read and written as COLORREF.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/types.h"

namespace plat {

class Dc;
struct ResId;

namespace internal {
struct BitmapData;
}

class Bitmap {
public:
    Bitmap();
    Bitmap(int width, int height);  // 32-bit, black
    ~Bitmap();
    // Copies share pixels until one of them is written (copy on write).
    Bitmap(const Bitmap&);
    Bitmap& operator=(const Bitmap&);
    Bitmap(Bitmap&&) noexcept;
    Bitmap& operator=(Bitmap&&) noexcept;

    // A 32-bit bitmap filled with black; false (and empty) for a non-positive size.
    bool Create(int width, int height);
    // A one-bit bitmap, all 0 (black). Drawing into it maps white to 1 and every
    // other colour to 0; blitting a colour image into it gives 1 where the source
    // pixel equals the source's background colour.
    bool CreateMonochrome(int width, int height);
    void DeleteObject();

    // BMP or PNG by content. A one-bit BMP loads as a monochrome bitmap.
    bool LoadFile(const std::string& path);
    bool LoadFromMemory(const void* data, std::size_t size);
    // From the resources of the current resource module (see resources.h).
    bool LoadBitmap(const ResId& id);
    bool SaveBmp(const std::string& path) const;
    bool SavePng(const std::string& path) const;
    std::vector<std::uint8_t> EncodePng() const;

    bool IsNull() const;
    int Width() const;
    int Height() const;
    Size GetSize() const { return Size{Width(), Height()}; }
    bool IsMonochrome() const;
    // True when the pixels carry alpha (loaded PNGs with transparency, icons).
    bool HasAlpha() const;
    void SetHasAlpha(bool on);

    // CLR_INVALID outside the bitmap. Monochrome pixels read as black or white.
    COLORREF GetPixel(int x, int y) const;
    void SetPixel(int x, int y, COLORREF c);  // alpha becomes opaque
    BYTE GetAlpha(int x, int y) const;
    void SetAlpha(int x, int y, BYTE a);
    void Fill(COLORREF c);

    // A new bitmap holding a part of this one (clipped to the bitmap).
    Bitmap Copy(const Rect& part) const;
    // Same size and colours (alpha compared only when both carry it).
    bool SamePixels(const Bitmap& o) const;

    const internal::BitmapData& Data() const { return *d_; }
    internal::BitmapData& Data() { return *d_; }

private:
    std::unique_ptr<internal::BitmapData> d_;
};

// An icon: a colour image whose alpha says what is drawn (masked icons carry
// alpha 0 or 255), plus the hot spot of cursors.
struct Icon {
    Bitmap image;
    Point hotSpot;
    bool IsNull() const { return image.IsNull(); }
    Size GetSize() const { return image.GetSize(); }
};

// Image-list creation flags and drawing styles.
inline constexpr UINT ILC_MASK = 0x0001;
inline constexpr UINT ILC_COLOR = 0x0000;
inline constexpr UINT ILC_COLOR4 = 0x0004;
inline constexpr UINT ILC_COLOR8 = 0x0008;
inline constexpr UINT ILC_COLOR16 = 0x0010;
inline constexpr UINT ILC_COLOR24 = 0x0018;
inline constexpr UINT ILC_COLOR32 = 0x0020;
inline constexpr UINT ILD_NORMAL = 0x0000;
inline constexpr UINT ILD_TRANSPARENT = 0x0001;
inline constexpr UINT ILD_BLEND25 = 0x0002;
inline constexpr UINT ILD_FOCUS = 0x0002;
inline constexpr UINT ILD_BLEND50 = 0x0004;
inline constexpr UINT ILD_SELECTED = 0x0004;
inline constexpr UINT ILD_MASK = 0x0010;

// A row of equally sized images (16x16 for menus and trees, other sizes for
// toolbars and logos).
class ImageList {
public:
    ImageList() = default;
    bool Create(int cx, int cy, UINT flags, int initial = 0, int grow = 0);
    // Loads a strip bitmap from the resources, cut into cx-wide images; pixels of
    // the mask colour become transparent (CLR_NONE: none).
    bool Create(const ResId& bitmap, int cx, int grow, COLORREF mask);
    void DeleteImageList();
    bool IsNull() const { return cx_ <= 0; }

    // Adds every cx-wide image of the strip; returns the index of the first or -1.
    int Add(const Bitmap& strip, COLORREF mask);
    // Adds a colour image with a monochrome mask (1 = transparent).
    int Add(const Bitmap& strip, const Bitmap* mask);
    int Add(const Icon& icon);
    bool Replace(int index, const Bitmap& image, COLORREF mask);
    bool Remove(int index);  // -1 removes all

    int GetImageCount() const { return static_cast<int>(images_.size()); }
    Size GetImageSize() const { return Size{cx_, cy_}; }
    COLORREF SetBkColor(COLORREF c);  // CLR_NONE: transparent drawing
    COLORREF GetBkColor() const { return bk_; }
    const Bitmap* Image(int index) const;
    Icon ExtractIcon(int index) const;

    // Draws image index at pt in the DC (styles ILD_*).
    bool Draw(Dc& dc, int index, Point pt, UINT style) const;

private:
    int cx_ = 0;
    int cy_ = 0;
    UINT flags_ = 0;
    COLORREF bk_ = CLR_NONE_VALUE;
    std::vector<Bitmap> images_;  // each cx x cy with alpha
    static constexpr COLORREF CLR_NONE_VALUE = 0xFFFFFFFF;
};

}  // namespace plat
