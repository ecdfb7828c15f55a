#pragma once
// A deterministic synthetic market for the simulated host: a seed and a size give
// the same instruments of both exchanges every run, prices that move during the
// trading hours, and the host's answers to the login exchange and the quote,
// minute, tick and bar requests of the main host.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace hostsim {

struct SynthInstrument {
    std::uint8_t market = 0;  // 0 Shenzhen, 1 Shanghai
    char code[7] = {};
    std::string nameGbk;      // at most 8 bytes
    std::uint8_t decimals = 2;
    std::int16_t lot = 100;
    double prevClose = 10;
    bool index = false;
};

// What the host remembers of one client.
// The upgrade notice the version reply (4059) carries; mode 0 offers nothing.
struct UpgradeNotice {
    std::uint8_t mode = 0;    // 1 a newer version, 2 or more the installed one is too old
    float version = 0;
    std::string address;      // at most 119 bytes are sent
    std::string text;         // GBK bytes, at most 2046 are sent
    bool webAddress = false;
};

struct HostSession {
    bool versionChecked = false;  // 4059 answered: level volumes and queues follow
};

class SyntheticMarket {
public:
    // size: instruments per exchange (at least 100).
    SyntheticMarket(std::uint32_t seed, int size);

    const std::vector<SynthInstrument>& Exchange(int market) const { return ex_[market & 1]; }
    const SynthInstrument* Find(int market, const char* code6) const;
    // Code-table stamps: unchanged while the market is.
    std::uint32_t StampA(int market) const;
    std::uint32_t StampB(int market) const;
    std::uint8_t SessionByte2() const { return static_cast<std::uint8_t>(0x11 + seed_ % 200); }
    std::uint8_t SessionByte5() const { return static_cast<std::uint8_t>(0x29 + (seed_ / 7) % 200); }
    // The capability byte of the login reply (0x10 newer requests, 0x20 newer
    // minute replies); 0x30 unless a test asks for an older host.
    std::uint8_t CapabilityByte() const { return capability_; }
    void SetCapabilityByte(std::uint8_t caps) { capability_ = caps; }
    // What the version reply offers (nothing unless a test sets it).
    void SetUpgradeNotice(UpgradeNotice notice) { notice_ = std::move(notice); }
    const UpgradeNotice& Notice() const { return notice_; }
    // One more instrument at the end of its exchange (a named fund a test needs).
    void AddInstrument(int market, const char* code6, const char* nameUtf8, int decimals, double prevClose,
                       bool index = false);

    // Price of an instrument at a minute index of the day (0..239), in its units.
    std::int64_t PriceUnits(const SynthInstrument& s, int minuteIndex) const;
    static double Divisor(const SynthInstrument& s) { return s.decimals >= 3 ? 1000.0 : 100.0; }

    // The reply body for a request body, nullopt for codes this host does not serve.
    std::optional<std::vector<std::uint8_t>> Answer(HostSession& session, const std::vector<std::uint8_t>& request) const;

private:
    std::uint32_t seed_;
    int size_;
    std::uint8_t capability_ = 0x30;
    UpgradeNotice notice_;
    std::vector<SynthInstrument> ex_[2];
};

// A row of the code-table download (1104), 29 bytes: char[6] code, i16 lot,
// char[8] name, u32 at 16, u8 price decimals at 20, u32 at 21 (the previous close
// as f32), u16 base-data change flag at 25, u16 split/dividend change flag at 27.
inline constexpr std::size_t kCodeTableRowSize = 29;
std::vector<std::uint8_t> CodeTableRowBytes(const SynthInstrument& s);
// All rows of one exchange, in the order the download pages them.
std::vector<std::uint8_t> CodeTableRows(const SyntheticMarket& market, int exchange);

}  // namespace hostsim
