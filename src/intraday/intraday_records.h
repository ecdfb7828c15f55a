#pragma once
// The records of the intraday chart: minute records with the readings of their
// last three fields, call-auction records, order-book minutes and order
// statistics, and the sizes of the chart's arrays.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "comm/reply_fields.h"
#include "core/records.h"

inline constexpr int kMaxMinuteRecords = 1500;  // minutes of one day, any market
inline constexpr int kMaxAuctionRecords = 500;
inline constexpr int kMaxChartDays = 10;        // today and up to nine past days
inline constexpr int kMaxPastDays = kMaxChartDays - 1;
inline constexpr int kMaxAxisSessions = 4 * kMaxChartDays;
// The indicator input: records of the formula engine's 35-byte bar (one a minute
// of every shown day). The record itself is the formula engine's.
inline constexpr int kIndicatorInputRecords = 15000;
inline constexpr int kIndicatorInputRecordSize = 35;

// ---- MinuteRecord (comm/reply_fields.h): the fields behind the volume ----------
// m14 and m18: buy force and sell force (an index: advancing and declining counts).
inline std::uint32_t BuyForce(const MinuteRecord& r) { return r.m14; }
inline std::uint32_t SellForce(const MinuteRecord& r) { return r.m18; }
inline void SetBuyForce(MinuteRecord& r, std::uint32_t v) { r.m14 = v; }
inline void SetSellForce(MinuteRecord& r, std::uint32_t v) { r.m18 = v; }
// m22: a fund's IOPV as f32, or a futures contract's open interest as u32.
inline float Iopv(const MinuteRecord& r) { return r.m22; }
inline void SetIopv(MinuteRecord& r, float v) { r.m22 = v; }
inline std::uint32_t OpenInterest(const MinuteRecord& r) {
    std::uint32_t v;
    std::memcpy(&v, reinterpret_cast<const std::uint8_t*>(&r) + offsetof(MinuteRecord, m22), sizeof(v));
    return v;
}
inline void SetOpenInterest(MinuteRecord& r, std::uint32_t v) {
    std::memcpy(reinterpret_cast<std::uint8_t*>(&r) + offsetof(MinuteRecord, m22), &v, sizeof(v));
}

#pragma pack(push, 1)
// One step of the call auction (request 1385).
struct AuctionRecord {
    std::int16_t minute;     // minute of day
    float price;             // matched price
    std::uint32_t volume;    // matched volume
    std::int32_t direction;  // > 0 the price moved up, < 0 down, 0 level
    std::uint8_t second;     // second within the minute
    std::uint8_t pad;
};
#pragma pack(pop)
static_assert(sizeof(AuctionRecord) == 16);
static_assert(offsetof(AuctionRecord, price) == 2 && offsetof(AuctionRecord, volume) == 6);
static_assert(offsetof(AuctionRecord, direction) == 10 && offsetof(AuctionRecord, second) == 14);

// ---- Order-book minutes (requests 1380 and 1381): the reply's 38-byte row -----
using OrderBookMinute = FlowRecord;
inline std::uint32_t TotalBid(const OrderBookMinute& r) { return r.f6; }
inline std::uint32_t TotalAsk(const OrderBookMinute& r) { return r.f14; }
namespace orderbook_detail {
inline float F32At(const OrderBookMinute& r, std::size_t at) {
    float v;
    std::memcpy(&v, reinterpret_cast<const std::uint8_t*>(&r) + at, sizeof(v));
    return v;
}
}  // namespace orderbook_detail
// The four values behind the totals, in order: net volume placed on the bid
// side, bid cancellations, net volume placed on the ask side, ask cancellations.
inline float NetBid(const OrderBookMinute& r) { return orderbook_detail::F32At(r, offsetof(FlowRecord, f22)); }
inline float BidCancels(const OrderBookMinute& r) { return orderbook_detail::F32At(r, offsetof(FlowRecord, f26)); }
inline float NetAsk(const OrderBookMinute& r) { return orderbook_detail::F32At(r, offsetof(FlowRecord, f30)); }
inline float AskCancels(const OrderBookMinute& r) { return orderbook_detail::F32At(r, offsetof(FlowRecord, f34)); }

// ---- Order statistics (requests 1391..1393): OrderStatRecord of core/records.h
static_assert(sizeof(OrderStatRecord) == 110);
