// The grid column and alert files, against byte images made by hand from their
// layouts.
#include "app/config/column_files.h"

#include <gtest/gtest.h>

#include <cstring>

#include "config_fixture.h"

namespace {

using cfgtest::ConfigTest;

// Little-endian writers of the test's own, by offset.
void I32(std::string& b, std::size_t at, std::int32_t v) {
    // Grows the image with zero bytes when the field lies past its end, so tests can start from an
    // exact size and a write inside it leaves that size alone. Written low byte first: 281 (0x119)
    // becomes 19 01 00 00.
    if (b.size() < at + 4) b.resize(at + 4, '\0');
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<char>((static_cast<std::uint32_t>(v) >> (8 * i)) & 0xFF);
}
// The float's bits are copied with memcpy and stored by I32 as an integer, so no numeric
// conversion takes place: 1.0f is 0x3F800000 and lands as 00 00 80 3F.
void F32(std::string& b, std::size_t at, float f) {
    std::uint32_t u;
    std::memcpy(&u, &f, 4);
    I32(b, at, static_cast<std::int32_t>(u));
}
// Each byte passes through unsigned char first, because a signed char of 0xFF would widen to
// 0xFFFFFFFF and fill the higher bytes. There is no length check, so the caller needs at + 4 <=
// b.size().
std::int32_t GetI32(const std::string& b, std::size_t at) {
    std::uint32_t u = 0;
    for (int i = 0; i < 4; ++i) u |= static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + i])) << (8 * i);
    return static_cast<std::int32_t>(u);
}
float GetF32(const std::string& b, std::size_t at) {
    const std::uint32_t u = static_cast<std::uint32_t>(GetI32(b, at));
    float f;
    std::memcpy(&f, &u, 4);
    return f;
}

// An alert record: code at 0, market at 7, prices at 8 and 12, thresholds at 20 and 22.
std::string AlertRecord(const char* code, int market, float up, float down, int premium) {
    // Starting from 24 zero bytes leaves a code of six characters with a NUL at byte 6, before the
    // market at 7, so it can be compared as a C string.
    std::string r(24, '\0');
    std::memcpy(r.data(), code, std::strlen(code));
    r[7] = static_cast<char>(market);
    F32(r, 8, up);
    F32(r, 12, down);
    // The test of the alert instruments reads this byte back as maAlert.
    r[18] = 1;
    // A 16-bit threshold, low byte first: 150 is 0x96, giving 96 00. The high byte is shifted
    // without a mask, so the value has to fit 16 bits.
    r[20] = static_cast<char>(premium & 0xFF);
    r[21] = static_cast<char>(premium >> 8);
    return r;
}

// A field of a packed record by value (gtest binds references, which a packed field cannot take).
template <typename T>
T V(T v) {
    return v;
}

// Works in the user folder of the fixture, the one g_HomePath names while a test runs.
class ColumnFiles : public ConfigTest {
protected:
    // Writes the bytes as they are. The fixture's Home() converts its text from UTF-8 to GBK and
    // would change a binary image.
    void Put(const char* name, const std::string& bytes) { home.write(name, bytes); }
    std::string Get(const char* name) const { return qtest::ReadFile(home / name); }
};

// Offsets of "colwidth.dat": widths at 4, then the four lists (count and 120 codes) at 1128, 1612, 2096, 2580.
constexpr std::size_t kList[4] = {1128, 1612, 2096, 2580};

// The file is 4 + 281 * 4 = 1128 bytes of head and widths, then four lists of 4 + 120 * 4 = 484
// bytes, which ends at 2580 + 484 = 3064. Loading and saving must give back the same image byte
// for byte.
TEST_F(ColumnFiles, ColumnWidthFileRoundTripsAndKeepsSlotsPastTheCount) {
    std::string b(3064, '\0');
    I32(b, 0, 281);
    // A different width for each code makes a shift by one column visible. Steps of 1 from 3.5 are
    // exact in a float, up to 283.5 for code 280.
    for (int c = 0; c < 281; ++c) F32(b, 4 + 4 * c, 3.5f + c);
    const std::int32_t counts[4] = {3, 0, 120, 2};
    for (int l = 0; l < 4; ++l) {
        I32(b, kList[l], counts[l]);
        // Fills all 120 slots whatever the count, so the final comparison also covers slots not in
        // use. The largest code is 3 * 50 + 119 = 269, within 0..280; list 3, slot 1 holds 151.
        for (int i = 0; i < 120; ++i) I32(b, kList[l] + 4 + 4 * i, (l * 50 + i) % 281);
    }
    Put("colwidth.dat", b);
    LoadColumnAndAlertFiles();
    EXPECT_FLOAT_EQ(g_GridColumnWidths[0], 3.5f);
    EXPECT_FLOAT_EQ(g_GridColumnWidths[280], 283.5f);
    EXPECT_EQ(GridSavedOrder(0).count, 3);
    EXPECT_EQ(GridSavedOrder(0).codes[2], 2);
    EXPECT_EQ(GridSavedOrder(0).codes[119], 119);  // past the count, carried
    EXPECT_EQ(GridSavedOrder(1).count, 0);
    EXPECT_EQ(GridSavedOrder(2).count, 120);
    EXPECT_EQ(GridSavedOrder(3).codes[1], 151);
    // Compares addresses, not contents: the saved order 0 and the list of the first page are one
    // object, so a change through either name is seen through the other.
    EXPECT_EQ(&GridSavedOrder(0), &g_GridPageLists[0]);  // the first page's list
    ASSERT_TRUE(SaveColumnAndAlertFiles());
    EXPECT_EQ(Get("colwidth.dat"), b);
}

TEST_F(ColumnFiles, BadColumnFilesKeepTheBuiltInOrders) {
    // Compares the count and the whole code array, including slots past the count, so a list that
    // was partly overwritten before being rejected would fail here.
    auto expectBuiltIn = [](int l) {
        const GridColumnList& d = DefaultGridSavedOrder(l);
        EXPECT_EQ(GridSavedOrder(l).count, d.count) << l;
        EXPECT_EQ(std::memcmp(GridSavedOrder(l).codes, d.codes, sizeof d.codes), 0) << l;
    };
    // Another layout (first value not 281): every width and order built in.
    std::string old(3064, '\0');
    I32(old, 0, 280);
    // None of the built-in widths checked below is 1, so a width taken from the rejected file
    // would show.
    for (int c = 0; c < 281; ++c) F32(old, 4 + 4 * c, 1.0f);
    Put("colwidth.dat", old);
    LoadColumnAndAlertFiles();
    EXPECT_FLOAT_EQ(g_GridColumnWidths[0], 7.0f);
    EXPECT_FLOAT_EQ(g_GridColumnWidths[1], 10.0f);
    EXPECT_FLOAT_EQ(g_GridColumnWidths[131], 17.0f);
    EXPECT_FLOAT_EQ(g_GridColumnWidths[162], 20.0f);
    EXPECT_FLOAT_EQ(g_GridColumnWidths[165], 20.0f);
    EXPECT_FLOAT_EQ(g_GridColumnWidths[166], 10.0f);
    EXPECT_FLOAT_EQ(g_GridColumnWidths[280], 7.0f);
    for (int l = 0; l < 4; ++l) expectBuiltIn(l);
    // The helper compares against DefaultGridSavedOrder itself and would not notice a changed
    // table, so these literal counts and last codes pin the table down.
    EXPECT_EQ(DefaultGridSavedOrder(0).count, 74);
    EXPECT_EQ(DefaultGridSavedOrder(0).codes[73], 87);
    EXPECT_EQ(DefaultGridSavedOrder(1).count, 35);
    EXPECT_EQ(DefaultGridSavedOrder(2).count, 27);
    EXPECT_EQ(DefaultGridSavedOrder(3).count, 28);
    EXPECT_EQ(DefaultGridSavedOrder(3).codes[27], 48);
    EXPECT_EQ(g_GridPageLists[1].count, 34);
    EXPECT_EQ(g_GridPageLists[5].codes[22], 129);
    EXPECT_EQ(g_GridPageLists[6].count, 0);
    EXPECT_EQ(g_GridFixedLists[kColsFlowOverview].count, 34);

    // A count outside 0..120 or a code outside 0..280 among the first count entries.
    std::string b(3064, '\0');
    I32(b, 0, 281);
    // One more than the 120 slots of a list.
    I32(b, kList[0], 121);
    I32(b, kList[1], 2);
    // The first code is valid and the second is one past the top code 280. The whole list must
    // fall back to the built-in order, with the valid 5 dropped as well.
    I32(b, kList[1] + 4, 5);
    I32(b, kList[1] + 8, 281);
    I32(b, kList[2], -1);
    I32(b, kList[3], 1);
    I32(b, kList[3] + 4, 9);
    I32(b, kList[3] + 8, 281);  // past the count: carried
    Put("colwidth.dat", b);
    LoadColumnAndAlertFiles();
    // Lists are judged one by one: the three bad ones fall back, while list 3 from the same file
    // is taken.
    for (int l = 0; l < 3; ++l) expectBuiltIn(l);
    EXPECT_EQ(GridSavedOrder(3).count, 1);
    EXPECT_EQ(GridSavedOrder(3).codes[0], 9);
    EXPECT_EQ(GridSavedOrder(3).codes[1], 281);

    // A short file: what it holds is read, the rest stays built in.
    std::string shortFile(4 + 4 * 10, '\0');
    I32(shortFile, 0, 281);
    for (int c = 0; c < 10; ++c) F32(shortFile, 4 + 4 * c, 2.0f);
    Put("colwidth.dat", shortFile);
    LoadColumnAndAlertFiles();
    EXPECT_FLOAT_EQ(g_GridColumnWidths[9], 2.0f);
    EXPECT_FLOAT_EQ(g_GridColumnWidths[10], 9.0f);
    // The load before this one had put a one-entry order into list 3. Finding the built-in order
    // here shows that a load starts from the defaults and not from what the last one left.
    for (int l = 0; l < 4; ++l) expectBuiltIn(l);
}

TEST_F(ColumnFiles, RadarFileAndAlertInstruments) {
    // Without the file: the built-in radar settings.
    LoadColumnAndAlertFiles();
    const RadarSettings& r = g_RadarSettings;
    // A copy of the bytes, so the defaults are checked at their offsets in the file layout and not
    // through field names. Later loads do not change it.
    std::string raw(reinterpret_cast<const char*>(&r), sizeof r);
    EXPECT_EQ(GetI32(raw, 0), 0);
    EXPECT_EQ(GetI32(raw, 4), 1);
    EXPECT_FLOAT_EQ(GetF32(raw, 8), 0.05f);
    EXPECT_EQ(GetI32(raw, 12), 1);
    EXPECT_FLOAT_EQ(GetF32(raw, 16), 0.05f);
    EXPECT_FLOAT_EQ(GetF32(raw, 24), 1500000.0f);
    EXPECT_FLOAT_EQ(GetF32(raw, 32), 0.012f);
    EXPECT_FLOAT_EQ(GetF32(raw, 40), 0.001f);
    const std::int32_t ints[] = {1, 1, 1, 0, 1, 0, 0, 1, 1, 1, 0, 5, 3, 1};  // offsets 44 .. 96
    for (int i = 0; i < 14; ++i) EXPECT_EQ(GetI32(raw, 44 + 4 * i), ints[i]) << 44 + 4 * i;
    // Substr takes everything from byte 100 to the end, so this also fixes the size of the block
    // at 180 bytes.
    EXPECT_EQ(raw.substr(100), std::string(80, '\0'));
    EXPECT_EQ(g_AlertStockCount, 0);
    EXPECT_EQ(g_AlertStocks.size(), 5000u);

    // The count is what the file claims, the records are what it holds, and loaded is the smaller
    // of the two after the count is held within 0..5000: a count of 10 with 3 records loads 3.
    struct Case {
        const char* name;
        std::int32_t count;
        int records;
        int loaded;
    };
    const Case cases[] = {
        {"count 6000 loads 5000", 6000, 6000, 5000},
        {"a negative count loads none", -4, 3, 0},
        {"fewer records than the count", 10, 3, 3},
        {"count and records", 2, 2, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string b(384, '\0');
        std::memset(b.data(), 0x5A, 200);  // reserved, not read
        // Offsets within the radar block are written as 200 + x, since the block follows the 200
        // reserved bytes. It ends at 380, where the count stands, and the records start at 384.
        F32(b, 200 + 8, 0.07f);
        I32(b, 200 + 96, 2);
        std::memcpy(b.data() + 200 + 100, "ding.wav", 8);
        I32(b, 380, c.count);
        // Only record 1 differs in code and market, so reading it back from slot 1 proves the
        // 24-byte step between records.
        for (int i = 0; i < c.records; ++i) b += AlertRecord(i == 1 ? "600000" : "000001", i == 1, 10.5f, 9.0f, 150);
        Put("col_warn3.dat", b);
        LoadColumnAndAlertFiles();
        EXPECT_EQ(g_AlertStockCount, c.loaded);
        EXPECT_FLOAT_EQ(g_RadarSettings.riseRatio, 0.07f);
        EXPECT_EQ(g_RadarSettings.soundMode, 2);
        EXPECT_STREQ(g_RadarSettings.soundFile, "ding.wav");
        if (c.loaded > 1) {
            const AlertStockRecord& a = g_AlertStocks[1];
            EXPECT_STREQ(a.code, "600000");
            EXPECT_EQ(a.market, 1);
            EXPECT_FLOAT_EQ(a.upperPrice, 10.5f);
            EXPECT_FLOAT_EQ(a.lowerPrice, 9.0f);
            EXPECT_EQ(a.maAlert, 1);
            EXPECT_EQ(a.premium, 150);
        }
        if (c.loaded < 5000) {
            // The slot behind the last loaded record must be empty. The cases run in sequence on
            // the same array, so this also catches leftovers: the last case loads 2 after a case
            // that had filled slot 2.
            EXPECT_EQ(g_AlertStocks[static_cast<std::size_t>(c.loaded)].code[0], 0);
        }
        ASSERT_TRUE(SaveColumnAndAlertFiles());
        const std::string saved = Get("col_warn3.dat");
        // Saving writes the records in use and their real number, not the count that was read: a
        // count of 10 with 3 records comes back as 3 in 384 + 72 = 456 bytes.
        EXPECT_EQ(saved.size(), 384u + 24u * static_cast<std::size_t>(c.loaded));
        EXPECT_EQ(GetI32(saved, 380), c.loaded);
        // The comparison starts at 200 because the reserved bytes before it are not read, so their
        // 0x5A filling is not expected back.
        EXPECT_EQ(saved.substr(200, 180), b.substr(200, 180));
        EXPECT_EQ(saved.substr(384), b.substr(384, 24u * static_cast<std::size_t>(c.loaded)));
    }
    // A short file leaves the rest of the radar block as it was (built in).
    std::string shortFile(212, '\0');
    // The file ends at 212, right behind this ratio at 200 + 8. The loop's files had zeros for
    // hugeTrade, so finding 1500000 below shows that the defaults were set again before reading.
    F32(shortFile, 208, 0.09f);
    Put("col_warn3.dat", shortFile);
    LoadColumnAndAlertFiles();
    EXPECT_FLOAT_EQ(g_RadarSettings.riseRatio, 0.09f);
    EXPECT_EQ(g_RadarSettings.riseOn, 1);
    EXPECT_FLOAT_EQ(g_RadarSettings.hugeTrade, 1500000.0f);
    EXPECT_EQ(g_AlertStockCount, 0);
}

TEST_F(ColumnFiles, FormulaAlertsOptionsAndTheUsersList) {
    // Has to be set before the load, because the built-in value of flag88 depends on it: 1 here, 0
    // after the second load below.
    g_HKVersion = 1;
    LoadColumnAndAlertFiles();
    for (const FormulaAlertRecord& f : g_FormulaAlerts) {
        EXPECT_EQ(V(f.formulaIndex), -1);
        EXPECT_EQ(V(f.period), 5);
        EXPECT_EQ(V(f.enabled), 0);
    }
    EXPECT_EQ(g_AlertOptions.popupList, 1);
    EXPECT_EQ(g_AlertOptions.soundMode, 1);
    EXPECT_STREQ(g_AlertOptions.soundFile, "");
    EXPECT_EQ(g_AlertOptions.flag88, 1);
    EXPECT_TRUE(g_SelfAlertStocks.empty());
    g_HKVersion = 0;
    LoadColumnAndAlertFiles();
    EXPECT_EQ(g_AlertOptions.flag88, 0);

    // col_tjwarn.dat: record 1 at 126, name at +8, parameters at +58, period at +122.
    std::string tj(2520, '\0');
    // 20 records of 126 bytes make 2520. An index of -1 is the built-in value, so the records
    // other than 1 look like unset ones.
    for (int i = 0; i < 20; ++i) I32(tj, 126 * i, -1);
    I32(tj, 126, 7);
    I32(tj, 126 + 4, 1);
    std::memcpy(tj.data() + 126 + 8, "KDJ", 3);
    // Offset 58 in the record is not a multiple of 4, which is why the records are packed and
    // their fields are read through V.
    F32(tj, 126 + 58, 9.0f);
    I32(tj, 126 + 122, 4);
    Put("col_tjwarn.dat", tj);
    // col_warn2.dat, short: the first two values only.
    std::string w2(8, '\0');
    I32(w2, 0, 0);
    I32(w2, 4, 2);
    Put("col_warn2.dat", w2);
    // col_warn_self.dat: 100 bytes are 4 records and 4 bytes.
    std::string self;
    for (int i = 0; i < 4; ++i) self += AlertRecord(("00000" + std::to_string(i)).c_str(), 0, 1.0f + i, 0, 0);
    self += "tail";
    Put("col_warn_self.dat", self);
    // With g_HKVersion at 0, this switch is what makes the built-in flag88 1 again. The 8-byte
    // file ends far before that flag at byte 88, so the default must survive.
    g_DZVersion = 1;
    LoadColumnAndAlertFiles();
    EXPECT_EQ(V(g_FormulaAlerts[1].formulaIndex), 7);
    EXPECT_STREQ(g_FormulaAlerts[1].name, "KDJ");
    EXPECT_FLOAT_EQ(V(g_FormulaAlerts[1].params[0]), 9.0f);
    EXPECT_EQ(V(g_FormulaAlerts[1].period), 4);
    EXPECT_EQ(g_AlertOptions.popupList, 0);
    EXPECT_EQ(g_AlertOptions.soundMode, 2);
    EXPECT_EQ(g_AlertOptions.flag88, 1);  // the rest of a short block stays as it was
    ASSERT_EQ(g_SelfAlertStocks.size(), 4u);
    EXPECT_STREQ(g_SelfAlertStocks[3].code, "000003");
    EXPECT_FLOAT_EQ(g_SelfAlertStocks[3].upperPrice, 4.0f);

    ASSERT_TRUE(SaveColumnAndAlertFiles());
    // The whole image is compared, so bytes of the records that no check above looks at must be
    // carried as well.
    EXPECT_EQ(Get("col_tjwarn.dat"), tj);
    const std::string w2saved = Get("col_warn2.dat");
    // A block read from a short file is written back at its full 188 bytes, with the defaults in
    // the part the file lacked.
    ASSERT_EQ(w2saved.size(), 188u);
    EXPECT_EQ(GetI32(w2saved, 4), 2);
    EXPECT_EQ(w2saved[88], 1);
    // 100 / 24 gives 4 whole records; the 4 bytes left over are dropped on saving, which leaves
    // 96.
    EXPECT_EQ(Get("col_warn_self.dat"), self.substr(0, 96));
}

TEST_F(ColumnFiles, UserColumnsAndTheChartBlock) {
    LoadColumnAndAlertFiles();
    ASSERT_TRUE(SaveColumnAndAlertFiles());
    // Four records whether or not the user defined a column.
    const std::string empty = Get("diycol.dat");
    ASSERT_EQ(empty.size(), 604u);
    EXPECT_EQ(GetI32(empty, 0), 4);
    EXPECT_EQ(empty.substr(4), std::string(600, '\0'));
    EXPECT_EQ(Get("user_fx.dat").size(), 576u);
    EXPECT_EQ(Get("col_tjwarn.dat").size(), 2520u);
    EXPECT_EQ(Get("col_warn2.dat").size(), 188u);
    EXPECT_EQ(Get("col_warn3.dat").size(), 384u);
    EXPECT_EQ(Get("colwidth.dat").size(), 3064u);
    EXPECT_EQ(Get("col_warn_self.dat").size(), 0u);

    // diycol.dat: a count of 9 reads four records; 2 reads two.
    for (int n : {9, 2}) {
        SCOPED_TRACE(n);
        std::string d(4, '\0');
        I32(d, 0, n);
        // Five records are one more than g_CustomColumns holds, so with a count of 9 the limit
        // must come from the table and not from the end of the file.
        for (int i = 0; i < 5; ++i) {
            std::string rec(150, '\0');
            I32(rec, 0, 100 + i);
            I32(rec, 25, 0x0000FF);
            rec[29] = 1;
            rec[30] = 1;
            // The last byte of the 150-byte record. Rest starts at byte 31, so this is rest[118],
            // and a wrong record size or packing would move it.
            rec[149] = static_cast<char>(0x77);
            d += rec;
        }
        Put("diycol.dat", d);
        LoadColumnAndAlertFiles();
        const int read = n > 4 ? 4 : n;
        // Slots past the records read must be zero. In the second pass, slots 2 and 3 still hold
        // 102 and 103 from the first one unless the load clears them.
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(V(g_CustomColumns[i].classificationId), i < read ? 100 + i : 0) << i;
            EXPECT_EQ(V(g_CustomColumns[i].colour), i < read ? 0xFFu : 0u) << i;
            EXPECT_EQ(V(g_CustomColumns[i].bold), i < read ? 1 : 0) << i;
            EXPECT_EQ(V(g_CustomColumns[i].rest[118]), i < read ? 0x77 : 0) << i;
        }
        ASSERT_TRUE(SaveColumnAndAlertFiles());
        // Starts behind the count at byte 0 and compares just the records that were read.
        EXPECT_EQ(Get("diycol.dat").substr(4, 150u * static_cast<std::size_t>(read)),
                  d.substr(4, 150u * static_cast<std::size_t>(read)));
    }

    std::string fx(576, '\0');
    // Because 7 is odd, 256 successive bytes are all different, so a block shifted or cut by a few
    // bytes cannot compare equal.
    for (int i = 0; i < 576; ++i) fx[static_cast<std::size_t>(i)] = static_cast<char>(i * 7);
    Put("user_fx.dat", fx);
    LoadColumnAndAlertFiles();
    ASSERT_TRUE(SaveColumnAndAlertFiles());
    EXPECT_EQ(Get("user_fx.dat"), fx);
}

TEST_F(ColumnFiles, AFileThatCannotBeWrittenIsLoggedAndTheOthersAreSaved) {
    LoadColumnAndAlertFiles();
    // A directory of the same name makes opening the file for writing fail, whatever rights the
    // user has. It is made after the load, so that the values being saved are plain defaults.
    std::filesystem::create_directories(home / "colwidth.dat");
    std::filesystem::create_directories(home / "col_warn2.dat");
    EXPECT_FALSE(SaveColumnAndAlertFiles());
    // One line for each failed file, in the order they are saved. The lines arrive through the log
    // hook that the fixture installs.
    ASSERT_EQ(logs.size(), 2u);
    EXPECT_NE(logs[0].find("colwidth.dat"), std::string::npos);
    EXPECT_NE(logs[1].find("col_warn2.dat"), std::string::npos);
    // These two have no obstacle, so their full sizes show that the failures did not stop the rest
    // of the saving.
    EXPECT_EQ(Get("diycol.dat").size(), 604u);
    EXPECT_EQ(Get("user_fx.dat").size(), 576u);
}

}  // namespace
