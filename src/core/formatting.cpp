#include "core/formatting.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "libs/gear/base64.h"

namespace {

// The amount thresholds compare with the 32-bit float 0.0001 widened to 64 bits.
constexpr double kAmountEps = static_cast<double>(0.0001f);

bool IsBlank(char c) { return c == ' '; }
bool IsWhite(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Removes leading and trailing characters of a class, in place; returns the length.
template <typename Pred>
std::size_t TrimIf(char* text, Pred pred) {
    std::size_t len = std::strlen(text);
    while (len > 0 && pred(text[len - 1])) --len;
    text[len] = '\0';
    std::size_t lead = 0;
    while (lead < len && pred(text[lead])) ++lead;
    if (lead > 0) std::memmove(text, text + lead, len - lead + 1);
    return len - lead;
}

template <std::size_t N, typename... Args>
const char* Print(char (&buf)[N], const char* fmt, Args... args) {
    std::snprintf(buf, N, fmt, args...);
    return buf;
}

const char* Marker(char* buf, std::size_t n) {
    std::snprintf(buf, n, "%s", kOutOfRangeText);
    return buf;
}

}  // namespace

const char* FormatWanValue(std::int32_t v) {
    static char buf[48];
    const long long a = std::llabs(static_cast<long long>(v));
    const double yi = v * 0.0001;
    if (a >= 1000000) return Print(buf, "%6.0f亿", yi);
    if (a >= 100000) return Print(buf, "%6.1f亿", yi);
    if (a >= 10000) return Print(buf, "%6.2f亿", yi);
    return Print(buf, "%4d万", static_cast<int>(v));
}

const char* FormatVolume(std::uint32_t v) {
    static char buf[48];
    if (v > 4290000000u) return Marker(buf, sizeof buf);
    if (v < 100000u) return Print(buf, "%6d", static_cast<int>(v));
    if (v < 1000000u) return Print(buf, "%7.1f万", v * 0.0001);
    if (v < 100000000u) return Print(buf, "%6d万", static_cast<int>(v / 10000));
    return Print(buf, "%7.2f亿", v * 1e-8);
}

const char* FormatVolumeSigned(std::int32_t v) {
    static char buf[48];
    const long long a = std::llabs(static_cast<long long>(v));
    if (a > 2140000000LL) return Marker(buf, sizeof buf);
    if (a < 100000) return Print(buf, "%7d", static_cast<int>(v));
    if (a < 10000000) return Print(buf, v >= 0 ? "%7.1f万" : "%7.0f万", v * 0.0001);
    if (a < 100000000) return Print(buf, "%7.0f万", v * 0.0001);
    return Print(buf, "%7.2f亿", v * 1e-8);
}

const char* FormatAmount(double v) {
    static char buf[48];
    // NaN is out of range too (it fails every comparison below).
    if (std::isnan(v) || v < -kAmountEps || std::fabs(v) > 1e17) return Marker(buf, sizeof buf);
    if (v < 100000) return Print(buf, "%6.0f", v);
    if (v < 1000000) return Print(buf, "%7.1f万", v * 0.0001);
    if (v < 100000000) return Print(buf, "%6.0f万", v * 0.0001);
    if (v < 10000000000.0) return Print(buf, "%7.2f亿", v * 1e-8);
    return Print(buf, "%7.1f亿", v * 1e-8);
}

const char* FormatAmountShort(double v) {
    static char buf[48];
    if (std::isnan(v) || v < -kAmountEps || std::fabs(v) > 1e17) return Marker(buf, sizeof buf);
    const double a = std::fabs(v);
    if (a < 10000) return Print(buf, "%6.1f", v);
    if (a < 1000000) return Print(buf, "%5.2f万", v * 0.0001);
    if (a < 100000000) return Print(buf, "%5.0f万", v * 0.0001);
    if (a < 1000000000) return Print(buf, "%6.2f亿", v * 1e-8);
    if (a < 100000000000.0) return Print(buf, "%6.1f亿", v * 1e-8);
    return Print(buf, "%6.0f亿", v * 1e-8);
}

const char* FormatWanTrimmed(double v) {
    static char buf[64];
    if (!(v >= 0)) {
        buf[0] = '\0';
        return buf;
    }
    Print(buf, "%9.0f万", v * 0.0001);
    TrimIf(buf, IsBlank);
    return buf;
}

const char* FormatValueTrimmed(double v, int trim) {
    static char buf[64];
    const double a = std::fabs(v);
    if (a < 10000)
        Print(buf, "%7.2f", v);
    else if (a < 10000000)
        Print(buf, "%7.1f万", v * 0.0001);
    else if (a < 100000000)
        Print(buf, "%7.0f万", v * 0.0001);
    else
        Print(buf, "%7.2f亿", v * 1e-8);
    if (trim) TrimIf(buf, IsBlank);
    return buf;
}

namespace {
std::string Format(const char* fmt, double v) {
    char buf[64];
    std::snprintf(buf, sizeof buf, fmt, v);
    return buf;
}

// (long long)(x) where the conversion is defined; huge values are whole anyway.
bool WholeAt(double scaled, long long unit) {
    if (!(std::fabs(scaled) < 9.0e18)) return true;
    return static_cast<long long>(scaled) % unit == 0;
}
}  // namespace

void IntToCString(std::string& out, int value, int width) {
    char buf[24];
    std::snprintf(buf, sizeof buf, width == 2 ? "%02d" : width == 3 ? "%03d" : "%d", value);
    out = buf;
}

void FloatToCString3(std::string& out, float v) { out = Format("%.3f", v); }

void FormatPriceCString(std::string& out, float price, std::int16_t decimals) {
    out = Format(decimals >= 3 ? "%.3f" : "%.2f", price);
}

void FormatNumberCompact(std::string& out, float value, int decimals) {
    const double v = value;
    const double s = v > 0.0001 ? 0.51 : -0.51;
    if (!std::isnan(v) && (WholeAt(v * 1000 + s, 1000) || WholeAt(v * 100 + s, 100) || WholeAt(v * 10 + s, 10))) {
        out = Format("%-.0f", v);
        return;
    }
    out = Format(decimals >= 3 ? "%-.3f" : "%-.2f", v);
}

void FormatFixedDecimals(std::string& out, float v, int decimals, int mode) {
    static const char* const kFmt[6] = {"%20.f", "%20.1f", "%20.2f", "%20.3f", "%20.4f", "%20.5f"};
    char buf[80];
    std::snprintf(buf, 21, "%s", Format(decimals >= 0 && decimals <= 5 ? kFmt[decimals] : "%20.2f", v).c_str());
    DecorateNumberText(mode, v > 0.0001 ? 1 : 0, buf, sizeof buf);
    out = buf;
}

void DecorateNumberText(int mode, int positive, char* buf, std::size_t bufSize) {
    if (buf == nullptr || bufSize == 0) return;
    std::size_t len = strnlen(buf, bufSize);
    if (len == bufSize) buf[--len] = '\0';  // unterminated: cut rather than run past
    if (mode == 1 && len + 2 < bufSize) {
        buf[len++] = '%';
        buf[len++] = '%';
        buf[len] = '\0';
    }
    len = TrimIf(buf, IsBlank);
    if (mode == 2 && positive && len + 1 < bufSize) {
        std::memmove(buf + 1, buf, len + 1);
        buf[0] = '+';
    }
}

int RoundToPriceUnit(float& v, int decimals) {
    const double scale = decimals == 3 ? 1000.0 : 100.0;
    // Negative values round away from zero too, so that -1.235 mirrors 1.235.
    double x = static_cast<double>(v) * scale + (v < 0 ? -0.51 : 0.51);
    if (std::isnan(x)) x = 0;
    x = x > 2147483647.0 ? 2147483647.0 : x < -2147483648.0 ? -2147483648.0 : x;
    const int n = static_cast<int>(x);
    v = static_cast<float>(n * (decimals == 3 ? 0.001 : 0.01));
    return n;
}

int CompareFloat(float a, float b) {
    if (std::fabs(a - b) < 0.00001f) return 0;
    return a > b ? 1 : -1;
}

void TrimBlanks(char* text) {
    if (text == nullptr || *text == '\0') return;
    TrimIf(text, IsBlank);
}

void StripWhiteSpace(char* text) {
    if (text == nullptr) return;
    TrimIf(text, IsWhite);
}

int TrimWhiteSpaceLen(char* text) {
    if (text == nullptr) return 0;
    return static_cast<int>(TrimIf(text, IsWhite));
}

void TrimCString(std::string& s) {
    static const char* const kSpace = " \t\r\n\v\f";
    const std::size_t first = s.find_first_not_of(kSpace);
    if (first == std::string::npos) {
        s.clear();
        return;
    }
    s.erase(s.find_last_not_of(kSpace) + 1);
    s.erase(0, first);
}

void AddTrailingBackslash(char* path, std::size_t bufSize) {
    if (path == nullptr) return;
    const std::size_t len = strnlen(path, bufSize);
    if (len < 1 || len > 255 || len + 1 >= bufSize) return;
    if (path[len - 1] == '/' || path[len - 1] == '\\') return;
    path[len] = '/';
    path[len + 1] = '\0';
}

void AddTrailingBackslash(std::string& path) {
    if (path.empty() || path.size() > 255 || path.back() == '/' || path.back() == '\\') return;
    path += '/';
}

// Adjacent separators give empty fields; a field of white space only is dropped
// and the next one takes its place.
int SplitFields(char* text, char** fields, std::int16_t maxCount, const char* separators) {
    if (text == nullptr || fields == nullptr || separators == nullptr || maxCount <= 0) return 0;
    int count = 0;
    char* start = text;
    char* p = text;
    for (; *p != '\0' && count < maxCount; ++p) {
        if (std::strchr(separators, *p) == nullptr) continue;
        *p = '\0';
        fields[count] = start;
        if (p == start || TrimWhiteSpaceLen(start) > 0) ++count;
        start = p + 1;
    }
    if (count < maxCount && *p == '\0') {
        fields[count] = start;
        if (TrimWhiteSpaceLen(start) > 0) ++count;
    }
    return count;
}

void GetNthField(const char* src, char* dst, const char* separator, int n, std::size_t dstSize) {
    if (dst == nullptr || dstSize == 0) return;
    dst[0] = '\0';
    if (src == nullptr || separator == nullptr || *separator == '\0' || n < 1) return;
    const std::size_t sepLen = std::strlen(separator);
    const char* field = src;
    for (int i = 1; i < n; ++i) {
        const char* next = std::strstr(field, separator);
        if (next == nullptr) return;
        field = next + sepLen;
    }
    const char* end = std::strstr(field, separator);
    std::size_t len = end ? static_cast<std::size_t>(end - field) : std::strlen(field);
    if (len > dstSize - 1) len = dstSize - 1;
    std::memcpy(dst, field, len);
    dst[len] = '\0';
}

char* ExtractBetween(const char* text, const char* startTag, char* dst, std::size_t dstSize, const char* endTag) {
    if (dst == nullptr || dstSize == 0) return nullptr;
    dst[0] = '\0';
    if (text == nullptr || startTag == nullptr) return nullptr;
    const char* p = std::strstr(text, startTag);
    if (p == nullptr) return nullptr;
    p += std::strlen(startTag);
    if (*p != '\0') ++p;  // the separator after the tag, never the terminator
    const char* end = endTag ? std::strstr(p, endTag) : nullptr;
    std::size_t len = end ? static_cast<std::size_t>(end - p) : std::strlen(p);
    if (len > dstSize - 1) len = dstSize - 1;
    std::memcpy(dst, p, len);
    dst[len] = '\0';
    return dst;
}

namespace {
template <typename T>
T Load(const void* p) {
    T v;
    std::memcpy(&v, p, sizeof v);
    return v;
}
int CompareRowIndex(const void* a, const void* b, std::size_t offset) {
    const auto ra = Load<std::int16_t>(static_cast<const char*>(a) + offset);
    const auto rb = Load<std::int16_t>(static_cast<const char*>(b) + offset);
    return ra < rb ? -1 : ra > rb ? 1 : 0;
}
}  // namespace

int CompareIntDesc(const void* a, const void* b) {
    const auto x = Load<std::int32_t>(a), y = Load<std::int32_t>(b);
    return x < y ? 1 : x > y ? -1 : 0;
}

int CompareFloatRows(const void* a, const void* b) {
    const auto x = Load<float>(a), y = Load<float>(b);
    if (x < y) return -1;
    if (x > y) return 1;
    return CompareRowIndex(a, b, offsetof(FloatSortRow, row));
}

int CompareDoubleRows(const void* a, const void* b) {
    const auto x = Load<double>(a), y = Load<double>(b);
    if (x > y + 0.0001) return 1;
    if (x < y - 0.0001) return -1;
    return CompareRowIndex(a, b, offsetof(DoubleSortRow, row));
}

int CompareTextRows(const void* a, const void* b) {
    const int c = std::strncmp(static_cast<const char*>(a), static_cast<const char*>(b), sizeof(TextSortRow::text));
    if (c != 0) return c < 0 ? -1 : 1;
    return CompareRowIndex(a, b, offsetof(TextSortRow, row));
}

namespace {
int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}
}  // namespace

int UrlDecode(const char* src, char* dst) {
    if (src == nullptr || dst == nullptr) return 0;
    while (*src != '\0') {
        if (*src == '+') {
            *dst++ = ' ';
            ++src;
        } else if (*src == '%') {
            ++src;
            const int hi = HexDigit(src[0]);
            const int lo = hi < 0 ? -1 : HexDigit(src[1]);
            *dst++ = hi < 0 || lo < 0 ? '?' : static_cast<char>(hi * 16 + lo);
            // Skip the two digits, but never past the end of the text.
            for (int i = 0; i < 2 && *src != '\0'; ++i) ++src;
        } else {
            *dst++ = *src++;
        }
    }
    *dst = '\0';
    return 1;
}

static std::string NoTradeAccount() { return std::string(); }
std::string (*g_TradeAccountIdHook)() = NoTradeAccount;

void MakeBase64AccountArg(std::string& out) {
    const std::string id = g_TradeAccountIdHook ? g_TradeAccountIdHook() : std::string();
    if (!gear::Base64Encode("-F" + id, out)) out.clear();
}

namespace {
// Fixed values shared with the RZ program. kPrime is kBase² + 1, so every pair
// value and every residue fits in two digits, and kPower is prime to kPrime − 1,
// so the power is a permutation that the RZ side undoes with kInversePower.
constexpr char kAlphabet[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz-_.@";
constexpr int kBase = 66;
constexpr int kPrime = 4357;
constexpr int kPower = 1013;
constexpr int kInversePower = 4313;
constexpr char kFiller = '.';
constexpr char kUnknown = '_';
constexpr int kPrintableOffset = '0';
static_assert(sizeof(kAlphabet) - 1 == kBase && kBase * kBase + 1 == kPrime);

int DigitOf(char c) {
    const char* p = c != '\0' ? std::strchr(kAlphabet, c) : nullptr;
    return p ? static_cast<int>(p - kAlphabet) : static_cast<int>(std::strchr(kAlphabet, kUnknown) - kAlphabet);
}

int PowMod(int base, int exp) {
    long long result = 1, b = base % kPrime;
    for (int e = exp; e > 0; e >>= 1) {
        if (e & 1) result = result * b % kPrime;
        b = b * b % kPrime;
    }
    return static_cast<int>(result);
}
}  // namespace

std::size_t ScrambleAccountText(const char* src, char* dst, std::size_t dstSize) {
    if (dst == nullptr || dstSize == 0) return 0;
    dst[0] = '\0';
    if (src == nullptr) return 0;
    const std::size_t len = std::strlen(src), outLen = (len + 1) / 2 * 2;
    if (outLen + 1 > dstSize) return 0;
    for (std::size_t i = 0, pair = 0; i < len; i += 2, ++pair) {
        const int v = DigitOf(src[i]) * kBase + DigitOf(i + 1 < len ? src[i + 1] : kFiller);
        const int x = static_cast<int>((v + pair) % (kPrime - 1));
        const int y = x == 0 ? 0 : PowMod(x, kPower);
        dst[i] = static_cast<char>(kPrintableOffset + y / kBase);
        dst[i + 1] = static_cast<char>(kPrintableOffset + y % kBase);
    }
    dst[outLen] = '\0';
    return outLen;
}

std::size_t UnscrambleAccountText(const char* src, char* dst, std::size_t dstSize) {
    if (dst == nullptr || dstSize == 0) return 0;
    dst[0] = '\0';
    if (src == nullptr) return 0;
    const std::size_t len = std::strlen(src);
    if (len % 2 != 0 || len + 1 > dstSize) return 0;
    for (std::size_t i = 0, pair = 0; i < len; i += 2, ++pair) {
        const int hi = static_cast<unsigned char>(src[i]) - kPrintableOffset;
        const int lo = static_cast<unsigned char>(src[i + 1]) - kPrintableOffset;
        if (hi < 0 || hi >= kBase || lo < 0 || lo >= kBase) {
            dst[0] = '\0';
            return 0;
        }
        const int y = hi * kBase + lo;
        const int x = y == 0 ? 0 : PowMod(y, kInversePower);
        const long long m = kPrime - 1;
        const int v = static_cast<int>(((x - static_cast<long long>(pair)) % m + m) % m);
        dst[i] = kAlphabet[v / kBase];
        dst[i + 1] = kAlphabet[v % kBase];
    }
    dst[len] = '\0';
    return len;
}
