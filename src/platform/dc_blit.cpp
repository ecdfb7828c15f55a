// Bit-blits, alpha blends and icons. The ternary raster operation is defined per
// pixel (DcState::Blit's reference loop); between colour images the operations
// run row by row instead, with the same result to the pixel. A monochrome source
// or target (colour conversion through the text and background colours) and the
// transparent blit keep the reference loop.
#include <cstring>
#include <optional>

#include "platform/dc_internal.h"
#include "platform/sysmetrics.h"

namespace plat {

using internal::DcState;
using internal::FromQRgb;
using internal::ImageOf;
using internal::kOpaque;
using internal::Rgb24;
using internal::Rop3;
using internal::RopUsesPattern;
using internal::RopUsesSource;

namespace {

// A blit in target coordinates: destination (x, y, w, h) in the target, source
// (xs, ys, ws, hs) in the source image; sizes positive, mirroring in flipX/flipY.
struct BlitGeom {
    int x, y, w, h;
    int xs, ys, ws, hs;
    bool flipX, flipY;
    // Source column and row of destination offset i, j (nearest pixel).
    int SrcX(int i) const {
        // Mirroring is applied to the destination offset before scaling, so the source rectangle
        // itself never has to be reversed. With xs = 10, ws = 8 and w = 4, offset 3 reads column
        // 10 + 3 * 8 / 4 = 16; with flipX, offset 0 reads that same column. The product is formed
        // in 64 bits because large sizes could overflow an int.
        if (flipX) i = w - 1 - i;
        return xs + static_cast<int>(static_cast<long long>(i) * ws / w);
    }
    int SrcY(int j) const {
        if (flipY) j = h - 1 - j;
        return ys + static_cast<int>(static_cast<long long>(j) * hs / h);
    }
    // When this holds, a source row maps to the target by a constant shift, so FastBlit can read
    // it in place instead of gathering it pixel by pixel.
    bool OneToOne() const { return !flipX && !flipY && w == ws && h == hs; }
};

// dst[i] = op(src[i], dst[i]) for one row; alpha always ends opaque.
template <class Op>
void RowKernel(QRgb* d, const QRgb* s, int n, Op op) {
    // The alpha byte has to be forced back here because the operations work on all 32 bits: XOR of
    // two opaque pixels, for one, leaves alpha 0.
    for (int i = 0; i < n; ++i) d[i] = op(s[i], d[i]) | kOpaque;
}

// t is the operation's truth table byte. The spelled-out cases are operations that ignore the
// pattern, so each must give what Rop3 would give for the same t; anything else goes through Rop3
// with one pattern colour for the whole row.
void RowBySource(unsigned t, QRgb* d, const QRgb* s, int n, QRgb pattern) {
    switch (t) {
        case 0xCC: RowKernel(d, s, n, [](QRgb sv, QRgb) { return sv; }); break;
        case 0xEE: RowKernel(d, s, n, [](QRgb sv, QRgb dv) { return sv | dv; }); break;
        case 0x88: RowKernel(d, s, n, [](QRgb sv, QRgb dv) { return sv & dv; }); break;
        case 0x66: RowKernel(d, s, n, [](QRgb sv, QRgb dv) { return sv ^ dv; }); break;
        case 0x33: RowKernel(d, s, n, [](QRgb sv, QRgb) { return ~sv; }); break;
        default: RowKernel(d, s, n, [&](QRgb sv, QRgb dv) { return Rop3(t, pattern, sv, dv); }); break;
    }
}

// Counterpart for operations that read no source; the general case hands Rop3 a source of 0, which
// cannot affect the result.
void RowByPattern(unsigned t, QRgb* d, int n, QRgb p) {
    switch (t) {
        case 0xF0:
            for (int i = 0; i < n; ++i) d[i] = p | kOpaque;
            break;
        case 0x5A:
            for (int i = 0; i < n; ++i) d[i] = (d[i] ^ p) | kOpaque;
            break;
        case 0x55:
            for (int i = 0; i < n; ++i) d[i] = ~d[i] | kOpaque;
            break;
        default:
            for (int i = 0; i < n; ++i) d[i] = Rop3(t, p, 0, d[i]) | kOpaque;
            break;
    }
}

// The row-wise blit between colour images. False when it does not apply.
bool FastBlit(DcState& d, const BlitGeom& g, const QRect& area, const QImage* simg, unsigned t, bool needS,
              bool needP) {
    QImage& dimg = *d.Img();
    // Only a plain copy between two ARGB32 images carries the source alpha over. All other
    // combinations end opaque.
    const bool copyAlpha = t == 0xCC && simg && simg->format() == QImage::Format_ARGB32 &&
                           dimg.format() == QImage::Format_ARGB32;
    // A null brush counts as solid and leaves the pattern at 0. Only the remaining brushes have to
    // be asked for a colour at every pixel.
    const bool solidPattern = !needP || d.BrushIsSolid() || d.BrushIsNull();
    QRgb pattern = 0;
    if (needP && d.BrushIsSolid()) pattern = d.MapColour(d.a.brushLog.color);

    // Reading and writing one image: the source rows come from a copy of the part read.
    QImage part;
    int offX = 0, offY = 0;  // source image coordinates of simg's (0, 0)
    // The test compares pixel data rather than image objects, and has to come before bits() below,
    // which detaches a QImage whose data is shared.
    if (needS && simg->constBits() == dimg.constBits()) {
        // Only the part read is copied, and offX/offY translate image coordinates into it: for a
        // source at (100, 50), column 105 of the image is column 5 of the copy. An empty
        // intersection means that every source pixel lies outside the image, so there is nothing
        // to paint.
        const QRect need = QRect(QPoint(g.xs, g.ys), QSize(g.ws, g.hs)).intersected(simg->rect());
        if (need.isEmpty()) return true;
        part = simg->copy(need);
        simg = &part;
        offX = need.left();
        offY = need.top();
    }
    const int sw = needS ? simg->width() : 0, sh = needS ? simg->height() : 0;
    uchar* dbits = dimg.bits();
    const qsizetype dbpl = dimg.bytesPerLine();
    const uchar* sbits = needS ? simg->constBits() : nullptr;
    const qsizetype sbpl = needS ? simg->bytesPerLine() : 0;

    // Computed once for the whole area, since the mapping of columns is the same in every row. It
    // is indexed by x - area.left(), not by the start of a clip rectangle.
    std::vector<int> xmap;  // source column per destination column, -1 outside the source
    const bool oneToOne = g.OneToOne();
    if (needS && !oneToOne) {
        xmap.resize(static_cast<std::size_t>(area.width()));
        for (int i = 0; i < area.width(); ++i) {
            const int sx = g.SrcX(area.left() + i - g.x) - offX;
            xmap[static_cast<std::size_t>(i)] = sx >= 0 && sx < sw ? sx : -1;
        }
    }
    std::vector<QRgb> row;
    // Each clip rectangle is painted on its own. A pixel lying in two of them would get the
    // operation twice, which would undo an XOR, so they have to be disjoint.
    for (const QRect& c : d.clipRects) {
        const QRect r = c.intersected(area);
        if (r.isEmpty()) continue;
        for (int ty = r.top(); ty <= r.bottom(); ++ty) {
            QRgb* dl = reinterpret_cast<QRgb*>(dbits + static_cast<qsizetype>(ty) * dbpl);
            // QRect's right() is the last column inside, so one is added to make x0..x1 half-open.
            int x0 = r.left(), x1 = r.right() + 1;
            const QRgb* sl = nullptr;
            if (needS) {
                const int sy = g.SrcY(ty - g.y) - offY;
                // Destination rows whose source row lies outside the image keep their old pixels.
                if (sy < 0 || sy >= sh) continue;
                sl = reinterpret_cast<const QRgb*>(sbits + static_cast<qsizetype>(sy) * sbpl);
                if (oneToOne) {
                    // Source column of x is x - g.x + g.xs - offX; keep it inside the source.
                    const int shift = g.xs - offX - g.x;
                    // With g.x = 5, g.xs = 0 and a source 10 wide, shift is -5: x is limited to
                    // 5..14, and x = 7 reads column 2.
                    x0 = std::max(x0, -shift);
                    x1 = std::min(x1, sw - shift);
                    if (x0 >= x1) continue;
                    sl += x0 + shift;
                } else {
                    // Gather the row; columns outside the source are left alone.
                    row.resize(static_cast<std::size_t>(x1 - x0));
                    // With a gap, the gathered row has entries that were never set for this line,
                    // so it must not be handed to the row kernels.
                    bool gaps = false;
                    for (int x = x0; x < x1; ++x) {
                        const int sx = xmap[static_cast<std::size_t>(x - area.left())];
                        if (sx < 0) gaps = true;
                        else row[static_cast<std::size_t>(x - x0)] = sl[sx];
                    }
                    if (gaps) {
                        // sl still points at the full source row here, so pixels are read through
                        // xmap and the gathered row is ignored.
                        for (int x = x0; x < x1; ++x) {
                            const int sx = xmap[static_cast<std::size_t>(x - area.left())];
                            if (sx < 0) continue;
                            QRgb* px = dl + x;
                            QRgb p = pattern;
                            if (!solidPattern && !d.BrushAt(x, ty, &p)) p = 0;
                            if (copyAlpha) *px = sl[sx];
                            else DcState::Store(px, Rop3(t, p, sl[sx], *px));
                        }
                        d.Touch(x0, ty, x1, ty + 1);
                        continue;
                    }
                    // From here on sl[i] belongs to target column x0 + i, whether the row was
                    // gathered or read in place.
                    sl = row.data();
                }
            }
            d.Touch(x0, ty, x1, ty + 1);
            QRgb* dp = dl + x0;
            const int n = x1 - x0;
            if (!solidPattern) {
                for (int i = 0; i < n; ++i) {
                    QRgb p;
                    if (!d.BrushAt(x0 + i, ty, &p)) p = 0;
                    dp[i] = Rop3(t, p, needS ? sl[i] : 0, dp[i]) | kOpaque;
                }
            } else if (copyAlpha) {
                // memcpy needs separate buffers; the copy taken above for a blit within one image
                // guarantees that.
                std::memcpy(dp, sl, static_cast<std::size_t>(n) * sizeof(QRgb));
            } else if (needS) {
                RowBySource(t, dp, sl, n, pattern);
            } else {
                RowByPattern(t, dp, n, pattern);
            }
        }
    }
    return true;
}

}  // namespace

// Everything in logical coordinates of the two DCs; negative sizes mirror.
static bool Blit(DcState& d, int x, int y, int w, int h, const DcState* src, int xs, int ys, int ws, int hs,
                 DWORD rop, std::optional<QRgb> transparent) {
    QImage* dimg = d.Img();
    // Nothing to draw counts as success, and this is decided before the source is looked at, so an
    // empty blit succeeds even with a null source.
    if (!dimg || w == 0 || h == 0) return true;
    // The third byte of the code is the truth table: SRCCOPY, 0x00CC0020, gives 0xCC.
    const unsigned t = (rop >> 16) & 0xFF;
    // A transparent blit always needs the source, to compare its pixels with the key colour, and
    // never the brush.
    const bool needS = transparent.has_value() || RopUsesSource(t);
    const bool needP = !transparent && RopUsesPattern(t);
    d.UpdateClip();

    const QImage* simg = nullptr;
    bool smono = false;
    QRgb sbk = 0;
    if (needS) {
        // An operation that needs a source fails without one, or when the source DC has no usable
        // bitmap.
        if (!src || !src->target || src->target->IsNull()) return false;
        simg = &ImageOf(*src->target);
        smono = src->target->IsMonochrome();
        sbk = Rgb24(src->a.bk);
    }
    // Into target coordinates of each side.
    BlitGeom g{};
    // Sizes come from mapping both edges and subtracting, so neighbouring blits share an edge in
    // the scaled map modes. An axis running backwards yields a negative size, which is normalised
    // below.
    g.x = d.MapX(x);
    g.y = d.MapY(y);
    g.w = d.MapX(x + w) - g.x;
    g.h = d.MapY(y + h) - g.y;
    if (needS) {
        g.xs = src->MapX(xs);
        g.ys = src->MapY(ys);
        g.ws = src->MapX(xs + ws) - g.xs;
        g.hs = src->MapY(ys + hs) - g.ys;
    } else {
        g.ws = g.w;
        g.hs = g.h;
    }
    // A non-zero logical size can still shrink to no pixels. Leaving here also keeps SrcX and SrcY
    // from dividing by zero.
    if (g.w == 0 || g.h == 0) return true;
    // Normalise mirrored blits: a negative size counts back from its position.
    auto unmirror = [](int& pos, int& size, bool& flip) {
        // Position 10 with size -4 becomes position 7 with size 4, covering pixels 7 to 10. The
        // flag is toggled rather than set, so mirroring both the source and the destination
        // cancels out.
        if (size >= 0) return;
        pos += size + 1;
        size = -size;
        flip = !flip;
    };
    unmirror(g.x, g.w, g.flipX);
    unmirror(g.y, g.h, g.flipY);
    unmirror(g.xs, g.ws, g.flipX);
    unmirror(g.ys, g.hs, g.flipY);
    // Without this check an empty source would have its first row or column smeared over the whole
    // destination.
    if (needS && (g.ws == 0 || g.hs == 0)) return true;
    const QRect area = QRect(g.x, g.y, g.w, g.h).intersected(d.clipBounds);
    if (area.isEmpty()) return true;

    const bool dmono = d.Mono();
    // The result of FastBlit is final, with no fall back to the loop below, so every case it
    // cannot handle has to be excluded here.
    if (internal::PaintFastPaths() && !transparent && !dmono && !smono)
        return FastBlit(d, g, area, simg, t, needS, needP);

    // The reference loop, pixel by pixel. Source pixels are read from a snapshot
    // when source and target are the same image.
    QImage srcCopy;
    // Without the snapshot, a blit onto an overlapping part, such as scrolling down, would read
    // rows it had already overwritten.
    if (needS && src->target == d.target) {
        srcCopy = simg->copy();
        simg = &srcCopy;
    }
    const QRgb dtext = d.MapColour(d.a.text), dbk = d.MapColour(d.a.bk);
    const bool copyAlpha = t == 0xCC && simg && simg->format() == QImage::Format_ARGB32 &&
                           dimg->format() == QImage::Format_ARGB32;
    for (int ty = area.top(); ty <= area.bottom(); ++ty) {
        const QRgb* sline = nullptr;
        if (needS) {
            const int sy = g.SrcY(ty - g.y);
            if (sy < 0 || sy >= simg->height()) continue;
            sline = reinterpret_cast<const QRgb*>(simg->constScanLine(sy));
        }
        d.ForSpan(ty, area.left(), area.right() + 1, [&](int tx, QRgb* px) {
            QRgb S = 0, P = 0, full = 0;
            if (needS) {
                const int sx = g.SrcX(tx - g.x);
                if (sx < 0 || sx >= simg->width()) return;
                full = sline[sx];
                // The alpha is stripped so that the comparisons with the key and with the source's
                // background colour look at colour only; full keeps it for the alpha copy.
                S = full & 0x00FFFFFFu;
                // The key is tested before any monochrome conversion, so it refers to the colour
                // stored in the source.
                if (transparent && S == *transparent) return;
                // Conversion happens only when exactly one side is monochrome; between two
                // monochrome bitmaps the value passes unchanged.
                if (smono && !dmono) S = S ? dbk : dtext;
                else if (!smono && dmono) S = (S == sbk) ? 0x00FFFFFFu : 0u;
            }
            if (needP && !d.BrushAt(tx, ty, &P)) P = 0;
            // This skips Store so that the source pixel, alpha included, arrives as it is.
            if (copyAlpha) {
                *px = full;
                return;
            }
            DcState::Store(px, Rop3(t, P, S, *px));
        });
    }
    return true;
}

bool Dc::BitBlt(int x, int y, int w, int h, const Dc* src, int xSrc, int ySrc, DWORD rop) {
    // Both sides get the same logical size, but each DC maps it with its own scale. If this DC
    // doubles and the source does not, a width of 10 reads 10 pixels and paints 20.
    return Blit(*s_, x, y, w, h, src ? src->s_.get() : nullptr, xSrc, ySrc, w, h, rop, std::nullopt);
}

bool Dc::StretchBlt(int x, int y, int w, int h, const Dc* src, int xSrc, int ySrc, int wSrc, int hSrc, DWORD rop) {
    return Blit(*s_, x, y, w, h, src ? src->s_.get() : nullptr, xSrc, ySrc, wSrc, hSrc, rop, std::nullopt);
}

bool Dc::PatBlt(int x, int y, int w, int h, DWORD rop) {
    return Blit(*s_, x, y, w, h, nullptr, 0, 0, w, h, rop, std::nullopt);
}

bool Dc::TransparentBlt(int x, int y, int w, int h, const Dc* src, int xSrc, int ySrc, int wSrc, int hSrc,
                        COLORREF transparent) {
    // SRCCOPY makes every pixel that differs from the key a plain copy.
    return Blit(*s_, x, y, w, h, src ? src->s_.get() : nullptr, xSrc, ySrc, wSrc, hSrc, SRCCOPY,
                internal::Rgb24(transparent));
}

bool Dc::DrawBitmap(int x, int y, const Bitmap& bmp, DWORD rop) {
    return StretchBitmap(x, y, bmp.Width(), bmp.Height(), bmp, rop);
}

bool Dc::StretchBitmap(int x, int y, int w, int h, const Bitmap& bmp, DWORD rop) {
    if (bmp.IsNull()) return false;
    Bitmap& b = const_cast<Bitmap&>(bmp);  // read only: the memory DC never draws here
    Dc src(b);
    // Going through a DC reuses the whole blit path, including negative sizes and monochrome
    // conversion. The DC need only live until this call returns.
    return StretchBlt(x, y, w, h, &src, 0, 0, bmp.Width(), bmp.Height(), rop);
}

bool Dc::AlphaBlend(int x, int y, int w, int h, const Bitmap& bmp, int xSrc, int ySrc, int wSrc, int hSrc,
                    BYTE constantAlpha) {
    QImage* dimg = s_->Img();
    // Unlike Blit, this reports false for an empty or negative size, so it never mirrors.
    if (!dimg || bmp.IsNull() || w <= 0 || h <= 0 || wSrc <= 0 || hSrc <= 0) return false;
    s_->UpdateClip();
    const QImage& simg = ImageOf(bmp);
    const bool alpha = bmp.HasAlpha();
    const int tx0 = s_->MapX(x), ty0 = s_->MapY(y);
    const QRect area = QRect(tx0, ty0, w, h).intersected(s_->clipBounds);
    for (int ty = area.top(); ty <= area.bottom(); ++ty) {
        // Nearest row: with hSrc = 16 and h = 32, destination row 5 reads source row 5 * 16 / 32 =
        // 2.
        const int sy = ySrc + static_cast<int>(static_cast<long long>(ty - ty0) * hSrc / h);
        if (sy < 0 || sy >= simg.height()) continue;
        const QRgb* sl = reinterpret_cast<const QRgb*>(simg.constScanLine(sy));
        s_->ForSpan(ty, area.left(), area.right() + 1, [&](int tx, QRgb* px) {
            const int sx = xSrc + static_cast<int>(static_cast<long long>(tx - tx0) * wSrc / w);
            if (sx < 0 || sx >= simg.width()) return;
            const QRgb s = sl[sx];
            // Pixel and constant alpha multiply: 128 with 128 gives 128 * 128 / 255 = 64. A bitmap
            // without alpha counts as opaque, so the stored alpha byte is ignored.
            const int a = (alpha ? qAlpha(s) : 255) * constantAlpha / 255;
            if (a == 0) return;
            QRgb sc = s;
            if (s_->Mono()) sc = s_->MapColour(FromQRgb(s));
            if (a == 255) {
                DcState::Store(px, sc);
                return;
            }
            const QRgb dd = *px;
            // Adding 127 rounds to the nearest value: 10 over 0 at a = 250 gives (2500 + 127) /
            // 255 = 10, where plain division would give 9.
            auto mix = [&](int sv, int dv) { return (sv * a + dv * (255 - a) + 127) / 255; };
            *px = qRgb(mix(qRed(sc), qRed(dd)), mix(qGreen(sc), qGreen(dd)), mix(qBlue(sc), qBlue(dd)));
        });
    }
    return true;
}

bool Dc::DrawIcon(int x, int y, const Icon& icon) { return DrawIconEx(x, y, icon, 0, 0); }

bool Dc::DrawIconEx(int x, int y, const Icon& icon, int cx, int cy) {
    if (icon.IsNull()) return false;
    // Each axis falls back on its own, so giving only cx stretches the width and keeps the icon's
    // height.
    const int w = cx > 0 ? cx : icon.image.Width(), h = cy > 0 ? cy : icon.image.Height();
    return AlphaBlend(x, y, w, h, icon.image, 0, 0, icon.image.Width(), icon.image.Height(), 255);
}

bool ImageList::Draw(Dc& dc, int index, Point pt, UINT style) const {
    const Bitmap* img = Image(index);
    if (!img) return false;
    // The mask takes precedence: neither the background fill nor the highlight blend is applied
    // with it.
    if (style & ILD_MASK) {
        // The mask: black where the image is opaque, white elsewhere.
        Bitmap m(cx_, cy_);
        for (int y = 0; y < cy_; ++y)
            for (int x = 0; x < cx_; ++x) m.SetPixel(x, y, img->GetAlpha(x, y) ? RGB(0, 0, 0) : RGB(255, 255, 255));
        return dc.DrawBitmap(pt.x, pt.y, m, SRCCOPY);
    }
    if (bk_ != CLR_NONE && !(style & ILD_TRANSPARENT)) {
        // The DC's background colour is saved and put back around the fill, so the caller finds it
        // unchanged.
        COLORREF oldBk = dc.GetBkColor();
        dc.FillSolidRect(pt.x, pt.y, cx_, cy_, bk_);
        dc.SetBkColor(oldBk);
    }
    if (style & (ILD_BLEND25 | ILD_BLEND50)) {
        // Selected look: the image blended with the highlight colour.
        Bitmap b = *img;
        const COLORREF hl = GetSysColor(COLOR_HIGHLIGHT);
        // Percentage of the image's own colour that is kept; ILD_BLEND50 wins when both flags are
        // set.
        const int keep = (style & ILD_BLEND50) ? 50 : 75;
        for (int y = 0; y < cy_; ++y)
            for (int x = 0; x < cx_; ++x) {
                const COLORREF c = img->GetPixel(x, y);
                const BYTE a = img->GetAlpha(x, y);
                // With keep = 75, an image value of 100 and a highlight value of 200 give (7500 +
                // 5000) / 100 = 125.
                auto ch = [&](int s, int h) { return (s * keep + h * (100 - keep)) / 100; };
                b.SetPixel(x, y, RGB(ch(GetRValue(c), GetRValue(hl)), ch(GetGValue(c), GetGValue(hl)),
                                     ch(GetBValue(c), GetBValue(hl))));
                // The blend works on a copy of the image and changes its colours only; with the
                // original alpha kept, the highlight does not show where the image is transparent.
                b.SetAlpha(x, y, a);
            }
        return dc.AlphaBlend(pt.x, pt.y, cx_, cy_, b, 0, 0, cx_, cy_, 255);
    }
    return dc.AlphaBlend(pt.x, pt.y, cx_, cy_, *img, 0, 0, cx_, cy_, 255);
}

}  // namespace plat
