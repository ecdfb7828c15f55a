#pragma once
// Pinyin initials of names, as the maker's GetPYStr gives them: "上证指数" -> "SZZS".
//
// Per character of the text:
//  - a hanzi gives the upper-case initial of its first kMandarin reading
//    (polyphones take that first reading: "长" reads zhǎng and gives 'Z');
//  - printable ASCII passes through, letters upper-cased, so "*ST", "N" and
//    digits of names stay searchable; full-width ASCII forms count as ASCII;
//  - blanks, control bytes, symbols, hanzi without a reading, broken or
//    four-byte sequences give nothing.
#include <cstddef>
#include <string>
#include <string_view>

namespace gear {

inline constexpr std::size_t kNoLimit = static_cast<std::size_t>(-1);

// Initials of a GBK text of `len` bytes (it ends early at a NUL, as record
// fields do), at most `maxChars` of them.
std::string GetPYStr(const char* gbk, std::size_t len, std::size_t maxChars = kNoLimit);

// Same, written NUL-terminated into a field of `outSize` bytes (at most
// outSize - 1 initials, the rest zero-filled); returns the initials written.
std::size_t GetPYStr(const char* gbk, std::size_t len, char* out, std::size_t outSize);

// Initials of a UTF-8 text; characters that GBK cannot hold give nothing.
std::string GetPYStrUtf8(std::string_view utf8, std::size_t maxChars = kNoLimit);

// The initial of one GBK double-byte character, or '\0' when it has none.
char PinyinInitial(unsigned char lead, unsigned char trail);

}  // namespace gear
