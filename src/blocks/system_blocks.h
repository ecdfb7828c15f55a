#pragma once
// The system block tables: the concept, style and index blocks the host
// delivers in "hq_cache\block_gn.dat", "block_fg.dat" and "block_zs.dat"
// (registry-format tree files: "Block\" holds a 2-byte entry count, "Block\Val"
// the entries). A block's number is its position in its table; the grid shows
// concept block i as selector 600 + i, style block i as 1000 + i, index block i
// as 1400 + i. Until the tables are loaded they are empty. UI thread only.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// One block as the file stores it: its display name first (GBK, NUL-terminated),
// then the members in the host's own form, kept as read.
#pragma pack(push, 1)
struct SystemBlockEntry {
    static constexpr int kNameBytes = 50;
    char name[kNameBytes];
    std::uint8_t members[802];
};
#pragma pack(pop)
static_assert(sizeof(SystemBlockEntry) == 852);

inline constexpr int kMaxSystemBlocks = 400;

extern std::vector<SystemBlockEntry> g_ConceptBlocks;
extern std::vector<SystemBlockEntry> g_StyleBlocks;
extern std::vector<SystemBlockEntry> g_IndexBlocks;

// Reads the three files below the user folder; a missing or refused file gives
// an empty table. Answers the number of blocks read.
int LoadSystemBlockTables();
// Reads one file into a table (at most 400 entries, never more than the file holds).
int LoadSystemBlockFile(const std::string& path, std::vector<SystemBlockEntry>& table);
void ClearSystemBlockTables();

// Position of the block of that name (UTF-8, compared exactly) in its table; -1
// when absent (and for an empty name).
int FindConceptBlock(const std::string& name);
int FindStyleBlock(const std::string& name);
int FindIndexBlock(const std::string& name);
// The block selector of a block index (code "880..."): 600 + i, 1000 + i or
// 1400 + i for the concept, style or index block that has the index's name
// (also without a trailing "板块" or "指数"); -1 when no table has it.
struct InstrumentRecord;
int BlockSelectorOfIndex(const InstrumentRecord& index);
// The block's name in UTF-8; "" outside the table.
std::string SystemBlockName(const std::vector<SystemBlockEntry>& table, int position);
