/*
 * Keeps two global tables, templates and the instrument bindings that refer to them by name, in
 * step with their record files. Loading empties a table, checks each record from the file, packs
 * the accepted ones at the front and writes the result back, so rejected records also vanish from
 * disk. Templates must be loaded before bindings, because a binding survives only if its template
 * is found. The lookups scan just the counted part of each table.
 */
#include "formula/indicator_templates.h"

#include <strings.h>

#include <cstring>
#include <string>

#include "core/formatting.h"
#include "core/globals.h"
#include "core/records.h"
#include "formula/formula_engine.h"
#include "platform/paths.h"
#include "platform/text.h"

IndicatorTemplateRecord g_PriPacks[kMaxIndicatorTemplates] = {};
int g_PriPackCount = 0;
IndicatorBindingRecord g_PriBands[kMaxIndicatorBindings] = {};
int g_PriBandCount = 0;

namespace {

std::string HomeFile(const char* name) { return plat::JoinPath(g_HomePath, name); }

// Reads a file of whole records; false when missing, empty or misshapen.
bool ReadRecords(const std::string& path, std::size_t recordSize, std::string& out) {
    // For 356-byte records, 712 bytes hold two and are accepted, while 700 are refused whole,
    // since a remainder means the record boundaries cannot be relied on.
    if (!plat::ReadWholeFile(path, out)) return false;
    return !out.empty() && out.size() % recordSize == 0;
}

bool SameName(const char* a, const char* b) { return strcasecmp(a, b) == 0; }

// A name the chart can show: a technical indicator of the engine. Without an
// engine nothing can be told apart, so every name stands.
bool KnownIndicator(const char* nameGbk) {
    if (!g_pFormulaCalc) return true;
    return g_pFormulaCalc->GetIndexNo(0, nameGbk) >= 0;
}

// Zeroes the 32-byte slot first, so no tail of the old name is left and byte 31 stays the
// terminator.
void SetName(char* slot, const char* text) {
    std::memset(slot, 0, 32);
    std::strncpy(slot, text, 31);
}

}  // namespace

// Touches memory only; the files keep their contents until the next save.
void ClearIndicatorTemplates() {
    std::memset(g_PriPacks, 0, sizeof(g_PriPacks));
    std::memset(g_PriBands, 0, sizeof(g_PriBands));
    g_PriPackCount = 0;
    g_PriBandCount = 0;
}

void LoadIndicatorTemplates() {
    std::memset(g_PriPacks, 0, sizeof(g_PriPacks));
    g_PriPackCount = 0;
    const std::string path = HomeFile("PriPack.dat");
    if (plat::ResolveExisting(path).empty()) {
        const std::string def = HomeFile("PriPack_def.dat");
        if (!plat::ResolveExisting(def).empty()) plat::CopyFile(def, path, false);
    }
    std::string bytes;
    // Returns before the save at the end, so a file that cannot be used is left as it is and the
    // table stays empty.
    if (!ReadRecords(path, sizeof(IndicatorTemplateRecord), bytes)) return;
    // Records past the fiftieth are not read, and the save below drops them from the file.
    const int n = std::min<int>(static_cast<int>(bytes.size() / sizeof(IndicatorTemplateRecord)),
                                kMaxIndicatorTemplates);
    for (int i = 0; i < n; ++i) {
        IndicatorTemplateRecord r;
        std::memcpy(&r, bytes.data() + i * sizeof r, sizeof r);
        // Terminated by hand before any string function sees it, because the bytes come straight
        // from the file.
        r.name[31] = '\0';
        if (TrimWhiteSpaceLen(r.name) == 0) continue;
        bool duplicate = false;
        for (int k = 0; k < g_PriPackCount && !duplicate; ++k) duplicate = SameName(g_PriPacks[k].name, r.name);
        // The first of several templates with the same name wins, whatever the case. The count is
        // checked before it bounds the loop over the ten indicator slots.
        if (duplicate || r.count < 0 || r.count > 10) continue;
        bool ok = true;
        for (int j = 0; j < r.count && ok; ++j) {
            char* ind = r.indicators[j];
            ind[31] = '\0';
            if (TrimWhiteSpaceLen(ind) == 0) {
                // A blank name is allowed for the main chart, slot 0; in a later slot it rejects
                // the whole template.
                ok = j == 0;
                continue;
            }
            // An indicator unknown to the engine is replaced, not dropped: MA in slot 0, MACD in
            // the panes. The engine should therefore be ready before loading, since without one
            // every name is accepted.
            if (!KnownIndicator(ind)) SetName(ind, j == 0 ? "MA" : "MACD");
        }
        if (!ok) continue;
        // The file stores the period plus one, so 0 there becomes -1, not bound, in memory.
        r.period = static_cast<std::int16_t>(r.period - 1);
        g_PriPacks[g_PriPackCount++] = r;
    }
    SaveIndicatorTemplates();
}

// If this ran before the templates were loaded, every binding would fail the template lookup and
// an empty table would be written back.
void LoadIndicatorBindings() {
    std::memset(g_PriBands, 0, sizeof(g_PriBands));
    g_PriBandCount = 0;
    std::string bytes;
    if (!ReadRecords(HomeFile("PriBand.dat"), sizeof(IndicatorBindingRecord), bytes)) return;
    const int n = std::min<int>(static_cast<int>(bytes.size() / sizeof(IndicatorBindingRecord)),
                                kMaxIndicatorBindings);
    for (int i = 0; i < n; ++i) {
        IndicatorBindingRecord b;
        std::memcpy(&b, bytes.data() + i * sizeof b, sizeof b);
        b.code[12] = '\0';
        b.templateName[31] = '\0';
        if (TrimWhiteSpaceLen(b.code) == 0 || TrimWhiteSpaceLen(b.templateName) == 0) continue;
        if (FindIndicatorTemplate(b.templateName) < 0) continue;
        g_PriBands[g_PriBandCount++] = b;
    }
    SaveIndicatorBindings();
}

bool SaveIndicatorTemplates() {
    std::string bytes;
    for (int i = 0; i < g_PriPackCount; ++i) {
        // Works on a copy, so the shift back to the file's numbering leaves the table in memory
        // alone: period 3 is written as 4.
        IndicatorTemplateRecord r = g_PriPacks[i];
        r.period = static_cast<std::int16_t>(r.period + 1);
        bytes.append(reinterpret_cast<const char*>(&r), sizeof r);
    }
    return plat::WriteFileReplace(HomeFile("PriPack.dat"), bytes);
}

bool SaveIndicatorBindings() {
    return plat::WriteFileReplace(HomeFile("PriBand.dat"),
                                  std::string(reinterpret_cast<const char*>(g_PriBands),
                                              static_cast<std::size_t>(g_PriBandCount) * sizeof(IndicatorBindingRecord)));
}

int FindIndicatorTemplate(const char* nameGbk) {
    if (!nameGbk) return -1;
    for (int i = 0; i < g_PriPackCount; ++i)
        if (SameName(g_PriPacks[i].name, nameGbk)) return i;
    return -1;
}

// The instrument's code is copied into a zeroed 13-byte buffer, at most 12 bytes, so it is
// terminated even when its field is full. The market is narrowed to a signed byte first: 255
// compares as -1.
bool BindingMatches(const IndicatorBindingRecord& b, const InstrumentRecord& r) {
    char code[13] = {};
    std::memcpy(code, r.code, std::min(sizeof(code) - 1, sizeof(r.code)));
    return b.market == static_cast<std::int8_t>(r.market) && std::strncmp(b.code, code, 12) == 0;
}

// Returns the first match; loading does not remove duplicate bindings, so a later one for the same
// instrument has no effect here.
int FindIndicatorBinding(const InstrumentRecord& r) {
    for (int i = 0; i < g_PriBandCount; ++i)
        if (BindingMatches(g_PriBands[i], r)) return i;
    return -1;
}
