#include "quotes/broker_seats.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/ext_code_tables.h"
#include "core/globals.h"
#include "platform/paths.h"

std::map<std::int32_t, BrokerSeatRecord> BrokerSeatMap;
std::map<std::int32_t, BrokerCompanyRecord> BrokerCompanyMap;

namespace {

std::string g_SeatFileError;

constexpr std::size_t kReadBuffer = 255;

bool Blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

std::string Trim(const std::string& s) {
    std::size_t a = 0, b = s.size();
    while (a < b && Blank(s[a])) ++a;
    while (b > a && Blank(s[b - 1])) --b;
    return s.substr(a, b - a);
}

BrokerLine Split(const std::string& line) {
    BrokerLine out;
    std::size_t from = 0;
    for (int f = 0; f < 4; ++f) {
        std::size_t to = f == 3 ? line.size() : line.find_first_of(",|", from);
        if (to == std::string::npos) to = line.size();
        out.field[f] = Trim(line.substr(from, to - from));
        out.count = f + 1;
        if (to >= line.size()) break;
        from = to + 1;
    }
    return out;
}

// Copies at most `bytes` of GBK text, never splitting a double-byte character.
void CopyGbk(char* to, std::size_t bytes, const std::string& from) {
    std::size_t n = 0;
    while (n < from.size()) {
        const std::size_t step = static_cast<unsigned char>(from[n]) >= 0x81 && n + 1 < from.size() ? 2 : 1;
        if (n + step > bytes) break;
        n += step;
    }
    std::memcpy(to, from.data(), n);
    to[n] = '\0';
}

}  // namespace

std::string BrokerSeatFilePath() { return plat::JoinPath(g_HomePath, "hq_cache\\brkseat.dat"); }
std::string BrokerCompanyFilePath() { return plat::JoinPath(g_HomePath, "hq_cache\\brkcomp.dat"); }

bool ReadBrokerLines(const std::string& path, std::vector<BrokerLine>* out, std::string* error) {
    if (out) out->clear();
    const std::int64_t size = plat::FileSize(path);
    if (size < 0) return false;
    if (size > kBrokerFileLimit) {
        if (error) *error = "经纪席位文件过大,已忽略: " + path;
        return false;
    }
    std::FILE* f = plat::OpenFile(path, "rb");
    if (!f) return false;
    // As a 255-byte line buffer reads: at most 254 characters a read, a longer
    // line goes on as a line of its own.
    char buf[kReadBuffer];
    std::int64_t taken = 0;
    while (std::fgets(buf, sizeof buf, f) != nullptr) {
        const std::size_t n = std::strlen(buf);
        taken += static_cast<std::int64_t>(n);
        if (taken > kBrokerFileLimit) break;  // grew while being read
        if (out) out->push_back(Split(std::string(buf, n)));
    }
    std::fclose(f);
    return true;
}

bool ParseBrokerNumber(const std::string& field, std::int32_t* value) {
    *value = 0;
    if (field.empty()) return false;
    errno = 0;
    char* end = nullptr;
    const long long v = std::strtoll(field.c_str(), &end, 10);
    if (end == field.c_str() || *end != '\0' || errno == ERANGE || v < INT32_MIN || v > INT32_MAX) return false;
    *value = static_cast<std::int32_t>(v);
    return true;
}

int LoadBrokerSeatMaps() {
    std::vector<BrokerLine> lines;
    std::string error;
    if (!ReadBrokerLines(BrokerSeatFilePath(), &lines, &error)) {
        g_SeatFileError = error;
        return 0;
    }
    g_SeatFileError.clear();
    BrokerSeatMap.clear();
    for (const BrokerLine& l : lines) {
        std::int32_t company = 0, group = 0, seat = 0;
        ParseBrokerNumber(l.field[0], &company);
        ParseBrokerNumber(l.field[1], &group);
        if (!ParseBrokerNumber(l.field[2], &seat) || seat < 0) continue;
        BrokerSeatMap.emplace(seat, BrokerSeatRecord{static_cast<std::uint16_t>(group), company});
    }
    if (ReadBrokerLines(BrokerCompanyFilePath(), &lines, &error)) {
        BrokerCompanyMap.clear();
        for (const BrokerLine& l : lines) {
            std::int32_t id = 0;
            if (!ParseBrokerNumber(l.field[0], &id) || id < 0) continue;
            BrokerCompanyRecord r;
            CopyGbk(r.shortName, 20, l.field[1]);
            CopyGbk(r.fullName, 60, l.field[2]);
            BrokerCompanyMap.emplace(id, r);
        }
    } else if (!error.empty()) {
        g_SeatFileError = error;
    }
    return 1;
}

const std::string& BrokerSeatFileError() { return g_SeatFileError; }

int GetBrokerSeatName(std::int32_t seat, char* shortName, char* fullName) {
    if (shortName) shortName[0] = '\0';
    if (fullName) fullName[0] = '\0';
    const auto s = BrokerSeatMap.find(seat);
    if (s == BrokerSeatMap.end()) return 0;
    const auto c = BrokerCompanyMap.find(s->second.company);
    if (c == BrokerCompanyMap.end()) return 0;
    if (shortName) std::memcpy(shortName, c->second.shortName, sizeof c->second.shortName);
    if (fullName) std::memcpy(fullName, c->second.fullName, sizeof c->second.fullName);
    return 1;
}

void InstallBrokerSeatServices() {
    GetExtTableHooks().loadBrokerSeats = [] { LoadBrokerSeatMaps(); };
}
