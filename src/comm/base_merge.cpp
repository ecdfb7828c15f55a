#include "comm/base_merge.h"

#include <strings.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "comm/reply_fields.h"
#include "comm/wire.h"
#include "core/blowfish.h"
#include "core/globals.h"
#include "core/hq_cache_store.h"
#include "platform/paths.h"

namespace {

constexpr std::size_t kEncipheredBytes = 24;

std::int16_t GetFlag(const InstrumentRecord& r, bool base) {
    std::int16_t v;
    std::memcpy(&v, reinterpret_cast<const std::uint8_t*>(&r) + (base ? 228 : 230), 2);
    return v;
}

void SetFlag(InstrumentRecord& r, bool base, std::int16_t v) {
    std::memcpy(reinterpret_cast<std::uint8_t*>(&r) + (base ? 228 : 230), &v, 2);
}

InstrumentRecord* FindExact(int n, InstrumentRecord* recs, const char* code6) {
    for (int i = 0; recs && i < n; ++i)
        if (std::memcmp(recs[i].code, code6, 6) == 0) return &recs[i];
    return nullptr;
}

InstrumentRecord* FindNoCase(int n, InstrumentRecord* recs, const char* code6) {
    for (int i = 0; recs && i < n; ++i)
        if (::strncasecmp(recs[i].code, code6, 6) == 0) return &recs[i];
    return nullptr;
}

BlowfishCipher GbbqCipher() {
    return BlowfishCipher(reinterpret_cast<const std::uint8_t*>(g_GbbqKey.data()),
                          static_cast<std::int16_t>(g_GbbqKey.size()));
}

std::string GbbqPath() { return plat::JoinPath(g_HomePath, "hq_cache\\gbbq"); }

}  // namespace

int CollectChangeBatch(bool base, int szCount, int shCount, const InstrumentRecord* sz, const InstrumentRecord* sh,
                       int max, std::uint8_t* keys7, ChangeBatchCursor* cursor) {
    if (!keys7 || !cursor || max <= 0) return 0;
    int n = 0;
    while (cursor->market < 2 && n < max) {
        const int count = cursor->market == 0 ? szCount : shCount;
        const InstrumentRecord* recs = cursor->market == 0 ? sz : sh;
        if (!recs || cursor->index >= count) {
            ++cursor->market;
            cursor->index = 0;
            continue;
        }
        const InstrumentRecord& r = recs[cursor->index++];
        if (GetFlag(r, base) <= 0) continue;
        keys7[7 * n] = static_cast<std::uint8_t>(cursor->market);
        std::memcpy(keys7 + 7 * n + 1, r.code, 6);
        ++n;
    }
    return n;
}

int CountPositiveFlags(bool base, int szCount, int shCount, const InstrumentRecord* sz, const InstrumentRecord* sh) {
    int n = 0;
    for (int i = 0; sz && i < szCount; ++i) n += GetFlag(sz[i], base) > 0;
    for (int i = 0; sh && i < shCount; ++i) n += GetFlag(sh[i], base) > 0;
    return n;
}

int MergeBaseBlocks(int szCount, int shCount, InstrumentRecord* sz, InstrumentRecord* sh) {
    const ReplySource s = MainReply();
    if (s.length < 2) return 0;
    const int n = wire::GetU16(s.body);
    int done = 0;
    for (int i = 0; i < n; ++i) {
        const int at = 2 + kBaseBlockEntrySize * i;
        if (at + kBaseBlockEntrySize > s.length) break;  // cut reply: the rest is not there
        const std::uint8_t* e = s.body + at;
        const char* code = reinterpret_cast<const char*>(e + 1);
        InstrumentRecord* r = e[0] == 0 ? FindExact(szCount, sz, code) : FindExact(shCount, sh, code);
        if (r) {
            auto* bytes = reinterpret_cast<std::uint8_t*>(r);
            std::memcpy(bytes + 20, e + 7, 4);
            std::memcpy(bytes + 80, e + 11, 132);
        }
        ++done;
    }
    return done;
}

bool ReadGbbqImage(const std::string& bytes, std::vector<std::uint8_t>& records) {
    records.clear();
    if (bytes.empty()) return true;
    if (bytes.size() < 4) return false;
    std::uint32_t count = 0;
    std::memcpy(&count, bytes.data(), 4);
    if (bytes.size() - 4 != static_cast<std::uint64_t>(count) * kGbbqRecordSize) return false;
    records.assign(bytes.begin() + 4, bytes.end());
    const BlowfishCipher cipher = GbbqCipher();
    for (std::size_t at = 0; at < records.size(); at += kGbbqRecordSize) cipher.Decrypt(records.data() + at, kEncipheredBytes);
    return true;
}

std::string MakeGbbqImage(const std::vector<std::uint8_t>& records) {
    const std::uint32_t count = static_cast<std::uint32_t>(records.size() / kGbbqRecordSize);
    std::string out(4 + static_cast<std::size_t>(count) * kGbbqRecordSize, '\0');
    std::memcpy(out.data(), &count, 4);
    if (count > 0) std::memcpy(out.data() + 4, records.data(), static_cast<std::size_t>(count) * kGbbqRecordSize);
    const BlowfishCipher cipher = GbbqCipher();
    for (std::size_t at = 4; at < out.size(); at += kGbbqRecordSize) cipher.Encrypt(out.data() + at, kEncipheredBytes);
    return out;
}

int MergeGbbq(int* groupCount, int szCount, int shCount, InstrumentRecord* sz, InstrumentRecord* sh, int* refetch) {
    if (groupCount) *groupCount = 0;
    if (refetch) *refetch = 0;
    const std::string path = GbbqPath();
    std::vector<std::uint8_t> recs;
    std::string old;
    bool forced = false;
    const bool exists = plat::FileExists(path);
    if (exists && !plat::ReadWholeFile(path, old)) return 0;  // unreadable: leave it alone
    if (exists && !ReadGbbqImage(old, recs)) {
        // Other instruments' events were in that file: keep it for inspection and ask
        // the host for every instrument again rather than lose them quietly.
        recs.clear();
        if (!plat::CopyFile(path, plat::JoinPath(g_HomePath, "hq_cache\\gbbq.bad"), false)) return 0;
        for (int m = 0; m < 2; ++m) {
            InstrumentRecord* a = m == 0 ? sz : sh;
            for (int i = 0; a && i < (m == 0 ? szCount : shCount); ++i) {
                const std::int16_t f = GetFlag(a[i], false);
                if (f != 0) SetFlag(a[i], false, static_cast<std::int16_t>(std::abs(f)));
            }
        }
        forced = true;
    }

    const ReplySource s = MainReply();
    const int groups = s.length >= 2 ? wire::GetU16(s.body) : 0;
    int at = 2, merged = 0;
    for (int g = 0; g < groups; ++g) {
        if (at + 9 > s.length) break;
        const std::uint8_t market = s.body[at];
        const char* code = reinterpret_cast<const char*>(s.body + at + 1);
        const int n = wire::GetU16(s.body + at + 7);
        const int bytes = n * kGbbqRecordSize;
        if (at + 9 + bytes > s.length) break;  // a cut group is not merged; its flag stays
        const std::uint8_t* fresh = s.body + at + 9;
        at += 9 + bytes;

        // The run of this instrument's records.
        std::size_t first = recs.size(), run = 0;
        for (std::size_t i = 0; i < recs.size(); i += kGbbqRecordSize) {
            const bool same = recs[i] == market && std::memcmp(&recs[i + 1], code, 6) == 0;
            if (same && first == recs.size()) first = i;
            if (first != recs.size()) {
                if (!same) break;
                run += kGbbqRecordSize;
            }
        }
        recs.erase(recs.begin() + static_cast<std::ptrdiff_t>(first),
                   recs.begin() + static_cast<std::ptrdiff_t>(first + run));
        recs.insert(recs.begin() + static_cast<std::ptrdiff_t>(first), fresh, fresh + bytes);
        // The reader relies on byte 7 being the code's terminator.
        for (int k = 0; k < n; ++k) recs[first + static_cast<std::size_t>(k) * kGbbqRecordSize + 7] = 0;

        InstrumentRecord* r = market != 0 ? FindNoCase(shCount, sh, code) : FindNoCase(szCount, sz, code);
        if (r) SetFlag(*r, false, static_cast<std::int16_t>(-std::abs(GetFlag(*r, false))));
        ++merged;
    }

    if (!plat::WriteFileReplace(path, MakeGbbqImage(recs))) return 0;
    if (groupCount) *groupCount = merged;
    if (refetch) *refetch = forced ? 1 : 0;
    return 1;
}
