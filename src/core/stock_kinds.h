#pragma once
// What an instrument is, decided from its market and code on the two exchanges,
// and the figures that depend on it: price decimals and scale, daily limit
// prices, turnover, average price, warrant figures, volume decoding, reference
// indexes, the built-in ETF table and the expansion of range items. Stateless.
#include <cstdint>

#include "core/records.h"

struct BarRecord;

// Instrument types 0..23 of GetStockType.
int GetStockType(int market, const char* code);
bool IsIndexCode(const char* code, int market);
bool IsIndexStock(const InstrumentRecord* r);
bool IsBondType(int type);
bool IsEquityCode(int market, const char* code);
bool IsBlockIndexCode(const char* code, int allow8800);
bool HasCode880Prefix(const char* code);
// Local instruments (market 0, "393"/"397"/"394") count only while the
// local-instrument holder has entries.
bool IsLocalIndexCode(const InstrumentRecord* r);
bool IsExternStockCode(const InstrumentRecord* r);
bool IsDelistedStockCode(const InstrumentRecord* r);
bool IsLocalStock(const InstrumentRecord* r);
bool IsETF(const InstrumentRecord* r);
bool IsThreeDecimalFund(const InstrumentRecord* r);
bool IsLargeTrade(double volume, const InstrumentRecord* r);
// 1 call, -1 put, 0 when the name is shorter than 3 bytes.
int GetWarrantKind(const InstrumentRecord* r);
const InstrumentRecord* GetWarrantUnderlying(const InstrumentRecord* r);
int FindLinkedAShare(char* outCode7, int* outMarket, const char* bCode, int market);
bool IsTLStock(int runningIndex);

// Figures.
int GetPriceDecimals(const InstrumentRecord* r);
int GetPriceScale(const InstrumentRecord* r);
double RawToPrice(const InstrumentRecord* r, std::uint32_t raw, int decimals);
std::int64_t PriceToRaw(const InstrumentRecord* r, double price);
// Limit-up (upper set) or limit-down price from the reference close; 0 = no limit.
float CalcLimitPrice(const InstrumentRecord* r, float refClose, int upper);
float CalcTurnoverRate(const InstrumentRecord* r, double volume, float sharesWan, int periodKind);
// `fallback` may be null.
float CalcAveragePrice(const InstrumentRecord* r, const QuoteRecord* q, const float* fallback);
void CalcWarrantValues(const InstrumentRecord* w, const QuoteRecord* q, float* gearing, float* intrinsic,
                       float* premium);
int UsesLotVolume(const InstrumentRecord* r, const QuoteRecord* q);
// 64-bit: the hundreds form can pass 32 bits.
std::uint64_t GetQuoteVolume(int extended, const QuoteRecord* q);
std::uint64_t GetStockVolume(const InstrumentRecord* r, const QuoteRecord* q);
std::uint64_t GetBarVolume(const BarRecord* bar);
int GetListedDays(const InstrumentRecord* r);

// Reference instruments.
int GetRefIndex(const InstrumentRecord* r);
int GetRefIndexOfStock(int runningIndex);
int GetIndexDefRefIndex(const InstrumentRecord* r);
const char* GetMarketPrefix(int market);
bool MatchRowMarketCode(int rowMarket, const char* rowCode, const char* code, int market);
bool MatchMarketCode(int codeA, int marketA, int codeB, int marketB);

// The built-in ETF table (texts UTF-8).
struct EtfInfo {
    int market;  // 1 Shanghai, 0 Shenzhen
    const char* code;
    const char* name;
    const char* subscriptionCode;
    const char* indexCode;
};
inline constexpr int kEtfCount = 37;
extern const EtfInfo kEtfTable[kEtfCount];
// The code of the instrument that carries a Shanghai ETF's IOPV (its row's
// subscription code: 510050 -> 510051); null for any other instrument.
const char* GetEtfIopvCode(const InstrumentRecord* r);

// Indexes whose average price the hosts do not send: the charts compute it from
// the minutes. Every block index ("880...") is one of them.
bool HasNoHostAverage(const InstrumentRecord* r);
// The five-day average volume per minute, the base of the volume ratio (量比):
// the code table's u32 at +42; 0 when unknown.
std::int32_t GetMinuteVolumeBase(const InstrumentRecord* r);

#pragma pack(push, 1)
// Item of the screening and report dialogs; only kind and number are read here.
struct RangeItem {
    std::uint16_t kind;
    std::int16_t number;
    std::uint8_t rest[51];
};
// Instruments of the futures-arbitrage display; handed byte for byte to the
// formula engine.
struct TLInstrumentList {
    std::uint16_t count;
    std::uint16_t scOrder[5];
    std::uint16_t setcode[5];
    char code[5][11];
    std::uint32_t preVol[5];
    std::uint8_t spotIndex[5];
};
#pragma pack(pop)
static_assert(sizeof(RangeItem) == 55);
static_assert(offsetof(RangeItem, number) == 2);
static_assert(sizeof(TLInstrumentList) == 102);
static_assert(offsetof(TLInstrumentList, scOrder) == 2);
static_assert(offsetof(TLInstrumentList, setcode) == 12);
static_assert(offsetof(TLInstrumentList, code) == 22);
static_assert(offsetof(TLInstrumentList, preVol) == 77);
static_assert(offsetof(TLInstrumentList, spotIndex) == 97);

extern int g_TLCType;                     // user.ini [TL] TLCType; 0 = automatic list
extern TLInstrumentList g_TLInstrumentList;  // the user's list (options loader)

int ResolveRangeItem(const RangeItem* item, std::int16_t* out, int max);
int CollectRangeStocks(const RangeItem* items, int count, std::int16_t* out, int max, int keepExt,
                       int* hasExt);
int GetArbitrageInstruments(TLInstrumentList* out, int max);
