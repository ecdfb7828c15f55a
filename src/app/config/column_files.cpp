/*
 * Loads and saves the user's grid columns, custom columns and alert settings as raw little-endian
 * records in seven files of the user folder. Loading first sets defaults for nearly all of the
 * data and then lays over them whatever each file provides, so missing or short files are
 * tolerated. Saving writes the same globals back in the same layouts. The records are copied byte
 * for byte, so changing a record's fields or packing changes the file format too.
 */
#include "app/config/column_files.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "core/data_hooks.h"
#include "core/globals.h"
#include "core/hq_cache_store.h"
#include "core/user_options.h"
#include "platform/paths.h"

static_assert(std::endian::native == std::endian::little, "the files are little-endian records");

namespace {

constexpr std::size_t kColWidthSize = 3064;
// Each list takes a fixed 4 + 4 * 120 = 484 bytes however many codes are in use, so the next
// list's position does not depend on the count.
constexpr std::size_t kListBlock = 4 + 4 * kGridListCapacity;  // count and 120 codes
constexpr std::size_t kReserved = 200;
// Ties the file size to the constants: a change to the number of codes, lists or list capacity
// stops the build instead of silently shifting the layout.
static_assert(4 + sizeof(float) * kGridColumnCodes + kSavedColumnOrders * kListBlock == kColWidthSize);

std::string File(const char* name) { return g_HomePath + name; }

bool Read(const char* name, std::string& bytes) { return plat::ReadWholeFile(File(name), bytes); }

// Copies what the file has of [at, at + size) over `out`; the rest stays.
void CopyAvailable(const std::string& bytes, std::size_t at, void* out, std::size_t size) {
    // Also keeps the subtraction below from wrapping around when the start lies past the end of
    // the file.
    if (at >= bytes.size()) return;
    std::memcpy(out, bytes.data() + at, std::min(size, bytes.size() - at));
}

// Returns false and leaves v alone when fewer than four bytes remain.
bool I32At(const std::string& bytes, std::size_t at, std::int32_t& v) {
    if (at + 4 > bytes.size()) return false;
    std::memcpy(&v, bytes.data() + at, 4);
    return true;
}

void LoadColumnList(const std::string& bytes, std::size_t at, GridColumnList& list) {
    std::int32_t count = 0;
    if (!I32At(bytes, at, count) || count < 0 || count > kGridListCapacity) return;
    const std::size_t codesAt = at + 4;
    // All counted codes must be present; a list cut short inside them is rejected whole.
    if (codesAt + 4 * static_cast<std::size_t>(count) > bytes.size()) return;
    // Works on a copy, so a code found out of range leaves the caller's list as it was and no
    // half-read list shows up.
    GridColumnList read = list;
    read.count = count;
    CopyAvailable(bytes, codesAt, read.codes, sizeof read.codes);
    // Checks just the counted codes; the slots after them are copied unchecked, so readers must
    // stop at count.
    for (int i = 0; i < count; ++i)
        if (read.codes[i] < 0 || read.codes[i] >= kGridColumnCodes) return;
    list = read;
}

void LoadColWidth() {
    std::string b;
    std::int32_t n = 0;
    // A file written for another number of column codes is ignored entirely, because its lists
    // would start at other offsets.
    if (!Read("colwidth.dat", b) || !I32At(b, 0, n) || n != kGridColumnCodes) return;
    CopyAvailable(b, 4, g_GridColumnWidths, sizeof g_GridColumnWidths);
    std::size_t at = 4 + sizeof g_GridColumnWidths;
    for (int l = 0; l < kSavedColumnOrders; ++l, at += kListBlock) LoadColumnList(b, at, GridSavedOrder(l));
}

void LoadDiyCol() {
    std::string b;
    std::int32_t n = 0;
    if (!Read("diycol.dat", b) || !I32At(b, 0, n) || n <= 0) return;
    // Extra records in the file are ignored; with fewer, the remaining columns keep the defaults
    // set by the caller.
    const std::size_t count = static_cast<std::size_t>(std::min<std::int32_t>(n, kCustomColumns));
    CopyAvailable(b, 4, g_CustomColumns, count * sizeof(CustomColumnRecord));
}

void LoadRadar() {
    std::string b;
    if (!Read("col_warn3.dat", b)) return;
    // Settings start after the 200 reserved bytes, which are skipped without a check.
    CopyAvailable(b, kReserved, &g_RadarSettings, sizeof g_RadarSettings);
    std::int32_t n = 0;
    if (!I32At(b, kReserved + sizeof(RadarSettings), n)) return;
    n = std::clamp<std::int32_t>(n, 0, kMaxAlertStocks);
    const std::size_t at = kReserved + sizeof(RadarSettings) + 4;
    // Counts complete records that are really in the file. If the header says 5 but the bytes hold
    // 3 and a half, 3 are loaded.
    const std::size_t whole = b.size() > at ? (b.size() - at) / sizeof(AlertStockRecord) : 0;
    const std::size_t count = std::min<std::size_t>(static_cast<std::size_t>(n), whole);
    // Relies on the caller having sized g_AlertStocks to kMaxAlertStocks; n was clamped to that
    // same limit above.
    if (count) std::memcpy(g_AlertStocks.data(), b.data() + at, count * sizeof(AlertStockRecord));
    g_AlertStockCount = static_cast<int>(count);
}

void LoadSelfAlerts() {
    std::string b;
    if (!Read("col_warn_self.dat", b)) return;
    // This file has no count: its size determines the number of records, and a trailing partial
    // record is dropped.
    const std::size_t n = b.size() / sizeof(AlertStockRecord);
    g_SelfAlertStocks.resize(n);
    if (n) std::memcpy(g_SelfAlertStocks.data(), b.data(), n * sizeof(AlertStockRecord));
}

template <typename T>
void LoadBlock(const char* name, T& block) {
    std::string b;
    // Overlays the block from its start; a file shorter than the block leaves the later bytes at
    // their earlier values.
    if (Read(name, b)) CopyAvailable(b, 0, &block, sizeof block);
}

void PutI32(std::string& out, std::int32_t v) { out.append(reinterpret_cast<const char*>(&v), 4); }

template <typename T>
void PutBytes(std::string& out, const T* p, std::size_t count) {
    out.append(reinterpret_cast<const char*>(p), count * sizeof(T));
}

}  // namespace

void LoadColumnAndAlertFiles() {
    // Defaults come before each loader, since the loaders return early or copy partially and leave
    // the rest untouched.
    ResetGridColumns();
    LoadColWidth();

    for (CustomColumnRecord& c : g_CustomColumns) c = CustomColumnRecord{};
    LoadDiyCol();

    g_AlertStocks.assign(kMaxAlertStocks, AlertStockRecord{});
    g_AlertStockCount = 0;
    g_RadarSettings = kDefaultRadarSettings;
    LoadRadar();

    for (FormulaAlertRecord& f : g_FormulaAlerts) {
        f = FormulaAlertRecord{};
        // Unused entries are marked with -1, as index 0 would look like a real formula.
        f.formulaIndex = -1;
        f.period = 5;
    }
    LoadBlock("col_tjwarn.dat", g_FormulaAlerts);

    g_AlertOptions.popupList = 1;
    g_AlertOptions.soundMode = 1;
    g_AlertOptions.flag88 = (g_HKVersion || g_DZVersion) ? 1 : 0;
    std::memset(g_AlertOptions.soundFile, 0, sizeof g_AlertOptions.soundFile);
    LoadBlock("col_warn2.dat", g_AlertOptions);

    g_SelfAlertStocks.clear();
    LoadSelfAlerts();

    // No default is set here, so without the file the block keeps its present contents.
    LoadBlock("user_fx.dat", g_KLineChartBlock);
}

bool SaveColumnAndAlertFiles() {
    bool ok = true;
    // A failed file is logged and clears ok, but the remaining files are still written, so one
    // failure does not cost the user the other settings.
    auto save = [&](const char* name, const std::string& bytes) {
        std::string why;
        if (plat::WriteFileReplace(File(name), bytes, &why)) return;
        DataLog(std::string(name) + " was not saved: " + why);
        ok = false;
    };

    std::string b;
    PutI32(b, kGridColumnCodes);
    PutBytes(b, g_GridColumnWidths, kGridColumnCodes);
    for (int l = 0; l < kSavedColumnOrders; ++l) {
        const GridColumnList& list = GridSavedOrder(l);
        PutI32(b, list.count);
        // Writes the full capacity and not just count codes, which gives the fixed block size that
        // LoadColWidth steps by.
        PutBytes(b, list.codes, kGridListCapacity);
    }
    save("colwidth.dat", b);

    b.clear();
    PutI32(b, kCustomColumns);
    PutBytes(b, g_CustomColumns, kCustomColumns);
    save("diycol.dat", b);

    // Reserved bytes are written as zeros, so anything an existing file held there is not carried
    // over.
    b.assign(kReserved, '\0');
    PutBytes(b, &g_RadarSettings, 1);
    // Limited by the vector's real size as well as the maximum, so the write below cannot read
    // past the stored records; the clamped value is also what goes into the file.
    const int count = std::clamp(g_AlertStockCount, 0, std::min<int>(kMaxAlertStocks, static_cast<int>(g_AlertStocks.size())));
    PutI32(b, count);
    PutBytes(b, g_AlertStocks.data(), static_cast<std::size_t>(count));
    save("col_warn3.dat", b);

    b.clear();
    PutBytes(b, g_FormulaAlerts, kFormulaAlerts);
    save("col_tjwarn.dat", b);

    b.clear();
    PutBytes(b, &g_AlertOptions, 1);
    save("col_warn2.dat", b);

    b.clear();
    PutBytes(b, g_SelfAlertStocks.data(), g_SelfAlertStocks.size());
    save("col_warn_self.dat", b);

    b.clear();
    PutBytes(b, &g_KLineChartBlock, 1);
    save("user_fx.dat", b);
    return ok;
}
