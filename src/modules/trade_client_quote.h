#pragma once
// The quote of the instrument linked to the trading client, sent to the
// client's reply window by WM_COPYDATA (over the channel between programs).
//
// Least form: the record sent is the market byte, the code (7 bytes) and the
// 150-byte current quote as the store holds it; a quote equal to the last one
// sent to the same window is not sent again. The trading client's own block
// layout lies with the client, which is not built here.
#include <cstddef>
#include <cstdint>

#include "platform/ipc.h"

struct InstrumentRecord;
struct QuoteRecord;

inline constexpr std::uint64_t kTradeQuoteData = 0x54515431;  // dwData of the quote record
inline constexpr std::size_t kTradeQuoteBytes = 1 + 7 + 150;

// True when the quote was sent (or equal to the last one sent there).
bool SendQuoteToTradeClient(const plat::RemoteWindow& to, const InstrumentRecord& instrument, const QuoteRecord& quote);
// Forgets the last quote sent (a new link).
void ResetTradeClientQuote();
