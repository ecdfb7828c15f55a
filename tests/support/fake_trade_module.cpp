/*
 * Stands in for the trading module by filling a function table with lambdas and pointing the
 * global g_pTradeModule at it for the object's lifetime. A call through the table first logs its
 * name, then stores its arguments where a test may want them, and answers from the public lists
 * and switches. Those are read at call time, so a test can change them between calls. The lambdas
 * capture this, so the object must stay at one address while it is installed. The static builders
 * make zero-filled records for the lists.
 */
#include "support/fake_trade_module.h"

#include <algorithm>
#include <cstring>

namespace {
// Copies at most N - 1 characters into a zeroed field, so the result is always terminated and
// longer text is cut: an 8-byte field keeps 7 characters.
template <std::size_t N>
void Put(char (&field)[N], const char* text) {
    std::memset(field, 0, N);
    std::strncpy(field, text, N - 1);
}
}  // namespace

FakeTradeModule::FakeTradeModule() {
    table.present = 1;
    table.gridTrading = [this] {
        calls.push_back("gridTrading");
        return gridSlot ? 1 : 0;
    };
    table.loggedInState = [this](int, int, int) {
        calls.push_back("loggedInState");
        return loggedIn ? 1 : 0;
    };
    table.orderEntry = [this](int action, int value, int market, const InstrumentRecord* r, const char* name,
                              const char* price, const char* qty, int source) {
        calls.push_back("orderEntry");
        // Null strings are stored as empty ones, so a test cannot tell the two apart. The
        // instrument is kept as a pointer, not copied, and must still exist when the test looks at
        // it.
        entries.push_back({action, value, market, r, name ? name : "", price ? price : "", qty ? qty : "", source});
        return 1;
    };
    table.gridOrder = [this](int market, const InstrumentRecord* r, const char* name, const char* price, char* buf,
                             int* side, TradeOrderRequest* block) {
        calls.push_back("gridOrder");
        GridOrder g{market, r, name ? name : "", price ? price : "", {}};
        // Copied now because the caller may reuse its block after the call; without a block the
        // stored one stays zeroed.
        if (block) g.block = *block;
        gridOrders.push_back(g);
        // Leaves the caller an empty string instead of whatever the buffer held before.
        if (buf) buf[0] = 0;
        if (side) *side = nextGridSide;
        return nextGridResult;
    };
    table.cancel = [this](plat::Window*, const TradeQueryRecord& o) {
        calls.push_back("cancel");
        cancels.push_back(o);
        return 1;
    };
    table.accountEntry = [this] {
        calls.push_back("accountEntry");
        return loggedIn ? 1 : 0;
    };
    // Copies no more than max records. The count normally equals the number copied, but
    // reportedOrders can replace it: with 2 orders and reportedOrders = 9, two records are written
    // and 9 is reported.
    table.queryOrders = [this](int form, const InstrumentRecord*, int* count, TradeQueryRecord* out, int max) {
        calls.push_back("queryOrders(" + std::to_string(form) + ")");
        const int n = std::min<int>(static_cast<int>(orders.size()), max);
        std::copy(orders.begin(), orders.begin() + n, out);
        *count = reportedOrders != kListSize ? reportedOrders : n;
        return 1;
    };
    table.queryPositions = [this](int form, int* count, TradePositionRecord* out, int max) {
        calls.push_back("queryPositions(" + std::to_string(form) + ")");
        const int n = std::min<int>(static_cast<int>(positions.size()), max);
        std::copy(positions.begin(), positions.begin() + n, out);
        *count = n;
        return 1;
    };
    table.queryPresets = [this](const InstrumentRecord*, int* count, TradePresetRecord* out, int max) {
        calls.push_back("queryPresets");
        const int n = std::min<int>(static_cast<int>(presets.size()), max);
        std::copy(presets.begin(), presets.begin() + n, out);
        *count = n;
        return 1;
    };
    table.queryDeals = [this](int from, int to, int* count, TradeDealRecord* out, int max) {
        calls.push_back("queryDeals");
        // The requested range is only recorded; the deals are returned without being filtered by
        // it.
        dealRanges.emplace_back(from, to);
        const int n = std::min<int>(static_cast<int>(deals.size()), max);
        std::copy(deals.begin(), deals.begin() + n, out);
        *count = n;
        return 1;
    };
    table.fundAccount = [this](int* v, std::string* out) {
        calls.push_back("fundAccount");
        *out = account;
        *v = account.empty() ? 0 : 1;
        return *v;
    };
    // Published last, when the slots above are filled.
    g_pTradeModule = &table;
}

FakeTradeModule::~FakeTradeModule() {
    // Clears the global only if it still points here, so a fake installed later is not
    // disconnected.
    if (g_pTradeModule == &table) g_pTradeModule = nullptr;
}

TradeQueryRecord FakeTradeModule::Order(int side, int seconds, float price, int dealt, int ordered, const char* key,
                                        const char* account) {
    TradeQueryRecord o{};
    std::memcpy(o.key, key, ::strnlen(key, sizeof o.key));  // a fixed field, no terminator
    Put(o.account, account);
    o.side = static_cast<std::uint16_t>(side);
    o.time = seconds;
    o.orderPrice = price;
    // A single price serves as both order and deal price; a test that needs them to differ changes
    // the record afterwards.
    o.dealPrice = price;
    o.dealt = dealt;
    o.ordered = ordered;
    return o;
}

TradePositionRecord FakeTradeModule::Position(int market, const char* code, unsigned quantity) {
    TradePositionRecord p{};
    p.market = static_cast<std::uint16_t>(market);
    Put(p.code, code);
    p.quantity = quantity;
    return p;
}

TradePresetRecord FakeTradeModule::Preset(char side, float price, int quantity, const char* code) {
    TradePresetRecord p{};
    Put(p.code, code);
    p.side = side;
    p.price = price;
    p.quantity = quantity;
    return p;
}

// Splits packed decimals: 93005 gives hour 9, minute 930 % 100 = 30 and second 5. Write morning
// times without a leading zero, which would make the literal octal.
TradeDealRecord FakeTradeModule::Deal(int date, int hhmmss, double price, int side, int quantity) {
    TradeDealRecord d{};
    d.year = date / 10000;
    d.month = date / 100 % 100;
    d.day = date % 100;
    d.hour = hhmmss / 10000;
    d.minute = hhmmss / 100 % 100;
    d.second = hhmmss % 100;
    d.price = price;
    d.side = side;
    d.quantity = quantity;
    return d;
}
