/*
 * Loads and saves the cost-distribution settings as the raw bytes of one record, and builds the
 * two default records. Reading limits both period counts, so callers can use them as bounds on the
 * day lists. Writing replaces the stored file.
 */
#include "kline/cost/cb_set_record.h"

#include <algorithm>
#include <cstring>

#include "core/globals.h"
#include "platform/paths.h"

namespace {

// Value initialisation leaves lowBand, highBand and the reserved bytes zero, so a default record
// saved as it stands carries zeros there.
CbSetRecord WithPeriods(const std::int16_t (&days)[kCostPeriods]) {
    CbSetRecord r{};
    r.decay = 1.0f;
    r.spread = 1;
    r.word8 = 1;
    r.farCount = kCostPeriods;
    r.nearCount = kCostPeriods;
    std::copy(std::begin(days), std::end(days), r.farDays);
    std::copy(std::begin(days), std::end(days), r.nearDays);
    return r;
}

}  // namespace

std::string CbSetPath() { return plat::JoinPath(plat::WithTrailingSlash(g_HomePath), "cbset.dat"); }

CbSetRecord UnitDefaultCbSet() { return WithPeriods({10, 5, 20, 30, 60, 100}); }

CbSetRecord DialogDefaultCbSet() { return WithPeriods({5, 10, 20, 30, 60, 100}); }

int CbSetCount(std::int16_t count) { return std::clamp<int>(count, 0, kCostPeriods); }

bool ReadCbSet(CbSetRecord* out) {
    std::string bytes;
    // A longer file is accepted, and the bytes after the first record are ignored.
    if (!plat::ReadWholeFile(CbSetPath(), bytes) || bytes.size() < sizeof(CbSetRecord)) return false;
    std::memcpy(out, bytes.data(), sizeof(CbSetRecord));
    // The counts index six-entry lists: a file must not take them past the end.
    out->farCount = static_cast<std::int16_t>(CbSetCount(out->farCount));
    out->nearCount = static_cast<std::int16_t>(CbSetCount(out->nearCount));
    return true;
}

bool WriteCbSet(const CbSetRecord& rec) {
    return plat::WriteFileReplace(CbSetPath(),
                                  std::string_view(reinterpret_cast<const char*>(&rec), sizeof(CbSetRecord)));
}

bool CbSetFileExists() { return plat::FileExists(CbSetPath()); }
