#include "core/code_finder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/text.h"
#include "store_fixture.h"

namespace {

using storetest::StoreEnv;

std::vector<int> Scan(const std::string& utf8) {
    const std::string text = plat::Utf8ToGbk(utf8);
    CodeTextFinder* f = GetCodeTextFinder();
    f->ResetHits();
    if (!text.empty()) {
        const char* last = text.data() + text.size() - 1;
        for (const char* p = text.data(); p <= last;)
            p = f->ScanText(3, p, last);
    }
    std::vector<int> out;
    for (const CodeFinderHit& h : f->Hits())
        out.push_back(h.index);
    return out;
}

class FinderTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto sz = storetest::ShenzhenList();
        sz.push_back({"600000", "深同码", 1.0f});  // 9: same code as a Shanghai one
        sz.push_back({"000010", "万 科 A", 1.0f}); // 10: blanks in the name
        env.WriteTable(0, sz);
        env.WriteTable(1, storetest::ShanghaiList());  // 600000 is 12
        ASSERT_NE(env.Load(), nullptr);
    }
    StoreEnv env;
};

TEST_F(FinderTest, CodesAndNames) {
    const struct {
        const char* text;
        std::vector<int> hits;
    } cases[] = {
        {"买入600000和000001两只", {12, 0}},
        {"6000001", {}},                      // inside a longer run
        {"0000016000001", {}},
        {"600000 600000", {12}},              // one hit per instrument
        {"看好平安银行, 000001", {0}},
        {"万科A大涨", {10}},                  // the name without its blanks
        {"浦发银行", {12}},
        {"深证成指399001", {}},               // indexes are not added
        {"", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Scan(c.text), c.hits) << c.text;
}

TEST_F(FinderTest, NamesMatchOnlyOnCharacterBoundaries) {
    // "A" then a character whose bytes would start mid-way: the text 0xB0 0xC6 0xB0 ...
    // never matches a name taken from its second byte.
    CodeTextFinder f;
    InstrumentRecord* r = env.store->GetStockByIndex(0);
    const unsigned char odd[] = {0xC6, 0xB0, 0};  // a name equal to a byte pair that straddles characters
    std::memcpy(r->name, odd, sizeof(odd));
    f.AddInstrument(0, 0, 1);
    const unsigned char text[] = {0xB0, 0xC6, 0xB0, 0xA1};
    const char* p = reinterpret_cast<const char*>(text);
    const char* last = p + sizeof(text) - 1;
    while (p <= last)
        p = f.ScanText(2, p, last);
    EXPECT_TRUE(f.Hits().empty());
}

TEST(RemoveBlanks, InPlace) {
    char t[] = " a b  c ";
    RemoveBlanks(t);
    EXPECT_STREQ(t, "abc");
    RemoveBlanks(nullptr);
}

}  // namespace
