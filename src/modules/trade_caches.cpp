/*
 * Loads two cache files from the user folder into buffers of the caller. Both readers take in the
 * whole file through one helper, count the complete records and copy no more than the caller has
 * room for. A file that cannot be read gives 0, the same answer as a file without records.
 */
#include "modules/trade_caches.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "core/globals.h"
#include "platform/paths.h"

namespace {

bool ReadCache(const char* name, std::string& bytes) {
    bytes.clear();
    if (g_HomePath.empty()) return false;
    const std::string path = plat::ResolveExisting(plat::JoinPath(g_HomePath, name));
    return !path.empty() && plat::ReadWholeFile(path, bytes);
}

}  // namespace

int ReadTradePositionCache(TradePositionRecord* out, int max) {
    std::string bytes;
    if (out == nullptr || max <= 0 || !ReadCache(kTradePositionFile, bytes)) return 0;
    const int n = std::min(max, static_cast<int>(bytes.size() / kTradePositionSize));
    for (int i = 0; i < n; ++i) {
        std::memcpy(&out[i], bytes.data() + static_cast<std::size_t>(i) * kTradePositionSize, kTradePositionSize);
        // The bytes come straight from the file, so the last byte of code is forced to NUL; a full
        // seven-character field loses its last character.
        out[i].code[sizeof out[i].code - 1] = '\0';
    }
    return n;
}

int ReadTradeCodeCache(void* out, int max, std::uint8_t (&head)[kTradeCodeCacheHead]) {
    std::memset(head, 0, sizeof head);
    std::string bytes;
    if (!ReadCache(kTradeCodeCacheFile, bytes) || bytes.size() < static_cast<std::size_t>(kTradeCodeCacheHead)) return 0;
    std::memcpy(head, bytes.data(), kTradeCodeCacheHead);
    if (out == nullptr || max <= 0) return 0;
    const int n = std::min(max, static_cast<int>((bytes.size() - kTradeCodeCacheHead) / kTradeCodeRecordSize));
    std::memcpy(out, bytes.data() + kTradeCodeCacheHead, static_cast<std::size_t>(n) * kTradeCodeRecordSize);
    return n;
}
