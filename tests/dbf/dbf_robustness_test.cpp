// Damaged dBASE tables: truncated, random and header-patched copies of a
// hand-laid table open with an error or read only whole rows, and stay as they were.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "libs/dbf/dbf.h"
#include "support/testutil.h"

namespace {

// Overwrites sizeof(T) bytes at the offset, so the type of the argument decides how much of the
// header a patch touches. The bytes go in host order, which on a little-endian machine is the low
// byte first order of dBASE numbers. The string must already reach at + sizeof(T), as nothing here
// makes it grow.
template <typename T>
void Put(std::string& b, std::size_t at, T v) {
    std::memcpy(&b[at], &v, sizeof(v));
}

struct Field {
    const char* name;
    char type;
    int width, decimals;
};
// One field of each type used, with widths 6, 10, 8 and 1. The table builder, the reading loop and
// the size check in the test all work from this array, so a new field must also get its place in
// the snprintf format of the rows.
const Field kFields[] = {{"CODE", 'C', 6, 0}, {"PRICE", 'N', 10, 2}, {"DAY", 'D', 8, 0}, {"OK", 'L', 1, 0}};

// dBASE III: 32-byte header, 32-byte field descriptors, 0x0D, rows led by their
// deletion flag, 0x1A.
std::string Table(int rows) {
    // Starts at 1 for the deletion flag, so a row is 1 + 6 + 10 + 8 + 1 = 26 bytes.
    int rowLen = 1;
    for (const Field& f : kFields)
        rowLen += f.width;
    const std::size_t nf = std::size(kFields);
    // With four fields this is 32 + 128 + 1 = 161; the last byte is the 0x0D that ends the
    // descriptors.
    const std::uint16_t headerLen = static_cast<std::uint16_t>(32 + 32 * nf + 1);
    std::string s(headerLen, '\0');
    s[0] = 0x03;
    s[1] = 112;
    s[2] = 2;
    s[3] = 17;
    Put<std::uint32_t>(s, 4, static_cast<std::uint32_t>(rows));
    Put<std::uint16_t>(s, 8, headerLen);
    Put<std::uint16_t>(s, 10, static_cast<std::uint16_t>(rowLen));
    for (std::size_t i = 0; i < nf; ++i) {
        const std::size_t d = 32 + 32 * i;
        // Copies only the letters of the name; the zeros the string was filled with pad and end
        // it.
        std::memcpy(&s[d], kFields[i].name, std::strlen(kFields[i].name));
        s[d + 11] = kFields[i].type;
        s[d + 16] = static_cast<char>(kFields[i].width);
        s[d + 17] = static_cast<char>(kFields[i].decimals);
    }
    s[headerLen - 1] = 0x0D;
    for (int r = 0; r < rows; ++r) {
        char row[64];
        // The widths in the format must add up to rowLen, because exactly rowLen bytes of the
        // buffer are appended. Row 2 carries the deleted mark and still counts as a row: the test
        // expects 6 from the undamaged table.
        std::snprintf(row, sizeof(row), "%c%06d%10.2f%08dT", r == 2 ? '*' : ' ', 600000 + r, 1.5 + r, 20120101 + r);
        s.append(row, static_cast<std::size_t>(rowLen));
    }
    s += '\x1A';
    return s;
}

// Rows read, or -1 when the open refuses the table.
int ReadAll(const std::string& path) {
    DBFINFO t;
    if (OpenBase(&t, path.c_str(), kDbfRead) != 0)
        return -1;
    // Counts up from row 1 until a read is refused, so the count is what the reader itself
    // accepts, not what the header claims. The results of the field reads are ignored because a
    // damaged header may have lost the names; the calls are there to run over the damage.
    int n = 0;
    std::string v;
    for (std::int32_t i = 1; ReadDbf(&t, i) == 0; ++i) {
        for (const Field& f : kFields)
            GetFieldStr(&t, f.name, v);
        GetFieldStr2(&t, "NONE", v);
        ++n;
    }
    // Walks the table a second time by relative moves, which covers Skip as well. It starts only
    // when row 1 can be read.
    if (ReadDbf(&t, 1) == 0)
        while (Skip(1, &t) == 0) {
        }
    CloseBase(&t);
    return n;
}

struct Damaged {
    std::string what, bytes;
};

// Builds each damaged copy from the valid bytes: every cut length, seeded noise, and patches to
// single header fields. The seeds are fixed, so a case named in a failure message comes back with
// the same bytes on the next run.
std::vector<Damaged> Cases(const std::string& v) {
    std::vector<Damaged> out;
    for (std::size_t n = 0; n < v.size(); ++n)
        out.push_back({"cut at " + std::to_string(n), v.substr(0, n)});
    for (unsigned seed = 1; seed <= 32; ++seed) {
        std::mt19937 rng(seed);
        // Noise may be empty and may reach almost twice the size of the valid table; for 318 bytes
        // that is 0 to 635.
        std::string noise(rng() % (2 * v.size()), '\0');
        for (char& c : noise)
            c = static_cast<char>(rng());
        if (seed % 2 && noise.size() > 12)
            noise[0] = 0x03;  // past the version check
        out.push_back({"noise seed " + std::to_string(seed), noise});
        std::string spoilt = v;
        // Changes one to six bytes: seed 6 gives 1 + 0, seed 5 gives 1 + 5.
        for (int k = 0; k < 1 + static_cast<int>(seed % 6); ++k)
            spoilt[rng() % spoilt.size()] = static_cast<char>(rng());
        out.push_back({"spoilt seed " + std::to_string(seed), spoilt});
    }
    // The row count is the 32-bit number at offset 4. The value 6 is the true one for the table of
    // the test, so that copy is undamaged.
    const std::uint32_t n32[] = {0, 1, 4, 6, 0x7FFFFFFF, 0x80000000u, 0xFFFFFFFFu, 0x01000000};
    for (std::uint32_t val : n32) {
        std::string p = v;
        Put(p, 4, val);
        out.push_back({"row count " + std::to_string(val), p});
    }
    const std::uint16_t n16[] = {0, 1, 31, 32, 33, 64, 0x7FFF, 0x8000, 0xFFFF};
    // Offset 8 holds the header length and offset 10 the row length. Besides the fixed values each
    // gets its own value minus and plus one, here 160 and 162, then 25 and 27, which shifts the
    // rows by a single byte.
    for (std::size_t at : {8u, 10u}) {
        std::uint16_t orig;
        std::memcpy(&orig, &v[at], 2);
        std::vector<std::uint16_t> vals(std::begin(n16), std::end(n16));
        vals.push_back(static_cast<std::uint16_t>(orig - 1));
        vals.push_back(static_cast<std::uint16_t>(orig + 1));
        for (std::uint16_t val : vals) {
            std::string p = v;
            Put(p, at, val);
            out.push_back({"u16 at " + std::to_string(at) + " = " + std::to_string(val), p});
        }
    }
    // Field widths and names: zero, huge, unterminated.
    for (std::size_t i = 0; i < std::size(kFields); ++i) {
        const std::size_t d = 32 + 32 * i;
        for (int w : {0, 1, 200, 255}) {
            std::string p = v;
            p[d + 16] = static_cast<char>(w);
            out.push_back({"width of field " + std::to_string(i) + " = " + std::to_string(w), p});
        }
        std::string p = v;
        // Fills all 11 bytes of the name, so no zero ends it before the type byte.
        std::memset(&p[d], 'N', 11);
        out.push_back({"unterminated name of field " + std::to_string(i), p});
    }
    std::string noEnd = v;
    noEnd[32 + 32 * std::size(kFields)] = 'X';
    out.push_back({"no field terminator", noEnd});
    return out;
}

}  // namespace

TEST(DbfRobustness, DamagedTablesFailOrReadWholeRows) {
    qtest::TempDir dir;
    const std::string valid = Table(6);
    const std::string path = dir.write("base.dbf", valid).string();
    // The undamaged table must give all six rows first; otherwise low counts from the damaged
    // copies would prove nothing.
    ASSERT_EQ(ReadAll(path), 6);
    int rowLen = 1;
    for (const Field& f : kFields)
        rowLen += f.width;
    const std::size_t headerLen = 32 + 32 * std::size(kFields) + 1;
    for (const Damaged& d : Cases(valid)) {
        dir.write("base.dbf", d.bytes);
        const int got = ReadAll(path);
        EXPECT_EQ(qtest::ReadFile(path), d.bytes) << d.what << ": the reader changed the table";
        // A table whose own header is intact keeps only the rows wholly present.
        if (got >= 0 && d.bytes.size() >= headerLen && d.bytes.compare(0, headerLen, valid, 0, headerLen) == 0) {
            // A cut at 200 leaves 39 bytes after the 161 of the header, and 39 / 26 allows one
            // row. The end mark adds nothing: 157 / 26 is still 6.
            EXPECT_LE(static_cast<std::size_t>(got), (d.bytes.size() - headerLen) / rowLen) << d.what;
        }
        // Stops at the first bad case, so one fault is not reported again for the hundreds that
        // follow.
        if (::testing::Test::HasFailure())
            return;
    }
}
