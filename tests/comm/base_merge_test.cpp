// Finance and split/dividend merging of the login, the base-data table and the
// change maps, against files and replies laid out by hand.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "comm/base_merge.h"
#include "comm/comm_globals.h"
#include "comm/wire.h"
#include "core/base_data.h"
#include "core/blowfish.h"
#include "core/globals.h"
#include "core/hq_cache_store.h"
#include "core/sysdata_update.h"
#include "libs/dbf/dbf.h"
#include "platform/paths.h"
#include "support/testutil.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Puts a body where the merge functions look for the main connection's unpacked reply, with its
// length in the header. That length has 16 bits, so a test body must stay below 65536 bytes; the
// largest here, 250 events, takes about 7 KB.
void SetMainReply(const Bytes& body) {
    ReplyHeader h{};
    h.unpackedLength = static_cast<std::uint16_t>(body.size());
    std::memcpy(ReplyHeaderArea(0), &h, sizeof h);
    std::memcpy(g_MainReplyBody, body.data(), body.size());
}

// Low byte first, whatever the byte order of the host.
void Put16(Bytes& b, std::uint16_t v) {
    b.push_back(static_cast<std::uint8_t>(v));
    b.push_back(static_cast<std::uint8_t>(v >> 8));
}

// One plain 29-byte event: market, code and NUL, date, category, four floats.
Bytes Event(int market, const char* code, std::uint32_t date, float v1) {
    // The zero fill supplies the NUL at byte 7 and leaves the second and third floats, at 17 and
    // 21, at zero. The floats start at the odd offset 13, so they are copied bytewise rather than
    // assigned through a pointer.
    Bytes r(29, 0);
    r[0] = static_cast<std::uint8_t>(market);
    std::memcpy(&r[1], code, 6);
    std::memcpy(&r[8], &date, 4);
    r[12] = 1;
    std::memcpy(&r[13], &v1, 4);
    const float v4 = 7.5f;
    std::memcpy(&r[25], &v4, 4);
    return r;
}

// The file as the format's table lays it out: u32 count, records with bytes 0..23
// enciphered under the default key.
std::string GbbqFile(const std::vector<Bytes>& events) {
    std::string out(4, '\0');
    const std::uint32_t n = static_cast<std::uint32_t>(events.size());
    std::memcpy(out.data(), &n, 4);
    const BlowfishCipher c(reinterpret_cast<const std::uint8_t*>("915846391548"), 12);
    // Each event is taken by value, so enciphering changes a copy and the caller's events stay
    // plain for later comparison. The 24 bytes are three 8-byte cipher blocks; the last 5 bytes of
    // a record stay as they are.
    for (Bytes e : events) {
        c.Encrypt(e.data(), 24);
        out.append(reinterpret_cast<const char*>(e.data()), e.size());
    }
    return out;
}

// The file's records, deciphered by hand.
std::vector<Bytes> ReadBack(const std::string& file) {
    // A file too short for its count, or one that could not be read, gives an empty list. The size
    // check does not stop the function, so the loop has its own bound against the file's end.
    // Seven records, for example, need 4 + 7 * 29 = 207 bytes.
    std::vector<Bytes> out;
    if (file.size() < 4) return out;
    std::uint32_t n = 0;
    std::memcpy(&n, file.data(), 4);
    EXPECT_EQ(file.size(), 4 + 29 * static_cast<std::size_t>(n));
    const BlowfishCipher c(reinterpret_cast<const std::uint8_t*>("915846391548"), 12);
    for (std::uint32_t i = 0; i < n && 4 + 29 * (i + 1) <= file.size(); ++i) {
        Bytes r(file.begin() + 4 + 29 * i, file.begin() + 4 + 29 * (i + 1));
        c.Decrypt(r.data(), 24);
        out.push_back(r);
    }
    return out;
}

struct Group {
    int market;
    const char* code;
    std::vector<Bytes> events;
};

// Lays out a reply: a 16-bit group count, then for each group a market byte, six code bytes
// without a NUL, a 16-bit event count and the events. Unlike in the file, the events are not
// enciphered here.
Bytes GbbqReply(const std::vector<Group>& groups) {
    Bytes b;
    Put16(b, static_cast<std::uint16_t>(groups.size()));
    for (const Group& g : groups) {
        b.push_back(static_cast<std::uint8_t>(g.market));
        b.insert(b.end(), g.code, g.code + 6);
        Put16(b, static_cast<std::uint16_t>(g.events.size()));
        for (const Bytes& e : g.events) b.insert(b.end(), e.begin(), e.end());
    }
    return b;
}

// Bytes 228 and 230 hold the change flags for base data and for split/dividend data. A positive
// flag is a change still to be fetched, the same number negated means it has been written, and
// zero means there is none.
InstrumentRecord Rec(const char* code, int market, std::int16_t base, std::int16_t gbbq) {
    InstrumentRecord r{};
    std::memcpy(r.code, code, 6);
    r.market = static_cast<std::uint8_t>(market);
    std::memcpy(reinterpret_cast<std::uint8_t*>(&r) + 228, &base, 2);
    std::memcpy(reinterpret_cast<std::uint8_t*>(&r) + 230, &gbbq, 2);
    return r;
}

std::int16_t Flag(const InstrumentRecord& r, int offset) {
    std::int16_t v;
    std::memcpy(&v, reinterpret_cast<const std::uint8_t*>(&r) + offset, 2);
    return v;
}

// Gives each test its own home folder and a fresh set of records whose flags cover pending,
// written and none. The merge finds its file through g_HomePath, so that must be set before Merge
// is called.
class MergeTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_HomePath = dir.str();
        // The placeholder file makes sure hq_cache exists before anything is merged into it.
        dir.write("hq_cache/.keep", "");
        sz = {Rec("000001", 0, 0, -2), Rec("000002", 0, 0, 4), Rec("000009", 0, 0, 0)};
        sh = {Rec("600000", 1, 0, 3), Rec("000001", 1, 0, 5)};
    }
    // The temporary folder goes away with the fixture, so the global path must not keep naming it.
    void TearDown() override { g_HomePath.clear(); }
    int Merge(int* groups, int* refetch) {
        return MergeGbbq(groups, static_cast<int>(sz.size()), static_cast<int>(sh.size()), sz.data(), sh.data(), refetch);
    }
    std::string GbbqPath() const { return (dir / "hq_cache/gbbq").string(); }

    qtest::TempDir dir;
    std::vector<InstrumentRecord> sz, sh;
};

// A group in the reply replaces the whole run of its instrument in place, even when the number of
// events differs: 000002 goes from two events to three and still stands before 600000. An
// instrument the file does not hold yet is appended after the last record.
TEST_F(MergeTest, GroupsReplaceTheirRunOrGoToTheEnd) {
    const Bytes a1 = Event(0, "000001", 20200101, 1), a2 = Event(0, "000001", 20210101, 2);
    const Bytes b1 = Event(0, "000002", 20200101, 3), b2 = Event(0, "000002", 20210101, 4);
    const Bytes c1 = Event(1, "600000", 20200101, 5);
    dir.write("hq_cache/gbbq", GbbqFile({a1, a2, b1, b2, c1}));
    const Bytes n1 = Event(0, "000002", 20190101, 6), n2 = Event(0, "000002", 20200101, 7),
                n3 = Event(0, "000002", 20220101, 8);
    // Shanghai 000001 is a different instrument from Shenzhen 000001.
    const Bytes s1 = Event(1, "000001", 20230101, 9);
    SetMainReply(GbbqReply({{0, "000002", {n1, n2, n3}}, {1, "000001", {s1}}}));
    // refetch starts at -1, so the 0 expected below must have been written by the merge.
    int groups = 0, refetch = -1;
    ASSERT_EQ(Merge(&groups, &refetch), 1);
    EXPECT_EQ(groups, 2);
    EXPECT_EQ(refetch, 0);
    EXPECT_EQ(ReadBack(qtest::ReadFile(GbbqPath())), (std::vector<Bytes>{a1, a2, n1, n2, n3, c1, s1}));
    // A merged group has its flag negated, 4 to -4, which keeps the number but marks it as done.
    EXPECT_EQ(Flag(sz[1], 230), -4);
    EXPECT_EQ(Flag(sh[1], 230), -5);
    EXPECT_EQ(Flag(sz[0], 230), -2);  // not in the reply
    EXPECT_EQ(Flag(sh[0], 230), 3);

    // The reader of the split/dividend data takes the merged file.
    HqCacheDataStore holder;
    // Seven is two kept events, three replacing ones, the one of 600000 and the one appended.
    EXPECT_EQ(holder.LoadGbbq(), 7);
}

TEST_F(MergeTest, FilesOfEveryShape) {
    const Bytes a1 = Event(0, "000001", 20200101, 1);
    std::vector<Bytes> many;
    // The dates simply count up and run past real calendar days; they only need to differ. With
    // the one event already in the file, 251 records are expected.
    for (int i = 0; i < 250; ++i) many.push_back(Event(0, "000002", 20000101 + static_cast<std::uint32_t>(i), float(i)));
    struct Case {
        const char* label;
        const char* file;  // null: none
        std::vector<Group> reply;
        std::size_t records;
        int refetch;
    } cases[] = {
        {"missing", nullptr, {{0, "000002", {a1}}}, 1, 0},
        {"empty", "", {{0, "000002", {a1}}}, 1, 0},
        {"groupOfMoreThan200", "good", {{0, "000002", many}}, 251, 0},
        // Ten records and three stray bytes: set aside, everything asked again.
        {"strayBytes", "stray", {{0, "000002", {a1}}}, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // A merge changes the flags and may leave files behind, so each case starts from fresh
        // records and with neither the file nor its .bad copy.
        sz = {Rec("000001", 0, 0, -2), Rec("000002", 0, 0, 4), Rec("000009", 0, 0, 0)};
        plat::DeleteFile(GbbqPath());
        plat::DeleteFile(GbbqPath() + ".bad");
        std::string old;
        if (c.file && std::string(c.file) == "good") old = GbbqFile({a1});
        if (c.file && std::string(c.file) == "stray") {
            std::vector<Bytes> ten(10, a1);
            // The count still says ten, but the file is 4 + 290 + 3 = 297 bytes long, so its size
            // no longer agrees with it.
            old = GbbqFile(ten) + "xyz";
        }
        if (c.file) dir.write("hq_cache/gbbq", old);
        SetMainReply(GbbqReply(c.reply));
        int groups = 0, refetch = -1;
        ASSERT_EQ(Merge(&groups, &refetch), 1);
        EXPECT_EQ(refetch, c.refetch);
        EXPECT_EQ(ReadBack(qtest::ReadFile(GbbqPath())).size(), c.records);
        EXPECT_EQ(Flag(sz[1], 230), -4);
        if (c.refetch) {
            EXPECT_EQ(qtest::ReadFile(GbbqPath() + ".bad"), old);
            // Turning -2 back to 2 makes the instrument pending again, so that its events are
            // fetched anew.
            EXPECT_EQ(Flag(sz[0], 230), 2);  // its events were in the lost file
            EXPECT_EQ(Flag(sz[2], 230), 0);  // it never had any
        } else {
            EXPECT_FALSE(plat::FileExists(GbbqPath() + ".bad"));
            EXPECT_EQ(Flag(sz[0], 230), -2);
        }
    }
}

// A group counts only when it is complete. The reply is 2 + 38 + 67 = 107 bytes; cutting 10 leaves
// the second group its first event whole and part of the other, yet none of it is merged and its
// flag stays pending at 4.
TEST_F(MergeTest, CutRepliesAndUnwritableFiles) {
    const Bytes a1 = Event(0, "000001", 20200101, 1), b1 = Event(0, "000002", 20200101, 2);
    Bytes reply = GbbqReply({{1, "600000", {a1}}, {0, "000002", {b1, b1}}});
    reply.resize(reply.size() - 10);  // the second group is cut
    SetMainReply(reply);
    int groups = 0;
    // The refetch pointer may be null when the caller does not need the answer.
    ASSERT_EQ(Merge(&groups, nullptr), 1);
    EXPECT_EQ(groups, 1);
    EXPECT_EQ(Flag(sh[0], 230), -3);
    EXPECT_EQ(Flag(sz[1], 230), 4);
    EXPECT_EQ(ReadBack(qtest::ReadFile(GbbqPath())).size(), 1u);

    // A folder where the file should be: nothing can be written, 0.
    plat::DeleteFile(GbbqPath());
    ASSERT_TRUE(plat::CreateFolders(GbbqPath()));
    SetMainReply(GbbqReply({{0, "000002", {b1}}}));
    EXPECT_EQ(Merge(&groups, nullptr), 0);
    EXPECT_TRUE(plat::FolderExists(GbbqPath()));
}

// An entry is 1 + 6 + 4 + 132 = 143 bytes: market, code, a float and a block. The same code stands
// in both exchanges, so a lookup by code alone would mix up the two records.
TEST(MergeBaseBlocks, EntriesGoToTheirExchangesRecord) {
    std::vector<InstrumentRecord> sz = {Rec("000001", 0, 2, 0)}, sh = {Rec("000001", 1, 2, 0)};
    auto entry = [](int market, const char* code, float b, std::uint8_t fill) {
        Bytes e;
        e.push_back(static_cast<std::uint8_t>(market));
        e.insert(e.end(), code, code + 6);
        const auto* p = reinterpret_cast<const std::uint8_t*>(&b);
        e.insert(e.end(), p, p + 4);
        e.insert(e.end(), 132, fill);
        return e;
    };
    Bytes body;
    Put16(body, 4);
    for (const Bytes& e : {entry(1, "000001", 11.5f, 0x11), entry(0, "999999", 1, 0x22), entry(0, "000001", 22.5f, 0x33),
                           entry(0, "000001", 99, 0x44)})
        body.insert(body.end(), e.begin(), e.end());
    body.resize(body.size() - 1);  // the last entry is cut
    SetMainReply(body);
    // The count covers complete entries, including 999999, which has no record to go to. The cut
    // fourth entry is neither counted nor applied, so floatShares below is 22.5 and not 99.
    EXPECT_EQ(MergeBaseBlocks(1, 1, sz.data(), sh.data()), 3);
    EXPECT_FLOAT_EQ(sz[0].floatShares, 22.5f);
    EXPECT_FLOAT_EQ(sh[0].floatShares, 11.5f);
    const auto* zb = reinterpret_cast<const std::uint8_t*>(&sz[0]);
    const auto* hb = reinterpret_cast<const std::uint8_t*>(&sh[0]);
    // The 132-byte block lands at bytes 80 to 211 of the record; bytes 79 and 212 are checked to
    // show that its neighbours are untouched.
    EXPECT_EQ(zb[80], 0x33);
    EXPECT_EQ(zb[211], 0x33);
    EXPECT_EQ(zb[212], 0);
    EXPECT_EQ(zb[79], 0);
    EXPECT_EQ(hb[150], 0x11);
}

// Every third Shenzhen record is already written, which leaves 100 pending there and 150 in
// Shanghai. Batches of at most 100 therefore come out as 100, 100 and 50.
TEST(ChangeBatches, WalkBothExchangesOnceInBatches) {
    std::vector<InstrumentRecord> sz, sh;
    for (int i = 0; i < 150; ++i) {
        char code[8];
        std::snprintf(code, sizeof code, "%06d", i);
        sz.push_back(Rec(code, 0, static_cast<std::int16_t>(i % 3 == 0 ? -1 : 1), 0));
        sh.push_back(Rec(code, 1, 1, 0));
    }
    ChangeBatchCursor cursor;
    std::uint8_t keys[7 * 100];
    std::vector<int> sizes;
    int first = -1;
    // The flags do not change between calls, so only the cursor moves the walk forward; a return
    // of 0 ends it. A key is 7 bytes, the market and six code digits, so first combines the market
    // with the last digit: 0 * 1000 + 1 for Shenzhen 000001.
    for (int n; (n = CollectChangeBatch(true, 150, 150, sz.data(), sh.data(), 100, keys, &cursor)) > 0;) {
        if (first < 0) first = keys[0] * 1000 + keys[6] - '0';
        sizes.push_back(n);
    }
    EXPECT_EQ(sizes, (std::vector<int>{100, 100, 50}));
    EXPECT_EQ(first, 1);  // 000000 is already written (negative)
    // The total is still 250 after the walk, since collecting a batch does not mark anything as
    // written.
    EXPECT_EQ(CountPositiveFlags(true, 150, 150, sz.data(), sh.data()), 250);
}

class BaseTableTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_HomePath = dir.str();
        dir.write("hq_cache/.keep", "");
    }
    void TearDown() override { g_HomePath.clear(); }
    qtest::TempDir dir;
};

// The four records cover the cases of an update: 000001 is pending and already has a row, 000002
// has no base change, 600000 is pending and new, and 600001 was written before. Only the first and
// third reach the table, which makes two rows.
TEST_F(BaseTableTest, RowsAreUpdatedOrAppendedAndMapsNameEveryFlag) {
    // A table that already holds 000001.
    InstrumentRecord old = Rec("000001", 0, 1, 0);
    old.floatShares = 1.0f;
    DBFINFO t;
    ASSERT_EQ(OpenBaseTable(&t, kDbfReadWrite), 0);
    ASSERT_EQ(WriteBaseRecord(&t, &old, 0, -1), 0);
    CloseBase(&t);

    std::vector<InstrumentRecord> sz = {Rec("000001", 0, 2, 0), Rec("000002", 0, 0, 7)};
    std::vector<InstrumentRecord> sh = {Rec("600000", 1, 3, -3), Rec("600001", 1, -3, 0)};
    sz[0].floatShares = 5.0f;
    sh[0].floatShares = 6.0f;
    ASSERT_EQ(UpdateBaseTable(2, 2, sz.data(), sh.data()), 1);
    EXPECT_EQ(Flag(sz[0], 228), -2);
    EXPECT_EQ(Flag(sh[0], 228), -3);
    EXPECT_EQ(Flag(sh[1], 228), -3);  // already written: left alone

    DBFINFO r;
    ASSERT_EQ(OpenBaseTable(&r, kDbfRead), 0);
    EXPECT_EQ(r.recordCount, 2u);
    std::vector<std::pair<std::string, std::string>> rows;
    // Table rows are numbered from 1. Only the first three characters of LTAG are compared, so the
    // number of decimals stored does not matter.
    for (std::int32_t i = 1; i <= 2 && ReadDbf(&r, i) == 0; ++i) {
        std::string code, ltag;
        GetFieldStr(&r, "GPDM", code);
        GetFieldStr(&r, "LTAG", ltag);
        rows.emplace_back(code, ltag.substr(0, 3));
    }
    CloseBase(&r);
    EXPECT_EQ(rows, (std::vector<std::pair<std::string, std::string>>{{"000001", "5.0"}, {"600000", "6.0"}}));

    // The first argument selects the flag and the file: 1 writes base.map, 0 writes gbbq.map. A
    // line is the six-digit code, the flag without its sign padded to six characters, and CR LF,
    // so -2 on 000001 becomes 0000012 and five spaces. Records with a zero flag are left out,
    // while pending and written ones both appear.
    ASSERT_EQ(WriteChangeMap(1, 2, 2, sz.data(), sh.data()), 1);
    ASSERT_EQ(WriteChangeMap(0, 2, 2, sz.data(), sh.data()), 1);
    EXPECT_EQ(qtest::ReadFile(dir / "hq_cache/base.map"), "0000012     \r\n6000003     \r\n6000013     \r\n");
    EXPECT_EQ(qtest::ReadFile(dir / "hq_cache/gbbq.map"), "0000027     \r\n6000003     \r\n");
}

}  // namespace
