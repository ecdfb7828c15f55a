#pragma once
// Test helpers of the instrument store: a code-table writer that lays out the
// file byte by byte (header, then 250-byte instrument records at their
// documented offsets, independent of the store's own structs), and an
// environment with a home folder, a recording message box and fresh hooks.
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/core_hooks.h"
#include "core/instrument_store.h"
#include "support/testutil.h"

namespace storetest {

struct Inst {
    std::string code;
    std::string name;  // UTF-8; written as GBK
    float prevClose = 0;
    float lotSize = 100;
    std::int8_t kind = 1;
    float floatShares = 0;
    float totalShares = 0;  // first financial figure
    float warrantRatio = 0;
    float strike = 0;
    std::uint32_t listDate = 0;
};

// One instrument record as the file holds it.
std::string RecordBytes(const Inst& in, int market);
// A whole code-table file.
std::string TnfBytes(const std::vector<Inst>& list, int market, std::uint32_t date = 20120217,
                     std::uint32_t stamp = 123456, const std::string& host = "10.0.0.1",
                     std::uint16_t port = 7709);

struct Message {
    std::string text;
    UINT flags;
    std::string title;
};

class StoreEnv {
public:
    StoreEnv();
    ~StoreEnv();

    std::string home() const { return dir.str(); }
    void WriteTable(int market, const std::vector<Inst>& list, std::uint32_t date = 20120217);
    void WriteRaw(const std::string& rel, const std::string& bytes) { dir.write(rel, bytes); }
    // A new store, loaded from the written tables; null when the load failed.
    StockDataManager* Load(int offline = 0);
    // Extended instrument with a code, market and kind.
    InstrumentRecord* AddExt(const char* code, int market, int kind = 3, const char* name = "");

    qtest::TempDir dir;
    std::unique_ptr<StockDataManager> store;
    std::vector<Message> messages;
    int answer = 1;
};

// One 16-byte signal record of the event table, laid out byte by byte.
std::string EventRecordBytes(int market, std::uint32_t number, std::int16_t type, std::uint32_t date, int kind,
                             float value = 0);

// Reference data that knows only relation rows (47 bytes each); everything
// else reads as nothing.
class RelationsData : public ReferenceData {
public:
    explicit RelationsData(std::vector<std::string> rows) : rows_(std::move(rows)) {}
    int GetRelatedStocks(const InstrumentRecord*, void* out47, int max) override;
    int GetSharesForDates(const InstrumentRecord*, const std::int32_t*, float*, float*, int, float, float) override {
        return 0;
    }
    int GetSharesAtDate(const InstrumentRecord*, std::int32_t, float*, float*, float, float) override { return 0; }
    int GetGbbqRecords(const InstrumentRecord*, GbbqRecord*, int, int) override { return 0; }
    int GetRecentGbbqEvents(std::vector<GbbqRecord>&, int) override { return 0; }
    int GetProfileTable(const void**) override { return 0; }
    int GetProfiles(const InstrumentRecord*, void*, int) override { return 0; }
    int GetFundRecords(const InstrumentRecord*, ExtDividendRecord*, int) override { return 0; }
    int GetFundInfo(const InstrumentRecord*, void*) override { return 0; }
    int GetFundExtra(const InstrumentRecord*, void*) override { return 0; }
    int GetFuturesInfo(const char*, std::int16_t*, int) override { return 0; }
    int LoadFundHoldings() override { return 0; }

private:
    std::vector<std::string> rows_;
};

// The small standard market of the tests.
std::vector<Inst> ShenzhenList();
std::vector<Inst> ShanghaiList();

}  // namespace storetest
