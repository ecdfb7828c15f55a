#pragma once
// The host's file service (709 length and MD5, 1721 pieces of 30000 bytes) from a
// folder given by the test or the demo, and the finance (16) and split/dividend (15)
// batches of the synthetic market's instruments.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace hostsim {

class SyntheticMarket;
struct HostSession;
struct SynthInstrument;

inline constexpr std::uint32_t kFilePieceSize = 30000;

// Folder whose files the host serves (remote names are relative, '/' separated);
// empty: the host has no files.
void SetFileFolder(std::string folder);
std::string FileFolder();

// Change flags of the code rows (+25 base data, +27 split/dividend); 0 for none.
std::int16_t BaseChangeFlag(const SynthInstrument& s);
std::int16_t GbbqChangeFlag(const SynthInstrument& s);

// The split/dividend events the host holds for an instrument (plain 29-byte records).
std::vector<std::uint8_t> GbbqEventsOf(const SynthInstrument& s);
int GbbqEventCount(const SynthInstrument& s);
// The four bytes at +20 and the 132 bytes at +80 of a 16 answer entry.
void BaseFiguresOf(const SynthInstrument& s, std::uint8_t out4[4], std::uint8_t out132[132]);

// 709, 1721, 15, 16; nullopt for other codes.
std::optional<std::vector<std::uint8_t>> AnswerFiles(const SyntheticMarket& market, HostSession& session,
                                                     const std::vector<std::uint8_t>& request);

}  // namespace hostsim
