// Text of the device context: text-out, draw-text and measuring. What a text
// converts to and how it lays out in a font is kept per font and text (bounded),
// because grids and charts draw the same few hundred texts on every repaint.
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QRawFont>
#include <QString>
#include <QTextLayout>

#include <cmath>
#include <list>
#include <optional>
#include <string>
#include <unordered_map>

#include "platform/dc_internal.h"

namespace plat {
namespace internal {

namespace {

// One line of text laid out in one font.
struct LaidOut {
    int width = 0;  // rounded advance
    // Set by LayOut even when it produced no runs, so an empty or unlayable text is not laid out
    // again on later draws.
    bool haveRuns = false;
    std::vector<QGlyphRun> runs;   // positions relative to the baseline origin
    // Filled only when the font is crisp, and then one entry for each entry in runs.
    std::vector<QGlyphRun> crisp;  // the same glyphs in aliased, hinted faces (crisp fonts)
};

// A font is known here by its id alone, so two fonts that share an id would also share widths and
// glyph runs.
struct TextKey {
    std::uint64_t font;
    QString text;
    friend bool operator==(const TextKey&, const TextKey&) = default;
};
struct TextKeyHash {
    std::size_t operator()(const TextKey& k) const noexcept {
        // The font id seeds the text's hash, so the same label in two fonts normally lands in
        // different buckets.
        return static_cast<std::size_t>(qHash(k.text, static_cast<size_t>(k.font)));
    }
};

// Two generations: a text used in the current one stays; when the current one
// is full it becomes the old one and the old one is dropped.
class TextCache {
public:
    static constexpr std::size_t kGeneration = 4096;

    // Returns the entry for this font and text, measuring it on a first use; glyph runs are left
    // to Glyphs, so measuring alone never pays for a layout. The reference points into the map and
    // stays good until the generation that holds it is dropped, so don't keep it across further
    // calls.
    LaidOut& Get(const FontData& f, const QString& s) {
        TextKey key{f.id, s};
        if (auto it = now_.find(key); it != now_.end()) return it->second;
        LaidOut entry;
        if (auto it = old_.find(key); it != old_.end()) {
            // The entry is taken out of old_ before the switch below overwrites old_; the other
            // way round, its width and runs would be lost.
            entry = std::move(it->second);
            old_.erase(it);
        } else {
            entry.width = s.isEmpty() ? 0 : static_cast<int>(std::lround(QFontMetricsF(f.font).horizontalAdvance(s)));
        }
        // The switch happens when an insert finds 4096 entries in now_, so at most 8192 are held.
        // A moved-from map has unspecified contents, hence the clear().
        if (now_.size() >= kGeneration) {
            old_ = std::move(now_);
            now_.clear();
        }
        return now_.emplace(std::move(key), std::move(entry)).first->second;
    }

private:
    std::unordered_map<TextKey, LaidOut, TextKeyHash> now_, old_;
};

// Per thread: painting into bitmaps may happen off the UI thread, and Qt's font
// objects are not shared between threads.
TextCache& Cache() {
    thread_local TextCache cache;
    return cache;
}

struct FaceKey {
    QString family;
    int pixels;
    int weight;
    int style;
    friend bool operator==(const FaceKey&, const FaceKey&) = default;
};
struct FaceKeyHash {
    std::size_t operator()(const FaceKey& k) const noexcept {
        return qHash(k.family) ^ (static_cast<std::size_t>(k.pixels) << 1) ^ (static_cast<std::size_t>(k.weight) << 8) ^
               static_cast<std::size_t>(k.style);
    }
};

// The aliased, fully hinted twin of a face at a pixel size.
QRawFont CrispFace(const QRawFont& design) {
    using Key = FaceKey;
    thread_local std::unordered_map<FaceKey, QRawFont, FaceKeyHash> faces;
    // The pixel size is rounded to a whole number for the key and the face, so a design of 12.4
    // pixels gets the 12 pixel face.
    const Key key{design.familyName(), static_cast<int>(std::lround(design.pixelSize())), design.weight(),
                  static_cast<int>(design.style())};
    if (auto it = faces.find(key); it != faces.end()) return it->second;
    QFont f(key.family);
    f.setPixelSize(std::max(1, key.pixels));
    f.setWeight(static_cast<QFont::Weight>(key.weight));
    f.setStyle(static_cast<QFont::Style>(key.style));
    f.setHintingPreference(QFont::PreferFullHinting);
    f.setStyleStrategy(static_cast<QFont::StyleStrategy>(QFont::NoAntialias | QFont::NoFontMerging));
    f.setKerning(false);
    QRawFont raw = QRawFont::fromFont(f);
    // Glyph indexes only carry over to the same face.
    if (!raw.isValid() || raw.familyName() != design.familyName()) raw = design;
    return faces.emplace(key, raw).first->second;
}

void LayOut(const FontData& f, const QString& s, LaidOut& e) {
    e.haveRuns = true;
    if (s.isEmpty()) return;
    QTextLayout layout(s, f.font);
    QTextOption opt;
    opt.setWrapMode(QTextOption::NoWrap);
    layout.setTextOption(opt);
    layout.setCacheEnabled(false);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    layout.endLayout();
    if (!line.isValid()) return;
    // The layout places glyphs from its own top left corner. Taking off the line position and
    // ascent puts the baseline at y 0: with the line at 0 and an ascent of 12, a glyph at y 12
    // moves to 0. Glyphs can then draw the stored runs at any baseline origin.
    const QPointF base(line.x(), line.y() + line.ascent());
    const QList<QGlyphRun> runs = layout.glyphRuns();
    for (QGlyphRun run : runs) {
        QList<QPointF> pos = run.positions();
        for (QPointF& p : pos) p -= base;
        run.setPositions(pos);
        e.runs.push_back(run);
        if (!f.crisp) continue;
        QGlyphRun c = run;
        c.setRawFont(CrispFace(run.rawFont()));
        // Positions still come from the design face and are rounded one by one, so the error does
        // not add up along the line. As the drawing origin is whole too, each aliased glyph starts
        // on a whole pixel.
        for (QPointF& p : pos) p = QPointF(std::round(p.x()), std::round(p.y()));
        c.setPositions(pos);
        e.crisp.push_back(std::move(c));
    }
}

}  // namespace

int DcState::Advance(const QString& s) const {
    if (s.isEmpty()) return 0;
    return Cache().Get(FontD(), s).width;
}

// Draws one line with the top left of its cell at device position x, y. clipTo, if given, narrows
// the current clip; underlineAt is an index into s, and a value outside the text, such as -1,
// means no underline.
void DcState::Glyphs(int x, int y, const QString& s, const QRect* clipTo, int underlineAt) {
    QImage* img = Img();
    if (!img || s.isEmpty()) return;
    // The clip has to be brought up to date before clipRects is read below.
    UpdateClip();
    QRect box;
    QRegion region;
    // A single clip rectangle is handled without building a region. In that case region stays
    // empty, and the painter setup further down relies on this to choose between setClipRect and
    // setClipRegion.
    if (clipRects.size() == 1) {
        box = clipTo ? clipRects.front().intersected(*clipTo) : clipRects.front();
        if (box.isEmpty()) return;
    } else {
        region = ClipRegion();
        if (clipTo) region &= *clipTo;
        if (region.isEmpty()) return;
        box = region.boundingRect();
    }
    const FontData& f = FontD();
    LaidOut& e = Cache().Get(f, s);
    // What the glyphs can cover: the cell, widened for overhangs.
    const QRect cell(x - f.emPixels, y, e.width + 2 * f.emPixels, f.tm.tmHeight);
    if (!cell.intersects(box)) return;
    if (!e.haveRuns) LayOut(f, s, e);
    QPainter p(img);
    if (region.isEmpty()) p.setClipRect(box);
    else p.setClipRegion(region);
    const bool aliased = f.crisp || Mono() || (f.font.styleStrategy() & QFont::NoAntialias);
    p.setRenderHint(QPainter::TextAntialiasing, !aliased);
    const QRgb tc = MapColour(a.text);
    p.setPen(QColor::fromRgb(tc | kOpaque));
    const int baseline = y + f.tm.tmAscent;
    const QPointF origin(x, baseline);
    // The painter's origin is the baseline, not the cell top, to match how LayOut stores
    // positions.
    for (const QGlyphRun& run : f.crisp ? e.crisp : e.runs) p.drawGlyphRun(origin, run);
    if (underlineAt >= 0 && underlineAt < s.size()) {
        QFontMetricsF fm(f.font);
        // The underline starts after the advance of the text before the character, is at least one
        // pixel wide and lies one row below the baseline row.
        const double x0 = x + fm.horizontalAdvance(s.left(underlineAt));
        const double w = fm.horizontalAdvance(s.mid(underlineAt, 1));
        p.fillRect(QRectF(std::round(x0), baseline + 1, std::max(1.0, std::round(w)), 1), QColor::fromRgb(tc | kOpaque));
    }
    Touch(cell.intersected(box).adjusted(0, 0, 0, 2));
}

}  // namespace internal

using internal::DcState;

namespace {
// The length is passed on because a string_view need not end in a null character.
QString Q(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }
QRect TargetRect(const DcState& s, const Rect& r) { return s.MapRect(r); }
}  // namespace

// ---- Text --------------------------------------------------------------------------------

namespace {
// Where the cell of a text goes for the text alignment, from the reference point.
Point AlignedCell(const DcState& s, int x, int y, int width) {
    const UINT al = s.a.align;
    // TA_CENTER includes the TA_RIGHT bit, and TA_BASELINE the TA_BOTTOM bit, so the wider value
    // is compared in full first. Testing TA_RIGHT first would treat centred text as right-aligned.
    if ((al & TA_CENTER) == TA_CENTER) x -= width / 2;
    else if (al & TA_RIGHT) x -= width;
    if ((al & TA_BASELINE) == TA_BASELINE) y -= s.a.fontData->tm.tmAscent;
    else if (al & TA_BOTTOM) y -= s.a.fontData->tm.tmHeight;
    return Point{x, y};
}
}  // namespace

// Order matters: the position is resolved and moved, then the rectangle filled, then the text
// background, then the glyphs, each over the one before.
bool Dc::ExtTextOut(int x, int y, UINT options, const Rect* rect, std::string_view text) {
    if (!s_->Img()) return true;
    s_->UpdateClip();
    const QString s = Q(text);
    const int w = s_->Advance(s);
    const bool useCp = (s_->a.align & TA_UPDATECP) != 0;
    // With TA_UPDATECP the x and y arguments are ignored and the current position is the reference
    // point.
    if (useCp) {
        x = s_->a.cur.x;
        y = s_->a.cur.y;
    }
    Point cell = AlignedCell(*s_, x, y, w);
    if (useCp) {
        // Left-aligned text moves the position past the text, right-aligned to its start.
        const UINT al = s_->a.align;
        // For a width of 40 at x 100, left-aligned text leaves the position at 140 and
        // right-aligned text at 60. Centred text leaves it where it was, and y does not change.
        if ((al & TA_CENTER) != TA_CENTER) s_->a.cur.x = (al & TA_RIGHT) ? cell.x : cell.x + w;
    }
    const QPoint at = s_->Map(cell.x, cell.y);
    if (rect && (options & ETO_OPAQUE)) {
        Rect n = *rect;
        if (n.left > n.right) std::swap(n.left, n.right);
        if (n.top > n.bottom) std::swap(n.top, n.bottom);
        // This comes before the check for empty text, so a call with no text and ETO_OPAQUE still
        // fills the rectangle.
        if (!n.IsEmpty()) s_->SolidRect(TargetRect(*s_, n), s_->MapColour(s_->a.bk));
    }
    if (s.isEmpty()) return true;
    std::optional<QRect> clip;
    if (rect && (options & ETO_CLIPPED)) clip = TargetRect(*s_, *rect);
    if (s_->a.bkMode == OPAQUE) {
        QRect bg(at.x(), at.y(), w, s_->a.fontData->tm.tmHeight);
        if (clip) bg = bg.intersected(*clip);
        s_->SolidRect(bg, s_->MapColour(s_->a.bk));
    }
    s_->Glyphs(at.x(), at.y(), s, clip ? &*clip : nullptr, -1);
    return true;
}

bool Dc::TextOut(int x, int y, std::string_view text) { return ExtTextOut(x, y, 0, nullptr, text); }

// The text is measured as one line: the height is one cell even if it holds line breaks or is
// empty.
Size Dc::GetTextExtent(std::string_view text) const {
    return Size{s_->Advance(Q(text)), s_->a.fontData->tm.tmHeight};
}

bool Dc::GetTextMetrics(TextMetric* tm) const {
    if (!tm) return false;
    *tm = s_->a.fontData->tm;
    return true;
}

TextMetric Dc::GetTextMetrics() const { return s_->a.fontData->tm; }

namespace {

struct Line {
    QString text;
    int underline = -1;  // index of the mnemonic character in text
    int width = -1;      // advance, once measured
};

// Removes the '&' prefixes: "&&" is one '&', "&x" underlines x.
Line StripPrefix(const QString& s, bool noPrefix) {
    Line l;
    if (noPrefix || !s.contains(QLatin1Char('&'))) {
        l.text = s;
        return l;
    }
    for (qsizetype i = 0; i < s.size(); ++i) {
        if (s[i] == QLatin1Char('&') && i + 1 < s.size()) {
            ++i;
            // The size before the append is the index the next character will get. "Save && E&xit"
            // becomes "Save & Exit" with underline 8. Only the first marked character is kept;
            // later marks are just removed.
            if (s[i] != QLatin1Char('&') && l.underline < 0) l.underline = static_cast<int>(l.text.size());
        } else if (s[i] == QLatin1Char('&')) {
            continue;  // a trailing '&' is not shown
        }
        l.text += s[i];
    }
    return l;
}

// 0x2E80 is where the CJK radicals begin. Treating characters from there on as breakable lets text
// without spaces wrap.
bool IsWideChar(QChar c) { return c.unicode() >= 0x2E80; }

}  // namespace

// Works in stages: expand tabs, split into lines, strip prefixes and wrap, shorten, measure, then
// either return the size or draw. DT_CALCRECT therefore reports the lines as they would be drawn,
// after wrapping and ellipses.
int Dc::DrawText(std::string_view utf8, Rect* rect, UINT format) {
    if (!rect) return 0;
    const TextMetric& tm = s_->a.fontData->tm;
    const int lineH = tm.tmHeight + ((format & DT_EXTERNALLEADING) ? tm.tmExternalLeading : 0);
    const int boxW = rect->Width();
    QString all = Q(utf8);
    if (format & DT_EXPANDTABS) {
        // Tab stops every eight average characters.
        QString out;
        const int stop = std::max(1, tm.tmAveCharWidth * 8);
        for (QChar c : all) {
            if (c == QLatin1Char('\t')) {
                const int w = s_->Advance(out.section(QLatin1Char('\n'), -1));
                const int next = (w / stop + 1) * stop;
                do out += QLatin1Char(' ');
                while (s_->Advance(out.section(QLatin1Char('\n'), -1)) < next);
            } else {
                out += c;
            }
        }
        all = out;
    }

    // Break into lines.
    std::vector<QString> raw;
    if (format & DT_SINGLELINE) {
        QString one = all;
        if (one.contains(QLatin1Char('\r')) || one.contains(QLatin1Char('\n'))) {
            one.remove(QLatin1Char('\r'));
            one.remove(QLatin1Char('\n'));
        }
        raw.push_back(one);
    } else {
        QString t = all;
        // The pair goes first; otherwise "\r\n" would turn into two breaks and add a blank line.
        t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
        const QStringList parts = t.split(QLatin1Char('\n'));
        raw.assign(parts.begin(), parts.end());
        if (raw.empty()) raw.push_back(QString());
    }
    std::vector<Line> lines;
    const bool noPrefix = (format & DT_NOPREFIX) != 0;
    for (const QString& r : raw) {
        Line whole = StripPrefix(r, noPrefix);
        // An empty line has width 0 and is kept here, so blank lines hold their height. A box with
        // no width turns wrapping off.
        if (!(format & DT_WORDBREAK) || (format & DT_SINGLELINE) || boxW <= 0 || s_->Advance(whole.text) <= boxW) {
            lines.push_back(whole);
            continue;
        }
        // Word break: spaces end words; every wide (CJK) character may break.
        const QString& t = whole.text;
        qsizetype start = 0;
        while (start < t.size()) {
            qsizetype lastBreak = -1, i = start;
            qsizetype fitEnd = start;
            while (i < t.size()) {
                qsizetype j = i;
                if (t[j] == QLatin1Char(' ')) ++j;
                else if (IsWideChar(t[j])) ++j;
                else
                    while (j < t.size() && t[j] != QLatin1Char(' ') && !IsWideChar(t[j])) ++j;
                // The whole candidate line is measured again, not summed word by word. At 10
                // pixels a character and a box of 45, "aa bb cc" breaks before "bb", as "aa bb"
                // needs 50. The i > start test lets a first word that is too wide through whole,
                // so the loop moves on.
                if (s_->Advance(t.mid(start, j - start)) > boxW && i > start) break;
                i = j;
                fitEnd = j;
                lastBreak = j;
            }
            if (lastBreak < 0) fitEnd = std::max(fitEnd, start + 1);
            Line l;
            l.text = t.mid(start, fitEnd - start);
            while (l.text.endsWith(QLatin1Char(' '))) l.text.chop(1);
            // The index is moved to the new line: underline 3 in "aa bb" becomes 0 once "bb"
            // starts a line.
            if (whole.underline >= start && whole.underline < fitEnd) l.underline = static_cast<int>(whole.underline - start);
            lines.push_back(l);
            start = fitEnd;
            while (start < t.size() && t[start] == QLatin1Char(' ')) ++start;
        }
    }

    // Ellipses shorten a line that does not fit.
    const QString dots = QStringLiteral("...");
    auto width = [&](Line& l) {
        if (l.width < 0) l.width = s_->Advance(l.text);
        return l.width;
    };
    auto fit = [&](Line& l) {
        if (boxW <= 0 || width(l) <= boxW) return;
        // The text may change below, so the stored width is dropped and measured again on next
        // use.
        l.width = -1;
        if ((format & DT_PATH_ELLIPSIS) != 0) {
            const qsizetype sep = std::max(l.text.lastIndexOf(QLatin1Char('\\')), l.text.lastIndexOf(QLatin1Char('/')));
            if (sep > 0) {
                // The tail keeps its separator and the head is cut from its right end:
                // "C:\dir\file.txt" may become "C:...\file.txt". If even the dots and tail are too
                // wide, the end ellipsis below takes over.
                const QString tail = l.text.mid(sep);
                QString head = l.text.left(sep);
                while (!head.isEmpty() && s_->Advance(head + dots + tail) > boxW) head.chop(1);
                if (s_->Advance(head + dots + tail) <= boxW) {
                    l.text = head + dots + tail;
                    l.underline = -1;
                    return;
                }
            }
        }
        if ((format & (DT_END_ELLIPSIS | DT_WORD_ELLIPSIS | DT_PATH_ELLIPSIS)) != 0) {
            QString head = l.text;
            while (!head.isEmpty() && s_->Advance(head + dots) > boxW) head.chop(1);
            l.text = head + dots;
            // Without this the underline would fall under one of the dots.
            if (l.underline >= head.size()) l.underline = -1;
        }
    };
    for (Line& l : lines) fit(l);

    int maxW = 0;
    for (Line& l : lines) maxW = std::max(maxW, width(l));
    const int totalH = lineH * static_cast<int>(lines.size());

    int top = rect->top;
    if (format & DT_SINGLELINE) {
        // For a box from 10 to 40 and a line height of 16, the top is 17. Vertical alignment is
        // skipped for text without DT_SINGLELINE.
        if (format & DT_VCENTER) top = (rect->top + rect->bottom - lineH) / 2;
        else if (format & DT_BOTTOM) top = rect->bottom - lineH;
    }
    if (format & DT_CALCRECT) {
        // Left and top stay put; only right and bottom are written, and nothing is drawn.
        rect->right = rect->left + maxW;
        rect->bottom = rect->top + totalH;
        return totalH;
    }
    // The height is still returned without an image, so callers can measure.
    if (!s_->Img()) return totalH;
    s_->UpdateClip();
    std::optional<QRect> clip;
    if (!(format & DT_NOCLIP)) clip = TargetRect(*s_, *rect);
    int y = top;
    for (Line& l : lines) {
        const int w = width(l);
        int x = rect->left;
        // A line wider than the box starts left of it here and is cut on both sides unless
        // DT_NOCLIP is set.
        if (format & DT_CENTER) x = (rect->left + rect->right - w) / 2;
        else if (format & DT_RIGHT) x = rect->right - w;
        const QPoint at = s_->Map(x, y);
        if (s_->a.bkMode == OPAQUE && w > 0) {
            QRect bg(at.x(), at.y(), w, lineH);
            if (clip) bg = bg.intersected(*clip);
            s_->SolidRect(bg, s_->MapColour(s_->a.bk));
        }
        s_->Glyphs(at.x(), at.y(), l.text, clip ? &*clip : nullptr, l.underline);
        y += lineH;
    }
    if (format & (DT_VCENTER | DT_BOTTOM)) {
        // The result is the distance from the top of the box to the bottom of the line: 17 - 10 +
        // 16 = 23 in the example above.
        if (format & DT_SINGLELINE) return top - rect->top + lineH;
    }
    return totalH;
}


}  // namespace plat
