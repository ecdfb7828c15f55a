#include "libs/gear/pinyin.h"

#include <cstring>

#include "platform/text.h"

namespace gear {
namespace {

constexpr unsigned kLeadFirst = 0x81, kLeadLast = 0xFE;
constexpr unsigned kTrailFirst = 0x40, kTrailLast = 0xFE;
constexpr std::size_t kTrailCount = kTrailLast - kTrailFirst + 1;

constexpr char kTable[] =
#include "libs/gear/pinyin_table.inc"
    ;
static_assert(sizeof(kTable) == (kLeadLast - kLeadFirst + 1) * kTrailCount + 1,
              "pinyin table must cover every lead and trail byte");

bool IsTrail(unsigned char b) { return b >= kTrailFirst && b <= kTrailLast && b != 0x7F; }

char AsciiInitial(unsigned char b) {
    if (b <= 0x20 || b >= 0x7F) return '\0';
    return (b >= 'a' && b <= 'z') ? static_cast<char>(b - 'a' + 'A') : static_cast<char>(b);
}

// Walks a GBK text and hands each initial to `put` until it answers false.
template <class Put>
void ForEachInitial(const char* gbk, std::size_t len, Put put) {
    const auto* s = reinterpret_cast<const unsigned char*>(gbk);
    std::size_t i = 0;
    while (i < len && s[i] != 0) {
        unsigned char b = s[i];
        char c = '\0';
        if (b < 0x80) {
            c = AsciiInitial(b);
            i += 1;
        } else if (b >= kLeadFirst && b <= kLeadLast && i + 1 < len && IsTrail(s[i + 1])) {
            c = PinyinInitial(b, s[i + 1]);
            i += 2;
        } else if (b >= kLeadFirst && b <= kLeadLast && i + 1 < len && s[i + 1] >= '0' && s[i + 1] <= '9') {
            i += 4;  // GB18030 four-byte character: outside the GBK table
        } else {
            i += 1;  // 0x80, 0xFF or a lead byte without its trail
        }
        if (c != '\0' && !put(c)) return;
    }
}

}  // namespace

char PinyinInitial(unsigned char lead, unsigned char trail) {
    if (lead < kLeadFirst || lead > kLeadLast || !IsTrail(trail)) return '\0';
    char c = kTable[(lead - kLeadFirst) * kTrailCount + (trail - kTrailFirst)];
    return c == ' ' ? '\0' : c;
}

std::string GetPYStr(const char* gbk, std::size_t len, std::size_t maxChars) {
    std::string out;
    if (!gbk || maxChars == 0) return out;
    ForEachInitial(gbk, len, [&](char c) {
        out.push_back(c);
        return out.size() < maxChars;
    });
    return out;
}

std::size_t GetPYStr(const char* gbk, std::size_t len, char* out, std::size_t outSize) {
    if (!out || outSize == 0) return 0;
    std::string s = GetPYStr(gbk, len, outSize - 1);
    std::memcpy(out, s.data(), s.size());
    std::memset(out + s.size(), 0, outSize - s.size());
    return s.size();
}

std::string GetPYStrUtf8(std::string_view utf8, std::size_t maxChars) {
    std::string out;
    utf8 = utf8.substr(0, utf8.find('\0'));
    std::size_t i = 0;
    while (i < utf8.size() && out.size() < maxChars) {
        std::size_t j = i;
        if (static_cast<unsigned char>(utf8[i]) < 0x80) {
            while (j < utf8.size() && static_cast<unsigned char>(utf8[j]) < 0x80) ++j;
            out += GetPYStr(utf8.data() + i, j - i, maxChars - out.size());
        } else {
            // Converted apart from the ASCII around it, so a '?' here can only be
            // the encoder's stand-in for a character GBK lacks, and is dropped.
            while (j < utf8.size() && static_cast<unsigned char>(utf8[j]) >= 0x80) ++j;
            std::string gbk = plat::Utf8ToGbk(utf8.substr(i, j - i));
            ForEachInitial(gbk.data(), gbk.size(), [&](char c) {
                if (c != '?') out.push_back(c);
                return out.size() < maxChars;
            });
        }
        i = j;
    }
    return out;
}

}  // namespace gear
