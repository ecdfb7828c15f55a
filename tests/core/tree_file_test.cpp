// Registry-format tree files: the hand-made fixture, lookups and refused files.
#include <gtest/gtest.h>

#include <cstring>
#include <sstream>

#include "core/tree_file.h"
#include "data_fixture.h"
#include "support/testutil.h"

using datatest::DataEnv;

namespace {

// Reads the "@offset", "text" and hex-byte notation of the fixtures.
std::string FromHex(const std::string& text) {
    std::string out;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        std::size_t i = 0;
        while (i < line.size()) {
            const char c = line[i];
            if (c == '#')
                break;
            if (c == ' ' || c == '\t' || c == '\r') {
                ++i;
            } else if (c == '"') {
                const std::size_t e = line.find('"', i + 1);
                out += line.substr(i + 1, e - i - 1);
                i = e + 1;
            } else {
                std::size_t e = line.find_first_of(" \t\r#", i);
                if (e == std::string::npos)
                    e = line.size();
                const std::string tok = line.substr(i, e - i);
                if (tok[0] == '@') {
                    const std::size_t at = std::stoul(tok.substr(1), nullptr, 16);
                    EXPECT_GE(at, out.size()) << tok;
                    out.resize(at, '\0');
                } else {
                    out += static_cast<char>(std::stoul(tok, nullptr, 16));
                }
                i = e;
            }
        }
    }
    return out;
}

std::string Fixture() { return FromHex(qtest::ReadFixture("core/block_tree.hex")); }

void Put32(std::string& s, std::size_t off, std::uint32_t v) { std::memcpy(s.data() + off, &v, 4); }

// A tree built from the tables: node i at `table` + 100 i, data area at `data`.
struct Node {
    std::string name;
    std::uint32_t type;
    std::string value;
    int prev, next, parent, child;
};
std::string Build(const std::vector<Node>& nodes, std::uint32_t table = 84, std::uint32_t inUse = 0) {
    const std::uint32_t data = table + 100 * static_cast<std::uint32_t>(nodes.size());
    std::string s(data, '\0');
    std::memcpy(s.data(), kBlockFileHeader, std::strlen(kBlockFileHeader));
    Put32(s, 64, table);
    Put32(s, 68, data);
    Put32(s, 72, static_cast<std::uint32_t>(nodes.size()));
    Put32(s, 80, inUse ? inUse : static_cast<std::uint32_t>(nodes.size()));
    std::string area;
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        const Node& n = nodes[i];
        const std::size_t b = table + 100 * i;
        std::memcpy(s.data() + b, n.name.data(), n.name.size());
        Put32(s, b + 64, n.type);
        Put32(s, b + 72, static_cast<std::uint32_t>(n.value.size()));
        Put32(s, b + 76, static_cast<std::uint32_t>(area.size()));
        Put32(s, b + 80, static_cast<std::uint32_t>(n.prev));
        Put32(s, b + 84, static_cast<std::uint32_t>(n.next));
        Put32(s, b + 88, static_cast<std::uint32_t>(n.parent));
        Put32(s, b + 92, static_cast<std::uint32_t>(n.child));
        s[b + 96] = 1;
        area += n.value;
    }
    return s + area;
}

int LoadBytes(DataEnv& env, RegistryFile& f, const std::string& bytes) {
    env.WriteRaw("hq_cache/t.dat", bytes);
    return f.Load((env.home() + "hq_cache/t.dat").c_str(), 0);
}

}  // namespace

TEST(TreeFile, HandMadeFixtureReadsBack) {
    DataEnv env(false);
    RegistryFile f(kBlockFileHeader);
    ASSERT_EQ(LoadBytes(env, f, Fixture()), 0);
    EXPECT_EQ(f.Status(), 0);
    std::uint8_t buf[16] = {};
    ASSERT_EQ(f.GetValue("Block\\", buf, 2), 0);
    EXPECT_EQ(buf[0], 2);
    EXPECT_EQ(buf[1], 0);
    ASSERT_EQ(f.GetValue("Block\\Val", buf, 16), 0);
    EXPECT_EQ(std::memcmp(buf, "\x01\x02\x03\x04\x05\x06\x07\x08", 8), 0);
    char text[32];
    ASSERT_EQ(f.GetValue("Block\\Note", text, sizeof(text)), 0);
    EXPECT_STREQ(text, "hello world");
    EXPECT_EQ(f.GetValue("Block\\Val\\", buf, 16), -1);  // names a key
    EXPECT_EQ(f.GetValue("\\Block\\\\Val", buf, 16), 0);  // empty components skipped
    EXPECT_EQ(f.GetValue("Block\\Missing", buf, 16), -1);
    EXPECT_EQ(f.GetValue("", buf, 16), -1);
    EXPECT_EQ(f.FindNode("Block\\"), 1);
    EXPECT_EQ(f.FindNode("Block\\Val"), 2);
    EXPECT_EQ(f.FindChild("Val", 1, 256), 2);
    EXPECT_EQ(f.FindChild("Val", 1, 0), -1);
    EXPECT_EQ(f.FindChild("Val", 1, 65), 2);
    EXPECT_EQ(f.FindChild("Val", 4, 256), -1);  // parent not in use
}

TEST(TreeFile, TruncatedReads) {
    DataEnv env(false);
    RegistryFile f(kBlockFileHeader);
    ASSERT_EQ(LoadBytes(env, f, Build({{"Root", 0, "", -1, -1, -1, 1},
                                       {"T", 67, "0123456789", -1, 2, 0, -1},
                                       {"B", 65, "abcdefghij", 1, -1, 0, -1}})),
              0);
    char buf[6] = {'x', 'x', 'x', 'x', 'x', 'x'};
    ASSERT_EQ(f.GetValue("T", buf, 5), 0);
    EXPECT_EQ(std::string(buf, 5), std::string("0123\0", 5));
    std::memset(buf, 'x', sizeof(buf));
    ASSERT_EQ(f.GetValue("B", buf, 5), 0);
    EXPECT_EQ(std::string(buf, 6), "abcdex");
    EXPECT_EQ(f.GetValue("T", buf, 0), 0);  // nothing written into an empty buffer
}

TEST(TreeFile, SameNameTellsKeyFromValue) {
    DataEnv env(false);
    RegistryFile f(kBlockFileHeader);
    ASSERT_EQ(LoadBytes(env, f, Build({{"Root", 0, "", -1, -1, -1, 1},
                                       {"X", 1, "K", -1, 2, 0, -1},
                                       {"X", 64 + 1, "V", 1, -1, 0, -1}}, 200)),
              0);
    char c = 0;
    ASSERT_EQ(f.GetValue("X\\", &c, 1), 0);
    EXPECT_EQ(c, 'K');
    ASSERT_EQ(f.GetValue("X", &c, 1), 0);
    EXPECT_EQ(c, 'V');
}

TEST(TreeFile, MissingFileIsAnEmptyTree) {
    DataEnv env(false);
    RegistryFile f(kBlockFileHeader);
    EXPECT_EQ(f.Status(), RegistryFile::kNotLoaded);
    std::uint8_t buf[2];
    EXPECT_EQ(f.GetValue("Block\\", buf, 2), -1);
    ASSERT_EQ(f.Load((env.home() + "hq_cache/none.dat").c_str(), 0), 0);
    EXPECT_EQ(f.Status(), 0);
    EXPECT_EQ(f.NodesInUse(), 1);
    EXPECT_EQ(f.GetValue("Block\\", buf, 2), -1);
    EXPECT_EQ(f.FindNode("Root"), -1);  // the root is where paths start
}

TEST(TreeFile, BadFilesAreRefused) {
    const std::string good = Fixture();
    auto patched = [&](std::size_t off, std::uint32_t v) {
        std::string s = good;
        Put32(s, off, v);
        return s;
    };
    std::vector<Node> chain{{"Root", 0, "", -1, -1, -1, 1}};
    for (int i = 1; i <= 40; ++i)  // 40 levels of keys, each with a sibling after it
        chain.push_back({"k", 0, "", -1, -1, i - 1, -1});
    for (int i = 1; i < 40; ++i)
        chain[static_cast<std::size_t>(i)].child = i + 1;
    std::vector<Node> deep = chain;
    for (int i = 1; i <= 40; ++i) {
        deep[static_cast<std::size_t>(i)].next = static_cast<int>(deep.size());
        deep.push_back({"s", 0, "", i, -1, i - 1, -1});
    }
    std::string header = good;
    header[3] = 'X';
    std::string noNul = good;
    std::memset(noNul.data() + 0xb8, 'a', 64);
    struct Case {
        const char* name;
        std::string bytes;
    };
    const Case cases[] = {
        {"header text", header},
        {"short", good.substr(0, 80)},
        {"node table past the end", patched(0x48, 5)},
        {"more than 4096 records", patched(0x48, 4097)},
        {"in use above records", patched(0x50, 5)},
        {"data past the end", patched(0x168, 0x20)},
        {"size wraps 32 bits", patched(0x164, 0xFFFFFFF0u)},
        {"child out of range", patched(0x114, 9)},
        {"sibling out of range", patched(0x1d4, 0x80000000u)},
        {"cycle", patched(0x170, 3)},
        {"name without NUL", noNul},
        {"too many pending", Build(deep)},
    };
    for (const Case& c : cases) {
        DataEnv env(false);
        RegistryFile f(kBlockFileHeader);
        EXPECT_EQ(LoadBytes(env, f, c.bytes), -1) << c.name;
        EXPECT_EQ(f.Status(), RegistryFile::kNotLoaded) << c.name;
        std::uint8_t buf[16];
        EXPECT_EQ(f.GetValue("Block\\Val", buf, 16), -1) << c.name;
        EXPECT_FALSE(env.logs.empty()) << c.name;
    }
    DataEnv env(false);
    RegistryFile f(kBlockFileHeader);
    EXPECT_EQ(LoadBytes(env, f, Build(chain)), 0);  // deep but narrow loads
}

TEST(TreeFile, PathLimits) {
    DataEnv env(false);
    std::vector<Node> nodes{{"Root", 0, "", -1, -1, -1, 1}};
    for (int i = 1; i <= 7; ++i)
        nodes.push_back({"k", i == 7 ? 65u : 0u, i == 7 ? "v" : "", -1, -1, i - 1, i < 7 ? i + 1 : -1});
    RegistryFile f(kBlockFileHeader);
    ASSERT_EQ(LoadBytes(env, f, Build(nodes)), 0);
    EXPECT_EQ(f.FindNode("k\\k\\k\\k\\k\\k\\"), 6);
    EXPECT_EQ(f.FindNode("k\\k\\k\\k\\k\\k\\k"), -1);  // seven components
    EXPECT_EQ(f.FindNode(std::string(64, 'k').c_str()), -1);
}

TEST(TreeFile, SystemBlockFiles) {
    DataEnv env(false);
    for (const char* name : {"block_gn.dat", "block_fg.dat", "block_zs.dat"}) {
        std::string val(3 * 10, '\0');
        for (int i = 0; i < 3; ++i)
            val[static_cast<std::size_t>(i * 10)] = static_cast<char>('A' + i);
        env.WriteRaw(std::string("hq_cache/") + name,
                     Build({{"Root", 0, "", -1, -1, -1, 1},
                            {"Block", 1, std::string("\x03\x00", 2), -1, -1, 0, 2},
                            {"Val", 65, val, -1, -1, 1, -1}}));
        RegistryFile f(kBlockFileHeader);
        ASSERT_EQ(f.Load((env.home() + "hq_cache/" + name).c_str(), 0), 0) << name;
        std::uint16_t count = 0;
        ASSERT_EQ(f.GetValue("Block\\", &count, 2), 0);
        EXPECT_EQ(count, 3);
        std::string got(30, '\0');
        ASSERT_EQ(f.GetValue("Block\\Val", got.data(), 30), 0);
        EXPECT_EQ(got, val) << name;
    }
    RegistryFile wrong("Registry ver:1.0 (1999-9-29)");
    EXPECT_EQ(wrong.Load((env.home() + "hq_cache/block_gn.dat").c_str(), 0), -1);
}

TEST(TreeFile, CreateAndAddNodes) {
    RegistryFile f(kBlockFileHeader);
    ASSERT_EQ(f.Load(nullptr, 1), 0);
    const int block = f.AddNode("Block", 1, "\x05\x00", 2, 0, 0);
    const int val = f.AddNode("Val", 65, "xy", 2, block, 0);
    const int second = f.AddNode("Other", 65, "z", 1, block, 0);
    EXPECT_EQ(f.FindNode("Block\\"), block);
    EXPECT_EQ(f.FindNode("Block\\Val"), val);
    EXPECT_EQ(f.FindNode("Block\\Other"), second);
    char buf[2];
    ASSERT_EQ(f.GetValue("Block\\Val", buf, 2), 0);
    EXPECT_EQ(std::string(buf, 2), "xy");
}
