#pragma once
// A trading module for tests: it fills the bridge's function table while it
// lives, answers from lists the test fills, and records every call with its
// arguments (the order block copied when it is called).
#include <string>
#include <utility>
#include <vector>

#include "modules/trade_bridge.h"

class FakeTradeModule {
public:
    FakeTradeModule();
    ~FakeTradeModule();
    FakeTradeModule(const FakeTradeModule&) = delete;
    FakeTradeModule& operator=(const FakeTradeModule&) = delete;

    // Switches.
    bool loggedIn = true;
    bool gridSlot = true;
    void SetHideDealt(bool on) { table.hideDealt = on ? 1 : 0; }
    void SetTradingMode(bool on) { table.tradingMode = on ? 1 : 0; }
    void SetSignalService(bool on) { table.decisionSignal = on ? 1 : 0; }

    // What the queries answer; a reported count above the list tests the bridge's cut.
    std::vector<TradeQueryRecord> orders;
    std::vector<TradePositionRecord> positions;
    std::vector<TradePresetRecord> presets;
    std::vector<TradeDealRecord> deals;
    std::string account;
    static constexpr int kListSize = -1000000;
    int reportedOrders = kListSize;  // the count the order query reports

    // The next grid order's result and side.
    int nextGridResult = 0;
    int nextGridSide = 0;

    struct OrderEntry {
        int action, value, market;
        const InstrumentRecord* instrument;
        std::string name, price, quantity;
        int source;
    };
    struct GridOrder {
        int market;
        const InstrumentRecord* instrument;
        std::string name, price;
        TradeOrderRequest block;
    };
    std::vector<std::string> calls;  // the entries called, in order
    std::vector<OrderEntry> entries;
    std::vector<GridOrder> gridOrders;
    std::vector<TradeQueryRecord> cancels;
    std::vector<std::pair<int, int>> dealRanges;

    // Records of the lists.
    static TradeQueryRecord Order(int side, int seconds, float price, int dealt, int ordered,
                                  const char* key = "K00001", const char* account = "12345678");
    static TradePositionRecord Position(int market, const char* code, unsigned quantity);
    static TradePresetRecord Preset(char side, float price, int quantity, const char* code = "000001");
    static TradeDealRecord Deal(int date, int hhmmss, double price, int side, int quantity);

    TradeModuleSlots table;
};
