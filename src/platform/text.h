#pragma once
// Text at the boundary: inside the program every text is UTF-8; files and wire
// records carry GBK. All conversion goes through here.
//
// Decoding reads GB18030 (a superset of GBK), so four-byte sequences and the
// user-defined areas come through unchanged. Encoding writes the two-byte (GBK)
// subset; a character without a two-byte code becomes '?'. A byte that is not
// valid in the source decodes as U+FFFD (a lone 0x80 as the euro sign, as the
// Windows code page has it) and encodes as '?'.
//
// Lengths and limits are in GBK bytes, and no cut ever splits a character.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace plat {

std::string GbkToUtf8(std::string_view gbk);
std::string Utf8ToGbk(std::string_view utf8);

// Bytes that Utf8ToGbk(utf8) would produce.
std::size_t GbkLength(std::string_view utf8);

// First byte of a two-byte (or GB18030 four-byte) character.
constexpr bool IsGbkLeadByte(std::uint8_t b) { return b >= 0x81 && b <= 0xFE; }

// Length of the longest prefix of `gbk` that fits in `maxBytes` and ends on a
// character boundary. A lone lead byte at the end counts as a broken character
// and is left out.
std::size_t GbkPrefixLength(std::string_view gbk, std::size_t maxBytes);

// The GBK form of `utf8`, cut to at most `maxBytes` on a character boundary.
std::string Utf8ToGbkCut(std::string_view utf8, std::size_t maxBytes);

// `utf8` shortened so that its GBK form fits in `maxBytes` (unchanged when it fits).
std::string Utf8CutToGbkBytes(std::string_view utf8, std::size_t maxBytes);

// Copies `utf8` into a NUL-terminated GBK field of `fieldSize` bytes: at most
// fieldSize-1 text bytes, then NUL, the rest zero-filled. Returns the text bytes
// written. A field of size 0 is left alone.
std::size_t CopyToGbkField(char* field, std::size_t fieldSize, std::string_view utf8);

// Copies `utf8` into a fixed-width GBK field without terminator (instrument
// codes): at most `width` bytes, the rest filled with `pad`. Returns the text
// bytes written.
std::size_t CopyToGbkFixed(char* field, std::size_t width, std::string_view utf8, char pad = '\0');

// Reads a GBK field back: up to the first NUL or the field end, to UTF-8.
std::string GbkFieldToUtf8(const char* field, std::size_t fieldSize);

template <std::size_t N>
std::size_t CopyToGbkField(char (&field)[N], std::string_view utf8) {
    return CopyToGbkField(field, N, utf8);
}
template <std::size_t N>
std::size_t CopyToGbkFixed(char (&field)[N], std::string_view utf8, char pad = '\0') {
    return CopyToGbkFixed(field, N, utf8, pad);
}
template <std::size_t N>
std::string GbkFieldToUtf8(const char (&field)[N]) {
    return GbkFieldToUtf8(field, N);
}

// True when every byte is below 0x80 (the same text in GBK and UTF-8).
bool IsAscii(std::string_view s);

// ASCII-only case-insensitive comparison. Safe on UTF-8, whose multi-byte
// sequences have no bytes below 0x80.
bool EqualsNoCase(std::string_view a, std::string_view b);

}  // namespace plat
