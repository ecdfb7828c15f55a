#pragma once
// Indicator templates (a named set of chart indicators with an optional period)
// and the bindings of instruments to them, with their files "PriPack.dat" (the
// shipped defaults "PriPack_def.dat") and "PriBand.dat" in the user folder.
// Both files are plain sequences of records. UI thread only.
#include <cstddef>
#include <cstdint>
#include <string>

struct InstrumentRecord;

#pragma pack(push, 1)
struct IndicatorTemplateRecord {
    char name[32];            // GBK, at most 31 bytes
    std::int16_t count;       // indicators in use, 0..10
    std::int16_t period;      // in memory: period kind 0..11, -1 not bound; in the file + 1
    char indicators[10][32];  // 0 the main chart (may be empty), 1.. the panes
};
struct IndicatorBindingRecord {
    std::int16_t market;      // the instrument's market byte
    char code[13];            // at most 12 bytes
    char templateName[32];    // compared without regard to case
};
#pragma pack(pop)
static_assert(sizeof(IndicatorTemplateRecord) == 356);
static_assert(offsetof(IndicatorTemplateRecord, count) == 32);
static_assert(offsetof(IndicatorTemplateRecord, period) == 34);
static_assert(offsetof(IndicatorTemplateRecord, indicators) == 36);
static_assert(sizeof(IndicatorBindingRecord) == 47);
static_assert(offsetof(IndicatorBindingRecord, code) == 2);
static_assert(offsetof(IndicatorBindingRecord, templateName) == 15);

inline constexpr int kMaxIndicatorTemplates = 50;
inline constexpr int kMaxIndicatorBindings = 200;

// Records at and beyond the counts are all zero.
extern IndicatorTemplateRecord g_PriPacks[kMaxIndicatorTemplates];
extern int g_PriPackCount;
extern IndicatorBindingRecord g_PriBands[kMaxIndicatorBindings];
extern int g_PriBandCount;

// Fills the template table from "PriPack.dat" (copied from "PriPack_def.dat"
// when missing), drops or repairs bad records and writes the cleaned table back.
void LoadIndicatorTemplates();
// Fills the binding table (after the templates: a binding to a template that
// is not there is dropped) and writes it back.
void LoadIndicatorBindings();
// Replace the files (count records each; the template's period written + 1).
// False when a file cannot be written.
bool SaveIndicatorTemplates();
bool SaveIndicatorBindings();
// Both tables emptied (tests, a new user).
void ClearIndicatorTemplates();

// The template position of a name (case-insensitive GBK compare), -1 when none.
int FindIndicatorTemplate(const char* nameGbk);
// Whether a binding record is the instrument's (market and code).
bool BindingMatches(const IndicatorBindingRecord& b, const InstrumentRecord& r);
// The instrument's binding position, -1 when none.
int FindIndicatorBinding(const InstrumentRecord& r);
