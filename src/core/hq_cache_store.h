#pragma once
// HqCacheDataStore: the "hq_cache" reference tables beside the code tables
// (split and dividend events with every price adjustment, relation groups,
// profiles, the Hong Kong and fund files, the extended code lists). The store
// owns one holder per loading of the code tables. UI thread only.
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/bar_records.h"
#include "core/core_hooks.h"
#include "core/records.h"

class StockDataManager;

#pragma pack(push, 1)

// One split/dividend event of "hq_cache\gbbq"; bytes 0..23 enciphered on disk.
struct GbbqRecord {
    std::uint8_t market;  // 0 Shenzhen, 1 Shanghai
    char code[7];         // six digits, NUL
    std::uint32_t date;   // YYYYMMDD; below 10 ignored
    std::uint8_t category;
    float v1;  // category 1: cash per 10 | share changes: float before
    float v2;  // rights price             | total before
    float v3;  // bonus per 10; 11: ratio  | float after
    float v4;  // rights per 10            | total after
};

// A dividend event of an extended-market instrument (Hong Kong or fund).
struct ExtDividendRecord {
    std::uint16_t source;  // 0 Hong Kong, 1 fund
    char code[9];
    std::int32_t date;
    char text[100];        // GBK
    float cash;            // fund: cash distribution (used x 0.01)
    float ratio;           // fund: split ratio
    float factor;          // Hong Kong: cumulative price factor
    float cashSum;         // Hong Kong: cumulative cash amount
};

struct RelationRecord {
    std::uint16_t market;  // 0, 1; other values match any market
    char code[11];         // +2..+12
    std::uint8_t rest[34];
};

struct ProfileRecord {
    std::uint8_t market;
    char code[7];  // +1..+7
    std::uint8_t text[56];
};

struct FundInfoRecord {
    char code[7];
    char kind;       // +7
    char style;      // +8
    char text[11];   // +9
    std::uint8_t rest[60];
};

struct FundExtraRecord {
    char code[9];
    std::int32_t value;
};

struct Code2gpRecord {
    char code[11];
    std::int16_t market;
    char code2[9];
};

#pragma pack(pop)

static_assert(sizeof(GbbqRecord) == 29);
static_assert(offsetof(GbbqRecord, code) == 1);
static_assert(offsetof(GbbqRecord, date) == 8);
static_assert(offsetof(GbbqRecord, category) == 12);
static_assert(offsetof(GbbqRecord, v1) == 13);
static_assert(offsetof(GbbqRecord, v2) == 17);
static_assert(offsetof(GbbqRecord, v3) == 21);
static_assert(offsetof(GbbqRecord, v4) == 25);
static_assert(sizeof(ExtDividendRecord) == 131);
static_assert(offsetof(ExtDividendRecord, code) == 2);
static_assert(offsetof(ExtDividendRecord, date) == 11);
static_assert(offsetof(ExtDividendRecord, text) == 15);
static_assert(offsetof(ExtDividendRecord, cash) == 115);
static_assert(offsetof(ExtDividendRecord, ratio) == 119);
static_assert(offsetof(ExtDividendRecord, factor) == 123);
static_assert(offsetof(ExtDividendRecord, cashSum) == 127);
static_assert(sizeof(RelationRecord) == 47);
static_assert(offsetof(RelationRecord, code) == 2);
static_assert(sizeof(ProfileRecord) == 64);
static_assert(offsetof(ProfileRecord, code) == 1);
static_assert(sizeof(FundInfoRecord) == 80);
static_assert(offsetof(FundInfoRecord, kind) == 7);
static_assert(offsetof(FundInfoRecord, style) == 8);
static_assert(offsetof(FundInfoRecord, text) == 9);
static_assert(sizeof(FundExtraRecord) == 13);
static_assert(offsetof(FundExtraRecord, value) == 9);
static_assert(sizeof(Code2gpRecord) == 22);
static_assert(offsetof(Code2gpRecord, market) == 11);
static_assert(offsetof(Code2gpRecord, code2) == 13);

// ---- Settings of the cache-file cipher: obfuscation of the cached files, not
// security. The defaults live here and nowhere else. ---------------------------
inline constexpr const char* kDefaultGbbqKey = "915846391548";
inline constexpr const char* kDefaultFinanceKey = "VOLTIX48172634_NWPKZ";
inline constexpr const char* kDefaultFundHoldKey = "BELDAR53849217_WQVHL";
inline constexpr const char* kDefaultFundDataKey = "PINVOK73618429_ZRWQM";
extern std::string g_GbbqKey;
extern std::string g_FinanceKey;
extern std::string g_FundHoldKey;
extern std::string g_FundDataKey;

// ---- Options read by the adjustment and the loaders (the options loader fills
// them at start-up; these are its defaults) ------------------------------------
extern int g_DBTQ;               // [Other] DBTQ: proportional adjustment
extern int g_VOLTQ;              // [Other] VOLTQ: volumes (and amounts) too
extern int g_TQType;             // [Other] TQType: 3 partial adjustment
extern int g_AdjustStartDate;    // [Other] TqStart, 20060101
extern double g_DollarRate;      // [RATE] DOLLAR_RATE, 6.800
extern double g_HongKongRate;    // [RATE] HONKONG_RATE, 0.870
extern int g_HasFundMarket;      // dsmarket.dat [OEM]
extern int g_HasQSFundMarket;    // dsmarket.dat [OEM]
extern int g_DZVersion;          // [Version] DZVersion
extern int g_Code2gpCountOverride;  // > 0 replaces the distinct-code count

// Program-wide fund tables (one copy for the whole program).
struct FundTable {
    std::vector<std::uint8_t> bytes;
    int count = 0;
    int recordSize = 0;
};
extern FundTable g_FundHoldings;  // "jjhold.dat", 199 bytes a record
extern FundTable g_FundBase;      // "jjbase.dat", 138
extern FundTable g_FundInfo;      // "fundinfo.dat", 79
extern FundTable g_FundHolders;   // "fundhold.dat", 199

// Puts the options, keys and program-wide tables back to their defaults.
void ResetReferenceOptions();

class HqCacheDataStore : public ReferenceData {
public:
    // Lookups go to `store` (g_pStockDataManager when null).
    explicit HqCacheDataStore(StockDataManager* store = nullptr);
    ~HqCacheDataStore() override;

    // ---- Split and dividend data ---------------------------------------------
    // Count of records (0 for an empty file), -1 missing, bad length or no memory.
    int LoadGbbq();
    int GbbqCount() const { return static_cast<int>(gbbqCount_); }

    // Price adjustment in place; modes 1, 3 forward, 2, 4 backward, others none.
    void AdjustDayBars(const InstrumentRecord* r, BarRecord* bars, int first, int last, int count, int mode,
                       int period);
    void AdjustMinuteBars(const InstrumentRecord* r, BarRecord* bars, int first, int last, int count, int mode,
                          int yearsBack);
    void AdjustHkBars(const InstrumentRecord* r, BarRecord* bars, int first, int last, int count, int mode,
                      int period);
    void AdjustFundBars(const InstrumentRecord* r, BarRecord* bars, int first, int last, int count, int mode,
                        int period);

    int GetGbbqRecords(const InstrumentRecord* r, GbbqRecord* out, int max, int priceOnly) override;
    // Recent events of all stocks. Null `out`: the number there are; else `out`
    // has room for that many.
    int GetRecentGbbqEvents(std::vector<GbbqRecord>& out, int mode) override;
    int GetSharesForDates(const InstrumentRecord* r, const std::int32_t* dates, float* outFloat, float* outTotal,
                          int count, float defFloat, float defTotal) override;
    int GetSharesAtDate(const InstrumentRecord* r, std::int32_t date, float* outFloat, float* outTotal,
                        float defFloat, float defTotal) override;

    // ---- Reference files --------------------------------------------------------
    void Clear();
    void ClearExtTables();
    int GetRelatedStocks(const InstrumentRecord* r, void* out47, int max) override;
    int GetProfileTable(const void** out) override;
    int GetProfiles(const InstrumentRecord* r, void* out64, int max) override;
    void LoadHkFiles();
    int LoadFundHoldings() override;
    void LoadFundFiles();
    void LoadFundExtras();
    void LoadCode2gp();
    int GetFundInfo(const InstrumentRecord* r, void* out80) override;
    int GetFundExtra(const InstrumentRecord* r, void* out13) override;
    int GetFundRecords(const InstrumentRecord* r, ExtDividendRecord* out, int max) override;
    int GetFuturesInfo(const char* code, std::int16_t* out, int max) override;
    int GetCode2gpCount() const;
    int GetExtDividendCount() const { return static_cast<int>(extDividends_.size()); }
    int GetCode2gpCodeCount() const { return static_cast<int>(code2gpCodes_.size()); }

    // In-memory parsers of the deciphered Hong Kong texts (one file each).
    void ParseHkFinanceText(const std::string& text);
    void ParseHkWarrantText(const std::string& text);
    void ParseHkDividendText(const std::string& text);

private:
    StockDataManager& Store() const;
    bool Matches(const GbbqRecord& g, std::int32_t number, const InstrumentRecord* r) const;
    // The instrument's price events (categories 1 and 11), file order.
    bool CollectPriceEvents(const InstrumentRecord* r, int yearsBack, std::vector<GbbqRecord>& out);
    int LoadRelations();
    int LoadProfiles();
    void AppendFundDividends(const std::uint8_t* bytes, int count);

    // Split/dividend records, their codes as numbers, count.
    std::vector<GbbqRecord> gbbq_;
    std::vector<std::int32_t> gbbqCodes_;
    std::uint32_t gbbqCount_ = 0;
    // Record indexes of each (market, code number), in file order.
    std::unordered_map<std::int64_t, std::vector<std::uint32_t>> gbbqIndex_;
    // Relations: records, group sizes.
    std::vector<RelationRecord> relations_;
    std::vector<std::int16_t> groupSizes_;
    std::vector<ProfileRecord> profiles_;
    std::vector<ExtDividendRecord> extDividends_;
    std::vector<FundInfoRecord> fundInfo_;
    std::vector<FundExtraRecord> fundExtra_;
    std::vector<Code2gpRecord> code2gp_;
    std::vector<std::string> code2gpCodes_;
    StockDataManager* store_;
};

// The holder of the current store, null when there is none.
HqCacheDataStore* GetHqCacheDataStore(StockDataManager& store);

// Registers the holder factory (LoadGbbq at once) and the relation lookup as
// the store's hooks.
void InstallReferenceData();
