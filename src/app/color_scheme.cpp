/*
 * Loads, saves and switches the colour schemes held in g_ColorSchemes, g_ColorSchemeNames,
 * g_ColorSchemeCount and g_CurrentScheme. Loading fills these globals from the file or from the
 * built-in sets, notes each problem it meets and then copies the current scheme to the active
 * table. Saving writes the same globals back, first copying the old file aside if loading had to
 * replace or drop part of it. Applying a scheme changes the active table and the views but writes
 * nothing to disk.
 */
#include "app/color_scheme.h"

#include <algorithm>
#include <cstdio>
#include <iterator>

#include "app/open_views.h"
#include "controls/draw_helper.h"
#include "controls/view_colors.h"
#include "core/globals.h"
#include "platform/paths.h"
#include "platform/profile.h"

const char* const kBuiltInSchemeNames[7] = {"自定义", "绿白", "红黑", "红黑2", "汇金", "海蓝", "传统"};

namespace {

constexpr const char* kSection = "Color";

// A function-local static exists from its first use, so it does not depend on the order in which
// globals are initialised.
std::vector<std::string>& Problems() {
    static std::vector<std::string> list;
    return list;
}

// Set when the file read at load had entries that fell back: its old form is kept before it is replaced.
bool g_keepOldFile = false;

std::string Key(const char* stem, int i) { return stem + std::to_string(i); }

}  // namespace

// Splits each word by shifts, lowest byte first, so the record does not depend on the machine's
// byte order: 0x00112233 is stored as 33 22 11 00.
ColorSchemeRecord EncodeColorScheme(const COLORREF (&words)[kSchemeWords]) {
    ColorSchemeRecord rec{};
    for (int w = 0; w < kSchemeWords; ++w)
        for (int b = 0; b < 4; ++b) rec.word[w][b] = static_cast<std::uint8_t>(words[w] >> (8 * b));
    return rec;
}

void DecodeColorScheme(const ColorSchemeRecord& rec, COLORREF (&words)[kSchemeWords]) {
    // Exact inverse of EncodeColorScheme; the cast before the shift keeps the top byte in unsigned
    // arithmetic.
    for (int w = 0; w < kSchemeWords; ++w) {
        COLORREF v = 0;
        for (int b = 0; b < 4; ++b) v |= static_cast<COLORREF>(rec.word[w][b]) << (8 * b);
        words[w] = v;
    }
}

std::string ColorSchemeFile() { return g_HomePath + "scheme.dat"; }

const std::vector<std::string>& ColorSchemeLoadProblems() { return Problems(); }

void LoadColorSchemes() {
    auto& problems = Problems();
    // Each load starts afresh, so problems and the keep-old mark from an earlier load do not carry
    // over.
    problems.clear();
    g_keepOldFile = false;
    // Words 19 and 20 belong to no set: zero, so that they are never saved as leftovers.
    COLORREF work[kSchemeWords] = {};
    // Default set 0 serves twice: as built-in schemes 0 and 1, and as the substitute for a damaged
    // record.
    GetDefaultColorSet(0, work);

    const std::string file = ColorSchemeFile();
    const bool exists = plat::FileExists(file);
    const int num = plat::GetProfileInt(file, kSection, "SchemeNum", 0);
    // Clears all slots, so those past the loaded count hold zeros and not colours from an earlier
    // load.
    for (auto& s : g_ColorSchemes)
        for (COLORREF& w : s) w = 0;

    if (num < 3) {
        // A missing file or an empty section is an ordinary first start and is not reported; a
        // section with content but a count below 3 is.
        if (exists && !plat::GetProfileSection(file, kSection).empty()) {
            problems.push_back("SchemeNum=" + std::to_string(num) + ": the built-in schemes are used");
            g_keepOldFile = true;  // its schemes would be overwritten by the next save
        }
        for (int i = 0; i < 7; ++i) {
            COLORREF words[kSchemeWords] = {};
            // Slots 0 and 1 both take set 0, and from slot 2 on the set number is one less than
            // the slot: slot 2 takes set 1, slot 6 takes set 5.
            if (i < 2)
                std::copy(std::begin(work), std::end(work), words);
            else
                GetDefaultColorSet(i - 1, words);
            std::copy(std::begin(words), std::end(words), g_ColorSchemes[i]);
            g_ColorSchemeNames[i] = kBuiltInSchemeNames[i];
        }
        for (int i = 7; i < kMaxColorSchemes; ++i) g_ColorSchemeNames[i].clear();
        g_ColorSchemeCount = 7;
        g_CurrentScheme = 2;
    } else {
        // The arrays have kMaxColorSchemes slots. A larger count is cut to that and the old file
        // is marked for keeping, since the next save writes the reduced count.
        const int count = num > kMaxColorSchemes ? kMaxColorSchemes : num;
        if (num > kMaxColorSchemes)
            problems.push_back("SchemeNum=" + std::to_string(num) + ": only " + std::to_string(kMaxColorSchemes) +
                               " schemes are read");
        if (num > kMaxColorSchemes) g_keepOldFile = true;
        int cur = plat::GetProfileInt(file, kSection, "CurrentScheme", 2);
        // Checked against the reduced count, so g_CurrentScheme indexes a loaded scheme. Index 2
        // exists here because this branch has at least three.
        if (cur < 0 || cur >= count) {
            problems.push_back("CurrentScheme=" + std::to_string(cur) + " is not a scheme: scheme 2 is used");
            cur = 2;
        }
        for (int i = 0; i < count; ++i) {
            // The size 20 includes the terminator, which leaves 19 bytes for the name.
            g_ColorSchemeNames[i] = plat::GetProfileString(file, kSection, Key("SchemeName", i), "无名方案", 20);
            ColorSchemeRecord rec{};
            COLORREF words[kSchemeWords] = {};
            if (plat::GetProfileStruct(file, kSection, Key("Scheme", i), &rec, sizeof rec)) {
                DecodeColorScheme(rec, words);
            } else {
                problems.push_back(Key("Scheme", i) +
                                   " is missing or damaged (length or checksum): colour set 0 is used");
                g_keepOldFile = true;
                // One bad record costs just that scheme its colours: its name stays, and the
                // remaining schemes are still read.
                std::copy(std::begin(work), std::end(work), words);
            }
            std::copy(std::begin(words), std::end(words), g_ColorSchemes[i]);
        }
        for (int i = count; i < kMaxColorSchemes; ++i) g_ColorSchemeNames[i].clear();
        g_ColorSchemeCount = count;
        g_CurrentScheme = cur;
    }
    CopySchemeToActiveTable(g_ColorSchemes[g_CurrentScheme]);
}

bool SaveColorSchemes(std::string* error) {
    const std::string file = ColorSchemeFile();
    // Fills in the reason if the caller asked for one and returns false, so each failure exit is a
    // single statement.
    auto fail = [error](std::string why) {
        if (error) *error = std::move(why);
        return false;
    };
    // The copy is made before anything is written; if it fails, the save stops and the unreadable
    // entries remain in the original file.
    if (plat::FileExists(file) && g_keepOldFile) {
        std::string why;
        if (!plat::CopyFile(file, file + ".bak", false, &why)) return fail("cannot keep " + file + ".bak: " + why);
    }
    // One replacement of the file; its other lines survive.
    plat::ProfileWriteSession session(file);
    bool ok = session.WriteString(kSection, "SchemeNum", std::to_string(g_ColorSchemeCount)) &&
              session.WriteString(kSection, "CurrentScheme", std::to_string(g_CurrentScheme));
    const int count = g_ColorSchemeCount > kMaxColorSchemes ? kMaxColorSchemes : g_ColorSchemeCount;
    // The first failed write ends the loop through ok, and the function then returns without
    // reaching Commit.
    for (int i = 0; ok && i < count; ++i) {
        const ColorSchemeRecord rec = EncodeColorScheme(g_ColorSchemes[i]);
        ok = session.WriteString(kSection, Key("SchemeName", i), g_ColorSchemeNames[i]) &&
             session.WriteStruct(kSection, Key("Scheme", i), &rec, sizeof rec);
    }
    if (!ok) return fail("a scheme name cannot be written into " + file);
    std::string why;
    if (!session.Commit(&why)) return fail(why);
    // Cleared after a successful commit and not earlier, so a retry after a failed save still
    // makes the copy first.
    g_keepOldFile = false;
    return true;
}

void ApplyColorScheme(int scheme, int repaintCurrentOnly) {
    // The limit is the array size. g_CurrentScheme is not changed here, so applying a scheme does
    // not by itself alter the index that SaveColorSchemes writes.
    if (scheme < 0 || scheme >= kMaxColorSchemes) return;
    CopySchemeToActiveTable(g_ColorSchemes[scheme]);
    // Comes after the table copy and before any view is refreshed, so the drawing helper is told
    // of the change while the new colours are in place and before views use it.
    g_DrawHelper.OnSchemeChanged();
    if (repaintCurrentOnly && IsCurrentViewValid()) {
        plat::Window* active = g_OpenViews.CurrentView();
        RefreshViewColors(active);
        // The receiver may have closed the view.
        if (g_OpenViews.IsLive(active)) active->Invalidate(FALSE);
        return;
    }
    // Walk by index: a view may leave the registry while it re-colours.
    for (int i = 0; i < g_OpenViews.GetCount(); ++i) RefreshViewColors(g_OpenViews.GetAt(i));
}
