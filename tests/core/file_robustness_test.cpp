// Damaged files: every reader of the program and home folders is fed truncated,
// random and header-patched copies of a valid file. Nothing may crash, a reader
// reports failure or keeps whole records only, and no other file changes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "core/blowfish.h"
#include "core/category_manager.h"
#include "core/day_stats.h"
#include "core/bar_files.h"
#include "core/base_data.h"
#include "core/ext_code_tables.h"
#include "core/globals.h"
#include "core/hq_cache_store.h"
#include "core/ini_reader.h"
#include "core/instrument_store.h"
#include "core/local_cache.h"
#include "core/tree_file.h"
#include "core/zip_reader.h"
#include "data_fixture.h"
#include "platform/text.h"
#include "support/testutil.h"
#include "zip_fixture.h"

using datatest::Bar;
using datatest::DataEnv;

namespace {

template <typename T>
void Put(std::string& b, std::size_t at, T v) {
    std::memcpy(&b[at], &v, sizeof(v));
}

// ---- Writers of valid files, laid out from the documented tables ----------------

std::string GbbqFile(int n) {
    const BlowfishCipher bf(reinterpret_cast<const std::uint8_t*>("915846391548"), 12);
    std::string out(4, '\0');
    Put<std::uint32_t>(out, 0, static_cast<std::uint32_t>(n));
    for (int i = 0; i < n; ++i) {
        std::string r(29, '\0');
        r[0] = static_cast<char>(i % 2);
        std::memcpy(&r[1], i % 2 ? "600000" : "000001", 6);
        Put<std::uint32_t>(r, 8, 20120101u + static_cast<std::uint32_t>(i));
        r[12] = static_cast<char>(1 + i % 5);
        Put<float>(r, 13, 0.5f);
        Put<float>(r, 17, 1.0f);
        Put<float>(r, 21, 2.0f);
        Put<float>(r, 25, 3.0f);
        for (std::size_t blk = 0; blk < 24; blk += 8) {
            std::uint32_t l, h;
            std::memcpy(&l, &r[blk], 4);
            std::memcpy(&h, &r[blk + 4], 4);
            bf.EncryptBlock(l, h);
            Put(r, blk, l);
            Put(r, blk + 4, h);
        }
        out += r;
    }
    return out;
}

struct TreeNode {
    std::string name;
    std::uint32_t type;
    std::string value;
    int prev, next, parent, child;
};
constexpr std::uint32_t kTreeTable = 84;
std::string TreeFile() {
    const std::vector<TreeNode> nodes = {{"Root", 0, "", -1, -1, -1, 1},
                                         {"Block", 0, "", -1, 3, 0, 2},
                                         {"Val", 65, "abcdefgh", -1, -1, 1, -1},
                                         {"Note", 67, "hello world", 1, -1, 0, -1}};
    const std::uint32_t data = kTreeTable + 100 * static_cast<std::uint32_t>(nodes.size());
    std::string s(data, '\0');
    std::memcpy(s.data(), kBlockFileHeader, std::strlen(kBlockFileHeader));
    Put<std::uint32_t>(s, 64, kTreeTable);
    Put<std::uint32_t>(s, 68, data);
    Put<std::uint32_t>(s, 72, static_cast<std::uint32_t>(nodes.size()));
    Put<std::uint32_t>(s, 80, static_cast<std::uint32_t>(nodes.size()));
    std::string area;
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        const TreeNode& n = nodes[i];
        const std::size_t b = kTreeTable + 100 * i;
        std::memcpy(s.data() + b, n.name.data(), n.name.size());
        Put<std::uint32_t>(s, b + 64, n.type);
        Put<std::uint32_t>(s, b + 72, static_cast<std::uint32_t>(n.value.size()));
        Put<std::uint32_t>(s, b + 76, static_cast<std::uint32_t>(area.size()));
        Put<std::int32_t>(s, b + 80, n.prev);
        Put<std::int32_t>(s, b + 84, n.next);
        Put<std::int32_t>(s, b + 88, n.parent);
        Put<std::int32_t>(s, b + 92, n.child);
        s[b + 96] = 1;
        area += n.value;
    }
    return s + area;
}

std::string DayFile(int n) {
    std::vector<Bar> bars;
    for (int i = 0; i < n; ++i)
        bars.push_back(Bar{20120101u + static_cast<std::uint32_t>(i), 9, 11, 8, 10, 1000.0f, 100});
    return datatest::BarFile(bars, 100);
}

std::string BarCache(int n) {
    std::string s(4, '\0');
    Put<std::uint32_t>(s, 0, kBarCacheComplete);
    s += datatest::BarFile(std::vector<Bar>(static_cast<std::size_t>(n), Bar{20120105, 1, 2, 1, 2, 10.0f, 5}));
    return s;
}

std::string GbkText(std::string_view utf8) { return plat::Utf8ToGbk(std::string(utf8)); }

std::string MarketRow(int id, const char* name, const char* shortName) {
    std::string b(64, '\0');
    const std::string n = GbkText(name);
    std::memcpy(&b[1], n.data(), std::min<std::size_t>(n.size(), 31));
    b[33] = static_cast<char>(id);
    std::memcpy(&b[34], shortName, std::strlen(shortName));
    b[54] = 2;
    return b;
}

std::string CodeFile(int n, std::uint32_t timeCount) {
    std::string b(31, '\0');
    Put<std::uint32_t>(b, 11, 7u);
    Put<std::uint32_t>(b, 15, 8u);
    Put<std::uint32_t>(b, 19, static_cast<std::uint32_t>(n));
    Put<std::uint32_t>(b, 23, timeCount);
    for (int i = 0; i < n; ++i) {
        std::string r(64, '\0');
        r[0] = 3;
        r[1] = 31;
        r[2] = 2;
        const std::string code = "0070" + std::to_string(i);
        std::memcpy(&r[5], code.data(), code.size());
        const std::string name = GbkText("港股");
        std::memcpy(&r[14], name.data(), name.size());
        Put<float>(r, 40, 100.0f);
        Put<float>(r, 44, 1.0f);
        Put<std::int16_t>(r, 54, static_cast<std::int16_t>(i % 2));
        Put<std::int16_t>(r, 60, 5);
        b += r;
    }
    return b;
}

std::string TimeFile() {
    std::string out;
    for (int i = 0; i < 2; ++i) {
        std::string b(26, '\0');
        b[0] = 31;
        b[1] = static_cast<char>(i + 1);
        Put<std::uint16_t>(b, 6, 570);
        Put<std::uint16_t>(b, 14, 960);
        Put<std::int16_t>(b, 22, 540);
        Put<std::uint16_t>(b, 24, 970);
        out += b;
    }
    return out;
}

std::string ZipFile() {
    std::string big;
    for (int i = 0; i < 300; ++i)
        big += "line " + std::to_string(i) + "\n";
    return ziptest::Build({{"a.txt", "hello zip"}, {"dir/b.txt", big, 8}, {"c.bin", std::string(40, '\x7f'), 8}},
                          "note");
}

std::string IniText() {
    return GbkText("[SECTION]\r\nKey=1\r\n名称=文本\r\n; comment\r\n[Other]\r\nA = 12\r\nB=0x1F\r\n\r\n[空]\r\n");
}

// Day package: header block, 6000 directory blocks, data blocks of 26 records.
constexpr std::size_t kPkgBlock = 3072;
std::string DayPackage() {
    std::string s((6001 + 3) * kPkgBlock, '\0');
    Put<std::uint32_t>(s, 0, 2);
    Put<std::uint32_t>(s, 4, 6000);
    Put<std::uint32_t>(s, 8, 6004);
    const std::uint32_t counts[2] = {30, 3};
    for (std::uint32_t e = 0; e < 2; ++e) {
        const std::size_t d = kPkgBlock * (1 + e);
        const std::string code = e ? "600001" : "600000";
        std::memcpy(&s[d], code.data(), code.size());
        Put<std::uint32_t>(s, d + 16, counts[e]);
        Put<std::uint32_t>(s, d + 20, e ? 1 : 2);
        if (e) {
            Put<std::uint32_t>(s, d + 24, 6003);
        } else {
            Put<std::uint32_t>(s, d + 24, 6001);
            Put<std::uint32_t>(s, d + 28, 6002);
        }
        Put<std::uint32_t>(s, d + 3068, e ? 600001u : 600000u);
    }
    for (std::uint32_t i = 0; i < 30; ++i) {
        const std::size_t at = kPkgBlock * (6001 + i / 26) + 118 * (i % 26);
        Put<std::uint32_t>(s, at, 20120101 + i);
    }
    return s;
}

// Offsets of the end record, the first central entry and the first local header.
std::vector<std::size_t> ZipFields32(const std::string& z) {
    const std::size_t eocd = z.rfind(std::string("PK\x05\x06", 4));
    std::uint32_t central;
    std::memcpy(&central, &z[eocd + 16], 4);
    return {eocd + 12, eocd + 16, central + 16, central + 20, central + 24, central + 42, 14, 18, 22};
}
std::vector<std::size_t> ZipFields16(const std::string& z) {
    const std::size_t eocd = z.rfind(std::string("PK\x05\x06", 4));
    std::uint32_t central;
    std::memcpy(&central, &z[eocd + 16], 4);
    return {eocd + 8, eocd + 10, eocd + 20, central + 10, central + 28, central + 30, central + 32, 8, 26, 28};
}

std::string RelationFile() {
    std::string s(2 + 2 * 2, '\0');
    Put<std::uint16_t>(s, 0, 2);
    Put<std::uint16_t>(s, 2, 2);
    Put<std::uint16_t>(s, 4, 1);
    for (const char* code : {"600000", "000001", "600000"}) {
        std::string r(47, '\0');
        r[0] = 1;
        std::memcpy(&r[2], code, 6);
        s += r;
    }
    return s;
}

std::string MinuteFile(int n) {
    std::vector<Bar> bars;
    for (int i = 0; i < n; ++i)
        bars.push_back(Bar{datatest::MinuteDate(2012, 2, 1 + i / 48, 575 + (i % 48) * 5), 10, 12, 9, 11, 1.0f,
                           static_cast<std::uint32_t>(i)});
    return datatest::BarFile(bars);
}

// One-day intraday file of an exchange: 5-byte slots by table position, then blocks.
std::string TfzFile() {
    std::string s(5 * 7, '\0');
    s[5] = 1;
    Put<std::uint32_t>(s, 6, static_cast<std::uint32_t>(s.size()));
    return s + std::string(kTfzBlockBytes, '\x11');
}

std::string ZstFile() {
    std::string s;
    for (std::uint32_t d : {20120101u, 20120102u}) {
        std::string r(kIntradayRecordBytes, '\x22');
        Put<std::uint32_t>(r, 0, d);
        Put<std::uint32_t>(r, 4, 77);
        s += r;
    }
    return s;
}

std::string SignalPairs(int n) {
    std::string s;
    for (int i = 0; i < n; ++i) {
        const std::uint32_t date = 20120101u + static_cast<std::uint32_t>(i);
        const float v = static_cast<float>(i);
        s.append(reinterpret_cast<const char*>(&date), 4);
        s.append(reinterpret_cast<const char*>(&v), 4);
    }
    return s;
}

// dBASE III base table: GPDM C6, SC N1, LTAG N20.6, GXRQ N11.
constexpr std::size_t kBaseHeader = 32 + 32 * 4 + 1, kBaseRow = 1 + 6 + 1 + 20 + 11;
std::string BaseTable() {
    struct F {
        const char* name;
        char type;
        int width, decimals;
    };
    const F fields[] = {{"GPDM", 'C', 6, 0}, {"SC", 'N', 1, 0}, {"LTAG", 'N', 20, 6}, {"GXRQ", 'N', 11, 0}};
    std::string s(kBaseHeader, '\0');
    s[0] = 0x03;
    Put<std::uint32_t>(s, 4, 3);
    Put<std::uint16_t>(s, 8, static_cast<std::uint16_t>(kBaseHeader));
    Put<std::uint16_t>(s, 10, static_cast<std::uint16_t>(kBaseRow));
    for (std::size_t i = 0; i < 4; ++i) {
        std::memcpy(&s[32 + 32 * i], fields[i].name, std::strlen(fields[i].name));
        s[32 + 32 * i + 11] = fields[i].type;
        s[32 + 32 * i + 16] = static_cast<char>(fields[i].width);
        s[32 + 32 * i + 17] = static_cast<char>(fields[i].decimals);
    }
    s[kBaseHeader - 1] = 0x0D;
    char row[64];
    for (const char* r : {"600000110000.000000", "000001020000.000000", "510050130000.000000"}) {
        std::snprintf(row, sizeof(row), " %.6s%c%20s%11d", r, r[6], r + 7, 20120217);
        s.append(row, kBaseRow);
    }
    return s + "\x1A";
}

// Hong Kong texts, enciphered in 8-byte blocks (a short tail stays plain).
std::string Enciphered(const std::string& text) {
    std::string b = text;
    const BlowfishCipher bf(reinterpret_cast<const std::uint8_t*>(g_FinanceKey.data()),
                            static_cast<std::int16_t>(g_FinanceKey.size()));
    bf.Encrypt(b.data(), b.size() / 8 * 8);
    return b;
}
std::string HkDividendText() {
    return "00700|20120105|" + GbkText("派息") + "|1.5|0.3\r\n00700||" + std::string(200, 'x') +
           "|||\r\n|||||\r\n00005|20120106|t|1|2\r\n";
}

// Quote caches of the exchange: one slot per table position.
std::string QuoteCache(int n) {
    std::string s;
    for (int i = 0; i < n; ++i) {
        std::string q(sizeof(QuoteRecord), '\0');
        Put<float>(q, 8, 5.0f + static_cast<float>(i));  // open
        Put<std::uint32_t>(q, 32, 1000);                  // volume
        s += q;
    }
    return s;
}
std::string QuoteExtCache(int n) {
    return std::string(sizeof(QuoteExtRecord) * static_cast<std::size_t>(n), '\x5a') +
           std::string(sizeof(OrderQueueRecord) * static_cast<std::size_t>(n), '\x3c');
}

// Slots of the Shanghai table that hold a whole cached quote.
int CachedQuotes(DataEnv& env) {
    if (!env.Load())
        return -1;
    int n = 0;
    for (int i = 0; i < env.store->GetCount(1); ++i) {
        QuoteRecord q{};
        env.store->GetCurrentQuote(env.store->GetStockRecord(1, i), &q);
        n += q.open != 0 || q.volume != 0;
    }
    return n;
}

// ---- Environment and the table of readers -------------------------------------

// Contents of the small files; size and modification time of the large ones.
using Snapshot = std::map<std::string, std::string>;
Snapshot Files(const std::filesystem::path& root, const std::vector<std::string>& skip = {}) {
    Snapshot s;
    for (const auto& e : std::filesystem::recursive_directory_iterator(root)) {
        if (!e.is_regular_file())
            continue;
        const std::string rel = std::filesystem::relative(e.path(), root).generic_string();
        if (std::find(skip.begin(), skip.end(), rel) != skip.end())
            continue;
        if (e.file_size() > (1u << 20))
            s[rel] = std::to_string(e.file_size()) + "@" +
                     std::to_string(e.last_write_time().time_since_epoch().count());
        else
            s[rel] = qtest::ReadFile(e.path());
    }
    return s;
}

struct Reader {
    const char* name;
    const char* rel;  // the damaged file, relative to the home folder
    std::function<std::string()> valid;
    std::function<int(DataEnv&)> load;  // records loaded, or -1 when refused
    std::size_t header = 0;             // bytes before the records
    std::size_t record = 0;             // 0: no whole-record bound
    std::vector<std::size_t> fields;    // 32-bit header counts/offsets to patch
    std::vector<std::size_t> fields16;  // 16-bit ones
    bool big = false;                   // a spread of cuts and short noise only
    std::vector<std::string> mayChange; // files the reader may replace or move aside
};

InstrumentRecord* Sh(DataEnv& env, const char* code) { return env.store->GetStockByCode(code, 1); }

std::vector<Reader> Readers() {
    std::vector<Reader> r;
    r.push_back({"code table", "hq_cache/shex.tnf",
                 [] {
                     auto list = storetest::ShanghaiList();
                     list.resize(3);
                     return storetest::TnfBytes(list, 1);
                 },
                 [](DataEnv& env) { return env.Load() ? env.store->GetCount(1) : -1; }, 50, 250, {42, 46}, {40}, false, {}});
    r.push_back({"gbbq", "hq_cache/gbbq", [] { return GbbqFile(12); },
                 [](DataEnv& env) {
                     HqCacheDataStore h(env.store.get());
                     const int n = h.LoadGbbq();
                     // The lookups walk the per-code index built from the records.
                     std::vector<GbbqRecord> out(64);
                     h.GetGbbqRecords(Sh(env, "600000"), out.data(), 64, 0);
                     h.GetGbbqRecords(env.store->GetStockByCode("000001", 0), out.data(), 64, 1);
                     h.GetRecentGbbqEvents(out, 2);
                     float a = 0, b = 0;
                     h.GetSharesAtDate(Sh(env, "600000"), 20120110, &a, &b, 1, 1);
                     return n;
                 },
                 4, 29, {0}, {}, false, {}});
    {
        std::vector<std::size_t> f = {64, 68, 72, 76, 80};
        for (std::size_t n = 0; n < 4; ++n)
            for (std::size_t off : {64u, 72u, 76u, 80u, 84u, 88u, 92u})
                f.push_back(kTreeTable + 100 * n + off);
        r.push_back({"tree file", "hq_cache/block_gn.dat", TreeFile,
                     [](DataEnv& env) {
                         RegistryFile f(kBlockFileHeader);
                         if (f.Load((env.home() + "hq_cache/block_gn.dat").c_str(), 0) != 0)
                             return -1;
                         char buf[64];
                         for (const char* p : {"Block\\", "Block\\Val", "Note", "Block\\Val\\x", "Root\\Note"})
                             f.GetValue(p, buf, sizeof(buf));
                         f.FindChild("Val", 1, 256);
                         return 0;
                     },
                     0, 0, f, {}, false, {}});
    }
    r.push_back({"day bars", "vipdoc/sh/lday/sh600000.day", [] { return DayFile(40); },
                 [](DataEnv& env) {
                     std::vector<BarRecord> out(64);
                     int n = ReadBarFile(*env.store, Sh(env, "600000"), out.data(), 64, 4, 1);
                     // Long periods walk the same records through the aggregation.
                     std::vector<BarRecord> weeks(64);
                     ReadBarFile(*env.store, Sh(env, "600000"), weeks.data(), 64, 5, 1);
                     return n;
                 },
                 0, 32, {0, 32, 4 * 32 + 24}, {}, false, {}});
    r.push_back({"minute bars", "vipdoc/sh/fzline/sh600000.lc5", [] { return MinuteFile(60); },
                 [](DataEnv& env) {
                     std::vector<BarRecord> out(64);
                     int n = 0;
                     for (int period : {0, 1, 2, 3})
                         n = std::max(n, ReadBarFile(*env.store, Sh(env, "600000"), out.data(), 64, period, 1));
                     return n;
                 },
                 0, 32, {0, 32}, {}, false, {}});
    r.push_back({"bar cache", "cache/sh600000.day", [] { return BarCache(30); },
                 [](DataEnv&) {
                     g_NetBatchSize = 140;
                     std::vector<BarRecord> out(200);
                     const int n = ReadBarCache("600000", 1, out.data(), 200, 4, 1000);
                     ReadBarCache("600000", 1, out.data(), 200, 4, 1);
                     ReadBarCache("600000", 1, out.data(), 200, 4, 2);
                     return n;
                 },
                 4, 32, {0}, {}, false, {}});
    r.push_back({"ext market table", "hq_cache/ds_mrk.dat",
                 [] { return MarketRow(31, "香港主板", "KH") + MarketRow(28, "郑州商品", "ZZ"); },
                 [](DataEnv&) {
                     ClearExtMarketGroups();
                     return LoadExtMarketTable() ? 0 : -1;
                 },
                 0, 0, {}, {55}, false, {}});
    r.push_back({"ext code table", "hq_cache/ds_code.dat", [] { return CodeFile(6, 2); },
                 [](DataEnv& env) {
                     ClearExtMarketGroups();
                     env.WriteRaw("hq_cache/ds_mrk.dat", MarketRow(31, "香港主板", "KH"));
                     env.WriteRaw("hq_cache/ds_time.dat", TimeFile());
                     if (!env.Load())  // a fresh store: the count is of this load only
                         return -1;
                     if (!LoadExtCodeTable(*env.store))
                         return -1;
                     return env.store->GetExtCount();
                 },
                 31, 64, {11, 15, 19, 23, 31 + 54 - 2}, {31 + 54, 31 + 60, 64 + 31 + 54}, false, {}});
    r.push_back({"ext time table", "hq_cache/ds_time.dat", TimeFile,
                 [](DataEnv&) {
                     std::vector<TradingTimeRecord> slots(kExtMaxTimeRecords);
                     std::vector<int> map(kExtMaxTimeRecords);
                     return LoadExtTimeTable(8, slots.data(), map.data()) ? 0 : -1;
                 },
                 0, 0, {}, {6, 14, 22, 24, 26 + 6}, false, {}});
    {
        r.push_back({"zip package", "hq_cache/pkg.zip", ZipFile,
                     [](DataEnv& env) {
                         try {
                             ZipReader z(env.home() + "hq_cache/pkg.zip");
                             int n = 0;
                             do {
                                 ZipEntryInfo info{};
                                 char name[64];
                                 z.GetCurrentFileInfo(&info, name, sizeof(name), nullptr, 0, nullptr, 0);
                                 try {
                                     z.OpenCurrentFile();
                                     char buf[333];
                                     while (z.ReadCurrentFile(buf, sizeof(buf)) > 0) {
                                     }
                                     z.CloseCurrentFile();
                                     ++n;
                                 } catch (const ZipError&) {
                                 }
                             } while (z.GoToNextFile());
                             return n;
                         } catch (const ZipError&) {
                             return -1;
                         }
                     },
                     0, 0, ZipFields32(ZipFile()), ZipFields16(ZipFile()), false, {}});
    }
    r.push_back({"ini file", "T0002/user.ini", IniText,
                 [](DataEnv& env) {
                     IniCacheReader ini(1);
                     const std::string path = env.home() + "T0002/user.ini";
                     if (!ini.Load(path))
                         return -1;
                     ini.ReadString("SECTION", "Key", "", path);
                     ini.ReadInt("Other", "B", 0, path);
                     return 0;
                 },
                 0, 0, {}, {}, false, {}});
    r.push_back({"industry categories", "incon.dat", [] { return qtest::ReadFixture("core/incon.dat"); },
                 [](DataEnv&) {
                     CategoryManager m;
                     const int ok = m.Load();
                     g_pCategoryManager = nullptr;
                     return ok ? 0 : -1;
                 },
                 0, 0, {}, {}, false, {}});
    r.push_back({"day package", "vipdoc/sh/eday/shexday.pkg", DayPackage,
                 [](DataEnv& env) {
                     std::filesystem::remove(env.dir / "vipdoc/sh/eday/shexday.pkg.bad");
                     ExtDayPackage pkg;
                     if (!pkg.Open())
                         return -1;
                     std::vector<DayRawRecord> buf(100);
                     const int n = pkg.ReadDays(buf.data(), 1, "600000", 100, 0);
                     pkg.ReadDays(nullptr, 1, "600000", 100, 0);
                     pkg.ReadDays(buf.data(), 1, "600000", 100, 27);
                     pkg.ReadDays(buf.data(), 1, "600001", 100, 0);
                     const bool moved = std::filesystem::exists(env.dir / "vipdoc/sh/eday/shexday.pkg.bad");
                     pkg.Close();
                     return moved ? -1 : n;
                 },
                 static_cast<std::size_t>(ExtDayPackage::kNewLength), 118,
                 {0, 4, 8, kPkgBlock + 16, kPkgBlock + 20, kPkgBlock + 24, kPkgBlock + 28, kPkgBlock + 3068,
                  2 * kPkgBlock + 16, 2 * kPkgBlock + 24},
                 {}, true, {"vipdoc/sh/eday/shexday.pkg", "vipdoc/sh/eday/shexday.pkg.bad"}});
    r.push_back({"exchange intraday cache", "hq_cache/sh.tfz", TfzFile,
                 [](DataEnv& env) {
                     std::vector<char> out(kTfzBlockBytes);
                     return ReadIntradayCache(Sh(env, "600000"), out.data(), out.size(), 0, nullptr, 0) ? 0 : -1;
                 },
                 0, 0, {6}, {}, false, {}});
    r.push_back({"intraday cache", "zst_cache/1#600000.zst", ZstFile,
                 [](DataEnv& env) {
                     std::vector<char> out(kIntradayDayBytes);
                     std::uint32_t value = 0;
                     return ReadIntradayCache(Sh(env, "600000"), out.data(), out.size(), 20120102, &value, 0) ? 0 : -1;
                 },
                 0, 0, {0, 4, kIntradayRecordBytes, kIntradayRecordBytes + 4}, {}, false, {}});
    r.push_back({"user signal file", "signals/signals_user_3/1_600000.dat", [] { return SignalPairs(40); },
                 [](DataEnv& env) {
                     CategoryManager m;
                     std::vector<UserSignalRow> rows(64);
                     const int n = m.GetUserSignalData(Sh(env, "600000"), 3, 0, 99999999, rows.data(), 64);
                     g_pCategoryManager = nullptr;
                     return n;
                 },
                 0, 8, {0, 8}, {}, false, {}});
    r.push_back({"base table", "hq_cache/base.dbf", BaseTable,
                 [](DataEnv& env) {
                     const std::size_t shown = env.messages.size();
                     LoadBaseData(*env.store);
                     if (env.messages.size() != shown)
                         return -1;
                     int n = 0;
                     for (int m = 0; m < 2; ++m)
                         for (int i = 0; i < env.store->GetCount(m); ++i)
                             n += env.store->GetStockRecord(m, i)->floatShares > 0;
                     return n;
                 },
                 kBaseHeader, kBaseRow, {4}, {8, 10, 32 + 16, 64 + 16}, false, {}});
    r.push_back({"hong kong texts", "hq_cache/hkqxinfo.dat", [] { return Enciphered(HkDividendText()); },
                 [](DataEnv& env) {
                     if (!env.store->FindExtStock(31, "00700"))
                         env.AddExt("00700", 31);
                     env.WriteRaw("hq_cache/hkcwdata.dat",
                                  Enciphered("00700|1|2|3|4|5|6|7|8|9\r\n00700|||||||||\r\n"));
                     HqCacheDataStore h(env.store.get());
                     h.LoadHkFiles();
                     std::vector<ExtDividendRecord> out(16);
                     return h.GetFundRecords(env.store->FindExtStock(31, "00700"), out.data(), 16) >= 0 ? 0 : -1;
                 },
                 0, 0, {}, {}, false, {"hq_cache/hkcwdata.dat"}});
    r.push_back({"quote cache", "hq_cache/sh.tcu", [] { return QuoteCache(7); }, CachedQuotes, 0,
                 sizeof(QuoteRecord), {8, 32, sizeof(QuoteRecord) + 8}, {}, false, {"hq_cache/sh.th2"}});
    r.push_back({"quote extension cache", "hq_cache/sh.th2", [] { return QuoteExtCache(7); },
                 [](DataEnv& env) {
                     if (!env.Load())
                         return -1;
                     OrderQueueRecord q{};
                     env.store->GetOrderQueue(env.store->GetStockRecord(1, 6), &q);
                     return 0;
                 },
                 0, 0, {}, {}, false, {"hq_cache/sh.tcu"}});
    // The store's text tables read with the categories.
    struct StoreText {
        const char* name;
        const char* rel;
        const char* text;
    };
    static const StoreText kStoreTexts[] = {
        {"industry codes", "hq_cache/vynhy.cfg", "0|000001|T0101|110101\r\n1|600000|T0102|110200\r\n5|000001|X|Y\r\n"},
        {"index bases", "hq_cache/vynzsbase.cfg", "1|000300|100|50|1|2|3\r\n0|399001|1|2|3|4|5\r\n"},
        {"index definitions", "hq_cache/vynzs.cfg", "A|000001|2|0|0|T0101\r\nB|000300|3|0|0|7\r\nC|999999|8|0|0|1101\r\n"},
        {"imported indexes", "hq_cache/importzs.cfg", "MYIDX|7|2|1.5|2|3|4|5\r\nOTHER|1|1|1|1|1|1|1\r\n"},
    };
    for (const StoreText& t : kStoreTexts)
        r.push_back({t.name, t.rel, [&t] { return std::string(t.text); },
                     [](DataEnv& env) {
                         env.WriteRaw("incon.dat", qtest::ReadFixture("core/incon.dat"));
                         CategoryManager m;
                         const int ok = m.Load();
                         for (int i = 0; i < m.GetIndexDefCount(); ++i)
                             if (const IndexDefRecord* d = m.GetIndexDef(i))
                                 m.IsInIndexDef(Sh(env, "600000"), *d);
                         m.FindImportIndex("MYIDX");
                         g_pCategoryManager = nullptr;
                         return ok ? 0 : -1;
                     },
                     0, 0, {}, {}, false, {"incon.dat"}});
    r.push_back({"relations", "hq_cache/relation.dat", RelationFile,
                 [](DataEnv& env) {
                     HqCacheDataStore h(env.store.get());
                     std::vector<char> out(47 * 8);
                     const int n = h.GetRelatedStocks(Sh(env, "600000"), out.data(), 8);
                     h.GetRelatedStocks(Sh(env, "600000"), out.data(), 2);
                     return n < 0 ? -1 : 0;
                 },
                 0, 0, {}, {0, 2, 4}, false, {}});
    r.push_back({"profiles", "hq_cache/profile.dat", [] { return std::string(64, '\x01') + std::string(64, '6'); },
                 [](DataEnv& env) {
                     HqCacheDataStore h(env.store.get());
                     const void* table = nullptr;
                     const int n = h.GetProfileTable(&table);
                     std::vector<char> out(64 * 4);
                     h.GetProfiles(Sh(env, "600000"), out.data(), 4);
                     return n;
                 },
                 0, 64, {}, {}, false, {}});
    return r;
}

// ---- The damaged copies ----------------------------------------------------------

struct Damaged {
    std::string what;
    std::string bytes;
};

std::vector<Damaged> Truncations(const std::string& v, bool big) {
    std::vector<Damaged> out;
    std::vector<std::size_t> cuts;
    if (big) {
        for (std::size_t n : {std::size_t(0), std::size_t(1), std::size_t(11), std::size_t(12), kPkgBlock - 1,
                              kPkgBlock, kPkgBlock + 1})
            cuts.push_back(n);
        for (int i = 1; i < 16; ++i)
            cuts.push_back(v.size() * i / 16);
        for (std::size_t back : {1u, 117u, 118u, 119u, 3072u, 3073u, 6144u})
            cuts.push_back(v.size() - back);
    } else if (v.size() <= 2048) {
        for (std::size_t n = 0; n < v.size(); ++n)
            cuts.push_back(n);
    } else {
        for (std::size_t n = 0; n < 300; ++n)
            cuts.push_back(n);
        for (int i = 1; i < 64; ++i)
            for (std::size_t d : {0u, 1u})
                cuts.push_back(v.size() * i / 64 + d);
        cuts.push_back(v.size() - 1);
    }
    for (std::size_t n : cuts)
        out.push_back({"cut at " + std::to_string(n), v.substr(0, n)});
    return out;
}

std::vector<Damaged> RandomBytes(const std::string& v, bool big) {
    std::vector<Damaged> out;
    for (unsigned seed = 1; seed <= (big ? 8u : 24u); ++seed) {
        std::mt19937 rng(seed);
        // Noise of about the file's size.
        std::string noise(rng() % (big ? 65536 : 2 * v.size() + 8), '\0');
        for (char& c : noise)
            c = static_cast<char>(rng());
        out.push_back({"noise seed " + std::to_string(seed), noise});
        // The valid file with a few bytes spoilt.
        std::string spoilt = v;
        if (!spoilt.empty())
            for (int k = 0; k < 1 + static_cast<int>(seed % 8); ++k)
                spoilt[rng() % spoilt.size()] = static_cast<char>(rng());
        out.push_back({"spoilt seed " + std::to_string(seed), spoilt});
    }
    return out;
}

std::vector<Damaged> Patches(const std::string& v, const Reader& r) {
    std::vector<Damaged> out;
    for (std::size_t at : r.fields) {
        if (at + 4 > v.size())
            continue;
        std::uint32_t orig;
        std::memcpy(&orig, &v[at], 4);
        std::vector<std::uint32_t> vals = {0u, orig + 1, 0x7FFFFFFFu, 0xFFFFFFFFu};
        if (!r.big)
            vals.insert(vals.end(), {1u, orig - 1, 0x80000000u, 0x00FFFFFFu, static_cast<std::uint32_t>(v.size()),
                                     static_cast<std::uint32_t>(v.size() + 1)});
        for (std::uint32_t val : vals) {
            std::string p = v;
            Put(p, at, val);
            out.push_back({"u32 at " + std::to_string(at) + " = " + std::to_string(val), p});
        }
    }
    for (std::size_t at : r.fields16) {
        if (at + 2 > v.size())
            continue;
        std::uint16_t orig;
        std::memcpy(&orig, &v[at], 2);
        for (std::uint16_t val : {std::uint16_t(0), std::uint16_t(1), std::uint16_t(orig - 1), std::uint16_t(orig + 1),
                                  std::uint16_t(0x7FFF), std::uint16_t(0x8000), std::uint16_t(0xFFFF)}) {
            std::string p = v;
            Put(p, at, val);
            out.push_back({"u16 at " + std::to_string(at) + " = " + std::to_string(val), p});
        }
    }
    return out;
}

void Sweep(const Reader& r, const std::vector<Damaged>& cases) {
    DataEnv env;
    const std::string valid = r.valid();
    env.WriteRaw(r.rel, valid);
    const int whole = r.load(env);
    ASSERT_GE(whole, 0) << r.name << ": the valid file must load";
    if (r.record) {
        ASSERT_GT(whole, 0) << r.name << ": the valid file must give records";
    }
    for (const Damaged& d : cases) {
        env.WriteRaw(r.rel, d.bytes);
        const Snapshot before = Files(env.dir.path(), r.mayChange);
        const int got = r.load(env);
        const Snapshot after = Files(env.dir.path(), r.mayChange);
        for (const std::string& rel : r.mayChange) {
            // Moved aside, not lost: a refused file is kept whole beside the new one.
            if (rel.size() > 4 && rel.compare(rel.size() - 4, 4, ".bad") == 0 &&
                std::filesystem::exists(env.dir / rel)) {
                EXPECT_TRUE(qtest::ReadFile(env.dir / rel) == d.bytes)
                    << r.name << ", " << d.what << ": the file moved aside differs";
            }
        }
        if (r.record && got >= 0) {
            const std::size_t body = d.bytes.size() > r.header ? d.bytes.size() - r.header : 0;
            EXPECT_LE(static_cast<std::size_t>(got), body / r.record) << r.name << ", " << d.what;
        }
        EXPECT_TRUE(before == after) << r.name << ", " << d.what << ": a file changed";
        if (::testing::Test::HasFailure())
            return;
    }
}

class FileRobustness : public ::testing::TestWithParam<int> {
protected:
    void TearDown() override {
        ClearExtMarketGroups();
        g_pCategoryManager = nullptr;
        g_DataDate = -1;
    }
    Reader reader() const { return Readers()[static_cast<std::size_t>(GetParam())]; }
};

std::string ReaderName(const ::testing::TestParamInfo<int>& info) {
    std::string n = Readers()[static_cast<std::size_t>(info.param)].name;
    for (char& c : n)
        if (!std::isalnum(static_cast<unsigned char>(c)))
            c = '_';
    return n;
}

}  // namespace

TEST_P(FileRobustness, Truncations) {
    const Reader r = reader();
    Sweep(r, Truncations(r.valid(), r.big));
}

TEST_P(FileRobustness, RandomBytes) {
    const Reader r = reader();
    Sweep(r, RandomBytes(r.valid(), r.big));
}

TEST_P(FileRobustness, PatchedHeaderFields) {
    const Reader r = reader();
    Sweep(r, Patches(r.valid(), r));
}

INSTANTIATE_TEST_SUITE_P(Readers, FileRobustness, ::testing::Range(0, static_cast<int>(Readers().size())),
                         ReaderName);

// A cut quote cache fills the slots it holds whole and leaves the rest empty; an
// extension cache of another table size keeps its queues out of the slots.
TEST(QuoteCacheDamage, CutOrForeignCachesLoadWholeRecordsInStep) {
    DataEnv env;
    const std::size_t q = sizeof(QuoteRecord);
    env.WriteRaw("hq_cache/sh.tcu", QuoteCache(7).substr(0, 2 * q + 12));  // the open of slot 2 present
    env.WriteRaw("hq_cache/sh.th2", QuoteExtCache(6));                      // written for six instruments
    ASSERT_NE(env.Load(), nullptr);
    std::vector<float> opens;
    for (int i = 0; i < env.store->GetCount(1); ++i) {
        QuoteRecord r{};
        env.store->GetCurrentQuote(env.store->GetStockRecord(1, i), &r);
        opens.push_back(r.open);
    }
    EXPECT_EQ(opens, (std::vector<float>{5, 6, 0, 0, 0, 0, 0}));
    OrderQueueRecord oq{};
    ASSERT_EQ(env.store->GetOrderQueue(env.store->GetStockRecord(1, 0), &oq), 1);
    EXPECT_EQ(oq.bytes[0], 0) << "queue bytes taken from the wrong offset";
    QuoteExtRecord ext{};
    QuoteRecord r{};
    env.store->GetCurrentQuote(env.store->GetStockRecord(1, 5), &r, &ext);
    EXPECT_EQ(ext.bytes[0], 0x5a) << "the extension records are position-aligned and kept";
    // Both caches as they were: the next save writes them whole.
    EXPECT_EQ(env.Read("hq_cache/sh.th2"), QuoteExtCache(6));
}
