// Reference files of "hq_cache": relations, profiles, the Hong Kong and fund
// files, the extended code lists. Everything is read and deciphered in memory.
#include <strings.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/blowfish.h"
#include "core/ext_code_tables.h"
#include "core/globals.h"
#include "core/hq_cache_store.h"
#include "core/instrument_store.h"
#include "platform/paths.h"
#include "platform/text.h"

namespace {

std::string CachePath(const char* name) { return plat::JoinPath(g_HomePath, std::string("hq_cache\\") + name); }

bool ReadCacheFile(const char* name, std::string& out) { return plat::ReadWholeFile(CachePath(name), out); }

// Deciphers the largest multiple of 8 not above the length; the rest stays.
void DecipherPrefix(std::string& bytes, const std::string& key) {
    const BlowfishCipher cipher(reinterpret_cast<const std::uint8_t*>(key.data()),
                                static_cast<std::int16_t>(key.size()));
    cipher.Decrypt(bytes.data(), bytes.size() / 8 * 8);
}

template <typename T>
void PutAt(InstrumentRecord* r, std::size_t off, T v) {
    static_assert(sizeof(InstrumentRecord) >= sizeof(T));
    std::memcpy(reinterpret_cast<char*>(r) + off, &v, sizeof(T));
}

float Num(const std::string& s) { return static_cast<float>(std::atof(s.c_str())); }
int Int(const std::string& s) { return std::atoi(s.c_str()); }

// Copies at most n bytes of the text into a NUL-padded field of width n + 1 or more.
void CopyText(char* field, std::size_t width, const std::string& s, std::size_t n) {
    std::memset(field, 0, width);
    std::memcpy(field, s.data(), std::min({s.size(), n, width - 1}));
}

std::vector<std::string> Split(const std::string& line, char sep, std::size_t max) {
    std::vector<std::string> out;
    std::size_t at = 0;
    while (out.size() < max) {
        const std::size_t p = line.find(sep, at);
        out.push_back(line.substr(at, p == std::string::npos ? std::string::npos : p - at));
        if (p == std::string::npos)
            break;
        at = p + 1;
    }
    return out;
}

// Lines of a text, "\r" dropped, each cut to 1023 characters.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> out;
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t p = text.find('\n', at);
        if (p == std::string::npos)
            p = text.size();
        std::string line = text.substr(at, p - at);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.size() > 1023)
            line.resize(1023);
        const std::size_t nul = line.find('\0');
        if (nul != std::string::npos)
            line.resize(nul);
        if (!line.empty())
            out.push_back(std::move(line));
        at = p + 1;
    }
    return out;
}

// Hong Kong lines: empty fields read "0", at most 10 fields.
std::vector<std::string> HkFields(std::string line) {
    std::size_t p;
    while ((p = line.find("||")) != std::string::npos)
        line.insert(p + 1, "0");
    return Split(line, '|', 10);
}

void Trim(std::string& s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back())))
        s.pop_back();
    std::size_t i = 0;
    while (i < s.size() && std::isspace(static_cast<unsigned char>(s[i])))
        ++i;
    s.erase(0, i);
}

// Codes of the relation and profile files: not a letter or digit becomes a blank.
void CleanCode(char* code, std::size_t width) {
    for (std::size_t i = 0; i + 1 < width; ++i) {
        if (!std::isalnum(static_cast<unsigned char>(code[i])))
            code[i] = ' ';
    }
    code[width - 1] = 0;
    for (std::size_t i = width - 1; i-- > 0 && code[i] == ' ';)
        code[i] = 0;
}

bool LoadFundTable(const char* name, const std::string& key, int recordSize, FundTable& table) {
    table = {};
    std::string bytes;
    if (!ReadCacheFile(name, bytes))
        return false;
    DecipherPrefix(bytes, key);
    table.recordSize = recordSize;
    table.count = static_cast<int>(bytes.size() / static_cast<std::size_t>(recordSize));
    table.bytes.assign(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(table.count) * recordSize);
    return true;
}

}  // namespace

void HqCacheDataStore::Clear() {
    gbbq_ = {};
    gbbqCodes_ = {};
    gbbqCount_ = 0;
    gbbqIndex_ = {};
    relations_ = {};
    groupSizes_ = {};
    profiles_ = {};
    extDividends_ = {};
    fundInfo_ = {};
    fundExtra_ = {};
    code2gp_ = {};
    code2gpCodes_ = {};
    g_FundHoldings = {};
    g_FundBase = {};
    g_FundInfo = {};
    g_FundHolders = {};
}

void HqCacheDataStore::ClearExtTables() {
    extDividends_.clear();
    fundInfo_.clear();
    fundExtra_.clear();
    code2gp_.clear();
    code2gpCodes_.clear();
}

int HqCacheDataStore::LoadRelations() {
    if (!relations_.empty())
        return static_cast<int>(relations_.size());
    std::string b;
    if (!ReadCacheFile("relation.dat", b) || b.size() < 2)
        return -1;
    std::uint16_t groups = 0;
    std::memcpy(&groups, b.data(), 2);
    if (groups < 1 || b.size() - 2 < 2u * groups)
        return -1;
    std::vector<std::int16_t> sizes(groups);
    std::uint64_t total = 0;
    for (std::size_t i = 0; i < groups; ++i) {
        std::uint16_t s = 0;
        std::memcpy(&s, b.data() + 2 + 2 * i, 2);
        sizes[i] = static_cast<std::int16_t>(s);
        total += s;
    }
    const std::size_t head = 2u * groups + 2;
    if (total < 1 || b.size() - head < total * sizeof(RelationRecord) || total > 0x7FFFFFFF)
        return -1;
    // Group sizes are read as unsigned counts: a negative size would walk backwards.
    std::vector<RelationRecord> recs(total);
    std::memcpy(static_cast<void*>(recs.data()), b.data() + head, total * sizeof(RelationRecord));
    for (RelationRecord& rec : recs)
        CleanCode(rec.code, sizeof(rec.code));
    relations_ = std::move(recs);
    groupSizes_ = std::move(sizes);
    return static_cast<int>(relations_.size());
}

int HqCacheDataStore::GetRelatedStocks(const InstrumentRecord* r, void* out47, int max) {
    if (LoadRelations() < 0)
        return -1;
    if (!r || !out47 || max < 1)
        return 0;
    auto* out = static_cast<RelationRecord*>(out47);
    const std::size_t codeLen = ::strnlen(r->code, sizeof(r->code));
    int n = 0;
    std::size_t at = 0;
    for (const std::int16_t size16 : groupSizes_) {
        const std::size_t size = static_cast<std::uint16_t>(size16);
        bool match = false;
        for (std::size_t k = at; k < at + size; ++k) {
            const RelationRecord& rec = relations_[k];
            const bool market = rec.market == r->market || (rec.market != 0 && rec.market != 1);
            if (market && ::strnlen(rec.code, sizeof(rec.code)) == codeLen &&
                std::memcmp(rec.code, r->code, codeLen) == 0) {
                match = true;
                break;
            }
        }
        if (match) {
            if (static_cast<std::size_t>(n) + size >= static_cast<std::size_t>(max))
                break;
            std::memcpy(static_cast<void*>(out + n), &relations_[at], size * sizeof(RelationRecord));
            n += static_cast<int>(size);
        }
        at += size;
    }
    return n;
}

int HqCacheDataStore::LoadProfiles() {
    if (!profiles_.empty())
        return static_cast<int>(profiles_.size());
    std::string b;
    if (!ReadCacheFile("profile.dat", b) || b.empty() || b.size() % sizeof(ProfileRecord) != 0)
        return -1;
    std::vector<ProfileRecord> recs(b.size() / sizeof(ProfileRecord));
    std::memcpy(static_cast<void*>(recs.data()), b.data(), b.size());
    for (ProfileRecord& p : recs) {
        CleanCode(p.code, sizeof(p.code));
        p.text[16 - 8] = 0;  // +16
        p.text[63 - 8] = 0;  // +63
    }
    profiles_ = std::move(recs);
    return static_cast<int>(profiles_.size());
}

int HqCacheDataStore::GetProfileTable(const void** out) {
    const int n = LoadProfiles();
    if (out)
        *out = n > 0 ? profiles_.data() : nullptr;
    return n;
}

int HqCacheDataStore::GetProfiles(const InstrumentRecord* r, void* out64, int max) {
    if (!r || !out64 || max < 1 || LoadProfiles() < 0)
        return 0;
    auto* out = static_cast<ProfileRecord*>(out64);
    const std::size_t codeLen = ::strnlen(r->code, sizeof(r->code));
    int n = 0;
    for (const ProfileRecord& p : profiles_) {
        if (n >= max)
            break;
        if (p.market == r->market && ::strnlen(p.code, sizeof(p.code)) == codeLen &&
            std::memcmp(p.code, r->code, codeLen) == 0)
            out[n++] = p;
    }
    return n;
}

// ---- Hong Kong files ------------------------------------------------------------

void HqCacheDataStore::ParseHkFinanceText(const std::string& text) {
    for (const std::string& line : Lines(text)) {
        const auto f = HkFields(line);
        if (f.size() < 10)
            continue;
        InstrumentRecord* r = Store().FindExtStock(31, f[0].c_str());
        if (!r)
            r = Store().FindExtStock(48, f[0].c_str());
        if (!r)
            continue;
        PutAt(r, 112, static_cast<float>(Num(f[1]) * 0.0001));
        PutAt(r, 84, static_cast<std::int32_t>(Int(f[2])));
        PutAt(r, 156, Num(f[3]));
        PutAt(r, 200, static_cast<float>(Num(f[4]) * 0.01));
        PutAt(r, 116, static_cast<float>(Num(f[5]) * 0.01));
        PutAt(r, 120, Num(f[6]));
        PutAt(r, 152, Num(f[7]));
        PutAt(r, 196, Num(f[8]));
        PutAt(r, 204, Num(f[9]));
    }
}

void HqCacheDataStore::ParseHkWarrantText(const std::string& text) {
    for (const std::string& line : Lines(text)) {
        const auto f = HkFields(line);
        if (f.size() < 10)
            continue;
        InstrumentRecord* r = Store().FindExtStock(32, f[0].c_str());
        if (!r)
            continue;
        PutAt(r, 112, static_cast<float>(Int(f[1])));
        PutAt(r, 88, static_cast<std::int32_t>(Int(f[2])));
        PutAt(r, 140, Num(f[3]));
        PutAt(r, 144, Num(f[4]));
        PutAt(r, 204, Num(f[5]));
        PutAt(r, 132, Num(f[6]));
        PutAt(r, 82, static_cast<std::int16_t>(static_cast<unsigned char>(f[7].empty() ? 0 : f[7][0])));
        PutAt(r, 80, static_cast<std::int16_t>(static_cast<unsigned char>(f[8].empty() ? 0 : f[8][0])));
        PutAt(r, 200, Num(f[9]));
    }
}

void HqCacheDataStore::ParseHkDividendText(const std::string& text) {
    for (const std::string& line : Lines(text)) {
        const auto f = HkFields(line);
        if (f.size() < 5)
            continue;
        const InstrumentRecord* r = Store().FindExtStock(31, f[0].c_str());
        if (!r)
            r = Store().FindExtStock(48, f[0].c_str());
        if (!r)
            continue;
        ExtDividendRecord x{};
        x.source = 0;
        CopyText(x.code, sizeof(x.code), std::string(r->code, ::strnlen(r->code, sizeof(r->code))), 8);
        x.date = Int(f[1]);
        CopyText(x.text, sizeof(x.text), f[2], 99);
        x.factor = Num(f[3]);
        x.cashSum = Num(f[4]);
        extDividends_.push_back(x);
    }
}

void HqCacheDataStore::LoadHkFiles() {
    std::string b;
    if (!ReadCacheFile("hkcwdata.dat", b))
        return;
    DecipherPrefix(b, g_FinanceKey);
    ParseHkFinanceText(b);
    if (ReadCacheFile("hkqzinfo.dat", b)) {
        DecipherPrefix(b, g_FinanceKey);
        ParseHkWarrantText(b);
    }
    if (ReadCacheFile("hkqxinfo.dat", b)) {
        DecipherPrefix(b, g_FinanceKey);
        ParseHkDividendText(b);
    }
}

// ---- Fund files -------------------------------------------------------------------

int HqCacheDataStore::LoadFundHoldings() {
    if (g_FundHoldings.count > 0 || g_FundBase.count > 0)
        return 1;
    const bool a = LoadFundTable("jjhold.dat", g_FundHoldKey, 199, g_FundHoldings);
    const bool b = LoadFundTable("jjbase.dat", g_FundHoldKey, 138, g_FundBase);
    return a && b ? 1 : 0;
}

void HqCacheDataStore::AppendFundDividends(const std::uint8_t* bytes, int count) {
    for (int i = 0; i < count; ++i) {
        const std::uint8_t* p = bytes + static_cast<std::size_t>(i) * 19;
        char code[8] = {};
        std::memcpy(code, p, 7);
        float cash = 0, ratio = 0;
        std::uint32_t date = 0;
        std::memcpy(&cash, p + 7, 4);
        std::memcpy(&ratio, p + 11, 4);
        std::memcpy(&date, p + 15, 4);
        ExtDividendRecord x{};
        x.source = 1;
        CopyText(x.code, sizeof(x.code), code, 7);
        x.date = static_cast<std::int32_t>(date);
        x.cash = cash;
        x.ratio = ratio;
        std::string text;
        char buf[64];
        if (std::fabs(cash) > 0.0001f) {
            std::snprintf(buf, sizeof(buf), "派现比例:%.2f", static_cast<double>(cash));
            text = buf;
        }
        buf[0] = 0;
        if (ratio > 1.0001f)
            std::snprintf(buf, sizeof(buf), "分拆比例:%.2f", static_cast<double>(ratio));
        else if (ratio > 0.0001f && ratio < 0.9999f)  // 1.0 is neither a split nor a merger
            std::snprintf(buf, sizeof(buf), "合并比例:%.2f", static_cast<double>(ratio));
        if (buf[0])
            text += (text.empty() ? "" : ",") + std::string(buf);
        const std::string gbk = plat::Utf8ToGbk(text);
        CopyText(x.text, sizeof(x.text), gbk, 99);
        extDividends_.push_back(x);
    }
}

void HqCacheDataStore::LoadFundFiles() {
    if (g_HasQSFundMarket) {
        fundInfo_.clear();
        std::string t;
        if (ReadCacheFile("qsfund.txt", t)) {
            for (const std::string& line : Lines(t)) {
                auto f = Split(line, '|', 16);
                if (f.size() < 5 || f[0].empty())
                    continue;
                FundInfoRecord x{};
                CopyText(x.code, sizeof(x.code), f[0], 6);
                x.kind = f[2].empty() ? 0 : f[2][0];
                x.style = f[3].empty() ? 0 : f[3][0];
                Trim(f[4]);
                CopyText(x.text, sizeof(x.text), f[4], 10);
                fundInfo_.push_back(x);
            }
        }
    }
    if (!g_HasFundMarket)
        return;
    if (!LoadFundTable("fundinfo.dat", g_FundDataKey, 79, g_FundInfo))
        return;
    for (int i = 0; i < g_FundInfo.count; ++i) {
        std::uint8_t* p = g_FundInfo.bytes.data() + static_cast<std::size_t>(i) * 79;
        for (int off : {6, 13, 20, 27, 40, 70})
            p[off] = 0;
        const char* code = reinterpret_cast<const char*>(p);
        InstrumentRecord* r = Store().FindExtStock(33, code);
        if (!r)
            r = Store().FindExtStock(34, code);
        if (r)
            PutAt(r, 80, static_cast<std::uint16_t>(i + 1));
    }
    FundTable div;
    if (!LoadFundTable("funddiv.dat", g_FundDataKey, 19, div))
        return;
    AppendFundDividends(div.bytes.data(), div.count);
    if (!LoadFundTable("fundhold.dat", g_FundDataKey, 199, g_FundHolders))
        return;
    for (int i = 0; i < g_FundHolders.count; ++i) {
        std::uint8_t* p = g_FundHolders.bytes.data() + static_cast<std::size_t>(i) * 199;
        p[6] = 0;
        const char* code = reinterpret_cast<const char*>(p);
        InstrumentRecord* r = Store().FindExtStock(33, code);
        if (!r)
            r = Store().FindExtStock(34, code);
        if (r)
            PutAt(r, 82, static_cast<std::uint16_t>(i + 1));
    }
}

void HqCacheDataStore::LoadFundExtras() {
    if (!g_DZVersion)
        return;
    fundExtra_.clear();
    std::string t;
    if (!ReadCacheFile("dzcode.ini", t))
        return;
    for (const std::string& line : Lines(t)) {
        auto f = Split(line, ',', 16);
        if (f.size() < 5)
            continue;
        Trim(f[2]);
        FundExtraRecord x{};
        CopyText(x.code, sizeof(x.code), f[2], 8);
        x.value = Int(f[4]);
        fundExtra_.push_back(x);
    }
}

void HqCacheDataStore::LoadCode2gp() {
    code2gp_.clear();
    code2gpCodes_.clear();
    std::string t;
    if (!ReadCacheFile("code2gp.dat", t))
        return;
    for (const std::string& line : Lines(t)) {
        auto f = Split(line, '|', 16);
        if (f.size() < 3 || f[2].empty())
            continue;
        Code2gpRecord x{};
        CopyText(x.code, sizeof(x.code), f[2], 10);
        x.market = static_cast<std::int16_t>(f.size() > 3 ? Int(f[3]) : 0);
        CopyText(x.code2, sizeof(x.code2), f.size() > 4 ? f[4] : std::string(), 8);
        code2gp_.push_back(x);
        const std::string first(x.code, ::strnlen(x.code, sizeof(x.code)));
        bool known = false;
        for (const std::string& c : code2gpCodes_)
            known = known || ::strcasecmp(c.c_str(), first.c_str()) == 0;
        if (!known)
            code2gpCodes_.push_back(first);
    }
}

int HqCacheDataStore::GetCode2gpCount() const {
    return g_Code2gpCountOverride > 0 ? g_Code2gpCountOverride : static_cast<int>(code2gpCodes_.size());
}

int HqCacheDataStore::GetFundInfo(const InstrumentRecord* r, void* out80) {
    if (!r || !out80 || !Store().IsExtStock(r))
        return 0;
    for (const FundInfoRecord& x : fundInfo_) {
        if (::strncasecmp(x.code, r->code, sizeof(x.code)) == 0) {
            std::memcpy(out80, &x, sizeof(x));
            return 1;
        }
    }
    return 0;
}

int HqCacheDataStore::GetFundExtra(const InstrumentRecord* r, void* out13) {
    if (!r || !out13 || !Store().IsExtStock(r))
        return 0;
    for (const FundExtraRecord& x : fundExtra_) {
        if (::strncasecmp(x.code, r->code, sizeof(x.code)) == 0) {
            std::memcpy(out13, &x, sizeof(x));
            return 1;
        }
    }
    return 0;
}

int HqCacheDataStore::GetFundRecords(const InstrumentRecord* r, ExtDividendRecord* out, int max) {
    if (!r || !out || max < 1 || !Store().IsExtStock(r))
        return 0;
    int n = 0;
    for (const ExtDividendRecord& x : extDividends_) {
        if (n >= max)
            break;
        if (::strncasecmp(x.code, r->code, sizeof(x.code)) == 0)
            out[n++] = x;
    }
    return n;
}

int HqCacheDataStore::GetFuturesInfo(const char* code, std::int16_t* out, int max) {
    if (!code || !out || max < 1)
        return 0;
    // Contracts of one commodity share the root ("IFL0", "IF1203": "IF").
    const std::string root = GetFuturesRoot(code);
    if (root.empty())
        return 0;
    int n = 0;
    for (const Code2gpRecord& x : code2gp_) {
        if (n >= max)
            break;
        if (::strcasecmp(std::string(x.code, ::strnlen(x.code, sizeof(x.code))).c_str(), root.c_str()) != 0)
            continue;
        const int idx = Store().GetIndexByCode(std::string(x.code2, ::strnlen(x.code2, sizeof(x.code2))).c_str(),
                                               x.market);
        if (idx >= 0)
            out[n++] = static_cast<std::int16_t>(idx);
    }
    return n;
}

HqCacheDataStore* GetHqCacheDataStore(StockDataManager& store) {
    return dynamic_cast<HqCacheDataStore*>(store.GetReferenceData());
}

void InstallReferenceData() {
    CoreHooks& h = GetCoreHooks();
    h.createReferenceData = [](StockDataManager& sdm) -> std::unique_ptr<ReferenceData> {
        auto holder = std::make_unique<HqCacheDataStore>(&sdm);
        holder->LoadGbbq();
        return holder;
    };
    h.relatedInstruments = [](const InstrumentRecord* r, const InstrumentRecord** out, int max) -> int {
        if (!g_pStockDataManager || !r || !out || max < 1)
            return 0;
        std::vector<RelationRecord> rows(static_cast<std::size_t>(max));
        const int n = g_pStockDataManager->GetRelatedStocks(r, rows.data(), max);
        int k = 0;
        for (int i = 0; i < n && k < max; ++i) {
            const int m = rows[static_cast<std::size_t>(i)].market;
            const char* code = rows[static_cast<std::size_t>(i)].code;
            const InstrumentRecord* x = (m == 0 || m == 1) ? g_pStockDataManager->GetStockByCode(code, m)
                                                           : g_pStockDataManager->FindStockByCode(code);
            if (x)
                out[k++] = x;
        }
        return k;
    };
}
