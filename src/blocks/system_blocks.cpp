/*
 * Loads three tables of named blocks from files below g_HomePath and finds blocks in them by name.
 * LoadSystemBlockTables fills the three global vectors through LoadSystemBlockFile, and the
 * lookups then search those vectors through Find. BlockSelectorOfIndex joins them: it tries an
 * index's name in each table and adds the table's base number to the position found. Positions
 * stay valid only until the next load or clear.
 */
#include "blocks/system_blocks.h"

#include <cstring>

#include "core/data_hooks.h"
#include "core/globals.h"
#include "core/records.h"
#include "core/tree_file.h"
#include "platform/paths.h"
#include "platform/text.h"

std::vector<SystemBlockEntry> g_ConceptBlocks;
std::vector<SystemBlockEntry> g_StyleBlocks;
std::vector<SystemBlockEntry> g_IndexBlocks;

namespace {

// Bytes past the end of the stored value keep this pattern, so an entry the
// file does not hold in full is told from a real one: a real name ends in a NUL.
constexpr std::uint8_t kUnfilled = 0xFF;

// The name is converted to GBK once and compared with the stored bytes, length first, so a prefix
// does not match. With duplicate names the lowest position wins.
int Find(const std::vector<SystemBlockEntry>& table, const std::string& name) {
    if (name.empty()) return -1;
    const std::string gbk = plat::Utf8ToGbk(name);
    for (std::size_t i = 0; i < table.size(); ++i) {
        const char* n = table[i].name;
        if (strnlen(n, SystemBlockEntry::kNameBytes) == gbk.size() && std::memcmp(n, gbk.data(), gbk.size()) == 0)
            return static_cast<int>(i);
    }
    return -1;
}

}  // namespace

int LoadSystemBlockFile(const std::string& path, std::vector<SystemBlockEntry>& table) {
    table.clear();
    RegistryFile file(kBlockFileHeader);
    if (file.Load(path.c_str(), 0) != 0) return 0;
    std::uint16_t count = 0;
    if (file.GetValue("Block\\", &count, sizeof count) != 0 || count == 0) return 0;
    // The cap also keeps the selectors apart: 400 concept blocks take 600 to 999, so style blocks
    // can start at 1000 and index blocks at 1400.
    const int wanted = count > kMaxSystemBlocks ? kMaxSystemBlocks : count;
    std::vector<SystemBlockEntry> entries(static_cast<std::size_t>(wanted));
    std::memset(entries.data(), kUnfilled, entries.size() * sizeof(SystemBlockEntry));
    if (file.GetValue("Block\\Val", entries.data(), static_cast<int>(entries.size() * sizeof(SystemBlockEntry))) != 0)
        return 0;
    for (const SystemBlockEntry& e : entries) {
        // A name without a NUL in its 50 bytes marks the end of the usable entries; nothing after
        // it is taken.
        if (strnlen(e.name, SystemBlockEntry::kNameBytes) == SystemBlockEntry::kNameBytes) break;
        table.push_back(e);
    }
    // The comparison uses the file's own count, not the capped one, so a file of 500 blocks logs
    // "400 of 500".
    if (static_cast<int>(table.size()) < count)
        DataLog("block file " + path + ": " + std::to_string(table.size()) + " of " + std::to_string(count) +
                " blocks read");
    return static_cast<int>(table.size());
}

int LoadSystemBlockTables() {
    return LoadSystemBlockFile(plat::JoinPath(g_HomePath, "hq_cache\\block_gn.dat"), g_ConceptBlocks) +
           LoadSystemBlockFile(plat::JoinPath(g_HomePath, "hq_cache\\block_fg.dat"), g_StyleBlocks) +
           LoadSystemBlockFile(plat::JoinPath(g_HomePath, "hq_cache\\block_zs.dat"), g_IndexBlocks);
}

void ClearSystemBlockTables() {
    g_ConceptBlocks.clear();
    g_StyleBlocks.clear();
    g_IndexBlocks.clear();
}

int FindConceptBlock(const std::string& name) { return Find(g_ConceptBlocks, name); }
int FindStyleBlock(const std::string& name) { return Find(g_StyleBlocks, name); }
int FindIndexBlock(const std::string& name) { return Find(g_IndexBlocks, name); }

int BlockSelectorOfIndex(const InstrumentRecord& index) {
    if (std::strncmp(index.code, "880", 3) != 0) return -1;
    std::string name = plat::GbkFieldToUtf8(index.name);
    // The first pass looks up the full name, the second the name with one suffix cut off. The
    // order of the lookups decides when several tables hold the name: concept, then style, then
    // index. A name that consists of the suffix alone is not cut, so it never becomes empty.
    for (int pass = 0; pass < 2; ++pass) {
        if (const int i = FindConceptBlock(name); i >= 0) return 600 + i;
        if (const int i = FindStyleBlock(name); i >= 0) return 1000 + i;
        if (const int i = FindIndexBlock(name); i >= 0) return 1400 + i;
        bool cut = false;
        for (const char* suffix : {"板块", "指数"}) {
            const std::size_t n = std::strlen(suffix);
            if (name.size() > n && name.compare(name.size() - n, n, suffix) == 0) {
                name.resize(name.size() - n);
                cut = true;
                break;
            }
        }
        if (!cut) break;
    }
    return -1;
}

std::string SystemBlockName(const std::vector<SystemBlockEntry>& table, int position) {
    if (position < 0 || position >= static_cast<int>(table.size())) return {};
    return plat::GbkFieldToUtf8(table[static_cast<std::size_t>(position)].name);
}
