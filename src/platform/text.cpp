/*
 * Converts between UTF-8 and GBK with iconv and fits text into fields limited in GBK bytes. Both
 * directions copy the leading ASCII unchanged and send only the rest through Run, using a
 * descriptor kept per thread. Encoding targets GB18030 first, and DropFourByte then reduces the
 * result to the two-byte subset. The cutting and field functions work on that GBK form, with
 * GbkPrefixLength choosing the character boundary.
 */
#include "platform/text.h"

#include <iconv.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace plat {
namespace {

// iconv descriptors are not thread-safe and costly to open: one pair per thread.
class Converter {
public:
    Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
    ~Converter() {
        if (ok()) iconv_close(cd_);
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;
    // iconv_open reports failure as (iconv_t)-1, not null; callers test this before using get().
    bool ok() const { return cd_ != reinterpret_cast<iconv_t>(-1); }
    iconv_t get() const { return cd_; }

private:
    iconv_t cd_;
};

Converter& Decoder() {
    thread_local Converter c("UTF-8", "GB18030");
    return c;
}
Converter& Encoder() {
    thread_local Converter c("GB18030", "UTF-8");
    return c;
}

constexpr char kReplacementUtf8[] = "\xEF\xBF\xBD";  // U+FFFD
constexpr char kEuroUtf8[] = "\xE2\x82\xAC";

std::size_t AsciiPrefix(std::string_view s) {
    std::size_t i = 0;
    // Eight bytes at a time: the common case is a long ASCII text.
    for (; i + 8 <= s.size(); i += 8) {
        std::uint64_t w;
        std::memcpy(&w, s.data() + i, 8);
        // The mask picks the top bit of each of the eight bytes, so one non-ASCII byte stops the
        // loop; the byte loop below then finds its exact position.
        if (w & 0x8080808080808080ULL) break;
    }
    while (i < s.size() && static_cast<unsigned char>(s[i]) < 0x80) ++i;
    return i;
}

// Length of an invalid UTF-8 stretch to skip: the bad byte and the continuation
// bytes after it, so one broken character gives one '?'.
std::size_t BadUtf8Length(const char* p, std::size_t left) {
    // For E4 B8 41 the count goes from 1 to 2 at B8 and stops at 41, so the letter survives. The
    // limit is 4, the longest UTF-8 sequence.
    std::size_t n = 1;
    while (n < left && (static_cast<unsigned char>(p[n]) & 0xC0) == 0x80 && n < 4) ++n;
    return n;
}

// Runs `cd` over `in`, appending to `out`. `onBad` handles an invalid or
// incomplete sequence at `p` (bytes left `left`): it appends a replacement and
// returns how many input bytes to skip.
template <typename OnBad>
void Run(iconv_t cd, std::string_view in, std::string& out, std::size_t growHint, OnBad onBad) {
    // The descriptor is reused between calls, so this puts it back into its initial state before
    // new input.
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    std::size_t used = out.size();
    out.resize(used + growHint + 16);
    char* ip = const_cast<char*>(in.data());
    std::size_t il = in.size();
    while (il > 0) {
        char* op = out.data() + used;
        std::size_t ol = out.size() - used;
        std::size_t r = iconv(cd, &ip, &il, &op, &ol);
        used = static_cast<std::size_t>(op - out.data());
        if (r != static_cast<std::size_t>(-1)) break;
        // Output is full. iconv has already moved ip and il past what it converted, so growing the
        // buffer and looping resumes without repeating or losing text.
        if (errno == E2BIG) {
            out.resize(out.size() * 2 + 16);
            continue;
        }
        // EILSEQ or EINVAL (truncated at the end): replace and go on.
        out.resize(used);
        // Limited to il, because a larger skip would wrap the unsigned count of bytes left and run
        // past the input.
        std::size_t skip = std::min(onBad(ip, il, out), il);
        used = out.size();
        ip += skip;
        il -= skip;
        out.resize(used + il + il / 2 + 16);
    }
    out.resize(used);
}

// GB18030 output to the GBK subset: four-byte sequences become '?', and the euro
// sign (A2 E3 in GB18030) the single byte 0x80 of code page 936. In place, from
// `from` on.
void DropFourByte(std::string& s, std::size_t from) {
    // The write index w never overtakes the read index i, since each step writes no more bytes
    // than it reads. For example, 81 30 81 30 41 becomes "?A": w advances by 2 while i advances by
    // 5.
    std::size_t w = from;
    std::size_t i = from;
    while (i < s.size()) {
        auto b = static_cast<unsigned char>(s[i]);
        if (IsGbkLeadByte(b) && i + 1 < s.size()) {
            auto t = static_cast<unsigned char>(s[i + 1]);
            // A digit as second byte marks a four-byte sequence; two-byte characters have their
            // second byte at 0x40 or above.
            if (t >= 0x30 && t <= 0x39) {
                s[w++] = '?';
                i += 4;
                continue;
            }
            if (b == 0xA2 && t == 0xE3) {
                s[w++] = static_cast<char>(0x80);
            } else {
                s[w++] = s[i];
                s[w++] = s[i + 1];
            }
            i += 2;
            continue;
        }
        s[w++] = s[i++];
    }
    s.resize(w);
}

}  // namespace

std::string GbkToUtf8(std::string_view gbk) {
    std::size_t ascii = AsciiPrefix(gbk);
    if (ascii == gbk.size()) return std::string(gbk);
    std::string out(gbk.substr(0, ascii));
    Converter& c = Decoder();
    std::string_view rest = gbk.substr(ascii);
    if (!c.ok()) {
        // No converter: keep the ASCII and mark the rest, never pass bytes through.
        for (char ch : rest) {
            if (static_cast<unsigned char>(ch) < 0x80) out += ch;
            else out += kReplacementUtf8;
        }
        return out;
    }
    // The size hint is one and a half times the input because a two-byte GBK character usually
    // becomes three UTF-8 bytes. Only one bad byte is skipped, so the byte after it gets a fresh
    // chance to decode.
    Run(c.get(), rest, out, rest.size() + rest.size() / 2, [](const char* p, std::size_t, std::string& o) {
        o += static_cast<unsigned char>(*p) == 0x80 ? kEuroUtf8 : kReplacementUtf8;
        return std::size_t{1};
    });
    return out;
}

std::string Utf8ToGbk(std::string_view utf8) {
    std::size_t ascii = AsciiPrefix(utf8);
    if (ascii == utf8.size()) return std::string(utf8);
    std::string out(utf8.substr(0, ascii));
    Converter& c = Encoder();
    std::string_view rest = utf8.substr(ascii);
    if (!c.ok()) {
        // Without a converter each non-ASCII character becomes one '?', so no UTF-8 bytes reach a
        // GBK field.
        for (std::size_t i = 0; i < rest.size();) {
            if (static_cast<unsigned char>(rest[i]) < 0x80) {
                out += rest[i++];
            } else {
                out += '?';
                i += BadUtf8Length(rest.data() + i, rest.size() - i);
            }
        }
        return out;
    }
    Run(c.get(), rest, out, rest.size(), [](const char* p, std::size_t left, std::string& o) {
        o += '?';
        return BadUtf8Length(p, left);
    });
    // Starts at the end of the ASCII prefix, which holds no lead bytes. It must run before any
    // length is taken, since it shortens the text.
    DropFourByte(out, ascii);
    return out;
}

std::size_t GbkLength(std::string_view utf8) {
    std::size_t ascii = AsciiPrefix(utf8);
    if (ascii == utf8.size()) return ascii;
    return ascii + Utf8ToGbk(utf8.substr(ascii)).size();
}

// Walks from the start because a GBK second byte can look like a lead byte or ASCII, so a boundary
// cannot be found from the cut point backwards. With one ASCII letter, two two-byte characters and
// maxBytes 4, i goes 1, 3 and stops, as 3 + 2 exceeds 4.
std::size_t GbkPrefixLength(std::string_view gbk, std::size_t maxBytes) {
    std::size_t limit = std::min(maxBytes, gbk.size());
    std::size_t i = 0;
    while (i < limit) {
        auto b = static_cast<unsigned char>(gbk[i]);
        std::size_t n = 1;
        if (IsGbkLeadByte(b)) {
            if (i + 1 >= gbk.size()) break;  // broken character at the end
            auto t = static_cast<unsigned char>(gbk[i + 1]);
            n = (t >= 0x30 && t <= 0x39) ? 4 : 2;
        }
        if (i + n > limit) break;
        i += n;
    }
    return i;
}

std::string Utf8ToGbkCut(std::string_view utf8, std::size_t maxBytes) {
    std::string g = Utf8ToGbk(utf8);
    g.resize(GbkPrefixLength(g, maxBytes));
    return g;
}

std::string Utf8CutToGbkBytes(std::string_view utf8, std::size_t maxBytes) {
    if (utf8.size() <= maxBytes && IsAscii(utf8)) return std::string(utf8);
    std::string g = Utf8ToGbk(utf8);
    // Returns the original, not the round trip, so characters that GBK would turn into '?' are
    // kept when no cut is needed. A text that is cut does come back with those '?'.
    if (g.size() <= maxBytes) return std::string(utf8);
    g.resize(GbkPrefixLength(g, maxBytes));
    return GbkToUtf8(g);
}

std::size_t CopyToGbkField(char* field, std::size_t fieldSize, std::string_view utf8) {
    if (fieldSize == 0) return 0;
    // One byte is held back for the terminator, so the memset below always writes at least one
    // NUL.
    std::string g = Utf8ToGbkCut(utf8, fieldSize - 1);
    std::memcpy(field, g.data(), g.size());
    std::memset(field + g.size(), 0, fieldSize - g.size());
    return g.size();
}

std::size_t CopyToGbkFixed(char* field, std::size_t width, std::string_view utf8, char pad) {
    if (width == 0) return 0;
    // The text may use the full width, and then no padding or NUL follows it; readers must go by
    // the width.
    std::string g = Utf8ToGbkCut(utf8, width);
    std::memcpy(field, g.data(), g.size());
    std::memset(field + g.size(), static_cast<unsigned char>(pad), width - g.size());
    return g.size();
}

std::string GbkFieldToUtf8(const char* field, std::size_t fieldSize) {
    const void* nul = std::memchr(field, 0, fieldSize);
    // Without a NUL the whole field is text, which is how a completely filled fixed-width field
    // reads back.
    std::size_t n = nul ? static_cast<std::size_t>(static_cast<const char*>(nul) - field) : fieldSize;
    return GbkToUtf8(std::string_view(field, n));
}

bool IsAscii(std::string_view s) { return AsciiPrefix(s) == s.size(); }

bool EqualsNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        unsigned char x = static_cast<unsigned char>(a[i]);
        unsigned char y = static_cast<unsigned char>(b[i]);
        if (x == y) continue;
        // Only A to Z are folded, 'A' (65) to 'a' (97) for instance; other bytes must match
        // exactly, whatever the locale.
        if (x >= 'A' && x <= 'Z') x = static_cast<unsigned char>(x + 32);
        if (y >= 'A' && y <= 'Z') y = static_cast<unsigned char>(y + 32);
        if (x != y) return false;
    }
    return true;
}

}  // namespace plat
