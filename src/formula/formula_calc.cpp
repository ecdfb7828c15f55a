/*
 * Translates the program's packed bar, quote and finance records into the layouts the formula
 * engine reads, and prepares what drawing functions need: numbers, colours, texts and pictures.
 * The converters stand alone and share no state; they return 0 on unusable arguments and otherwise
 * the number of records written. Packed input is copied before use, and fields of the byte layouts
 * are written at fixed offsets through Put. The drawing helpers reject a bad value by returning
 * false, 0 or an empty string, so a caller can skip that item.
 */
#include "formula/formula_calc.h"

#include <sys/types.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "core/globals.h"
#include "core/stock_kinds.h"
#include "platform/bitmap.h"
#include "platform/paths.h"
#include "platform/text.h"

namespace fcalc {

int LineDrawCode(const float* line, int n) {
    if (!line || n < 0) return 0;
    // A line holds six floats per bar and the code is the first of them, so bar 3 reads element
    // 18. A value of 12.7 gives 12.
    const float v = line[6 * static_cast<std::size_t>(n)];
    // Tested before the cast, since converting a NaN or an oversized float to int is undefined.
    if (!std::isfinite(v) || v < 0.0f || v > 9999.0f) return 0;
    return static_cast<int>(v);
}

}  // namespace fcalc

int ConvertToCalcData(const InstrumentRecord*, int, int period, const BarRecord* bars, calc::CalcBarRecord* out,
                      int count, const std::uint8_t*) {
    if (!bars || !out || count <= 0) return 0;
    const bool minutes = !calc::IsDayBasedPeriod(period);
    for (int i = 0; i < count; ++i) {
        BarRecord b;
        // Both records are moved with memcpy so that their fields are used from aligned local
        // copies.
        std::memcpy(&b, &bars[i], sizeof b);
        calc::CalcBarRecord c{};
        if (minutes) {
            // An intraday date has the day in its low 16 bits and the minute of the day above. A
            // day of 41275 gives 41275 >> 11 = 20, so 2024, and a remainder of 315, so 15 March;
            // minute 570 is 9:30.
            const std::uint16_t day = static_cast<std::uint16_t>(b.date & 0xFFFF);
            const int minute = static_cast<int>(b.date >> 16);
            c.year = static_cast<std::uint16_t>(2004 + (day >> 11));
            c.month = static_cast<std::uint8_t>((day & 0x7FF) / 100);
            c.day = static_cast<std::uint8_t>((day & 0x7FF) % 100);
            c.hour = static_cast<std::uint8_t>(minute / 60);
            c.minute = static_cast<std::uint8_t>(minute % 60);
        } else {
            // Here the date is a decimal number: 20240315 splits into 2024, 3 and 15. Hour and
            // minute stay 0 from the initialization.
            c.year = static_cast<std::uint16_t>(b.date / 10000);
            c.month = static_cast<std::uint8_t>(b.date / 100 % 100);
            c.day = static_cast<std::uint8_t>(b.date % 100);
        }
        c.open = b.open;
        c.high = b.high;
        c.low = b.low;
        c.close = b.close;
        c.amount = b.amount;
        c.volume = static_cast<float>(GetBarVolume(&b));
        // With 0xC3 in the upper byte of count2, the two fields are not taken as advance and
        // decline counts, and both go out as 0.
        const bool large = (b.count2 >> 8) == 0xC3;
        c.advance = large ? 0 : b.count1;
        c.decline = large ? 0 : b.count2;
        std::memcpy(&out[i], &c, sizeof c);
    }
    return count;
}

// ---- Values of drawing functions -----------------------------------------------------

namespace fcalc {

namespace {
// The doubles that convert to an int without overflow after truncation.
constexpr double kIntLow = -2147483648.0;
constexpr double kIntHigh = 2147483648.0;  // exclusive
}  // namespace

// On failure out is left unchanged, and a null out merely tests the value.
bool TruncToInt(double v, int* out) {
    if (!std::isfinite(v) || calc::IsMissingFloat(static_cast<float>(v))) return false;
    const double t = std::trunc(v);
    // Checked after truncation, so -2147483648.9 still fits. The test is written as a negation so
    // that anything not provably in range is refused.
    if (!(t >= kIntLow && t < kIntHigh)) return false;
    if (out) *out = static_cast<int>(t);
    return true;
}

bool NearestInt(double v, int* out) {
    // The missing-value marker is tested on the value as given, before 0.5 is added to it. After
    // that 2.4 gives 2 and 2.5 gives 3.
    if (!std::isfinite(v) || calc::IsMissingFloat(static_cast<float>(v))) return false;
    return TruncToInt(v + 0.5, out);
}

bool OutputColour(double v, COLORREF* out) {
    int c = 0;
    // A colour has 24 bits, so 16777215.4 is accepted as 0xFFFFFF and 16777215.5 rounds to
    // 16777216 and is refused.
    if (!NearestInt(v, &c) || c < 0 || c > 0xFFFFFF) return false;
    if (out) *out = static_cast<COLORREF>(c);
    return true;
}

// The size is taken once, on opening, and bounds later reads. If the file is not there, size and
// handle stay unset and Text answers with empty strings.
OutputTextFile::OutputTextFile() {
    const std::string path = plat::JoinPath(g_HomePath, "PriText.dat");
    file_ = plat::OpenFile(path, "rb");
    if (!file_) return;
    const std::int64_t n = plat::FileSize(plat::ResolveExisting(path));
    size_ = n > 0 ? n : 0;
}

OutputTextFile::~OutputTextFile() {
    if (file_) std::fclose(file_);
}

std::string OutputTextFile::Text(long long k) {
    // Comparing with the quotient first keeps the multiplication below from overflowing for a huge
    // k. The record number equal to the quotient is let through, so a shortened last record can
    // still be read.
    if (!file_ || k < 0 || k > size_ / kRecordSize) return {};
    const long long at = k * kRecordSize;
    if (at > size_) return {};
    char buf[kRecordSize] = {};
    if (fseeko(file_, static_cast<off_t>(at), SEEK_SET) != 0) return {};
    const std::size_t got = std::fread(buf, 1, kTextBytes, file_);
    // The text ends at the first zero byte or at the end of what was read, so a field that fills
    // its space needs no terminator.
    const std::size_t len = strnlen(buf, got);
    return plat::GbkToUtf8(std::string_view(buf, len));
}

namespace {

// Assembled byte by byte, which makes the result independent of alignment and of the machine's
// byte order. The caller must have made sure that four bytes exist at the offset. The unsigned
// casts stop a byte above 0x7F from spreading its sign.
std::uint32_t U32Le(const std::string& b, std::size_t at) {
    return static_cast<std::uint32_t>(static_cast<unsigned char>(b[at])) |
           static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 1])) << 8 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 2])) << 16 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 3])) << 24;
}
std::uint32_t U32Be(const std::string& b, std::size_t at) {
    return static_cast<std::uint32_t>(static_cast<unsigned char>(b[at])) << 24 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 1])) << 16 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 2])) << 8 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 3]));
}

// The image size from the header of a BMP or PNG file; false for anything else.
bool PictureSize(const std::string& b, long long* w, long long* h) {
    // 26 bytes reach to the end of the height field in the longer header form.
    if (b.size() >= 26 && b[0] == 'B' && b[1] == 'M') {
        const std::uint32_t header = U32Le(b, 14);
        if (header == 12) {  // the old core header: 16-bit sizes
            *w = static_cast<unsigned char>(b[18]) | static_cast<unsigned char>(b[19]) << 8;
            *h = static_cast<unsigned char>(b[20]) | static_cast<unsigned char>(b[21]) << 8;
            return true;
        }
        if (header < 40) return false;
        *w = static_cast<std::int32_t>(U32Le(b, 18));
        *h = static_cast<std::int32_t>(U32Le(b, 22));
        // A height of -40 means 40 rows stored from the top; just the size matters here.
        if (*h < 0) *h = -*h;  // top-down rows
        return true;
    }
    static const char kPng[8] = {'\x89', 'P', 'N', 'G', '\r', '\n', '\x1a', '\n'};
    // The width follows the 8-byte signature, the chunk length and the name IHDR, hence offset 16;
    // the height ends at byte 23.
    if (b.size() >= 24 && std::memcmp(b.data(), kPng, 8) == 0 && b.compare(12, 4, "IHDR") == 0) {
        *w = U32Be(b, 16);
        *h = U32Be(b, 20);
        return true;
    }
    return false;
}

}  // namespace

// The caller's bitmap is replaced at the very end, so a failure at any step leaves it as it was.
bool LoadSignalPicture(const std::string& name, plat::Bitmap* bmp) {
    if (!bmp || name.empty()) return false;
    const std::string file = name + ".bmp";
    // The name must be a single path component, so the lookup stays directly inside the signals
    // folder.
    if (!plat::IsPlainChildName(name) || !plat::IsPlainChildName(file)) return false;
    const std::string path = plat::ResolveExisting(plat::JoinPath(g_HomePath, "signals/" + file));
    plat::FileInfo info;
    if (path.empty() || !plat::StatPath(path, info) || !info.isRegular || info.size <= 0 ||
        info.size > kMaxSignalFileBytes)
        return false;
    std::string bytes;
    // The size is checked again because the file can change between the stat and the read.
    if (!plat::ReadWholeFile(path, bytes) || static_cast<long long>(bytes.size()) > kMaxSignalFileBytes) return false;
    long long w = 0, h = 0;
    // The dimensions are taken from the header before decoding, since a small compressed file can
    // announce a very large picture.
    if (!PictureSize(bytes, &w, &h) || w < 1 || h < 1 || w > kMaxSignalPictureSide || h > kMaxSignalPictureSide)
        return false;
    plat::Bitmap loaded;
    if (!loaded.LoadFromMemory(bytes.data(), bytes.size()) || loaded.IsNull()) return false;
    if (loaded.Width() > kMaxSignalPictureSide || loaded.Height() > kMaxSignalPictureSide) return false;
    *bmp = std::move(loaded);
    return true;
}

}  // namespace fcalc

// ---- Quote, finance and merged bars ----------------------------------------------------

namespace {

// Many offsets are odd, so the value is copied as bytes and not stored through a typed pointer.
// The type of v sets how many bytes are written, which is why callers cast.
template <class T>
void Put(std::uint8_t* out, int at, T v) {
    std::memcpy(out + at, &v, sizeof v);
}

bool IsWarrantType(int type) { return type == 1 || type == 12; }

}  // namespace

// The out buffer must hold 161 bytes for kind 102 and 103 for kind 104; other kinds are refused.
// An index has no order book, so it fills the area after the common fields from other places in
// the quote.
int ConvertQuoteToCalcData(const InstrumentRecord* r, int kind, const QuoteRecord* q, std::uint8_t* out) {
    if (!r || !q || !out || (kind != 102 && kind != 104)) return 0;
    std::uint8_t src[sizeof(QuoteRecord)];
    std::memcpy(src, q, sizeof src);
    auto u32 = [&](int at) {
        std::uint32_t v;
        std::memcpy(&v, src + at, sizeof v);
        return v;
    };
    const bool index = IsIndexCode(r->code, r->market);
    const std::uint8_t flags2 = static_cast<std::uint8_t>(src[140] & 3);
    if (kind == 102) {
        std::memset(out, 0, 161);
        std::memcpy(out, src, 28);
        Put(out, 28, u32(32));
        Put(out, 32, u32(36));
        std::memcpy(out + 36, src + 40, 4);
        // The difference of two unsigned counters: totals of 1000 and 300 give 700.
        Put(out, 40, static_cast<std::uint32_t>(u32(32) - u32(48)));
        Put(out, 44, u32(48));
        Put(out, 48, u32(52));
        out[52] = flags2;
        Put(out, 53, u32(142));
        Put(out, 57, u32(146));
        if (!index) {
            std::memcpy(out + 61, src + 60, 80);  // bids, bid volumes, asks, ask volumes
        } else {
            std::memcpy(out + 61, src + 28, 4);
            std::memcpy(out + 65, src + 56, 4);
            std::memcpy(out + 69, src + 80, 4);
            std::memcpy(out + 73, src + 120, 4);
        }
        return 1;
    }
    std::memcpy(out, src, 2);
    // Kind 104 leaves out source bytes 2 and 3, so its fields do not line up with those of kind
    // 102 and the offsets cannot be shared.
    std::memcpy(out + 2, src + 4, 20);
    Put(out, 22, u32(32));
    Put(out, 26, u32(36));
    std::memcpy(out + 30, src + 40, 4);
    Put(out, 34, static_cast<std::uint32_t>(u32(32) - u32(48)));
    Put(out, 38, u32(48));
    Put(out, 42, u32(52));
    out[46] = flags2;
    if (!index) {
        // First the best bid and best ask, then three of the five levels from bids, bid volumes,
        // asks and ask volumes, 12 bytes for each group.
        std::memcpy(out + 47, src + 60, 4);
        std::memcpy(out + 51, src + 100, 4);
        std::memcpy(out + 55, src + 60, 12);
        std::memcpy(out + 67, src + 80, 12);
        std::memcpy(out + 79, src + 100, 12);
        std::memcpy(out + 91, src + 120, 12);
    } else {
        static constexpr int kFrom[9] = {28, 56, 80, 120, 60, 64, 68, 100, 104};
        // Nine 4-byte fields in a row: entry 4 takes source byte 60 to output byte 63, and the
        // last ends at byte 82.
        for (int i = 0; i < 9; ++i) std::memcpy(out + 47 + 4 * i, src + kFrom[i], 4);
    }
    return 1;
}

int ConvertFinanceToCalcData(const InstrumentRecord* r, const QuoteRecord* quote, std::uint8_t* out) {
    if (!r || !out) return 0;
    // Clears all 201 bytes, so offsets not written below read as 0.
    std::memset(out, 0, 201);
    float f[29];
    std::memcpy(f, r->fin, sizeof f);  // the record is packed
    const float zgb = f[0], jzc = f[15], zzc = f[7], jly = f[26], wfply = f[27], tzmgjz = f[28], zbgjj = f[14];
    // The name takes eight bytes; byte 8 stays 0 and ends it.
    std::memcpy(out, r->name, 8);
    Put(out, 9, static_cast<std::uint16_t>(r->lotSize));
    Put(out, 11, static_cast<std::uint32_t>(GetMinuteVolumeBase(r)));
    Put(out, 49, r->floatShares * 10000.0f);
    Put(out, 53, static_cast<std::uint32_t>(r->listDate));
    Put(out, 57, static_cast<std::uint16_t>(r->regionCode));
    Put(out, 59, static_cast<std::uint16_t>(r->industryCode));
    Put(out, 61, zgb * 10000.0f);
    Put(out, 77, f[4] * 10000.0f);   // BG
    Put(out, 81, f[5] * 10000.0f);   // HG
    Put(out, 89, f[7] * 10000.0f);   // ZZC
    Put(out, 93, f[8] * 10000.0f);   // LDZC
    Put(out, 97, f[9] * 10000.0f);   // GDZC
    Put(out, 101, f[10] * 10000.0f); // WXZC
    Put(out, 105, f[11]);            // CQTZ as it is
    Put(out, 109, f[12] * 10000.0f); // LDFZ
    Put(out, 113, f[11]);
    // f[14] to f[27] land at offsets 117 to 169, so the block ends right before offset 173.
    for (int i = 0; i < 14; ++i) Put(out, 117 + 4 * i, f[14 + i] * 10000.0f);  // ZBGJJ .. WFPLY
    Put(out, 173, tzmgjz);
    // A percentage: 5 over 50 gives 10. Zero or negative jzc gives 0 in place of a meaningless
    // ratio.
    Put(out, 177, jzc > 0.0001f ? jly / jzc * 100.0f : 0.0f);
    // Offsets 181 to 193 have two meanings: warrant figures for the warrant types, values per
    // share for the rest. A warrant without a quote gets zeros.
    if (IsWarrantType(GetStockType(r->market, r->code))) {
        float gearing = 0, intrinsic = 0, premium = 0;
        if (quote) CalcWarrantValues(r, quote, &gearing, &intrinsic, &premium);
        Put(out, 181, gearing);
        Put(out, 185, intrinsic);
        Put(out, 189, premium);
        Put(out, 193, 0.0f);
    } else if (zgb > 1.0f) {
        Put(out, 181, wfply / zgb);
        // Scaled up to a full year: jly 300 over 9 months with zgb 1000 gives 300 * 12 / 9 / 1000
        // = 0.4.
        Put(out, 185, r->reportMonths != 0.0f ? jly * 12.0f / r->reportMonths / zgb : 0.0f);
        // The record's own tzmgjz is preferred; if it is practically zero, jzc / zgb replaces it.
        Put(out, 189, zbgjj / zgb);
        Put(out, 193, std::fabs(tzmgjz) > 0.0001f ? tzmgjz : jzc / zgb);
    } else {
        Put(out, 193, std::fabs(tzmgjz) > 0.0001f ? tzmgjz : 0.0f);
    }
    Put(out, 197, zzc > 0.0001f ? jzc / zzc : 0.0f);
    return 1;
}

// Joins neighbouring bars while the close keeps its direction and starts a new bar when it turns.
// Closes of 10, 11, 12, 11, 11, 13 give three bars closing at 12, 11 and 13. The result is written
// over the input, and entries past the returned count are zero.
int MergeBarsByDirection(int count, BarRecord* bars) {
    if (!bars || count < 1) return 0;
    // The copy is needed because the comparisons use the closes of the original bars, which the
    // output overwrites.
    std::vector<BarRecord> in(bars, bars + count);
    std::memset(static_cast<void*>(bars), 0, sizeof(BarRecord) * static_cast<std::size_t>(count));
    int n = 0;
    bars[n++] = in[0];
    int direction = 0;
    auto merge = [&](const BarRecord& b) {
        // The bar keeps the open of its first member and takes date and close from the latest one.
        BarRecord& m = bars[n - 1];
        m.date = b.date;
        m.close = b.close;
        if (b.high > m.high) m.high = b.high;
        if (b.low < m.low) m.low = b.low;
        m.volume += b.volume;
        m.amount += b.amount;
    };
    for (int i = 1; i < count; ++i) {
        const BarRecord& b = in[static_cast<std::size_t>(i)];
        const float prev = in[static_cast<std::size_t>(i - 1)].close;
        if (b.close > prev) {
            // Until a first rise or fall sets the direction it is 0, so that first move is merged
            // into the opening bar.
            if (direction == -1) bars[n++] = b;
            else merge(b);
            direction = 1;
        } else if (b.close < prev) {
            if (direction == 1) bars[n++] = b;
            else merge(b);
            direction = -1;
        } else {
            // An equal close joins the running bar and leaves the direction as it was.
            merge(b);
        }
    }
    return n;
}
