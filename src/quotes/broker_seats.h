#pragma once
// Broker seats of the Hong Kong books: "hq_cache\brkseat.dat" maps a seat number
// to its broker company, "hq_cache\brkcomp.dat" names each company. Both are
// GBK text files the extended host leaves in the user folder; they are read
// line by line (at most 254 characters a read) into the two maps below. UI
// thread only.
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

struct BrokerSeatRecord {
    std::uint16_t group = 0;  // kept, not shown
    std::int32_t company = 0;
};
struct BrokerCompanyRecord {
    char shortName[21] = {};  // GBK, zero-terminated
    char fullName[61] = {};
};

extern std::map<std::int32_t, BrokerSeatRecord> BrokerSeatMap;
extern std::map<std::int32_t, BrokerCompanyRecord> BrokerCompanyMap;

// Files larger than this are refused (a few thousand short lines in practice).
inline constexpr std::int64_t kBrokerFileLimit = 1024 * 1024;

// The two file paths under g_HomePath.
std::string BrokerSeatFilePath();
std::string BrokerCompanyFilePath();

// One parsed line of either file: up to four fields, trimmed; absent ones empty.
struct BrokerLine {
    std::string field[4];
    int count = 0;
};
// The lines of a file as a 255-byte read buffer yields them; false when the file
// cannot be opened or is refused (error says why, in the user's words).
bool ReadBrokerLines(const std::string& path, std::vector<BrokerLine>* out, std::string* error = nullptr);
// A decimal field: false when absent or not a number (the value is then 0).
bool ParseBrokerNumber(const std::string& field, std::int32_t* value);

// Reads both files into the maps. A file that cannot be opened (or is refused)
// leaves its map as it was; the company file is read only when the seat file
// was. Returns 1 when the seat file was read.
int LoadBrokerSeatMaps();
// The last refusal of a seat file ("" when none).
const std::string& BrokerSeatFileError();

// 1 when the seat and its company are known; the names (GBK) are copied into
// the non-null buffers (21 and 61 bytes).
int GetBrokerSeatName(std::int32_t seat, char* shortName, char* fullName);

// Registers LoadBrokerSeatMaps with the extended code table's reload.
void InstallBrokerSeatServices();
