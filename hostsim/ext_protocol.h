#pragma once
// The simulated extended-market host's own statement of its protocol: the
// request codes, the fixed sizes, the fields of the login body and the record
// layouts of the replies, written from the protocol itself. The terminal's
// builders and decoders are tested against this host, so nothing here is taken
// from the terminal's headers.
#include <cstddef>
#include <cstdint>

namespace hostsim::ext {

// ---- Request codes (u16 at +0 of the body) ----
inline constexpr std::uint16_t kStatus = 9200, kTimePage = 9203, kMarkets = 9204, kCodePage = 9205;
inline constexpr std::uint16_t kQuote = 9210, kQuoteList = 9211, kTicks = 9212, kMinutesOld = 9213, kBars = 9215,
                               kSorted = 9216, kPriceTable = 9217, kSeats = 9218, kHisTicks = 9222,
                               kHisMinOld = 9223, kTickChart = 9224, kRanking = 9225, kQuoteListNew = 9226,
                               kMinutesMid = 9227, kHisMinNew = 9228, kDownloadBars = 9229;
inline constexpr std::uint16_t kLogin = 9300, kProbe = 9301, kFileInfo = 9304, kFilePiece = 9305;
inline constexpr std::uint16_t kF10Titles = 9400, kF10Text = 9401, kModuleQuery = 9402, kSeatTrack = 9420,
                               kMinutesNew = 9421;

// ---- Login (9300): 82 bytes, 2..81 enciphered with the shared login key ----
inline constexpr std::size_t kLoginSize = 82;
inline constexpr std::size_t kLoginUserAt = 2;      // zero-terminated, up to 49 characters
inline constexpr std::size_t kLoginPasswordAt = 52; // up to 19 characters
inline constexpr std::size_t kLoginMarkerAt = 72;   // u8 2
inline constexpr std::size_t kLoginVersionAt = 73;  // f32, the client's protocol version
inline constexpr std::size_t kLoginOneAt = 77;      // u8 1
inline constexpr std::size_t kLoginFlagAt = 78;     // low byte of the state flag
inline constexpr std::size_t kLoginOneAt2 = 79;     // u8 1
inline constexpr float kClientVersion = 2.50f;
// Login reply: u8 1 accepted (0 refused, the text from +3), host minute at +57,
// hour at +58, second at +60, f32 host version at +82, u16 at +87.
inline constexpr std::size_t kLoginReplySize = 100;

// ---- Keys: u8 market and the code; in lists 10 bytes (u8 market, char[9] code) ----
inline constexpr std::size_t kListKeySize = 10;

// ---- Record sizes of the replies ----
inline constexpr std::size_t kMarketRowSize = 64;   // 9204
inline constexpr std::size_t kCodeRowSize = 64;     // 9205
inline constexpr std::size_t kTimeRowSize = 26;     // 9203
inline constexpr std::size_t kStatusSize = 31;      // 9200
inline constexpr std::size_t kQuoteSize = 150;      // quote rows
inline constexpr std::size_t kQuoteExtSize = 96;    // second record of forms 2 and 3
inline constexpr std::size_t kExtraSize = 140;      // third record
inline constexpr std::size_t kShortExtraSize = 48;  // its short form (forms 1 and 3)
inline constexpr std::size_t kTickSize = 16;        // 9212, 9222, 9224
inline constexpr std::size_t kPriceRowSize = 16;    // 9217
inline constexpr std::size_t kSeatSize = 38;        // 9218
inline constexpr std::size_t kSeatTrackSize = 18;   // 9420
inline constexpr std::size_t kModuleRecordSize = 372;  // 9402
inline constexpr std::size_t kFilePieceSize = 30000;   // 9305

// ---- Layouts (offsets in the record) ----
// Market row: char[32] name at 1, u8 id at 33, char[20] short name at 34,
// u8 default decimals at 54, i16 clock offset (minutes) at 55.
// Code row: u8 kind at 0, u8 market at 1, u8 decimals at 2, char[9] code at 5,
// char[17] name at 14, char[9] pinyin work area at 31, f32 lot at 40, f32 amount
// factor at 44, i16 time-record number at 54, u32 contract unit at 56, i16 price
// step in hundredths at 60, i8 ratio in hundredths at 62.
// Time row: u8 market at 0, 4 bytes time-table id at 1, u16 opens at 6, 8, 10, 12,
// u16 closes at 14, 16, 18, 20, i16 day start at 22, u16 day end at 24.
// Quote: u16 at 0, f32 previous close at 4, open 8, high 12, low 16, last 20,
// u32 time stamp at 24, u32 volume at 32, f32 amount at 40, f32 bid prices at
// 60 + 4i, u32 bid volumes at 80 + 4i, f32 ask prices at 100 + 4i, u32 ask volumes
// at 120 + 4i (i = 0..4), u16 flags at 140, u32 at 146 (not 0: a third record follows).
// Third record: u32 at 105 and 109 the terminal keeps in the instrument.
// Tick: u16 time, i32 price in thousandths, u32 volume, u32 trades, u16 flags.
// Price-table row: i32 price in thousandths, i32 at 4, 8 and 12.
inline constexpr std::size_t kQuoteExtraFlagAt = 146;

}  // namespace hostsim::ext
