// The system block tables read from registry-format block files laid out byte
// by byte: counts checked against what the file holds, lookups by name.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "blocks/system_blocks.h"
#include "core/globals.h"
#include "core/tree_file.h"
#include "platform/text.h"
#include "support/testutil.h"

namespace {

// Writes four bytes in the machine's own order. The string is not grown, so at + 4 must lie within
// its size.
void Put32(std::string& s, std::size_t at, std::uint32_t v) { std::memcpy(s.data() + at, &v, 4); }

// Root -> key "Block" (2 bytes: the count) -> value "Val" (the entries).
std::string BlockFile(std::uint16_t count, const std::vector<std::string>& names, const char* header = kBlockFileHeader) {
    // Each entry takes 852 bytes, zero-filled, with the GBK name cut to its first 50 bytes. Byte
    // 100 carries a marker that a later test looks up in the members.
    std::string entries;
    for (const std::string& n : names) {
        std::string e(852, '\0');
        const std::string gbk = plat::Utf8ToGbk(n);
        std::memcpy(e.data(), gbk.data(), std::min<std::size_t>(gbk.size(), 50));
        e[100] = 0x5A;  // member bytes are kept as they are
        entries += e;
    }
    // The node table starts at 84 and holds three nodes of 100 bytes each, so the data area begins
    // at 384.
    const std::uint32_t table = 84, data = table + 300;
    std::string s(data, '\0');
    std::memcpy(s.data(), header, std::strlen(header));
    Put32(s, 64, table);
    Put32(s, 68, data);
    Put32(s, 72, 3);
    Put32(s, 80, 3);
    struct Node {
        const char* name;
        std::uint32_t type, size, offset;
        // Parent and child are indexes into this same array, with -1 for none: Root leads to
        // Block, and Block to Val. Offsets count from the start of the data area, so Val's 2 skips
        // the two count bytes.
        std::int32_t parent, child;
    } nodes[] = {{"Root", 0, 0, 0, -1, 1}, {"Block", 1, 2, 0, 0, 2},
                 {"Val", 65, static_cast<std::uint32_t>(entries.size()), 2, 1, -1}};
    for (int i = 0; i < 3; ++i) {
        const std::size_t b = table + 100 * static_cast<std::size_t>(i);
        std::memcpy(s.data() + b, nodes[i].name, std::strlen(nodes[i].name));
        Put32(s, b + 64, nodes[i].type);
        Put32(s, b + 72, nodes[i].size);
        Put32(s, b + 76, nodes[i].offset);
        Put32(s, b + 80, 0xFFFFFFFFu);
        Put32(s, b + 84, 0xFFFFFFFFu);
        Put32(s, b + 88, static_cast<std::uint32_t>(nodes[i].parent));
        Put32(s, b + 92, static_cast<std::uint32_t>(nodes[i].child));
        s[b + 96] = 1;
    }
    // The count is written as given and not taken from the entries, which lets a test make the two
    // disagree.
    s.append(reinterpret_cast<const char*>(&count), 2);
    return s + entries;
}

// The block tables are globals, so they are emptied both before and after each test; entries left
// behind would change the lookups of the next one.
class SystemBlocksTest : public ::testing::Test {
protected:
    void SetUp() override {
        saved_ = g_HomePath;
        g_HomePath = home.str();
        ClearSystemBlockTables();
    }
    void TearDown() override {
        ClearSystemBlockTables();
        g_HomePath = saved_;
    }
    qtest::TempDir home;
    std::string saved_;
};

TEST_F(SystemBlocksTest, TheThreeFilesFillTheirTables) {
    home.write("hq_cache/block_gn.dat", BlockFile(3, {"有色金属", "稀土永磁", "锂电池"}));
    home.write("hq_cache/block_fg.dat", BlockFile(1, {"高市盈率"}));
    home.write("hq_cache/block_zs.dat", BlockFile(2, {"上证系列", "深证系列"}));
    EXPECT_EQ(LoadSystemBlockTables(), 6);
    // The result is the zero-based place in the file's order, so the third of three names gives 2.
    EXPECT_EQ(FindConceptBlock("锂电池"), 2);
    EXPECT_EQ(FindConceptBlock("锂电"), -1);  // whole names only
    EXPECT_EQ(FindConceptBlock(""), -1);
    EXPECT_EQ(FindStyleBlock("高市盈率"), 0);
    EXPECT_EQ(FindStyleBlock("锂电池"), -1);  // each table by itself
    EXPECT_EQ(FindIndexBlock("深证系列"), 1);
    EXPECT_EQ(SystemBlockName(g_IndexBlocks, 0), "上证系列");
    EXPECT_EQ(SystemBlockName(g_IndexBlocks, 2), "");
    // The marker sits at byte 100 of the whole entry, while members starts after the name, hence
    // the subtraction.
    EXPECT_EQ(g_ConceptBlocks[1].members[100 - SystemBlockEntry::kNameBytes], 0x5A);

    // Read again after a file went: that table is empty.
    home.write("hq_cache/block_fg.dat", "");
    // The total falls from 6 to 5 because the one style block is gone; a reload must replace the
    // old table and not keep it.
    EXPECT_EQ(LoadSystemBlockTables(), 5);
    EXPECT_TRUE(g_StyleBlocks.empty());
}

// The number read is the smallest of the stored count, the entries present and 400. With 5 counted
// and 2 present it is 2; with 450 of both it is 400.
TEST_F(SystemBlocksTest, CountsNeverPassWhatTheFileHolds) {
    struct Case {
        const char* name;
        std::uint16_t count;
        int entries;
        int read;
    } cases[] = {
        {"as many as counted", 4, 4, 4},
        {"fewer entries than counted", 5, 2, 2},
        {"more entries than counted", 2, 4, 2},
        {"no count", 0, 3, 0},
        {"over the table's 400", 450, 450, 400},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> names;
        for (int i = 0; i < c.entries; ++i) names.push_back("板块" + std::to_string(i));
        home.write("hq_cache/block_gn.dat", BlockFile(c.count, names));
        std::vector<SystemBlockEntry> table;
        EXPECT_EQ(LoadSystemBlockFile(home.str() + "hq_cache/block_gn.dat", table), c.read);
        ASSERT_EQ(static_cast<int>(table.size()), c.read);
        if (c.read > 0) {
            // Checking the last entry's name shows that entries are read at the right stride:
            // after 400 reads it must be number 399.
            EXPECT_EQ(SystemBlockName(table, c.read - 1), "板块" + std::to_string(c.read - 1));
        }
    }
    // A missing file and a file of another kind give nothing.
    std::vector<SystemBlockEntry> table;
    EXPECT_EQ(LoadSystemBlockFile(home.str() + "hq_cache/none.dat", table), 0);
    // The layout is otherwise valid and holds two entries, so only the different header can make
    // the result 0.
    home.write("hq_cache/other.dat", BlockFile(2, {"a", "b"}, "Registry ver:1.1 (1999-9-28)"));
    EXPECT_EQ(LoadSystemBlockFile(home.str() + "hq_cache/other.dat", table), 0);
    EXPECT_TRUE(table.empty());
}

}  // namespace
