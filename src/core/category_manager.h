#pragma once
// The industry classifications of the exchange instruments (ZJHHY, VYNNHY and
// YHHY or SWHY from "incon.dat"), the fund category texts, the index definitions,
// the imported indexes, two quote rules and the external signals. One instance,
// g_pCategoryManager, created empty by the login and filled after each store load
// (Load writes industry codes and index bases into the store). UI thread only.
//
// List numbers: 0 ZJHHY all levels, 1 VYNNHY second level, 2 VYNNHY all levels,
// 3 YHHY/SWHY second level, 4 YHHY/SWHY all levels.
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "core/records.h"

#pragma pack(push, 1)

struct CategoryRecord {
    std::uint8_t level;         // 1..3, 0 for codes of other lengths
    std::uint8_t flag;          // 1 for second-level entries
    std::int32_t numericCode;   // ZJHHY only
    std::int32_t index;         // position in its list
    char code[10];              // at most 9 characters
    char name[50];              // GBK, at most 49 bytes, trimmed
};

struct IndexDefRecord {
    char name[30];
    char name2[30];             // the index instrument's code (Shanghai)
    std::uint16_t kind;         // 1..8
    std::uint16_t field4;
    std::uint8_t field5;
    std::int32_t value;         // kinds 1 and 3
    char text[30];              // the other kinds, trimmed
};

struct ImportIndexRecord {
    char name[21];
    std::int32_t v21;
    std::uint16_t v25;
    float f[5];                 // 27
};

struct ExternSignalRecord {
    std::uint8_t market;
    char code[11];
    std::uint32_t date;         // YYYYMMDD
    char text[251];             // GBK
    float value;                // 267
};

// What GetExternSignal hands out.
struct ExternSignalValue {
    float value;
    char text[250];             // GBK, NUL-terminated when shorter
};

// One (date, value) pair of GetUserSignalData, in a 32-byte row.
struct UserSignalRow {
    std::uint32_t date;
    float value;
    std::uint8_t rest[24];
};

#pragma pack(pop)

static_assert(sizeof(CategoryRecord) == 70 && offsetof(CategoryRecord, numericCode) == 2 &&
              offsetof(CategoryRecord, index) == 6 && offsetof(CategoryRecord, code) == 10 &&
              offsetof(CategoryRecord, name) == 20);
static_assert(sizeof(IndexDefRecord) == 99 && offsetof(IndexDefRecord, kind) == 60 &&
              offsetof(IndexDefRecord, field4) == 62 && offsetof(IndexDefRecord, field5) == 64 &&
              offsetof(IndexDefRecord, value) == 65 && offsetof(IndexDefRecord, text) == 69);
static_assert(sizeof(ImportIndexRecord) == 47 && offsetof(ImportIndexRecord, v21) == 21 &&
              offsetof(ImportIndexRecord, v25) == 25 && offsetof(ImportIndexRecord, f) == 27);
static_assert(sizeof(ExternSignalRecord) == 271 && offsetof(ExternSignalRecord, date) == 12 &&
              offsetof(ExternSignalRecord, text) == 16 && offsetof(ExternSignalRecord, value) == 267);
static_assert(sizeof(ExternSignalValue) == 254);
static_assert(sizeof(UserSignalRow) == 32 && offsetof(UserSignalRow, value) == 4);

// A cached user signal file. Kept in memory only, so it owns its pairs.
struct UserSignalSlot {
    struct Pair {
        std::uint32_t date;
        float value;
    };
    std::int32_t number = 0;
    std::int16_t market = 0;
    char code[7] = {};
    std::int32_t lastUse = 0;    // seconds since midnight
    bool hasData = false;
    std::vector<Pair> pairs;
};

static_assert(sizeof(UserSignalSlot::Pair) == 8);

class CategoryManager {
public:
    static constexpr int kListCount = 5;
    static constexpr int kUserSignalSlots = 100;
    static constexpr std::int64_t kMaxSignalFileBytes = 8 << 20;

    CategoryManager();
    virtual ~CategoryManager();
    CategoryManager(const CategoryManager&) = delete;
    CategoryManager& operator=(const CategoryManager&) = delete;

    // ---- Loading ------------------------------------------------------------------
    // "incon.dat" of the program folder, then the "hq_cache" files of the home
    // folder. 0 (nothing changed) when "incon.dat" is missing, else 1.
    int Load();
    // "hq_cache\hqrule.dat" [RULE]; a missing file or key keeps the current values.
    void LoadQuoteRules();
    // The four fund sections of "incon.dat".
    void LoadFundCategories();

    float GrowthBoardRatio() const { return growthBoardRatio_; }
    int ShanghaiBondDecimals() const { return shanghaiBondDecimals_; }

    // ---- Lists --------------------------------------------------------------------
    int GetCategoryCount(int list) const;
    const CategoryRecord* GetCategoryRecord(int list, int index) const;
    int GetCategoryLevel(int list, int index) const;
    int GetCategoryFlag(int list, int index) const;
    std::string GetCategoryName(int list, int index) const;  // "空" out of range
    std::string GetCategoryCode(int list, int index) const;  // empty for list 0
    int IsCodeInCategory(int list, const char* code, int index) const;

    const CategoryRecord* FindCsrcIndustry(float industryCode) const;
    int FindCsrcIndustryIndex(float industryCode) const;
    int IsInCsrcIndustry(float industryCode, int index) const;

    std::string GetVynnhyName(const char* code) const;
    std::string GetSwhyName(const char* code) const;
    int FindVynnhyIndex(const char* code) const;
    int FindSwhyIndex(const char* code) const;
    int CountSwhyLevel2(const char* code) const;
    int CountSwhyLevel3(const char* code) const;

    // Section "FUND_LB", "FUND_TZLB", "FUND_TZStyle" or "FUND_Company".
    int GetFundCategoryName(const char* section, const char* code, std::string& out) const;

    // ---- Index definitions and imported indexes -----------------------------------
    int GetIndexDefCount() const { return static_cast<int>(indexDefs_.size()); }
    const IndexDefRecord* GetIndexDef(int i) const;  // null out of range
    const IndexDefRecord* FindIndexDefByName(const char* name2) const;
    int IsInIndexDef(const InstrumentRecord* r, const IndexDefRecord& def) const;
    const ImportIndexRecord* FindImportIndex(const char* name) const;

    // ---- Signals ------------------------------------------------------------------
    void LoadExternSignals();
    int GetExternSignal(const InstrumentRecord* r, std::uint8_t system, std::uint32_t date,
                        ExternSignalValue* out);
    // Slot of the signal file of (number, market, code); -1 when the code cannot
    // name a file.
    int LoadUserSignal(int number, int market, const char* code);
    // Pairs with first <= date <= last, at most max rows written.
    int GetUserSignalData(const InstrumentRecord* r, std::int16_t number, std::int32_t first, std::int32_t last,
                          UserSignalRow* out, int max);
    void ResetSignals();
    const UserSignalSlot& GetUserSignalSlot(int i) const { return slots_[i]; }

private:
    using List = std::vector<CategoryRecord>;
    const List* ListOf(int list) const;
    void LoadZjhhy(const std::string& text);
    void LoadVynnhy(const std::string& text);
    void LoadSecondScheme(const std::string& text, const char* section);
    void LoadIndustryCodes(bool yhhy);
    void LoadYhhyCodes();
    void LoadIndexBases();
    void LoadIndexDefs();
    void LoadImportIndexes();

    float growthBoardRatio_ = 0.1f;
    std::int32_t shanghaiBondDecimals_ = 0;
    List list0_, list1_, list3_, list2_, list4_;
    std::map<std::int32_t, CategoryRecord> zjhhyMap_;
    std::map<std::pair<std::int16_t, std::string>, std::string> fundMap_;  // UTF-8
    std::vector<IndexDefRecord> indexDefs_;
    std::vector<ImportIndexRecord> importIndexes_;
    std::vector<ExternSignalRecord> systemSignals_;
    std::vector<ExternSignalRecord> userSignals_;
    std::int32_t signalsLoaded_ = 0;
    UserSignalSlot slots_[kUserSignalSlots];
};

extern CategoryManager* g_pCategoryManager;

// Registers the manager's answers in the store's hooks (classification data,
// growth-board ratio, index-definition reference index).
void InstallCategoryManager();
