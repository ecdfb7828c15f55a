#include "formula/formula_calc.h"

#include <sys/types.h>

#include <cmath>
#include <cstring>

#include "core/globals.h"
#include "core/stock_kinds.h"
#include "platform/bitmap.h"
#include "platform/paths.h"
#include "platform/text.h"

namespace fcalc {

int LineDrawCode(const float* line, int n) {
    if (!line || n < 0) return 0;
    const float v = line[6 * static_cast<std::size_t>(n)];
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
        std::memcpy(&b, &bars[i], sizeof b);
        calc::CalcBarRecord c{};
        if (minutes) {
            const std::uint16_t day = static_cast<std::uint16_t>(b.date & 0xFFFF);
            const int minute = static_cast<int>(b.date >> 16);
            c.year = static_cast<std::uint16_t>(2004 + (day >> 11));
            c.month = static_cast<std::uint8_t>((day & 0x7FF) / 100);
            c.day = static_cast<std::uint8_t>((day & 0x7FF) % 100);
            c.hour = static_cast<std::uint8_t>(minute / 60);
            c.minute = static_cast<std::uint8_t>(minute % 60);
        } else {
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

bool TruncToInt(double v, int* out) {
    if (!std::isfinite(v) || calc::IsMissingFloat(static_cast<float>(v))) return false;
    const double t = std::trunc(v);
    if (!(t >= kIntLow && t < kIntHigh)) return false;
    if (out) *out = static_cast<int>(t);
    return true;
}

bool NearestInt(double v, int* out) {
    if (!std::isfinite(v) || calc::IsMissingFloat(static_cast<float>(v))) return false;
    return TruncToInt(v + 0.5, out);
}

bool OutputColour(double v, COLORREF* out) {
    int c = 0;
    if (!NearestInt(v, &c) || c < 0 || c > 0xFFFFFF) return false;
    if (out) *out = static_cast<COLORREF>(c);
    return true;
}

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
    if (!file_ || k < 0 || k > size_ / kRecordSize) return {};
    const long long at = k * kRecordSize;
    if (at > size_) return {};
    char buf[kRecordSize] = {};
    if (fseeko(file_, static_cast<off_t>(at), SEEK_SET) != 0) return {};
    const std::size_t got = std::fread(buf, 1, kTextBytes, file_);
    const std::size_t len = strnlen(buf, got);
    return plat::GbkToUtf8(std::string_view(buf, len));
}

namespace {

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
        if (*h < 0) *h = -*h;  // top-down rows
        return true;
    }
    static const char kPng[8] = {'\x89', 'P', 'N', 'G', '\r', '\n', '\x1a', '\n'};
    if (b.size() >= 24 && std::memcmp(b.data(), kPng, 8) == 0 && b.compare(12, 4, "IHDR") == 0) {
        *w = U32Be(b, 16);
        *h = U32Be(b, 20);
        return true;
    }
    return false;
}

}  // namespace

bool LoadSignalPicture(const std::string& name, plat::Bitmap* bmp) {
    if (!bmp || name.empty()) return false;
    const std::string file = name + ".bmp";
    if (!plat::IsPlainChildName(name) || !plat::IsPlainChildName(file)) return false;
    const std::string path = plat::ResolveExisting(plat::JoinPath(g_HomePath, "signals/" + file));
    plat::FileInfo info;
    if (path.empty() || !plat::StatPath(path, info) || !info.isRegular || info.size <= 0 ||
        info.size > kMaxSignalFileBytes)
        return false;
    std::string bytes;
    if (!plat::ReadWholeFile(path, bytes) || static_cast<long long>(bytes.size()) > kMaxSignalFileBytes) return false;
    long long w = 0, h = 0;
    if (!PictureSize(bytes, &w, &h) || w < 1 || h < 1 || w > kMaxSignalPictureSide || h > kMaxSignalPictureSide)
        return false;
    plat::Bitmap loaded;
    if (!loaded.LoadFromMemory(bytes.data(), bytes.size()) || loaded.IsNull()) return false;
    if (loaded.Width() > kMaxSignalPictureSide || loaded.Height() > kMaxSignalPictureSide) return false;
    *bmp = std::move(loaded);
    return true;
}

}  // namespace fcalc
