#include "store_fixture.h"

#include <cstring>

#include "core/code_finder.h"
#include "core/core_hooks.h"
#include "core/message_box.h"
#include "platform/text.h"

namespace storetest {

std::string EventRecordBytes(int market, std::uint32_t number, std::int16_t type, std::uint32_t date, int kind,
                             float value) {
    std::string b(16, '\0');
    b[0] = static_cast<char>(market);
    std::memcpy(&b[1], &number, 4);
    std::memcpy(&b[5], &type, 2);
    std::memcpy(&b[7], &date, 4);
    b[11] = static_cast<char>(kind);
    std::memcpy(&b[12], &value, 4);
    return b;
}

int RelationsData::GetRelatedStocks(const InstrumentRecord*, void* out47, int max) {
    int n = 0;
    for (const std::string& r : rows_)
        if (n < max)
            std::memcpy(static_cast<char*>(out47) + 47 * n++, r.data(), 47);
    return n;
}

namespace {

void Put(std::string& b, std::size_t off, const void* v, std::size_t n) { std::memcpy(&b[off], v, n); }
void PutU8(std::string& b, std::size_t off, std::uint8_t v) { b[off] = static_cast<char>(v); }
void PutU16(std::string& b, std::size_t off, std::uint16_t v) {
    PutU8(b, off, v & 0xFF);
    PutU8(b, off + 1, v >> 8);
}
void PutU32(std::string& b, std::size_t off, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        PutU8(b, off + i, (v >> (8 * i)) & 0xFF);
}
void PutF32(std::string& b, std::size_t off, float f) {
    std::uint32_t v;
    std::memcpy(&v, &f, 4);
    PutU32(b, off, v);
}

}  // namespace

std::string RecordBytes(const Inst& in, int market) {
    std::string b(250, '\0');
    Put(b, 0, in.code.data(), std::min<std::size_t>(in.code.size(), 9));
    PutU16(b, 10, 0x7777);  // the loader sets the position
    PutF32(b, 12, in.lotSize);
    PutF32(b, 16, 0.5f);
    PutF32(b, 20, in.floatShares);
    const std::string gbk = plat::Utf8ToGbk(in.name);
    Put(b, 24, gbk.data(), std::min<std::size_t>(gbk.size(), 16));
    PutU32(b, 88, in.listDate);
    PutF32(b, 92, in.totalShares);
    PutF32(b, 132, in.warrantRatio);
    PutF32(b, 204, in.strike);
    PutF32(b, 232, in.prevClose);
    PutU8(b, 236, static_cast<std::uint8_t>(market));
    PutU8(b, 237, static_cast<std::uint8_t>(in.kind));
    return b;
}

std::string TnfBytes(const std::vector<Inst>& list, int market, std::uint32_t date, std::uint32_t stamp,
                     const std::string& host, std::uint16_t port) {
    std::string b(50, '\0');
    Put(b, 0, host.data(), std::min<std::size_t>(host.size(), 40));
    PutU16(b, 40, port);
    PutU32(b, 42, date);
    PutU32(b, 46, stamp);
    for (const Inst& in : list)
        b += RecordBytes(in, market);
    return b;
}

std::vector<Inst> ShenzhenList() {
    return {
        {"000001", "平安银行", 10.0f},   // 0  type 0
        {"002001", "新和成", 20.0f},     // 1  type 8
        {"300001", "特锐德", 30.0f},     // 2  type 9
        {"399001", "深证成指", 9000.0f}, // 3  index
        {"031001", "侨城HQC1", 0.05f},   // 4  warrant
        {"ABC001", "字母代码", 1.0f},    // 5  type 10
        {"200011", "深物业B", 2.0f},     // 6  type 7
        {"399005", "中小板指", 5000.0f}, // 7  index
        {"399006", "创业板指", 1000.0f}, // 8  index
    };
}

std::vector<Inst> ShanghaiList() {
    return {
        {"000001", "上证指数", 2300.0f},  // 9   index
        {"600000", "浦发银行", 8.0f},     // 10  type 11
        {"000300", "沪深300", 2500.0f},   // 11  index
        {"900901", "云赛B股", 0.5f},      // 12  type 18
        {"580001", "宝钢CWB1", 1.0f},     // 13  type 12
        {"510050", "50ETF", 1.8f},        // 14  type 17
        {"999999", "上证综指", 2300.0f},  // 15  index
    };
}

StoreEnv::StoreEnv() {
    ResetCoreHooks();
    ResetCodeTextFinder();
    g_HomePath = dir.str();
    g_DataDate = -1;
    g_pStockDataManager = nullptr;
    dir.write("hq_cache/.keep", "");
    SetMessageBoxSink([this](HWND, const std::string& text, UINT flags, const std::string& title) {
        messages.push_back({text, flags, title});
        return answer;
    });
}

StoreEnv::~StoreEnv() {
    SetMessageBoxSink(nullptr);
    ResetCodeTextFinder();
    g_pStockDataManager = nullptr;
    store.reset();
    ResetCoreHooks();
    g_HomePath.clear();
}

void StoreEnv::WriteTable(int market, const std::vector<Inst>& list, std::uint32_t date) {
    dir.write(market == 0 ? "hq_cache/szex.tnf" : "hq_cache/shex.tnf", TnfBytes(list, market, date));
}

StockDataManager* StoreEnv::Load(int offline) {
    g_pStockDataManager = nullptr;
    store = std::make_unique<StockDataManager>();
    g_pStockDataManager = store.get();
    if (!store->LoadCodeTables(offline)) {
        g_pStockDataManager = nullptr;
        store.reset();
        return nullptr;
    }
    return store.get();
}

InstrumentRecord* StoreEnv::AddExt(const char* code, int market, int kind, const char* name) {
    InstrumentRecord r{};
    std::strncpy(r.code, code, 9);
    plat::CopyToGbkField(r.name, sizeof(r.name), name);
    r.market = static_cast<std::uint8_t>(market);
    r.kind = static_cast<std::int8_t>(kind);
    r.regionCode = -1;
    r.industryCode = -1;
    return store->AddExtInstrument(r);
}

}  // namespace storetest
