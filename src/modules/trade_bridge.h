#pragma once
// The bridge to a trading module: its records, its function table and the
// calls the charts make through it. No module ships with the program and no
// code of it fills the table: g_pTradeModule stays null, every query answers
// no records and every order call does nothing. Each entry is called only when
// it is set; counts a module answers are cut to the caller's buffer.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "platform/window.h"

struct InstrumentRecord;
namespace plat {
class Window;
class ImageList;
}  // namespace plat

#pragma pack(push, 1)
// An order of the account (委托).
struct TradeQueryRecord {
    char key[6];
    char account[62];
    char contract[42];
    std::uint16_t side;  // 0 buy, 1 sell, 65535 invalid
    std::uint8_t reserved[8];
    std::int32_t time;   // seconds since midnight
    float orderPrice;
    float dealPrice;
    std::int32_t dealt;
    std::int32_t ordered;
};
// A position of the account.
struct TradePositionRecord {
    std::uint8_t reserved[68];
    std::uint16_t market;
    char code[17];
    std::uint32_t quantity;
};
// A pre-set order (预埋单).
struct TradePresetRecord {
    char code[7];
    char side;  // '0' buy
    std::uint8_t reserved[22];
    std::int32_t quantity;
    std::uint8_t reserved2[4];
    float price;
    std::uint8_t reserved3[14];
};
// A deal (成交).
struct TradeDealRecord {
    std::int32_t year, month, day, hour, minute, second;
    std::uint8_t reserved[6];
    char account[31];
    char contract[31];
    char code[10];
    char kindName[20];
    std::int32_t side;
    double price;
    std::int32_t quantity;
    std::uint8_t reserved2[31];
};
// The block the grid order and the re-order hand to the module.
struct TradeOrderRequest {
    std::int32_t mode;   // -1 idle
    std::int32_t count;
    char key[6];
    char account[100];
};
#pragma pack(pop)
static_assert(sizeof(TradeQueryRecord) == 140);
static_assert(offsetof(TradeQueryRecord, account) == 6 && offsetof(TradeQueryRecord, contract) == 68 &&
              offsetof(TradeQueryRecord, side) == 110 && offsetof(TradeQueryRecord, time) == 120 &&
              offsetof(TradeQueryRecord, orderPrice) == 124 && offsetof(TradeQueryRecord, dealPrice) == 128 &&
              offsetof(TradeQueryRecord, dealt) == 132 && offsetof(TradeQueryRecord, ordered) == 136);
static_assert(sizeof(TradePositionRecord) == 91);
static_assert(offsetof(TradePositionRecord, market) == 68 && offsetof(TradePositionRecord, code) == 70 &&
              offsetof(TradePositionRecord, quantity) == 87);
static_assert(sizeof(TradePresetRecord) == 56);
static_assert(offsetof(TradePresetRecord, side) == 7 && offsetof(TradePresetRecord, quantity) == 30 &&
              offsetof(TradePresetRecord, price) == 38);
static_assert(sizeof(TradeDealRecord) == 169);
static_assert(offsetof(TradeDealRecord, second) == 20 && offsetof(TradeDealRecord, account) == 30 &&
              offsetof(TradeDealRecord, contract) == 61 && offsetof(TradeDealRecord, code) == 92 &&
              offsetof(TradeDealRecord, kindName) == 102 && offsetof(TradeDealRecord, side) == 122 &&
              offsetof(TradeDealRecord, price) == 126 && offsetof(TradeDealRecord, quantity) == 134);
static_assert(sizeof(TradeOrderRequest) == 114);
static_assert(offsetof(TradeOrderRequest, count) == 4 && offsetof(TradeOrderRequest, key) == 8 &&
              offsetof(TradeOrderRequest, account) == 14);

inline constexpr int kMaxTradeOrders = 3000, kMaxTradePositions = 500, kMaxTradePresets = 200,
                     kMaxTradeDeals = 3000;

// The module's function table.
struct TradeModuleSlots {
    int present = 0;      // the table is filled
    int tradingMode = 0;  // one-click and fund entries of the menus
    std::function<int()> gridTrading;
    // (action, i32, market, instrument, name, price text, quantity text, source)
    std::function<int(int, int, int, const InstrumentRecord*, const char*, const char*, const char*, int)> orderEntry;
    // (0, 0, 0): bit 0 set when logged in
    std::function<int(int, int, int)> loggedInState;
    // (market, instrument, name, price text, 50-byte buffer, side, order block) -> order kind
    std::function<int(int, const InstrumentRecord*, const char*, const char*, char*, int*, TradeOrderRequest*)>
        gridOrder;
    std::function<int(plat::Window*, const TradeQueryRecord&)> cancel;
    // The order and deal marks, 12 x 12: 0 a buy order, 1 a sell order, 2 a buy
    // deal, 3 a sell deal (the chart draws its own while the list has fewer).
    const plat::ImageList* images = nullptr;
    std::function<int()> accountEntry;
    int hideDealt = 0;       // fully dealt orders are not shown
    int decisionSignal = 0;  // the account has the decision-signal service
    // The queries the module answers: (form, instrument, out count, buffer, max) and the others.
    std::function<int(int, const InstrumentRecord*, int*, TradeQueryRecord*, int)> queryOrders;
    std::function<int(int, int*, TradePositionRecord*, int)> queryPositions;
    std::function<int(const InstrumentRecord*, int*, TradePresetRecord*, int)> queryPresets;
    // Optional entries beside the program's empty deal and account routines.
    std::function<int(int fromDate, int toDate, int*, TradeDealRecord*, int)> queryDeals;
    std::function<int(int*, std::string*)> fundAccount;
};
// Filled by no code of this program.
extern TradeModuleSlots* g_pTradeModule;
// Mode flags of the bridge: the 领航信号 signal mode, and a fund account in use.
extern int g_TradeSignalMode;
extern int g_TradeInFund;
extern int g_ComboIndexOption;  // codes starting 888 are combination indexes (off by default)

// An instrument of the two exchanges (or none) while a present module reports logged in.
bool IsTradeModuleReady(const InstrumentRecord* r);
bool IsTradeLoggedIn();
// The order pane may open: the module reports logged in. A present module
// that is not logged in gets its message shown over `owner`; without a module
// nothing is shown.
bool CanUseOneClickOrder(HWND owner = nullptr);
int QueryTradeRecords(int form, const InstrumentRecord* r, int* count, TradeQueryRecord* out, int max);
int QueryTradePositions(int form, int* count, TradePositionRecord* out, int max);
int QueryPresetOrders(const InstrumentRecord* r, int* count, TradePresetRecord* out);
int QueryTradeDeals(int fromDate, int toDate, int* count, TradeDealRecord* out, int max);
// The fund account (UTF-8; empty without a module); answers the module's value or 0.
int QueryFundAccount(std::string* account);
int CancelTradeOrder(plat::Window* view, const TradeQueryRecord& order);
bool IsComboIndexCode(const InstrumentRecord* r);
// Trade actions may be offered for the instrument: a present module table, none
// of the bridge's mode flags (the signal mode) set, and not a plain index (a
// combination index is traded as a whole).
bool IsTradableKind(const InstrumentRecord* r);
// The module offers grid trading (its slot is set and answers so).
bool HasGridTrading();
bool HasDecisionSignalService();
// All but the last four characters become '*'; four or fewer stay.
std::string MaskAccount(const std::string& account);
// A fixed text field of a module record: bounded, cut at its NUL, GBK to UTF-8.
std::string TradeText(const char* field, std::size_t size);
