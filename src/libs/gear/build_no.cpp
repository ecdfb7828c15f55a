#include "libs/gear/build_no.h"

#include <cctype>
#include <cstdio>

namespace gear {

namespace {

// Digits at [at, at + n) as a number, -1 when one is not a digit (a leading
// space counts as 0, as __DATE__ pads the day).
int Number(std::string_view s, std::size_t at, std::size_t n, bool leadingSpace = false) {
    if (at + n > s.size()) return -1;
    int v = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const char c = s[at + i];
        if (i == 0 && leadingSpace && c == ' ') continue;
        if (!std::isdigit(static_cast<unsigned char>(c))) return -1;
        v = v * 10 + (c - '0');
    }
    return v;
}

}  // namespace

std::string MakeBuildNo(std::string_view date, std::string_view time) {
    static const char* const kMonths[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                            "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    if (date.size() != 11 || date[3] != ' ' || date[6] != ' ' || time.size() != 8 || time[2] != ':' || time[5] != ':')
        return {};
    int month = 0;
    for (int m = 0; m < 12; ++m)
        if (date.substr(0, 3) == kMonths[m]) month = m + 1;
    const int day = Number(date, 4, 2, true);
    const int year = Number(date, 7, 4);
    const int hour = Number(time, 0, 2), minute = Number(time, 3, 2), second = Number(time, 6, 2);
    if (month == 0 || day < 1 || day > 31 || year < 1970 || hour < 0 || hour > 23 || minute < 0 || minute > 59 ||
        second < 0 || second > 59)
        return {};
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04d%02d%02d.%02d%02d", year, month, day, hour, minute);
    return buf;
}

}  // namespace gear
