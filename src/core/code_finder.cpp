/*
 * Builds a map from instrument codes and blank-free names to running indexes, then looks up pieces
 * of text in it. GetCodeTextFinder fills the map through AddInstrument. A caller walks a text by
 * passing each pointer ScanText returns back in, while hits gather without duplicates until
 * ResetHits.
 */
#include "core/code_finder.h"

#include <cstring>
#include <memory>

#include "core/core_hooks.h"
#include "core/instrument_store.h"
#include "core/stock_kinds.h"
#include "platform/text.h"

CodeTextFinder* g_pCodeTextFinder = nullptr;

namespace {

constexpr std::size_t kMaxKeyText = 40;

// Text beyond 40 bytes is cut. The key starts zeroed and its array has 41 bytes, so the text
// always ends in a NUL, which the strcmp in the ordering relies on.
CodeFinderKey MakeKey(int kind, const char* text, std::size_t len) {
    CodeFinderKey k{};
    k.kind = static_cast<std::uint8_t>(kind);
    if (len > kMaxKeyText)
        len = kMaxKeyText;
    k.length = static_cast<std::uint16_t>(len);
    std::memcpy(k.text, text, len);
    return k;
}

std::unique_ptr<CodeTextFinder> g_owned;

}  // namespace

bool CodeFinderKeyLess::operator()(const CodeFinderKey& a, const CodeFinderKey& b) const {
    if (a.kind != b.kind)
        return a.kind < b.kind;
    return std::strcmp(a.text, b.text) < 0;
}

void RemoveBlanks(char* text) {
    if (!text)
        return;
    char* out = text;
    for (const char* p = text; *p; ++p) {
        if (*p != ' ')
            *out++ = *p;
    }
    *out = 0;
}

void CodeTextFinder::AddInstrument(int runningIndex, int, int withNames) {
    const InstrumentRecord* r = g_pStockDataManager ? g_pStockDataManager->GetStockByIndex(runningIndex) : nullptr;
    if (!r || IsIndexStock(r))
        return;
    // Zeroing the whole hit matters because AddHit compares hits byte by byte.
    CodeFinderHit hit{};
    hit.index = static_cast<std::int16_t>(runningIndex);
    const std::size_t codeLen = RecordCodeLength(*r);
    if (codeLen > 0 && codeLen <= kMaxKeyText)
        keys_[MakeKey(1, r->code, codeLen)] = hit;
    if (!withNames)
        return;
    // The extra byte ends a name that fills its whole field.
    char name[sizeof(r->name) + 1] = {};
    std::memcpy(name, r->name, sizeof(r->name));
    RemoveBlanks(name);
    const std::size_t len = std::strlen(name);
    if (len == 0 || len > kMaxKeyText)  // an empty name would match everywhere
        return;
    keys_[MakeKey(2, name, len)] = hit;
    // Each length is kept once, since ScanText tries one lookup per length at each position.
    bool known = false;
    for (std::uint16_t l : nameLengths_)
        known = known || l == len;
    if (!known)
        nameLengths_.push_back(static_cast<std::uint16_t>(len));
}

void CodeTextFinder::AddHit(const CodeFinderKey& key) {
    auto it = keys_.find(key);
    if (it == keys_.end())
        return;
    for (const CodeFinderHit& h : hits_) {
        if (std::memcmp(&h, &it->second, sizeof(h)) == 0)
            return;
    }
    hits_.push_back(it->second);
}

// Both pointers are inclusive, so p equal to last still scans one byte. A null p comes back as
// null.
const char* CodeTextFinder::ScanText(int flags, const char* p, const char* last) {
    if (!p || !last || p > last)
        return p ? p + 1 : p;
    bool digits = false;
    if ((flags & 1) && *p >= '0' && *p <= '9') {
        // The whole run is one number: a code inside a longer run is no code.
        const char* start = p;
        while (p <= last && *p >= '0' && *p <= '9')
            ++p;
        const std::size_t n = static_cast<std::size_t>(p - start);
        // For "600000," the run has n = 6 and p stops at the comma. A run over 40 digits is
        // skipped, since MakeKey would cut it to a different number.
        if (n <= kMaxKeyText)
            AddHit(MakeKey(1, start, n));
        digits = true;
    }
    // After a digit run, names are tried at the byte behind it. The next call starts there again,
    // and AddHit drops the repeat.
    if ((flags & 2) && p <= last) {
        const std::size_t room = static_cast<std::size_t>(last - p) + 1;
        for (std::uint16_t len : nameLengths_) {
            if (room < len)
                continue;
            char piece[kMaxKeyText + 1] = {};
            // AddInstrument refuses names over 40 bytes, so len fits and the last byte of piece
            // stays NUL.
            std::memcpy(piece, p, len);
            RemoveBlanks(piece);
            AddHit(MakeKey(2, piece, std::strlen(piece)));
        }
    }
    if (digits)
        return p;
    // Keeps the scan on character boundaries, so that a name is never matched
    // from the middle of a two-byte character.
    if (plat::IsGbkLeadByte(static_cast<std::uint8_t>(*p)) && p < last)
        return p + 2;
    return p + 1;
}

// Filling happens only on creation. Instruments that arrive later, or an extended host that comes
// online later, are picked up only after ResetCodeTextFinder.
CodeTextFinder* GetCodeTextFinder() {
    if (g_pCodeTextFinder)
        return g_pCodeTextFinder;
    g_owned = std::make_unique<CodeTextFinder>();
    g_pCodeTextFinder = g_owned.get();
    if (StockDataManager* store = g_pStockDataManager) {
        for (int i = 0; i < store->GetStockCount(10); ++i)
            g_pCodeTextFinder->AddInstrument(i, 0, 1);
        const auto& online = GetCoreHooks().extHostOnline;
        if (g_HasDS && online && online()) {
            for (int i = 0; i < store->GetExtCount(); ++i) {
                const int idx = StockDataManager::kExtBase + i;
                const InstrumentRecord* r = store->GetStockByIndex(idx);
                if (r && r->kind == 2)
                    g_pCodeTextFinder->AddInstrument(idx, 0, 1);
            }
        }
    }
    return g_pCodeTextFinder;
}

void ResetCodeTextFinder() {
    g_pCodeTextFinder = nullptr;
    g_owned.reset();
}
