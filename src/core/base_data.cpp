#include "core/base_data.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/core_hooks.h"
#include "core/globals.h"
#include "core/instrument_store.h"
#include "core/message_box.h"
#include "core/stock_kinds.h"
#include "platform/paths.h"

namespace {

// The 29 figures at +92 .. +204, in record order.
constexpr const char* kFigureNames[29] = {
    "ZGB",  "GJG",  "FQRFRG", "FRG",  "BG",   "HG",    "ZGG",   "ZZC",    "LDZC", "GDZC",
    "WXZC", "CQTZ", "LDFZ",   "CQFZ", "ZBGJJ", "JZC",  "ZYSY",  "ZYLY",   "QTLY", "YYLY",
    "TZSY", "BTSY", "YYWSZ",  "SNSYTZ", "LYZE", "SHLY", "JLY",  "WFPLY",  "TZMGJZ"};
constexpr int kFirstTenth = 7;   // ZZC .. WFPLY are stored x 0.1
constexpr int kLastTenth = 27;

constexpr int kFigIndex(int offset) { return (offset - 92) / 4; }

std::string BasePath() { return plat::JoinPath(g_HomePath, "hq_cache\\base.dbf"); }

std::string Field(DBFINFO* t, const char* name) {
    std::string s;
    GetFieldStr(t, name, s);
    return s;
}

float Num(const std::string& s) { return static_cast<float>(std::atof(s.c_str())); }

std::string Trimmed(std::string s) {
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
        s.pop_back();
    const std::size_t i = s.find_first_not_of(" \t");
    return i == std::string::npos ? std::string() : s.substr(i);
}

// (value - base) x 100 / |base| style growth of a figure over a prior value.
float Growth(float current, float prior) {
    const float d = prior >= 0.0001f ? prior : std::fabs(current);
    if (std::fabs(prior) > 0.0001f && std::fabs(current) > 0.0001f && d > 0)
        return (current - prior) * 100.0f / d;
    return 0.0f;
}

void ReadRecord(DBFINFO* t, InstrumentRecord* r) {
    std::string s;
    r->floatShares = Num(Field(t, "LTAG"));
    r->updateDate = static_cast<std::uint32_t>(std::atol(Field(t, "GXRQ").c_str()));
    r->listDate = GetFieldStr2(t, "SSDATE", s) < 0 ? 0 : static_cast<std::uint32_t>(std::atol(s.c_str()));
    r->regionCode = static_cast<std::int16_t>(std::atoi(Field(t, "DY").c_str()));
    r->industryCode = static_cast<std::int16_t>(std::atoi(Field(t, "HY").c_str()));
    float months = 12.0f;
    if (GetFieldStr2(t, "ZBNB", s) >= 0 && Num(s) >= 0.0001f)
        months = Num(s);
    r->reportMonths = months;
    for (int k = 0; k < 29; ++k) {
        float v = Num(Field(t, kFigureNames[k]));
        if (k >= kFirstTenth && k <= kLastTenth)
            v = static_cast<float>(v * 0.1);
        r->fin[k] = v;
    }
}

}  // namespace

const std::vector<DbfField>& BaseTableFields() {
    static const std::vector<DbfField> fields = [] {
        std::vector<DbfField> f = {
            {"GPDM", 'C', 6, 0, 0},   {"SC", 'N', 1, 0, 0},     {"LTAG", 'N', 20, 6, 0},
            {"GXRQ", 'N', 11, 0, 0},  {"SSDATE", 'N', 11, 0, 0}, {"DY", 'N', 6, 0, 0},
            {"HY", 'N', 6, 0, 0},     {"ZBNB", 'N', 4, 0, 0},
        };
        for (const char* name : kFigureNames)
            f.push_back({name, 'N', 20, 6, 0});
        return f;
    }();
    return fields;
}

int OpenBaseTable(DBFINFO* t, std::int16_t mode) {
    const std::string path = BasePath();
    if (!plat::FileExists(plat::ResolveExisting(path))) {
        plat::CreateFolders(plat::FolderOf(path));
        if (CreateBase(path.c_str(), BaseTableFields()) != 0)
            return -3;
    }
    return OpenBase(t, path.c_str(), mode);
}

void ResetBaseData(StockDataManager& store) {
    for (int m = 0; m < 2; ++m) {
        for (int i = 0; i < store.GetCount(m); ++i) {
            InstrumentRecord* r = store.GetStockRecord(m, i);
            if (!r)
                continue;
            r->amountFactor = 1.0f;
            r->reportMonths = 12.0f;
            std::memset(r->host212, 0, 12);
        }
    }
}

void ResetDyHy(InstrumentRecord* r) {
    if (!r)
        return;
    r->regionCode = -1;
    r->industryCode = -1;
}

void LoadBaseData(StockDataManager& store) {
    DBFINFO t;
    if (OpenBaseTable(&t, kDbfRead) != 0) {
        ShowMessage(nullptr, "打开base.dbf文件失败!", MB_ICONEXCLAMATION);
        return;
    }
    for (int m = 0; m < 2; ++m) {
        for (int i = 0; i < store.GetCount(m); ++i)
            store.GetStockRecord(m, i)->floatShares = 0.0f;
    }
    // A deleted first row is not data.
    const bool ok = ReadDbf(&t, 1) == 0 && (t.row[0] != '*' || Skip(1, &t) == 0);
    if (ok) {
        do {
            const std::string code = Trimmed(Field(&t, "GPDM"));
            std::string sc;
            const int market = GetFieldStr2(&t, "SC", sc) < 0 ? -1 : std::atoi(sc.c_str());
            if (code.empty())
                continue;
            InstrumentRecord* r = nullptr;
            if (market == 0 || market == 1)
                r = store.GetStockByCode(code.c_str(), market);
            else if (market < 0) {
                r = store.GetStockByCode(code.c_str(), 0);
                if (!r)
                    r = store.GetStockByCode(code.c_str(), 1);
            }
            if (r && r->floatShares < 0.0001f)
                ReadRecord(&t, r);
        } while (Skip(1, &t) != -1);
    }
    CloseBase(&t);

    for (int m = 0; m < 2; ++m) {
        for (int i = 0; i < store.GetCount(m); ++i) {
            InstrumentRecord* r = store.GetStockRecord(m, i);
            const float netProfit = r->fin[kFigIndex(196)];
            const float income = r->fin[kFigIndex(156)];
            const float f = static_cast<float>(r->fin[kFigIndex(100)] * 0.1);
            r->fin[kFigIndex(100)] = Growth(netProfit, f);
            const float g = static_cast<float>(r->fin[kFigIndex(104)] * 0.1);
            r->fin[kFigIndex(104)] = Growth(income, g);
            r->fin[kFigIndex(136)] = r->fin[kFigIndex(136)] * 10.0f;
            r->fin[kFigIndex(144)] = 0.0f;
            if (r->floatShares < 0.0001f)
                r->floatShares = 0.0f;
            if (r->fin[0] < 0.0001f)
                r->fin[0] = 0.0f;
            if (IsBondType(GetStockType(r->market, r->code)))
                std::memset(reinterpret_cast<char*>(r) + 80, 0, 132);
        }
    }
}

int WriteBaseRecord(DBFINFO* t, InstrumentRecord* r, int update, int row) {
    if (!t || !r)
        return -1;
    BlankRow(t);
    if (update && ReadDbf(t, row) != 0)
        return -1;
    char buf[64];
    auto put = [&](const char* name, const char* fmt, auto v) {
        std::snprintf(buf, sizeof(buf), fmt, v);
        PrevFieldStr(t, name, buf);
    };
    PrevFieldStr(t, "GPDM", std::string(r->code, ::strnlen(r->code, 6)));
    put("SC", "%d", static_cast<int>(r->market));
    put("LTAG", "%f", static_cast<double>(r->floatShares));
    put("GXRQ", "%ld", static_cast<long>(r->updateDate));
    put("SSDATE", "%ld", static_cast<long>(r->listDate));
    put("DY", "%d", static_cast<int>(r->regionCode));
    put("HY", "%d", static_cast<int>(r->industryCode));
    put("ZBNB", "%2.0f", static_cast<double>(r->reportMonths));
    for (int k = 0; k < 29; ++k)
        put(kFigureNames[k], "%f", static_cast<double>(r->fin[k]));
    if (WriteDbf(t, update ? row : -1) != 0)
        return -1;
    r->baseChanged = static_cast<std::int16_t>(-r->baseChanged);
    return 0;
}

void InstallBaseData() {
    GetCoreHooks().loadBaseData = [](StockDataManager& store) {
        ResetBaseData(store);
        LoadBaseData(store);
    };
}
