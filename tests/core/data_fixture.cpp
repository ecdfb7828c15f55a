/*
 * Builds bar records byte by byte at fixed offsets, and sets up the environment the data tests run
 * in. BarFile joins the records BarBytes makes, while DataEnv loads the standard market and then
 * pins the global dates and flags, which its destructor puts back.
 */
#include "data_fixture.h"

#include <cstring>

#include "core/globals.h"
#include "support/testutil.h"

namespace datatest {

namespace {
void Put32(std::string& s, std::size_t off, std::uint32_t v) { std::memcpy(s.data() + off, &v, 4); }
void PutF(std::string& s, std::size_t off, float v) { std::memcpy(s.data() + off, &v, 4); }
}  // namespace

std::string BarBytes(const Bar& b, int rawScale) {
    std::string s(32, '\0');
    Put32(s, 0, b.date);
    const double p[4] = {b.open, b.high, b.low, b.close};
    for (int i = 0; i < 4; ++i) {
        // Adding 0.5 rounds to the nearest integer: 0.29 x 100 is slightly below 29 as a double
        // and would be cut to 28.
        if (rawScale)
            Put32(s, 4 + 4 * i, static_cast<std::uint32_t>(p[i] * rawScale + 0.5));
        else
            PutF(s, 4 + 4 * i, static_cast<float>(p[i]));
    }
    PutF(s, 20, b.amount);
    Put32(s, 24, b.volume);
    std::memcpy(s.data() + 28, &b.c1, 2);
    std::memcpy(s.data() + 30, &b.c2, 2);
    return s;
}

std::string BarFile(const std::vector<Bar>& bars, int rawScale) {
    std::string s;
    for (const Bar& b : bars)
        s += BarBytes(b, rawScale);
    return s;
}

// 6 February 2012 gives 8 x 2048 + 206 = 16590. The day part fits its 16 bits for the years 2004
// to 2035.
std::uint32_t MinuteDate(int year, int month, int day, int minuteOfDay) {
    const std::uint32_t part = static_cast<std::uint32_t>((year - 2004) * 2048 + month * 100 + day);
    return part | (static_cast<std::uint32_t>(minuteOfDay) << 16);
}

DataEnv::DataEnv(bool load) {
    ResetDataHooks();
    GetDataHooks().log = [this](const std::string& l) { logs.push_back(l); };
    g_AppPath = home();
    if (load) {
        WriteTable(0, storetest::ShenzhenList());
        WriteTable(1, storetest::ShanghaiList());
        Load();
    }
    // Set after Load, which overwrites g_DataDate with the table's date.
    g_DataDate = 20120217;
    g_TodayDate = 20120217;
    g_CodeTablesStale = 0;
    g_MainHostOnline = 0;
}

DataEnv::~DataEnv() {
    // The log hook holds this object's address, so it must go first.
    ResetDataHooks();
    g_AppPath.clear();
    g_MainHostOnline = 0;
    g_CodeTablesStale = 0;
    g_DataDate = -1;
}

std::string DataEnv::Read(const std::string& rel) const { return qtest::ReadFile(dir / rel); }

}  // namespace datatest
