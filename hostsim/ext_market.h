#pragma once
// The synthetic extended markets of the simulated host (Hong Kong, futures,
// foreign indices, commodities, exchange rates), deterministic from a seed, and
// the answers of the extended host's request codes 9200..9421.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "comm/protocol_constants.h"

namespace hostsim {

struct ExtHostOptions {
    std::uint32_t seed = 1;
    float hostVersion = 2.18f;   // sent in the login reply; selects the reply forms
    int codeCount = 60;          // instruments over all markets (at least one per market)
    std::string loginKey = proto::kExtLoginKey;
    std::string refuseText;      // UTF-8; when set every login is refused with it
    int clockShiftSeconds = 0;   // host clock minus the machine clock
    // Folder whose files are served by 9304/9305 under their host names
    // ("vynbase/code2gp.dat" is <folder>/vynbase/code2gp.dat); empty: the
    // generated reference files.
    std::string referenceDir;
    int quoteForm = 3;           // form of 9211/9226/9216 rows when the host has 9226 (0..3)
};

struct ExtMarketDef {
    std::uint8_t id;
    const char* name;       // UTF-8
    const char* shortName;
    std::uint8_t decimals;
    std::int16_t clockOffset;
    std::uint8_t kind;      // kind byte of its instruments
    std::uint16_t open[4];
    std::uint16_t close[4];
};

struct ExtSynthInstrument {
    std::uint8_t market = 0;
    char code[9] = {};
    std::string nameGbk;  // at most 16 bytes
    std::uint8_t kind = 0;
    std::uint8_t decimals = 2;
    double prevClose = 10;
    std::int16_t timeRecord = 0;
    bool hasExtra = false;  // carries a third quote record
};

// One record of the seat-tracking answer (9420): an instrument of
// Instruments() by position, its book level (> 0 ask, < 0 bid) and the price.
struct SeatTrackEntry {
    int instrument = 0;
    int level = 0;
    float price = 0;
};
// Levels of the seat over the first instruments, in instrument order.
inline constexpr int kSeatTrackLevelCount = 6;
inline constexpr int kSeatTrackLevels[kSeatTrackLevelCount] = {1, 2, 1, -1, -2, -1};

class ExtMarket {
public:
    explicit ExtMarket(ExtHostOptions options = {});

    const ExtHostOptions& Options() const { return opt_; }
    void SetHostVersion(float v) { opt_.hostVersion = v; }
    static const std::vector<ExtMarketDef>& Markets();
    const std::vector<ExtSynthInstrument>& Instruments() const { return inst_; }
    // What 9420 answers for a seat: for seats 1..9999 the instruments above with
    // prevClose +/- 0.01 per level + 0.001 * (seat % 10), then a level-0 record.
    std::vector<SeatTrackEntry> SeatTrackEntries(int seat) const;
    const ExtSynthInstrument* Find(int market, const char* code) const;
    std::uint32_t CodeStamp() const;
    std::uint32_t TimeStamp() const;

    // Rows as the tables travel (64-byte code rows, 26-byte time rows, 64-byte market rows).
    std::vector<std::uint8_t> CodeRow(std::size_t i) const;
    std::vector<std::uint8_t> TimeRow(std::size_t i) const;
    std::vector<std::uint8_t> MarketRow(std::size_t i) const;
    std::size_t TimeRowCount() const { return Markets().size(); }

    // Price of an instrument at a minute index of its day, in its units.
    double Price(const ExtSynthInstrument& s, int minuteIndex) const;

    // Reference file by host name; nullopt when the host has none.
    std::optional<std::string> ReferenceFile(const std::string& hostName) const;

    // The reply body for a request body; nullopt for codes this host does not serve.
    std::optional<std::vector<std::uint8_t>> Answer(const std::vector<std::uint8_t>& request) const;

private:
    std::optional<std::vector<std::uint8_t>> AnswerLogin(const std::vector<std::uint8_t>& request) const;
    std::vector<std::uint8_t> QuoteRows(const std::vector<std::uint8_t>& request, std::uint16_t code) const;
    std::vector<std::uint8_t> QuoteRecordBytes(const ExtSynthInstrument& s) const;
    std::vector<std::uint8_t> ExtraRecordBytes(const ExtSynthInstrument& s, std::size_t size) const;
    std::string GeneratedReference(const std::string& hostName) const;

    ExtHostOptions opt_;
    std::vector<ExtSynthInstrument> inst_;
};

}  // namespace hostsim
