/*
 * Loads category lists, index definitions, fund categories and signals from files under the
 * application and home folders, and answers lookups on them. Load refills the industry lists
 * first, then writes industry codes and index bases into the records of the instrument store, so
 * the store must hold its instruments by then. Quote rules and fund categories have their own load
 * calls, while signal files are read on first request and kept until ResetSignals.
 * InstallCategoryManager lets core code reach the manager through hooks that look up the global
 * pointers at each call.
 */
#include "core/category_manager.h"

#include <strings.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "core/category_hooks.h"
#include "core/core_hooks.h"
#include "core/formatting.h"
#include "core/globals.h"
#include "core/instrument_store.h"
#include "platform/paths.h"
#include "platform/profile.h"
#include "platform/text.h"

CategoryManager* g_pCategoryManager = nullptr;

namespace {

// The position in this array is the section half of the fundMap_ key, for both loading and lookup,
// so the two must keep using the same order.
constexpr const char* kFundSections[4] = {"FUND_LB", "FUND_TZLB", "FUND_TZStyle", "FUND_Company"};

bool ReadText(const std::string& folder, const char* rel, std::string& out) {
    if (folder.empty())
        return false;
    return plat::ReadWholeFile(plat::JoinPath(folder, rel), out);
}

// Calls fn with every line (without its line end) as a writable buffer.
template <class Fn>
void ForEachLine(const std::string& text, Fn fn) {
    // One buffer serves all lines, so a pointer kept by fn is no longer valid after its call.
    // Empty lines are passed on too, as a lone terminator, and a false result from fn ends the
    // walk.
    std::string line;
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t end = text.find('\n', pos);
        if (end == std::string::npos)
            end = text.size();
        line.assign(text, pos, end - pos);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        pos = end + 1;
        if (!fn(line.data()))
            break;
    }
}

// "#NAME" opens a section, compared without case over the name's length.
bool IsSectionLine(const char* line, const char* name) {
    return line[0] == '#' && strncasecmp(line + 1, name, std::strlen(name)) == 0;
}

// Data lines of the first section `name`, up to the next "#" line.
template <class Fn>
void ForEachSectionLine(const std::string& text, const char* name, Fn fn) {
    bool open = false;
    ForEachLine(text, [&](char* line) {
        if (line[0] == '#') {
            // The next heading ends the whole walk, so a second section of the same name further
            // down is not read.
            if (open)
                return false;
            open = IsSectionLine(line, name);
            return true;
        }
        if (open)
            fn(line);
        return true;
    });
}

// Copies at most maxBytes of a GBK text, cut on a character boundary, into a
// zero-filled field of fieldSize bytes.
void CopyCut(char* field, std::size_t fieldSize, const char* src, std::size_t maxBytes) {
    std::memset(field, 0, fieldSize);
    // One byte is held back for the terminator, so the zero fill above leaves the field a proper C
    // string even when the source is cut.
    if (maxBytes > fieldSize - 1)
        maxBytes = fieldSize - 1;
    const std::size_t n = plat::GbkPrefixLength(src, maxBytes);
    std::memcpy(field, src, n);
}

void CopyCutTrimmed(char* field, std::size_t fieldSize, const char* src, std::size_t maxBytes) {
    CopyCut(field, fieldSize, src, maxBytes);
    TrimWhiteSpaceLen(field);
}

// The scan stops at the field's size, so a field filled to its last byte needs no terminator.
std::string FieldText(const char* field, std::size_t size) { return std::string(field, strnlen(field, size)); }

bool StartsWith(const char* text, const char* prefix, std::size_t n) { return std::strncmp(text, prefix, n) == 0; }

bool StartsWithNoCase(const char* text, const char* prefix, std::size_t n) {
    return strncasecmp(text, prefix, n) == 0;
}

// Prefix length used against a code: n, or less when the code is shorter.
std::size_t PrefixOf(const char* code, std::size_t n) { return strnlen(code, n); }

// The nearest integer of a code given as f32; false when it has none in range.
bool RoundCode(float v, long long& out) {
    // Adding a half and truncating rounds to nearest: 1212.6 becomes 1213.1, then 1213. The range
    // test must come before the cast, because converting NaN or an out-of-range value to an
    // integer is undefined; the limit is 2 to the power 31, so results also fit an int32.
    const double d = static_cast<double>(v) + 0.5;
    if (!std::isfinite(d) || d < 0.0 || d >= 2147483648.0)
        return false;
    out = static_cast<long long>(d);
    return true;
}

int ToInt(const char* s) {
    // Text with no leading number reads as 0, and large values stop at the int limits:
    // "99999999999" gives 2147483647. Callers that store the result in a narrower field keep only
    // its low bits.
    const long long v = std::strtoll(s, nullptr, 10);
    if (v < std::numeric_limits<std::int32_t>::min())
        return std::numeric_limits<std::int32_t>::min();
    if (v > std::numeric_limits<std::int32_t>::max())
        return std::numeric_limits<std::int32_t>::max();
    return static_cast<int>(v);
}

float ToFloat(const char* s) { return static_cast<float>(std::strtod(s, nullptr)); }


// A "code|name" line of a category list; false when the name field is missing.
bool ReadCodeName(char* line, CategoryRecord* rec) {
    char* f[2] = {};
    if (SplitFields(line, f, 2, "|") < 2)
        return false;
    CopyCut(rec->code, sizeof(rec->code), f[0], 9);
    CopyCutTrimmed(rec->name, sizeof(rec->name), f[1], 49);
    return true;
}

}  // namespace

CategoryManager::CategoryManager() = default;
CategoryManager::~CategoryManager() = default;

// ---- Loading ------------------------------------------------------------------------

int CategoryManager::Load() {
    std::string incon;
    // Without incon.dat nothing is touched and the earlier lists stay. The files read by the later
    // steps are optional: their failure does not change the result of 1.
    if (!ReadText(g_AppPath, "incon.dat", incon))
        return 0;
    const auto& useYhhy = GetCategoryHooks().useYhhy;
    // An empty hook counts as "off", which selects SWHY. The choice is read once, so the category
    // list and the stocks' codes loaded below follow the same scheme.
    const bool yhhy = useYhhy && useYhhy();
    LoadZjhhy(incon);
    LoadVynnhy(incon);
    LoadSecondScheme(incon, yhhy ? "YHHY" : "SWHY");
    LoadIndustryCodes(yhhy);
    if (yhhy)
        LoadYhhyCodes();
    LoadIndexBases();
    LoadIndexDefs();
    LoadImportIndexes();
    return 1;
}

void CategoryManager::LoadZjhhy(const std::string& text) {
    list0_.clear();
    zjhhyMap_.clear();
    ForEachSectionLine(text, "ZJHHY", [&](char* line) {
        char* f[2] = {};
        if (SplitFields(line, f, 2, "|") < 2)
            return;
        CategoryRecord rec{};
        CopyCut(rec.code, sizeof(rec.code), f[0], 9);
        const std::size_t len = std::strlen(rec.code);
        if (len == 0)
            return;
        // The letter counts from "7" (A = 10), the digits follow: C13 -> 1213.
        const std::string digits =
            std::to_string(static_cast<unsigned char>(rec.code[0]) - static_cast<int>('7')) + (rec.code + 1);
        const long long numeric = std::strtoll(digits.c_str(), nullptr, 10);
        // The number is the map key and the prefix for membership tests, so a code that gives none
        // in the int32 range is dropped before it reaches the list.
        if (numeric < 1 || numeric > std::numeric_limits<std::int32_t>::max())
            return;
        CopyCutTrimmed(rec.name, sizeof(rec.name), f[1], 49);
        rec.numericCode = static_cast<std::int32_t>(numeric);
        // The level comes from the code's length: "C13" is level 2 and a five-character code level
        // 3. The single letter C is set apart at level 0, while the other single letters share
        // level 1 with two-character codes.
        switch (len) {
        case 1: rec.level = std::strcmp(rec.code, "C") == 0 ? 0 : 1; break;
        case 2: rec.level = 1; break;
        case 3: rec.level = 2; break;
        case 5: rec.level = 3; break;
        default: rec.level = 0; break;
        }
        rec.flag = (len == 3 || rec.code[0] == 'M') ? 1 : 0;
        // The index is taken before the push, so it equals the record's position in list0_. The
        // map gets a copy with the same index; when two codes give the same number, the list keeps
        // both and the map the later one.
        rec.index = static_cast<std::int32_t>(list0_.size());
        list0_.push_back(rec);
        zjhhyMap_[static_cast<std::int32_t>(numeric)] = rec;
    });
}

void CategoryManager::LoadVynnhy(const std::string& text) {
    list1_.clear();
    list2_.clear();
    ForEachSectionLine(text, "VYNNHY", [&](char* line) {
        CategoryRecord rec{};
        if (!ReadCodeName(line, &rec))
            return;
        const std::size_t len = std::strlen(rec.code);
        // Length decides the level: 3, 5 or 7 characters give level 1, 2 or 3, and other lengths
        // are dropped.
        if (len == 3) {
            rec.level = 1;
        } else if (len == 5) {
            rec.level = 2;
            rec.flag = 1;
            CategoryRecord second = rec;
            // The five-character codes go into both lists, and each copy carries the index of its
            // own list. The indexes differ as soon as another level comes first, so an index is
            // valid only with the list it came from.
            second.index = static_cast<std::int32_t>(list1_.size());
            list1_.push_back(second);
        } else if (len == 7) {
            rec.level = 3;
        } else {
            return;
        }
        rec.index = static_cast<std::int32_t>(list2_.size());
        list2_.push_back(rec);
    });
}

void CategoryManager::LoadSecondScheme(const std::string& text, const char* section) {
    list3_.clear();
    list4_.clear();
    ForEachSectionLine(text, section, [&](char* line) {
        CategoryRecord rec{};
        if (!ReadCodeName(line, &rec))
            return;
        const std::size_t len = std::strlen(rec.code);
        // Trailing zeros mark the upper levels: "110000" is level 1, "110100" level 2 and "110101"
        // level 3. The four-zero test has to come first, since "110000" also has "00" at position
        // 4. Codes shorter than 6 characters end up at level 3.
        if (len >= 6 && std::strncmp(rec.code + 2, "0000", 4) == 0) {
            rec.level = 1;
        } else if (len >= 6 && std::strncmp(rec.code + 4, "00", 2) == 0) {
            rec.level = 2;
            rec.flag = 1;
            CategoryRecord second = rec;
            // list3_ holds just the level 2 entries, numbered on their own, while list4_ receives
            // all levels.
            second.index = static_cast<std::int32_t>(list3_.size());
            list3_.push_back(second);
        } else {
            rec.level = 3;
        }
        rec.index = static_cast<std::int32_t>(list4_.size());
        list4_.push_back(rec);
    });
}

void CategoryManager::LoadIndustryCodes(bool yhhy) {
    StockDataManager* store = g_pStockDataManager;
    std::string text;
    if (!store || !ReadText(g_HomePath, "hq_cache\\vynhy.cfg", text))
        return;
    ForEachLine(text, [&](char* line) {
        char* f[4] = {};
        if (SplitFields(line, f, 4, "|") < 4)
            return true;
        const int market = ToInt(f[0]);
        if (market != 0 && market != 1)
            return true;
        // Codes are written straight into the store's detail records, so lines for instruments the
        // store does not hold are skipped, and instruments the file does not name keep what they
        // had.
        const InstrumentRecord* r = store->GetStockByCode(f[1], market);
        StockDetailRecord* d = r ? store->GetStockDetail(market, r->position) : nullptr;
        if (!d)
            return true;
        CopyCut(d->industry, sizeof(d->industry), f[2], 9);
        // Under YHHY the second code comes from yhhy.dat through LoadYhhyCodes, so the fourth
        // field is left unused here.
        if (!yhhy)
            CopyCut(d->industry2, sizeof(d->industry2), f[3], 6);
        return true;
    });
}

void CategoryManager::LoadYhhyCodes() {
    StockDataManager* store = g_pStockDataManager;
    std::string text;
    if (!store || !ReadText(g_HomePath, "hq_cache\\yhhy.dat", text))
        return;
    ForEachSectionLine(text, "YHHY", [&](char* line) {
        char* f[2] = {};
        if (SplitFields(line, f, 2, "|") < 2)
            return;
        // These lines carry no market, so the search is by code alone, and a hit outside markets 0
        // and 1 is ignored.
        const InstrumentRecord* r = store->FindStockByCode(f[0]);
        if (!r || r->market > 1)
            return;
        StockDetailRecord* d = store->GetStockDetail(r->market, r->position);
        if (d)
            CopyCut(d->industry2, sizeof(d->industry2), f[1], 6);
    });
}

void CategoryManager::LoadIndexBases() {
    StockDataManager* store = g_pStockDataManager;
    std::string text;
    if (!store || !ReadText(g_HomePath, "hq_cache\\vynzsbase.cfg", text))
        return;
    ForEachLine(text, [&](char* line) {
        char* f[7] = {};
        if (SplitFields(line, f, 7, "|") < 7)
            return true;
        const int market = ToInt(f[0]);
        if (market != 0 && market != 1)
            return true;
        InstrumentRecord* r = store->GetStockByCode(f[1], market);
        if (!r)
            return true;
        // These two values go into the instrument record itself and are set even when there is no
        // detail record; the three base values below need one.
        r->fin[0] = ToFloat(f[2]);
        r->floatShares = ToFloat(f[3]);
        if (StockDetailRecord* d = store->GetStockDetail(market, r->position)) {
            d->indexBase[0] = ToFloat(f[4]);
            d->indexBase[1] = ToFloat(f[5]);
            d->indexBase[2] = ToFloat(f[6]);
        }
        return true;
    });
}

void CategoryManager::LoadIndexDefs() {
    indexDefs_.clear();
    std::string text;
    if (!ReadText(g_HomePath, "hq_cache\\vynzs.cfg", text))
        return;
    ForEachLine(text, [&](char* line) {
        char* f[6] = {};
        if (SplitFields(line, f, 6, "|") < 6)
            return true;
        IndexDefRecord def{};
        CopyCut(def.name, sizeof(def.name), f[0], 29);
        CopyCut(def.name2, sizeof(def.name2), f[1], 29);
        def.kind = static_cast<std::uint16_t>(ToInt(f[2]));
        def.field4 = static_cast<std::uint16_t>(ToInt(f[3]));
        def.field5 = static_cast<std::uint8_t>(ToInt(f[4]));
        // The last field has two readings: a number for kinds 1 and 3, which IsInIndexDef compares
        // with the industry or region code, and text for the other kinds. The unused member keeps
        // its zero from the initialiser.
        if (def.kind == 1 || def.kind == 3)
            def.value = ToInt(f[5]);
        else
            CopyCutTrimmed(def.text, sizeof(def.text), f[5], 29);
        indexDefs_.push_back(def);
        return true;
    });
}

void CategoryManager::LoadImportIndexes() {
    importIndexes_.clear();
    std::string text;
    if (!ReadText(g_HomePath, "hq_cache\\importzs.cfg", text))
        return;
    ForEachLine(text, [&](char* line) {
        char* f[8] = {};
        if (SplitFields(line, f, 8, "|") < 8)
            return true;
        ImportIndexRecord rec{};
        CopyCut(rec.name, sizeof(rec.name), f[0], 20);
        rec.v21 = ToInt(f[1]);
        rec.v25 = static_cast<std::uint16_t>(ToInt(f[2]));
        // Fields 3 to 7 fill the five floats, which is why a line needs all 8 fields to be taken.
        for (int i = 0; i < 5; ++i)
            rec.f[i] = ToFloat(f[3 + i]);
        importIndexes_.push_back(rec);
        return true;
    });
}

void CategoryManager::LoadQuoteRules() {
    const std::string path = plat::JoinPath(g_HomePath, "hq_cache\\hqrule.dat");
    if (g_HomePath.empty() || !plat::FileExists(path))
        return;
    // A missing file or key keeps the present value: the ratio is assigned only when found, and
    // the decimals setting passes itself as the default.
    if (const auto ratio = plat::FindProfileString(path, "RULE", "CYBZDRatio"))
        growthBoardRatio_ = ToFloat(ratio->c_str());
    shanghaiBondDecimals_ = plat::GetProfileInt(path, "RULE", "SHGZ_XS3", shanghaiBondDecimals_);
}

void CategoryManager::LoadFundCategories() {
    fundMap_.clear();
    std::string text;
    if (!ReadText(g_AppPath, "incon.dat", text))
        return;
    int section = -1;
    ForEachLine(text, [&](char* line) {
        // A "##" line closes the open section. Headings are looked for only while no section is
        // open, so each section has to be closed this way before the next heading is recognised.
        if (line[0] == '#' && line[1] == '#') {
            section = -1;
            return true;
        }
        if (section < 0) {
            for (int i = 0; i < 4; ++i) {
                if (IsSectionLine(line, kFundSections[i])) {
                    section = i;
                    break;
                }
            }
            return true;
        }
        char* f[2] = {};
        if (SplitFields(line, f, 2, "|") < 2)
            return true;
        char code[50];
        char name[50];
        CopyCut(code, sizeof(code), f[0], 49);
        CopyCutTrimmed(name, sizeof(name), f[1], 49);
        // Code and name are both turned into UTF-8 here, so lookups must pass the code in UTF-8. A
        // code repeated in a section takes the later name.
        fundMap_[{static_cast<std::int16_t>(section), plat::GbkToUtf8(code)}] = plat::GbkToUtf8(name);
        return true;
    });
}

// ---- Lists ----------------------------------------------------------------------------

const CategoryManager::List* CategoryManager::ListOf(int list) const {
    // List 0 is ZJHHY, 1 the five-character VYNNHY codes, 2 all VYNNHY levels, 3 the level 2 codes
    // of the second scheme and 4 all its levels. The numbers are part of the interface:
    // IsCodeInCategory and GetCategoryCode treat some of them specially.
    switch (list) {
    case 0: return &list0_;
    case 1: return &list1_;
    case 2: return &list2_;
    case 3: return &list3_;
    case 4: return &list4_;
    default: return nullptr;
    }
}

int CategoryManager::GetCategoryCount(int list) const {
    const List* l = ListOf(list);
    return l ? static_cast<int>(l->size()) : 0;
}

const CategoryRecord* CategoryManager::GetCategoryRecord(int list, int index) const {
    const List* l = ListOf(list);
    if (!l || index < 0 || index >= static_cast<int>(l->size()))
        return nullptr;
    // The pointer leads into the list's own storage, so it must not be kept across another Load,
    // which clears and refills the lists.
    return &(*l)[static_cast<std::size_t>(index)];
}

int CategoryManager::GetCategoryLevel(int list, int index) const {
    const CategoryRecord* r = GetCategoryRecord(list, index);
    return r ? r->level : 0;
}

int CategoryManager::GetCategoryFlag(int list, int index) const {
    const CategoryRecord* r = GetCategoryRecord(list, index);
    return r ? r->flag : 0;
}

std::string CategoryManager::GetCategoryName(int list, int index) const {
    const CategoryRecord* r = GetCategoryRecord(list, index);
    // A bad list or index gives the word 空 ("empty") and not an empty string, so callers cannot
    // detect it by testing for empty text.
    return r ? plat::GbkFieldToUtf8(r->name) : std::string("空");
}

std::string CategoryManager::GetCategoryCode(int list, int index) const {
    // List 0 has its code withheld for every index and yields an empty string.
    const CategoryRecord* r = list == 0 ? nullptr : GetCategoryRecord(list, index);
    return r ? FieldText(r->code, sizeof(r->code)) : std::string();
}

int CategoryManager::IsCodeInCategory(int list, const char* code, int index) const {
    const CategoryRecord* r = GetCategoryRecord(list, index);
    if (!code || !r)
        return 0;
    const std::size_t len = strnlen(r->code, sizeof(r->code));
    std::size_t n = len;
    // The trailing zeros of a second-scheme code are padding and must not take part in the
    // comparison. In list 4, "110000" compares 2 characters and so covers "110203", "110100"
    // compares 4, and "110101" all 6. List 3 holds level 2 codes, so 4 is fixed there. Lists 0 to
    // 2 compare the whole category code.
    if (list == 3) {
        n = 4;
    } else if (list == 4) {
        if (len >= 4 && std::strncmp(r->code + len - 4, "0000", 4) == 0)
            n = 2;
        else if (len >= 2 && std::strncmp(r->code + len - 2, "00", 2) == 0)
            n = 4;
        else
            n = 6;
    }
    if (n > len)
        n = len;
    return StartsWith(code, r->code, n) ? 1 : 0;
}

const CategoryRecord* CategoryManager::FindCsrcIndustry(float industryCode) const {
    long long v = 0;
    if (!RoundCode(industryCode, v))
        return nullptr;
    // Four digits stand for a letter and two digits, so a finer code falls back to its
    // three-character parent: 121310 is cut to 1213 and finds C13. A shorter number is looked up
    // as it is, so 12 finds C.
    const std::string text = std::to_string(v).substr(0, 4);
    const auto it = zjhhyMap_.find(static_cast<std::int32_t>(std::strtol(text.c_str(), nullptr, 10)));
    if (it == zjhhyMap_.end())
        return nullptr;
    const CategoryRecord& rec = it->second;
    // The index is checked against list0_ because callers use it to address that list.
    if (rec.index < 0 || rec.index >= static_cast<int>(list0_.size()) || rec.numericCode < 1)
        return nullptr;
    return &rec;
}

int CategoryManager::FindCsrcIndustryIndex(float industryCode) const {
    const CategoryRecord* r = FindCsrcIndustry(industryCode);
    return r ? r->index : -1;
}

int CategoryManager::IsInCsrcIndustry(float industryCode, int index) const {
    const CategoryRecord* r = GetCategoryRecord(0, index);
    long long v = 0;
    if (!r || !RoundCode(industryCode, v))
        return 0;
    // Membership is a prefix test on decimal digits: 121310 begins with 1213 and with 12, so it
    // belongs to C13 and to C. This works because the letters A to Z become 10 to 35, two digits
    // each, so no letter's number is the start of another's.
    const std::string text = std::to_string(v);
    const std::string prefix = std::to_string(r->numericCode);
    return text.compare(0, prefix.size(), prefix) == 0 ? 1 : 0;
}

namespace {

int FindByCode(const std::vector<CategoryRecord>& list, const char* code) {
    if (!code)
        return -1;
    for (std::size_t i = 0; i < list.size(); ++i) {
        // Whole codes are compared, ignoring case, and the first match wins. The result is a
        // position in the list passed in.
        if (strncasecmp(list[i].code, code, sizeof(list[i].code)) == 0)
            return static_cast<int>(i);
    }
    return -1;
}

int CountLevel(const std::vector<CategoryRecord>& list, const char* code, int level, std::size_t n) {
    if (!code)
        return 0;
    // A short code widens the count: with n = 4, "11" counts all entries of the level that start
    // with "11", and an empty code counts the whole level.
    n = PrefixOf(code, n);
    int count = 0;
    for (const CategoryRecord& r : list) {
        if (r.level == level && StartsWithNoCase(r.code, code, n))
            ++count;
    }
    return count;
}

}  // namespace

std::string CategoryManager::GetVynnhyName(const char* code) const {
    const int i = FindByCode(list2_, code);
    return i < 0 ? std::string() : plat::GbkFieldToUtf8(list2_[static_cast<std::size_t>(i)].name);
}

std::string CategoryManager::GetSwhyName(const char* code) const {
    // list4_ holds whichever second scheme was loaded, so under the YHHY option this returns a
    // YHHY name despite the method's name.
    const int i = FindByCode(list4_, code);
    return i < 0 ? std::string() : plat::GbkFieldToUtf8(list4_[static_cast<std::size_t>(i)].name);
}

int CategoryManager::FindVynnhyIndex(const char* code) const { return FindByCode(list2_, code); }
int CategoryManager::FindSwhyIndex(const char* code) const { return FindByCode(list4_, code); }
// Level 2 entries are counted by their first 2 characters, so "110000" counts "110100" and
// "110200". The level 3 count uses 4 characters: "110100" counts "110101" but not "110201".
int CategoryManager::CountSwhyLevel2(const char* code) const { return CountLevel(list4_, code, 2, 2); }
int CategoryManager::CountSwhyLevel3(const char* code) const { return CountLevel(list4_, code, 3, 4); }

int CategoryManager::GetFundCategoryName(const char* section, const char* code, std::string& out) const {
    if (!section || !code)
        return 0;
    for (int i = 0; i < 4; ++i) {
        if (strcasecmp(section, kFundSections[i]) != 0)
            continue;
        // The section name ignores case, but the code must match exactly. On failure out keeps its
        // old content.
        const auto it = fundMap_.find({static_cast<std::int16_t>(i), std::string(code)});
        if (it == fundMap_.end())
            return 0;
        out = it->second;
        return 1;
    }
    return 0;
}

// ---- Index definitions ----------------------------------------------------------------

const IndexDefRecord* CategoryManager::GetIndexDef(int i) const {
    if (i < 0 || i >= GetIndexDefCount())
        return nullptr;
    return &indexDefs_[static_cast<std::size_t>(i)];
}

const IndexDefRecord* CategoryManager::FindIndexDefByName(const char* name2) const {
    if (!name2)
        return nullptr;
    for (const IndexDefRecord& d : indexDefs_) {
        // The comparison is on the bytes as loaded from the file, without conversion, and returns
        // the first definition with that name2.
        if (std::strncmp(d.name2, name2, sizeof(d.name2)) == 0)
            return &d;
    }
    return nullptr;
}

int CategoryManager::IsInIndexDef(const InstrumentRecord* r, const IndexDefRecord& def) const {
    if (!r)
        return 0;
    StockDataManager* store = g_pStockDataManager;
    // Detail records are requested only for markets 0 and 1. Elsewhere d stays null, which makes
    // kinds 2 and 8 answer 0, while kinds 1 and 3 need just the instrument record.
    const StockDetailRecord* d = (store && r->market <= 1) ? store->GetStockDetail(r->market, r->position) : nullptr;
    const std::size_t textLen = strnlen(def.text, sizeof(def.text));
    switch (def.kind) {
    case 1: return r->industryCode == def.value ? 1 : 0;
    // The definition's text is a prefix: "10203" takes in a stock whose industry is "1020301".
    case 2: return d && textLen < sizeof(d->industry) && StartsWith(d->industry, def.text, textLen) ? 1 : 0;
    case 3: return r->regionCode == def.value ? 1 : 0;
    case 4:
    case 5: {
        if (!store)
            return 0;
        // Block membership is asked by running index, so the instrument is first located in the
        // store; one that is not found, or an empty hook, gives 0.
        const int index = store->GetIndexByCode(r->code, r->market);
        const auto& hook = def.kind == 4 ? GetCategoryHooks().isInConceptBlock : GetCategoryHooks().isInStyleBlock;
        const std::string name = FieldText(def.text, sizeof(def.text));
        return index >= 0 && hook && hook(name.c_str(), index) ? 1 : 0;
    }
    case 8: {
        // Only the first 4 characters count, so a definition at level 2 such as "110100" includes
        // a stock with "110101".
        const std::size_t n = std::min<std::size_t>(textLen, 4);
        return d && n <= 6 && StartsWith(d->industry2, def.text, n) ? 1 : 0;
    }
    default: return 0;
    }
}

const ImportIndexRecord* CategoryManager::FindImportIndex(const char* name) const {
    if (!name)
        return nullptr;
    for (const ImportIndexRecord& rec : importIndexes_) {
        // Names must be equal in full and in the file's encoding. Loading cut them to 20 bytes, so
        // a longer name finds nothing.
        if (FieldText(rec.name, sizeof(rec.name)) == name)
            return &rec;
    }
    return nullptr;
}

// ---- Signals ----------------------------------------------------------------------------

void CategoryManager::LoadExternSignals() {
    if (signalsLoaded_)
        return;
    const auto load = [](const char* rel, std::vector<ExternSignalRecord>& out) {
        out.clear();
        std::string text;
        if (!ReadText(g_HomePath, rel, text))
            return;
        ForEachLine(text, [&](char* line) {
            char* f[5] = {};
            if (SplitFields(line, f, 5, "|") < 5)
                return true;
            ExternSignalRecord rec{};
            rec.market = static_cast<std::uint8_t>(ToInt(f[0]));
            CopyCut(rec.code, sizeof(rec.code), f[1], 10);
            rec.date = static_cast<std::uint32_t>(ToInt(f[2]));
            CopyCut(rec.text, sizeof(rec.text), f[3], 250);
            rec.value = ToFloat(f[4]);
            out.push_back(rec);
            return true;
        });
    };
    load("signals\\extern_sys.txt", systemSignals_);
    load("signals\\extern_user.txt", userSignals_);
    // The flag is set even when a file could not be read, so it is not tried again until
    // ResetSignals clears the flag.
    signalsLoaded_ = 1;
}

int CategoryManager::GetExternSignal(const InstrumentRecord* r, std::uint8_t system, std::uint32_t date,
                                     ExternSignalValue* out) {
    if (!r || !out)
        return 0;
    LoadExternSignals();
    const auto& list = system ? systemSignals_ : userSignals_;
    for (const ExternSignalRecord& s : list) {
        // Market, date and code must all agree, and the first such record wins. The code
        // comparison is limited to the smaller of the two fields, so neither is read past its end.
        if (s.market == r->market && s.date == date &&
            std::strncmp(s.code, r->code, std::min(sizeof(s.code), sizeof(r->code))) == 0) {
            out->value = s.value;
            std::memset(out->text, 0, sizeof(out->text));
            // At most one byte less than the target is copied, so the zero fill leaves a
            // terminator behind a cut text.
            std::memcpy(out->text, s.text, strnlen(s.text, sizeof(out->text) - 1));
            return 1;
        }
    }
    return 0;
}

int CategoryManager::LoadUserSignal(int number, int market, const char* code) {
    char key[7] = {};
    // The key is at most 6 bytes plus a terminator. Market 1 with code "600000" gives the file
    // name "1_600000.dat".
    if (code)
        std::memcpy(key, code, strnlen(code, 6));
    const std::string fileName = std::to_string(market) + "_" + key + ".dat";
    // The code names a file: only a plain name may reach the folder.
    if (!key[0] || !plat::IsPlainChildName(key) || !plat::IsPlainChildName(fileName))
        return -1;
    const auto& clock = GetCategoryHooks().nowSeconds;
    const int now = clock ? clock() : 0;

    int slot = -1;
    for (int i = 0; i < kUserSignalSlots; ++i) {
        const UserSignalSlot& s = slots_[i];
        if (s.number == number && s.market == market && std::strcmp(s.code, key) == 0) {
            slot = i;
            break;
        }
    }
    if (slot >= 0) {
        slots_[slot].lastUse = now;
        // A slot that matches but holds no data goes on to the file again, so a file that appears
        // later is picked up by the next call.
        if (slots_[slot].hasData)
            return slot;
    } else {
        slot = 0;
        // The slot with the smallest lastUse is replaced, the lower index winning a tie. The
        // starting value lies above any second of the day, which is at most 86399.
        int least = 999999;
        for (int i = 0; i < kUserSignalSlots; ++i) {
            if (slots_[i].lastUse < least) {
                least = slots_[i].lastUse;
                slot = i;
            }
        }
        UserSignalSlot& s = slots_[slot];
        // Clearing the slot before it gets its new key drops the old pairs, so a failed read below
        // leaves it empty and not filled with another code's data.
        s = UserSignalSlot{};
        s.number = number;
        s.market = static_cast<std::int16_t>(market);
        std::memcpy(s.code, key, sizeof(key));
        s.lastUse = now;
    }

    UserSignalSlot& s = slots_[slot];
    const std::string rel = "signals\\signals_user_" + std::to_string(number) + "\\" + fileName;
    const std::string path = plat::JoinPath(g_HomePath, rel);
    const std::int64_t size = g_HomePath.empty() ? -1 : plat::FileSize(path);
    std::string bytes;
    // The file is a plain run of 8-byte pairs, so a size such as 20 is refused. The size is
    // checked again on the bytes read, since the file can change in between. On failure the slot
    // is still returned, without data, and the caller then finds no rows.
    if (size <= 0 || size % 8 != 0 || size > kMaxSignalFileBytes || !plat::ReadWholeFile(path, bytes) ||
        bytes.empty() || bytes.size() % 8 != 0)
        return slot;
    s.pairs.resize(bytes.size() / 8);
    // The bytes are copied unchanged, 24 bytes filling 3 pairs, so Pair must stay exactly 8 bytes
    // with its members in file order.
    std::memcpy(s.pairs.data(), bytes.data(), bytes.size());
    s.hasData = true;
    return slot;
}

int CategoryManager::GetUserSignalData(const InstrumentRecord* r, std::int16_t number, std::int32_t first,
                                       std::int32_t last, UserSignalRow* out, int max) {
    if (!r || !out || max <= 0)
        return 0;
    const int slot = LoadUserSignal(number, r->market, r->code);
    if (slot < 0)
        return 0;
    int n = 0;
    for (const UserSignalSlot::Pair& p : slots_[slot].pairs) {
        if (n >= max)
            break;
        // The 64-bit copy keeps the comparison with the signed bounds exact. Both bounds are
        // inclusive, rows keep the file's order, and max counts the rows accepted, not those
        // looked at.
        const std::int64_t date = p.date;
        if (date < first || date > last)
            continue;
        out[n].date = p.date;
        out[n].value = p.value;
        ++n;
    }
    return n;
}

void CategoryManager::ResetSignals() {
    // The external lists keep their contents until the next GetExternSignal reloads them. The
    // slots keep their key and last use, so the next request finds its slot again and rereads the
    // file.
    signalsLoaded_ = 0;
    for (UserSignalSlot& s : slots_) {
        s.pairs.clear();
        s.pairs.shrink_to_fit();
        s.hasData = false;
    }
}

// ---- Hooks ------------------------------------------------------------------------------

void InstallCategoryManager() {
    // The callbacks capture nothing and test the global pointers on every call, so the manager may
    // be created or replaced after installation.
    CoreHooks& h = GetCoreHooks();
    // "Holds data" for the price-decimals rule: the Shanghai bond switch of hqrule.dat.
    h.classificationHasData = [] { return g_pCategoryManager && g_pCategoryManager->ShanghaiBondDecimals() != 0; };
    // Without a manager the growth board keeps the ordinary 10 % limit.
    h.growthBoardLimitRatio = [] {
        return g_pCategoryManager ? static_cast<double>(g_pCategoryManager->GrowthBoardRatio()) : 0.1;
    };
    h.indexDefRefIndex = [](const InstrumentRecord* r) {
        CategoryManager* m = g_pCategoryManager;
        StockDataManager* store = g_pStockDataManager;
        if (!m || !store || !r || r->market > 1)
            return -1;
        const auto& scheme = GetCategoryHooks().isIndustryIndexDefForScheme;
        for (int i = 0; i < m->GetIndexDefCount(); ++i) {
            const IndexDefRecord& def = *m->GetIndexDef(i);
            // The first definition that belongs to the scheme and includes the instrument decides
            // the result. Its name2 is used as an index code in market 1, and if that lookup
            // fails, no later definition is tried.
            if (scheme && scheme(def) && m->IsInIndexDef(r, def)) {
                const std::string code = FieldText(def.name2, sizeof(def.name2));
                return store->GetIndexByCode(code.c_str(), 1);
            }
        }
        return -1;
    };
}
