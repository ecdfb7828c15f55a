// Fonts: the one face-mapping table, LOGFONT-like descriptions turned into Qt
// fonts with fixed, machine-independent metrics, and the lazily made Qt app.
#include <QApplication>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QString>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <mutex>

#include "platform/gdi.h"
#include "platform/qt_internal.h"

#if defined(__SANITIZE_ADDRESS__)
// Fontconfig keeps patterns for the process lifetime that the leak checker
// cannot see as reachable, and so does libdbus on a real display; they are not
// ours to free.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig\nleak:libdbus-1\n"; }
#endif

namespace plat {
namespace internal {

namespace {

// Serves two purposes: the face for every name IsMonoCellFace accepts, and the second family
// BaseFont gives each font for missing characters.
constexpr const char* kMonoCell = "WenQuanYi Zen Hei Mono";
constexpr const char* kChineseSans = "WenQuanYi Micro Hei";
constexpr const char* kLatinSans = "DejaVu Sans";
constexpr const char* kArial = "Liberation Sans";
// Up to this character height the one-cell face is drawn crisp (aliased, hinted).
constexpr int kCrispMaxPixels = 14;

// By file, so that the faces are found whatever the fontconfig set-up says.
constexpr const char* kFontFiles[] = {
    "/usr/share/fonts/truetype/wqy/wqy-zenhei.ttc",
    "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc",
    "/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf",
    "/usr/share/fonts/truetype/liberation/LiberationSans-Bold.ttf",
    "/usr/share/fonts/truetype/liberation/LiberationSans-Italic.ttf",
    "/usr/share/fonts/truetype/liberation/LiberationSans-BoldItalic.ttf",
    "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
    "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
    "/usr/share/fonts/truetype/dejavu/DejaVuSans-Oblique.ttf",
    "/usr/share/fonts/truetype/dejavu/DejaVuSans-BoldOblique.ttf",
};

// Folds ASCII letters only. The bytes of a Chinese name in UTF-8 are all 0x80 or above, so they
// pass unchanged and can still be compared with the tables.
std::string Lower(std::string_view s) {
    std::string r(s);
    for (char& c : r)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return r;
}

// Faces drawn in the one-cell face: the layouts assume their Latin letters are
// exactly half as wide as a Chinese character, as in the original fixed faces.
bool IsMonoCellFace(std::string_view face) {
    // Compared with the lowered name, so Latin entries must be written in lower case.
    static const char* const kFaces[] = {"宋体", "新宋体", "system", "simsun", "nsimsun", "fixedsys",
                                         "terminal", "@宋体"};
    const std::string l = Lower(face);
    if (l.empty()) return true;  // no face: the system's default, a fixed Chinese face
    for (const char* f : kFaces)
        if (l == f) return true;
    return false;
}

// Any byte outside ASCII counts as Chinese, which covers names written in characters; the table
// covers the romanised ones. The fixed faces would pass this test too, so callers must ask
// IsMonoCellFace first.
bool IsChineseFace(std::string_view face) {
    for (unsigned char c : face)
        if (c >= 0x80) return true;
    static const char* const kFaces[] = {"simhei", "kaiti", "kaiti_gb2312", "fangsong", "fangsong_gb2312",
                                         "microsoft yahei", "mingliu", "pmingliu", "dfkai-sb"};
    const std::string l = Lower(face);
    for (const char* f : kFaces)
        if (l == f) return true;
    return false;
}

// Zero or less means no weight was asked for. Others are held to Qt's range: 700 stays 700, 1200
// becomes 1000.
int MapWeight(LONG w) {
    if (w <= 0) return QFont::Normal;
    return std::clamp(static_cast<int>(w), 1, 1000);
}

// MakeFontData uses this for both the reference font and the final one, so proportions measured on
// the first hold for the same family and style in the second.
QFont BaseFont(const std::string& family, const LogFont& lf, int emPixels) {
    QFont f(QString::fromStdString(family));
    // Characters the face lacks (Chinese in a Latin face) come from the one-cell
    // Chinese face, as font linking does on a Chinese system.
    f.setFamilies({QString::fromStdString(family), QString::fromLatin1(kMonoCell)});
    // Qt does not accept a pixel size of zero or less.
    f.setPixelSize(std::max(1, emPixels));
    f.setWeight(static_cast<QFont::Weight>(MapWeight(lf.weight)));
    f.setItalic(lf.italic != 0);
    f.setUnderline(lf.underline != 0);
    f.setStrikeOut(lf.strikeOut != 0);
    // Design metrics and no hinting: the same advances on every machine.
    f.setHintingPreference(QFont::PreferNoHinting);
    // Without kerning, a letter's advance does not depend on its neighbour.
    f.setKerning(false);
    // Smoothing, where used, is grey and never coloured by subpixels; the two plain qualities
    // switch it off altogether.
    int strategy = QFont::NoSubpixelAntialias;
    if (lf.quality == NONANTIALIASED_QUALITY || lf.quality == DRAFT_QUALITY) strategy |= QFont::NoAntialias;
    f.setStyleStrategy(static_cast<QFont::StyleStrategy>(strategy));
    return f;
}

}  // namespace

// Needs a living Qt application, so EnsureQtApp calls it last. The work is done once per process,
// even with several threads calling.
void EnsureFontsLoaded() {
    static std::once_flag once;
    std::call_once(once, [] {
        for (const char* path : kFontFiles) {
            // With an error code, exists() reports trouble instead of throwing; a font that is not
            // installed is skipped.
            std::error_code ec;
            if (std::filesystem::exists(path, ec)) QFontDatabase::addApplicationFont(QString::fromUtf8(path));
        }
    });
}

// Can be called any number of times. An application that already exists is kept, and only the
// fonts are seen to. The platform variable has to be set before the QApplication is built, because
// Qt reads it during construction.
void EnsureQtApp() {
    if (!QCoreApplication::instance()) {
        if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM") && !qEnvironmentVariableIsSet("DISPLAY") &&
            !qEnvironmentVariableIsSet("WAYLAND_DISPLAY"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        // QApplication keeps references to argc and argv, so they must live as long as it does.
        static int argc = 1;
        static char arg0[] = "qova";
        static char* argv[] = {arg0, nullptr};
        // Lives for the whole process; destroying it at exit races other statics.
        static QApplication* app = new QApplication(argc, argv);
        (void)app;
    }
    EnsureFontsLoaded();
}

// Works out the Qt font and its metrics together. Fixed faces get their metrics by plain
// arithmetic on the em; other faces are measured through Qt and scaled to the requested height.
// Width, id and the crisp flag come after, since they depend on either result.
std::shared_ptr<const FontData> MakeFontData(const LogFont& lf) {
    EnsureQtApp();
    auto d = std::make_shared<FontData>();
    d->log = lf;
    d->family = MapFaceName(lf.faceName);
    TextMetric& tm = d->tm;
    const bool monoCell = IsMonoCellFace(lf.faceName);
    if (monoCell) {
        // The fixed Chinese faces have a cell exactly one em high, so both signs
        // of the height give the same size.
        int em = lf.height == 0 ? (Lower(lf.faceName) == "system" ? 16 : 12) : std::abs(static_cast<int>(lf.height));
        // Heights 12 and -12 both give 12; a height of 0 gives 16 for "System" and 12 for the
        // others.
        d->emPixels = em;
        d->font = BaseFont(d->family, lf, em);
        tm.tmHeight = em;
        // About an eighth of the em, rounded: 12 gives 2 and 16 gives 2. The ascent is what
        // remains, so the two always add up to tmHeight.
        tm.tmDescent = (em + 4) / 8;
        tm.tmAscent = em - tm.tmDescent;
        tm.tmInternalLeading = 0;
        tm.tmAveCharWidth = (em + 1) / 2;
        tm.tmMaxCharWidth = em;
        tm.tmPitchAndFamily = FF_MODERN;  // the low bit clear means fixed pitch
    } else {
        // Measured at a large size so that rounding hardly touches the ratios; a and de are ascent
        // and descent per pixel of em.
        QFont ref = BaseFont(d->family, lf, 200);
        QFontMetricsF rm(ref);
        const double a = rm.ascent() / 200.0, de = rm.descent() / 200.0;
        // The floor keeps the divisions below sound when a face reports tiny or no metrics.
        const double cell = std::max(0.5, a + de);
        int em;
        int height;
        // A negative height names the em, a positive one the whole cell. With cell = 1.2, -20
        // gives em 20 and height 24, and 24 gives the same pair from the other side.
        if (lf.height < 0) {
            em = -lf.height;
            height = static_cast<int>(std::lround(em * cell));
        } else {
            height = lf.height == 0 ? 16 : lf.height;
            em = std::max(1, static_cast<int>(std::lround(height / cell)));
        }
        d->emPixels = em;
        d->font = BaseFont(d->family, lf, em);
        tm.tmHeight = height;
        // Splits the integer height by the measured share and leaves the rest to the descent, so
        // no pixel is lost: a = 0.9 and cell = 1.2 at height 24 give 18 and 6.
        tm.tmAscent = static_cast<LONG>(std::lround(height * a / cell));
        tm.tmDescent = height - tm.tmAscent;
        tm.tmInternalLeading = std::max(0, height - em);
        QFontMetricsF fm(d->font);
        tm.tmAveCharWidth = static_cast<LONG>(std::lround(fm.horizontalAdvance(QLatin1Char('x'))));
        tm.tmMaxCharWidth = static_cast<LONG>(std::lround(fm.maxWidth()));
        tm.tmPitchAndFamily = FF_SWISS | 1;  // variable pitch
    }
    // Must follow both branches, as it needs the natural average width. An average of 6 and a
    // wanted width of 9 give a stretch of 150 percent. The metric then reports the requested width
    // itself, not the one the truncated percentage would yield.
    if (lf.width > 0 && tm.tmAveCharWidth > 0) {
        const int stretch = std::clamp(static_cast<int>(100 * lf.width / tm.tmAveCharWidth), 1, 4000);
        d->font.setStretch(stretch);
        tm.tmAveCharWidth = lf.width;
    }
    // Ids start at 1 and are never tied to other data, so relaxed order is enough: they only have
    // to differ.
    static std::atomic<std::uint64_t> nextId{1};
    d->id = nextId.fetch_add(1, std::memory_order_relaxed);
    // AnyStretch means that no stretch was set, so a font given a width above is never crisp.
    d->crisp = monoCell && d->emPixels <= kCrispMaxPixels && lf.quality != ANTIALIASED_QUALITY &&
               lf.quality != CLEARTYPE_QUALITY && d->font.stretch() == QFont::AnyStretch;
    tm.tmExternalLeading = 0;
    tm.tmWeight = lf.weight <= 0 ? FW_NORMAL : lf.weight;
    tm.tmItalic = lf.italic;
    tm.tmUnderlined = lf.underline;
    tm.tmStruckOut = lf.strikeOut;
    tm.tmCharSet = lf.charSet;
    return d;
}

// A null font, or one never created or already deleted, is answered with the system stock font, so
// the getters below need no check of their own. The reference lasts only while something still
// holds that data.
const FontData& FontDataOf(const Font* font) {
    if (font && font->Data()) return *font->Data();
    return *Font::Stock(SYSTEM_FONT)->Data();
}

}  // namespace internal

// The order of the tests matters: "新宋体" has bytes outside ASCII and would be taken by
// IsChineseFace if the fixed faces were not asked first. Unknown Latin names end at the last line.
std::string MapFaceName(std::string_view face) {
    using namespace internal;
    const std::string l = Lower(face);
    if (IsMonoCellFace(face)) return kMonoCell;
    if (l == "arial" || l == "arial black" || l == "arial narrow") return kArial;
    if (IsChineseFace(face)) return kChineseSans;
    return kLatinSans;
}

// Puts new data in place of the old rather than changing it, so a holder of the earlier data keeps
// it intact.
bool Font::CreateFontIndirect(const LogFont& lf) {
    data_ = internal::MakeFontData(lf);
    return true;
}

bool Font::CreateFont(int height, int width, int escapement, int orientation, int weight, BYTE italic,
                      BYTE underline, BYTE strikeOut, BYTE charSet, BYTE outPrecision, BYTE clipPrecision,
                      BYTE quality, BYTE pitchAndFamily, std::string_view faceName) {
    LogFont lf;
    lf.height = height;
    lf.width = width;
    lf.escapement = escapement;
    lf.orientation = orientation;
    lf.weight = weight;
    lf.italic = italic;
    lf.underline = underline;
    lf.strikeOut = strikeOut;
    lf.charSet = charSet;
    lf.outPrecision = outPrecision;
    lf.clipPrecision = clipPrecision;
    lf.quality = quality;
    lf.pitchAndFamily = pitchAndFamily;
    lf.faceName = std::string(faceName);
    return CreateFontIndirect(lf);
}

bool Font::CreatePointFont(int pointSize10, std::string_view faceName) {
    LogFont lf;
    // The size is in tenths of a point, 720 to the inch, at 96 pixels per inch; adding 360 rounds
    // to the nearest. 90 gives 9000 / 720 = 12, hence -12. The minus sign makes it an em size.
    lf.height = -static_cast<LONG>((pointSize10 * 96 + 360) / 720);
    lf.faceName = std::string(faceName);
    return CreateFontIndirect(lf);
}

// Afterwards the getters answer for the system font until the font is created again.
void Font::DeleteObject() { data_.reset(); }

const LogFont& Font::GetLogFont() const { return internal::FontDataOf(this).log; }

TextMetric Font::GetTextMetrics() const { return internal::FontDataOf(this).tm; }

Size Font::MeasureText(std::string_view utf8) const { return internal::MeasureLine(internal::FontDataOf(this), utf8); }

std::string Font::MappedFamily() const { return internal::FontDataOf(this).family; }

// The table is built on the first call and never freed, so the pointers stay valid for the whole
// process. Callers share these fonts. Building it runs MakeFontData, which therefore must not call
// Stock or FontDataOf: that would re-enter the static's initialisation.
Font* Font::Stock(int which) {
    struct Table {
        std::map<int, Font> fonts;
    };
    static Table* t = [] {
        auto* tab = new Table;
        auto make = [&](int id, LONG h, const char* face) {
            LogFont lf;
            lf.height = h;
            lf.faceName = face;
            lf.charSet = (std::string_view(face) == "System") ? ANSI_CHARSET : DEFAULT_CHARSET;
            tab->fonts[id].CreateFontIndirect(lf);
        };
        make(SYSTEM_FONT, 16, "System");
        make(DEVICE_DEFAULT_FONT, 16, "System");
        make(DEFAULT_GUI_FONT, -12, "宋体");
        make(ANSI_VAR_FONT, -12, "宋体");
        make(ANSI_FIXED_FONT, -12, "新宋体");
        make(OEM_FIXED_FONT, -12, "新宋体");
        make(SYSTEM_FIXED_FONT, 16, "新宋体");
        return tab;
    }();
    // An unknown id gets the system font, never null.
    auto it = t->fonts.find(which);
    return it == t->fonts.end() ? &t->fonts[SYSTEM_FONT] : &it->second;
}

namespace internal {

Size MeasureLine(const FontData& f, std::string_view utf8) {
    // Empty text still has the full line height.
    if (utf8.empty()) return Size{0, f.tm.tmHeight};
    QFontMetricsF fm(f.font);
    // Rounded once for the whole line: three advances of 6.4 give 19, while rounding each would
    // give 18. Widths of separately measured parts may therefore not add up to that of the whole.
    const double w = fm.horizontalAdvance(QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())));
    return Size{static_cast<int>(std::lround(w)), f.tm.tmHeight};
}

}  // namespace internal
}  // namespace plat
