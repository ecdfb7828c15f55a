#pragma once
// Compact Chinese number texts (万, 亿, "--  " out of range), price and decimal
// texts, small in-place text utilities of the file readers, sort comparators for
// qsort, and the encoders used when handing the trading account to other programs.
//
// The 万/亿 formatters return a static buffer of their own, overwritten by their
// next call: copy the text before calling the same formatter again.
#include <cstddef>
#include <cstdint>
#include <string>

inline constexpr const char* kOutOfRangeText = "--  ";

// 万/亿 formatters.
const char* FormatWanValue(std::int32_t wan);
const char* FormatVolume(std::uint32_t v);
const char* FormatVolumeSigned(std::int32_t v);
const char* FormatAmount(double v);
const char* FormatAmountShort(double v);
const char* FormatWanTrimmed(double v);
const char* FormatValueTrimmed(double v, int trim);

// Price and number texts.
void IntToCString(std::string& out, int value, int width);
void FloatToCString3(std::string& out, float v);
void FormatPriceCString(std::string& out, float price, std::int16_t decimals);
// Whole values (at three roundings) without decimals, else 2 or 3 decimals.
void FormatNumberCompact(std::string& out, float value, int decimals);
void FormatFixedDecimals(std::string& out, float v, int decimals, int mode);
// Mode 1 appends "%%", then blanks are trimmed; mode 2 with `positive` set
// prefixes "+". Never writes past bufSize (the text is left as far as it fits).
void DecorateNumberText(int mode, int positive, char* buf, std::size_t bufSize);
// Rounds to 0.01 (0.001 for 3 decimals) in place; returns the value in units.
int RoundToPriceUnit(float& v, int decimals);
int CompareFloat(float a, float b);

// In-place text utilities on NUL-terminated text; null pointers are ignored.
void TrimBlanks(char* text);
void StripWhiteSpace(char* text);
int TrimWhiteSpaceLen(char* text);
void TrimCString(std::string& s);
// Appends a separator when the path is 1..255 characters, does not end in '/' or
// '\\' and the buffer has room. Paths inside the program use '/'.
void AddTrailingBackslash(char* path, std::size_t bufSize);
void AddTrailingBackslash(std::string& path);
// Cuts `text` at the separator characters into at most maxCount fields (see the
// .cpp for the empty-field rules); returns the count.
int SplitFields(char* text, char** fields, std::int16_t maxCount, const char* separators);
// Field n (1-based) of src, cut to dstSize-1 bytes; empty when there are fewer fields.
void GetNthField(const char* src, char* dst, const char* separator, int n, std::size_t dstSize);
// What follows startTag (after one separator character) up to endTag or the end;
// dst (or null when the start tag is absent).
char* ExtractBetween(const char* text, const char* startTag, char* dst, std::size_t dstSize, const char* endTag);

// Sort rows and comparators for qsort (ascending order of the comparator).
#pragma pack(push, 1)
struct FloatSortRow {
    float value;
    std::int16_t row;
};
struct DoubleSortRow {
    double value;
    std::int16_t row;
};
struct TextSortRow {
    char text[21];
    std::int16_t row;
};
#pragma pack(pop)
static_assert(sizeof(FloatSortRow) == 6 && offsetof(FloatSortRow, row) == 4);
static_assert(sizeof(DoubleSortRow) == 10 && offsetof(DoubleSortRow, row) == 8);
static_assert(sizeof(TextSortRow) == 23 && offsetof(TextSortRow, row) == 21);

int CompareIntDesc(const void* a, const void* b);
int CompareFloatRows(const void* a, const void* b);
int CompareDoubleRows(const void* a, const void* b);
int CompareTextRows(const void* a, const void* b);

// "+" to blank, "%hh" to the byte ('?' when not two hex digits). dst must hold
// strlen(src)+1 bytes (the text never grows). 0 for a null argument, else 1.
int UrlDecode(const char* src, char* dst);

// The trading account identifier, supplied by the trading bridge once it is built;
// until then no account is known and the encoders below give empty texts.
extern std::string (*g_TradeAccountIdHook)();

// Base64 of "-F" + account identifier; empty when encoding fails.
void MakeBase64AccountArg(std::string& out);
// The scrambled form of the account text that the RZ program takes; dst needs
// strlen(src)+2 bytes. Returns the length written (0 and "" when dst is too small).
std::size_t ScrambleAccountText(const char* src, char* dst, std::size_t dstSize);
// The reverse (for the receiving side and tests); characters outside the alphabet
// come back as '_', and an odd-length text as a trailing '.'.
std::size_t UnscrambleAccountText(const char* src, char* dst, std::size_t dstSize);
