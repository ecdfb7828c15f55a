/*
 * Turns typed text into a list of hits, shows them in a small popup, and carries out the chosen
 * one. A hit is first a 32-bit code whose range tells its source and whose offset is an index into
 * that source's table. KeyboardSpiritMatch collects these codes, KeyboardSpiritFormatLine turns
 * them into a display line plus a SpiritResult of kind and text, and KeyboardSpiritDispatch finds
 * the target again from that pair. Typed ASCII characters open the popup at once, while characters
 * of an input method gather in g_Pending until a short timer fires. Text is GBK while it is being
 * matched and UTF-8 in the controls, so most steps convert at their edges.
 */
#include "app/navigation/keyboard_spirit.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>

#include "app/config/ini_lists.h"
#include "app/navigation/layout_pages.h"
#include "app/navigation/quick_commands.h"
#include "app/navigation/tool_windows.h"
#include "app/navigation/view_finder.h"
#include "app/navigation/view_switch.h"
#include "blocks/local_indexes.h"
#include "blocks/system_blocks.h"
#include "blocks/user_blocks.h"
#include "comm/comm_globals.h"
#include "comm/net_areas.h"
#include "controls/frame_hooks.h"
#include "controls/gdi_helper.h"
#include "controls/sidebar_hooks.h"
#include "core/builtin_indicators.h"
#include "core/category_manager.h"
#include "core/core_hooks.h"
#include "core/ext_code_tables.h"
#include "core/frame_messages.h"
#include "core/globals.h"
#include "core/hq_cache_store.h"
#include "core/market_categories.h"
#include "core/instrument_store.h"
#include "core/message_box.h"
#include "core/stock_kinds.h"
#include "core/user_options.h"
#include "core/view_services.h"
#include "formula/formula_engine.h"
#include "kline/unit/kline_context.h"
#include "libs/calc/calc_interface.h"
#include "libs/gear/pinyin.h"
#include "platform/ctl_basic.h"
#include "platform/ctl_datetime.h"
#include "platform/ctl_richtext.h"
#include "platform/sysmetrics.h"
#include "platform/resources.h"
#include "platform/text.h"
#include "res/spirit_art.h"
#include "units/layout/com_view2.h"
#include "units/views/com_view.h"

namespace {

using namespace spirit_hit;

// Encodes one code point as UTF-8 by its size. For example 0x4E2D takes the three-byte branch:
// 0xE0 | 4, 0x80 | 0x38, 0x80 | 0x2D, giving E4 B8 AD. Values from 0x110000 up match no branch and
// give an empty string.
std::string CodePointUtf8(std::uint32_t cp) {
    std::string s;
    if (cp < 0x80) {
        s += static_cast<char>(cp);
    } else if (cp < 0x800) {
        s += static_cast<char>(0xC0 | (cp >> 6));
        s += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        s += static_cast<char>(0xE0 | (cp >> 12));
        s += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        s += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x110000) {
        s += static_cast<char>(0xF0 | (cp >> 18));
        s += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        s += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        s += static_cast<char>(0x80 | (cp & 0x3F));
    }
    return s;
}

// Reads a fixed-width character field. strnlen stops at the width, so a field filled to its last
// byte without a terminator is still read correctly.
std::string Field(const char* p, std::size_t n) { return std::string(p, strnlen(p, n)); }

// Compares byte by byte through toupper. The casts to unsigned char are needed because GBK bytes
// above 127 may be negative as plain char, which toupper does not accept. An empty text matches
// any candidate.
bool PrefixNoCase(const std::string& candidate, const std::string& text) {
    if (candidate.size() < text.size()) return false;
    for (std::size_t i = 0; i < text.size(); ++i)
        if (std::toupper(static_cast<unsigned char>(candidate[i])) != std::toupper(static_cast<unsigned char>(text[i])))
            return false;
    return true;
}

// Case matters here. The popup hands over upper-case text, so a table entry with lower-case ASCII
// letters would not be found through it.
bool Prefix(const std::string& candidate, const std::string& text) {
    return candidate.size() >= text.size() && candidate.compare(0, text.size(), text) == 0;
}

// Passes the whole text as the length to compare, so a text longer than the candidate fails unless
// the surplus characters are '?'.
bool Fuzzy(const std::string& candidate, const std::string& text) {
    return FuzzyPinyinCompare(candidate.c_str(), candidate.size(), text.c_str(), text.size());
}

std::string Pinyin(const char* gbk, std::size_t len, std::size_t maxChars) {
    return gear::GetPYStr(gbk, strnlen(gbk, len), maxChars);
}

// Pinyin of the records' names, kept per running index while the name stays:
// a keystroke then costs no pinyin lookups.
struct PinyinCache {
    // The name kept here is the key that proves py still belongs to the record. A new entry starts
    // zeroed, which equals an empty name with an empty pinyin.
    struct Entry {
        char name[17];
        std::string py;
    };
    // The store the cached entries were built from; Check compares it with the current one.
    const StockDataManager* store = nullptr;
    std::vector<Entry> ex, ext;
    // Gives the pinyin for running index i and recomputes it when the record's name bytes differ
    // from the kept copy. An empty result for a name that is not empty is tried again on the next
    // call. The reference points into the vector, so it holds until a later call makes the table
    // grow.
    const std::string& Of(std::vector<Entry>& table, std::size_t i, const InstrumentRecord* r) {
        if (table.size() <= i) table.resize(i + 1);
        Entry& e = table[i];
        if (std::memcmp(e.name, r->name, sizeof e.name) != 0 || (e.py.empty() && r->name[0] != 0)) {
            std::memcpy(e.name, r->name, sizeof e.name);
            e.py = Pinyin(r->name, sizeof r->name, 8);
        }
        return e.py;
    }
    // Running indexes mean something else in another store, so both tables are dropped when the
    // store pointer changes. KeyboardSpiritMatch calls this before any search uses the cache.
    void Check() {
        if (store != g_pStockDataManager) {
            store = g_pStockDataManager;
            ex.clear();
            ext.clear();
        }
    }
} g_PinyinCache;

const std::string& ExchangePinyin(int i, const InstrumentRecord* r) {
    return g_PinyinCache.Of(g_PinyinCache.ex, static_cast<std::size_t>(i), r);
}
const std::string& ExtPinyin(int i, const InstrumentRecord* r) {
    return g_PinyinCache.Of(g_PinyinCache.ext, static_cast<std::size_t>(i), r);
}

// The collector: stops every step once max hits are in.
struct Hits {
    // The caller's vector, filled in place. Because the cap counts what is already in it,
    // KeyboardSpiritMatch clears it before building the collector.
    std::vector<std::uint32_t>& out;
    int max;
    bool Full() const { return static_cast<int>(out.size()) >= max; }
    // Refuses a code once the cap is reached, so callers that add without testing Full, such as
    // the two fixed lists below, cannot pass it.
    bool Add(std::uint32_t code) {
        if (Full()) return false;
        out.push_back(code);
        return true;
    }
};

// Block numbers of the system lists (hit 30002 + number).
constexpr std::uint32_t kIndustryBlocks = 500, kConceptBlocks = 600, kStyleBlocks = 1000, kIndexBlocks = 1400,
                        kLocalIndexBlocks = 1800, kCsrcBlocks = 2200;
// The largest number of entries taken from a block list whose base lies 400 below the next one.
// Concept block 399 becomes 999; one more would be read back as style block 0 at 1000.
constexpr std::size_t kBlockSpan = 400;

// The industry list the program-wide switch selects: the second scheme's
// second level, else the first scheme's.
int IndustryList() { return g_UseSWHY ? 3 : 1; }

bool IsAShare(int type) { return type == 0 || type == 8 || type == 9 || type == 11; }

// The two exchanges share one running index, so the sum of both counts is the upper bound for
// ExchangeRecord. Without a store it is 0 and the loops over it do not run.
int ExchangeCount() {
    return g_pStockDataManager ? g_pStockDataManager->GetCount(0) + g_pStockDataManager->GetCount(1) : 0;
}

// Needs a store; it does not test for one. The searches that use it run after KeyboardSpiritMatch
// has returned early on a null store.
const InstrumentRecord* ExchangeRecord(int i) { return g_pStockDataManager->GetStockByIndex(i); }

bool ExtOn() { return g_pStockDataManager != nullptr && g_HasDS != 0; }

// The clamp keeps a negative or oversized global count from indexing past the block array.
int UserBlockCount() { return std::clamp(g_UserBlockCount, 0, kMaxUserBlocks); }

// Parameters 301 to 350 of view kind 2 are indicator slots 1 to 50, and slots above the number of
// built-in indicators are hidden. With a count of 22, parameter 322 stays and 323 is skipped.
bool IsIndicatorRowOutOfRange(const QuickCommandRow& r) {
    return r.viewKind == 2 && r.param >= 301 && r.param <= 350 &&
           static_cast<int>(r.param) - 300 > kBuiltinIndicatorCount;
}

// Goes through everything that is not an instrument, one source after another. The order of the
// sources is the order of the lines in the popup, and once the collector is full the later sources
// get nothing.
void SearchCommands(const std::string& text, Hits& hits) {
    // Used by the region test at the end: text longer than a region's pinyin is turned away there,
    // since the fuzzy comparison would let a '?' past the end count as a match.
    const std::size_t n = text.size();
    // Quick commands.
    const auto& rows = QuickCommands();
    for (int i = 0; i < kQuickCommandRows && !hits.Full(); ++i) {
        const QuickCommandRow& r = rows[static_cast<std::size_t>(i)];
        if (IsIndicatorRowOutOfRange(r)) continue;
        // The hit stores the row number, not the command, so KeyboardSpiritFormatLine can read the
        // row again by subtracting kQuickCommand.
        if (Prefix(Field(r.code, sizeof r.code), text)) hits.Add(kQuickCommand + static_cast<std::uint32_t>(i));
    }
    // Quick commands of the user layout pages.
    for (int j = 0; j < g_LayoutPages.UserCount() && !hits.Full(); ++j)
        if (const LayoutPageEntry* e = g_LayoutPages.UserPage(j))
            if (Prefix(e->quickCommand, text)) hits.Add(kUserPage + static_cast<std::uint32_t>(j));
    // Web links.
    if (g_pNetAreaTable)
        for (int i = 0; i < g_pNetAreaTable->GetLinkCount() && !hits.Full(); ++i) {
            const NetLink* l = g_pNetAreaTable->GetLink(i);
            // Links whose address does not begin with "http", in either case, are not offered. The
            // keyword itself is compared with case.
            if (l && PrefixNoCase(l->url, "http") && Prefix(l->keyword, text)) hits.Add(kWebLink + static_cast<std::uint32_t>(i));
        }
    // Main-chart styles.
    for (int i = 0; i < kChartStyleCount && !hits.Full(); ++i)
        if (Prefix(kChartStyles[i].code, text)) hits.Add(kChartStyle + static_cast<std::uint32_t>(i));
    // Indicators of the formula engine: name or its pinyin.
    if (g_pFormulaCalc)
        for (int i = 0; i < g_pFormulaCalc->GetIndexNum(0) && !hits.Full(); ++i) {
            const calc::tag_INDEXINFO* info = g_pFormulaCalc->GetIndexInfo(0, i);
            if (info == nullptr) continue;
            // The acronym is matched as it is written and then by its pinyin, so an indicator with
            // a Chinese name can be found by typing letters.
            const std::string name = Field(info->acronym, sizeof info->acronym);
            if (Prefix(name, text) || Prefix(Pinyin(name.c_str(), name.size(), 8), text))
                hits.Add(kIndicator + static_cast<std::uint32_t>(i));
        }
    // Special chart types by name.
    for (int i = 0; i < SpecialChartCount() && !hits.Full(); ++i)
        if (Prefix(kSpecialChartTable[i].acronym, text)) hits.Add(kSpecialChart + static_cast<std::uint32_t>(i));
    if (Prefix("ZXG", text)) hits.Add(kZxg);
    if (Prefix("TJG", text)) hits.Add(kTjg);
    // Extended-market lists and rankings.
    char num[16];
    for (int g = 0; g < std::clamp(g_ExtGroupCount, 0, kExtMaxGroups) && !hits.Full(); ++g)
        for (std::uint32_t id : g_ExtGroups[g].ids) {
            // An id of 0 is passed over. The limit of 199 keeps the two number ranges apart: lists
            // run from .601 to .799 and rankings from 801 to 999.
            if (id == 0 || id > 199) continue;
            // Market id 5 is offered as ".605" for its list and as "805" for its ranking. Typing
            // the point therefore leaves just the lists, and the ranking also needs the extended
            // host to be online.
            std::snprintf(num, sizeof num, ".%u", 600 + id);
            if (Prefix(num, text)) hits.Add(kExtList + id);
            std::snprintf(num, sizeof num, "%u", 800 + id);
            if (g_ExtHostOnline && Prefix(num, text)) hits.Add(kExtRanking + id);
        }
    // User blocks: "51" .. "59" for the first nine, then by short code.
    const int blocks = UserBlockCount();
    // Block 0 answers to "51" and block 8 to "59", which is why the loop ends at nine. Typing "5"
    // offers all of these while there is room.
    for (int b = 0; b < std::min(blocks, 9) && !hits.Full(); ++b) {
        std::snprintf(num, sizeof num, "%d", 51 + b);
        if (Prefix(num, text)) hits.Add(kBlock + static_cast<std::uint32_t>(b));
    }
    // The short code is the block's file name, compared without regard to case.
    for (int b = 0; b < blocks && !hits.Full(); ++b)
        if (PrefixNoCase(Field(g_UserBlocks[b].fileName, sizeof g_UserBlocks[b].fileName), text))
            hits.Add(kBlock + static_cast<std::uint32_t>(b));
    // Local composite indexes by their pinyin.
    const auto& locals = LocalIndexes();
    for (std::size_t i = 0; i < locals.size() && i < kBlockSpan && !hits.Full(); ++i)
        if (PrefixNoCase(locals[i].pinyin, text)) hits.Add(kBlock + kLocalIndexBlocks + static_cast<std::uint32_t>(i));
    // Concept, style and index blocks by their names' pinyin.
    const struct {
        const std::vector<SystemBlockEntry>* table;
        std::uint32_t base;
    } systems[] = {{&g_ConceptBlocks, kConceptBlocks}, {&g_StyleBlocks, kStyleBlocks}, {&g_IndexBlocks, kIndexBlocks}};
    for (const auto& sys : systems)
        for (std::size_t i = 0; i < sys.table->size() && i < kBlockSpan && !hits.Full(); ++i) {
            const SystemBlockEntry& e = (*sys.table)[i];
            // The pinyin is made anew for each entry here, from at most eight characters of the
            // name; PinyinCache covers instrument records alone.
            if (Fuzzy(Pinyin(e.name, sizeof e.name, 8), text)) hits.Add(kBlock + sys.base + static_cast<std::uint32_t>(i));
        }
    // Industry categories of the selected classification, then the CSRC ones
    // that carry their flag.
    if (g_pCategoryManager) {
        const int list = IndustryList();
        // The cap of 100 keeps industry numbers within 500 to 599, below the concept blocks that
        // start at 600.
        const int industries = std::min(g_pCategoryManager->GetCategoryCount(list), 100);
        for (int i = 0; i < industries && !hits.Full(); ++i)
            if (const CategoryRecord* c = g_pCategoryManager->GetCategoryRecord(list, i))
                if (Fuzzy(Pinyin(c->name, sizeof c->name, 8), text)) hits.Add(kBlock + kIndustryBlocks + static_cast<std::uint32_t>(i));
        // These start at 2200, so the cap of 500 ends them at 2699, the last number
        // KeyboardSpiritFormatLine accepts for this group.
        const int csrc = std::min(g_pCategoryManager->GetCategoryCount(0), 500);
        for (int i = 0; i < csrc && !hits.Full(); ++i)
            if (const CategoryRecord* c = g_pCategoryManager->GetCategoryRecord(0, i))
                if (c->flag && Fuzzy(Pinyin(c->name, sizeof c->name, 8), text))
                    hits.Add(kBlock + kCsrcBlocks + static_cast<std::uint32_t>(i));
    }
    // Regions by their pinyin code.
    for (int i = 0; i < kRegionCount && !hits.Full(); ++i)
        if (n <= std::strlen(kRegions[i].pinyin) + 0 && Fuzzy(kRegions[i].pinyin, text))
            hits.Add(kBlock + 400 + static_cast<std::uint32_t>(i));
}

// Finds extended-market records by the start of their code. Each call handles one half of the
// records, kinds 8 to 11 or the others, so the caller can place exchange hits between the two
// halves and ask for a different minimum length in each.
void SearchExtByCode(const std::string& text, int filter, Hits& hits, bool kinds8to11) {
    const int count = g_pStockDataManager->GetExtCount();
    for (int i = 0; i < count && !hits.Full(); ++i) {
        const InstrumentRecord* r = g_pStockDataManager->GetExtStockByIndex(StockDataManager::kExtBase + i);
        if (r == nullptr) continue;
        const bool k = r->kind >= 8 && r->kind <= 11;
        if (k != kinds8to11 || !MatchesExtMarketFilter(r, filter)) continue;
        if (PrefixNoCase(Field(r->code, sizeof r->code), text)) hits.Add(kExtStock + static_cast<std::uint32_t>(i));
    }
}

// Searches both exchanges. Text that starts with a digit is taken as a code and ends at the return
// in that branch; other text is compared with pinyin, names and former names. The caller must pass
// text that is not empty and a store must exist.
void SearchExchanges(const std::string& text, Hits& hits) {
    const int count = ExchangeCount();
    const std::size_t n = text.size();
    // The cast matters because the first byte may be half of a GBK character, which is negative as
    // plain char and not valid input for isdigit.
    if (std::isdigit(static_cast<unsigned char>(text[0]))) {
        std::string tried;
        // Short numbers are first completed to a full six-digit code: "0001" becomes "000001" and
        // "123" becomes "600123". These completions are listed ahead of the looser matches.
        if (n == 4) tried = "00" + text;
        else if (n == 3) tried = "600" + text;
        // One mark per running index, set when an instrument has been added, so that the following
        // passes do not list it again.
        std::vector<char> listed(static_cast<std::size_t>(count), 0);
        if (!tried.empty())
            for (int i = 0; i < count && !hits.Full(); ++i)
                if (const InstrumentRecord* r = ExchangeRecord(i))
                    if (PrefixNoCase(Field(r->code, sizeof r->code), tried)) {
                        hits.Add(static_cast<std::uint32_t>(i));
                        if (Field(r->code, sizeof r->code) == tried) listed[static_cast<std::size_t>(i)] = 1;
                    }
        for (int i = 0; i < count && !hits.Full(); ++i) {
            const InstrumentRecord* r = ExchangeRecord(i);
            if (r == nullptr || listed[static_cast<std::size_t>(i)]) continue;
            const std::string code = Field(r->code, sizeof r->code);
            if (!IsAShare(GetStockType(r->market, code.c_str()))) continue;
            // A single digit is compared with the first digit of the code alone, because looking
            // for it anywhere would match nearly everything. From two digits on it may stand
            // anywhere, so "519" also finds a code that ends in 519.
            const bool hit = n == 1 ? (!code.empty() && code[0] == text[0]) : code.find(text) != std::string::npos;
            if (hit) {
                hits.Add(static_cast<std::uint32_t>(i));
                listed[static_cast<std::size_t>(i)] = 1;
            }
        }
        // The last pass takes the types the A-share pass left out, and for these the code has to
        // start with the text.
        for (int i = 0; i < count && !hits.Full(); ++i) {
            const InstrumentRecord* r = ExchangeRecord(i);
            if (r == nullptr || listed[static_cast<std::size_t>(i)]) continue;
            if (PrefixNoCase(Field(r->code, sizeof r->code), text)) hits.Add(static_cast<std::uint32_t>(i));
        }
        return;
    }
    std::vector<char> listed(static_cast<std::size_t>(count), 0);
    // Adds an instrument at most once, whichever of the two passes below finds it.
    auto add = [&](int i) {
        if (listed[static_cast<std::size_t>(i)]) return;
        listed[static_cast<std::size_t>(i)] = 1;
        hits.Add(static_cast<std::uint32_t>(i));
    };
    // A one-letter "S" does not count here, since the comparison needs both letters.
    const bool st = text.compare(0, 2, "ST") == 0;
    // Instruments that are not indexes come first and indexes follow in a second pass, so a letter
    // search shows an index below the others even when its running index is lower.
    for (int i = 0; i < count && !hits.Full(); ++i) {
        const InstrumentRecord* r = ExchangeRecord(i);
        if (r == nullptr || IsIndexStock(r)) continue;
        // This reference into the cache is used up before the next turn of the loop, when another
        // lookup may move the table.
        const std::string& py = ExchangePinyin(i, r);
        const std::string name = Field(r->name, sizeof r->name);
        // For text starting with "ST" the form with a leading star is tried too, so "ST" finds a
        // pinyin that begins "*ST". The third test drops a leading N from the pinyin: "ABC" finds
        // "NABC", but just from three characters on. The last test compares the name itself, for
        // Chinese input.
        if (st && Fuzzy(py, "*" + text)) add(i);
        else if (Fuzzy(py, text)) add(i);
        else if (n > 2 && !py.empty() && py[0] == 'N' && Fuzzy(py.substr(1), text)) add(i);
        else if (Fuzzy(name, text)) add(i);
    }
    for (int i = 0; i < count && !hits.Full(); ++i) {
        const InstrumentRecord* r = ExchangeRecord(i);
        if (r == nullptr || !IsIndexStock(r)) continue;
        if (Fuzzy(ExchangePinyin(i, r), text) || Fuzzy(Field(r->name, sizeof r->name), text)) add(i);
    }
    // Former names of instruments that still exist under another name.
    const void* table = nullptr;
    // The profile table belongs to the store. The pointer starts as null and the loop tests it, so
    // a call that leaves it unset gives no former names.
    const int profiles = g_pStockDataManager->GetProfileTable(&table);
    const auto* recs = static_cast<const ProfileRecord*>(table);
    for (int k = 0; recs != nullptr && k < profiles && !hits.Full(); ++k) {
        const ProfileRecord& p = recs[k];
        const std::string former = Field(reinterpret_cast<const char*>(p.text), 16);
        // Former names that begin with S or a star are not offered.
        if (former.empty() || former[0] == 'S' || former[0] == '*') continue;
        const int idx = g_pStockDataManager->GetIndexByCode(Field(p.code, sizeof p.code).c_str(), p.market);
        const InstrumentRecord* r = idx >= 0 ? ExchangeRecord(idx) : nullptr;
        // A profile whose instrument cannot be found is dropped, and so is one whose recorded name
        // equals the present name, as that instrument was already reachable by name above.
        if (r == nullptr || Field(r->name, sizeof r->name) == former) continue;
        // The code carries the profile's index and not the instrument's, so the line can show the
        // old name and then resolve the instrument from the profile.
        if (Fuzzy(Pinyin(former.c_str(), former.size(), 8), text)) hits.Add(kFormerName + static_cast<std::uint32_t>(k));
    }
}

// Finds extended-market records by pinyin or name. It runs for text that does not start with a
// digit.
void SearchExtByName(const std::string& text, int filter, Hits& hits) {
    const int count = g_pStockDataManager->GetExtCount();
    for (int i = 0; i < count && !hits.Full(); ++i) {
        const InstrumentRecord* r = g_pStockDataManager->GetExtStockByIndex(StockDataManager::kExtBase + i);
        if (r == nullptr || !MatchesExtMarketFilter(r, filter)) continue;
        // The pinyin stored in the record is preferred; the cached lookup is used when that field
        // is empty.
        std::string py = Field(r->pinyin, sizeof r->pinyin);
        if (py.empty()) py = ExtPinyin(i, r);
        const std::string name = Field(r->name, sizeof r->name);
        // Text is compared up to the length the fields can hold, 8 characters for pinyin and 16
        // bytes for a name. Ten typed letters are thus judged by their first eight and do not fail
        // on the surplus.
        const std::size_t pn = std::min<std::size_t>(text.size(), 8), nn = std::min<std::size_t>(text.size(), 16);
        if (FuzzyPinyinCompare(py.c_str(), py.size(), text.c_str(), pn) ||
            FuzzyPinyinCompare(name.c_str(), name.size(), text.c_str(), nn))
            hits.Add(kExtStock + static_cast<std::uint32_t>(i));
    }
}

}  // namespace

// Compares the first n characters of the text with the candidate, treating a '?' on either side as
// any character. Past the candidate's end a zero stands in, so longer text fails there unless it
// has a '?'. With n of 0 the result is true.
bool FuzzyPinyinCompare(const char* candidate, std::size_t candidateLen, const char* text, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) {
        const char c = i < candidateLen ? candidate[i] : '\0';
        const char t = text[i];
        if (c == '?' || t == '?' || c == t) continue;
        // These pairs are interchangeable in both directions: typing "CG" finds "ZG", and typing
        // "ZG" finds "CG".
        if ((c == 'C' && t == 'Z') || (c == 'Z' && t == 'C') || (c == 'N' && t == 'L') || (c == 'L' && t == 'N'))
            continue;
        // These two work in one direction: a typed H accepts an X in the candidate, and a typed T
        // accepts a D, but a typed X does not accept an H.
        if ((c == 'X' && t == 'H') || (c == 'D' && t == 'T')) continue;
        return false;
    }
    return true;
}

// Decides whether a record belongs to the chosen market filter. Filter 1 takes any record; filters
// 2, 3 and 4 pick records outside the two exchanges by kind; an unknown filter or a null record
// matches nothing.
bool MatchesExtMarketFilter(const InstrumentRecord* r, int filter) {
    if (r == nullptr) return false;
    const bool exchange = r->market == 0 || r->market == 1;
    switch (filter) {
    case 0: return exchange;
    case 1: return true;
    case 2: return !exchange && r->kind == 2;
    case 3: return !exchange && (r->kind == 8 || r->kind == 9);
    case 4: return !exchange && r->kind == 3;
    default: return false;
    }
}

int SpecialChartCount() { return kSpecialCharts; }

// Clears out and fills it with at most max codes, returning their number. The order is shortcut,
// commands (mode 1), extended codes, the exchanges, then the remaining extended records. As the
// cap is shared, an early source with many hits can leave no room for a later one. The codes are
// table positions, so they should be turned into lines before any of those tables change.
int KeyboardSpiritMatch(const std::string& gbkText, int mode, int filter, int max, std::vector<std::uint32_t>& out) {
    out.clear();
    max = std::clamp(max, 0, kSpiritMaxHits);
    if (gbkText.empty() || max == 0) return 0;
    Hits hits{out, max};
    g_PinyinCache.Check();
    const std::string& text = gbkText;
    const std::size_t n = text.size();
    // The user's shortcut names.
    auto sc = g_Shortcuts.find(plat::GbkToUtf8(text));
    if (sc != g_Shortcuts.end() && g_pStockDataManager) {
        const ShortcutTarget& t = sc->second;
        const std::string code = Field(t.code, sizeof t.code);
        if (t.market == 0 || t.market == 1) {
            const int idx = g_pStockDataManager->GetIndexByCode(code.c_str(), t.market);
            if (idx >= 0) hits.Add(static_cast<std::uint32_t>(idx));
        } else if (InstrumentRecord* r = g_pStockDataManager->FindExtStock(t.market, code.c_str())) {
            // Extended hits are stored relative to kExtBase; the searches use the same offset and
            // KeyboardSpiritFormatLine adds the base back.
            hits.Add(kExtStock + static_cast<std::uint32_t>(r->position - StockDataManager::kExtBase));
        }
    }
    if (mode == 1) SearchCommands(text, hits);
    // The commands above can be searched without a store. Everything below reads records, so the
    // function has to leave here when there is none.
    if (g_pStockDataManager == nullptr) return static_cast<int>(out.size());
    const bool digit = std::isdigit(static_cast<unsigned char>(text[0])) != 0;
    // Digits need five characters before extended codes are searched, unless one of the two
    // version switches is on; letters need two. So "7001" normally skips this step and "70012"
    // takes it.
    const std::size_t extMin = digit && !g_HKVersionOn && !g_DZVersion ? 5 : 2;
    if (ExtOn() && filter > 0 && n >= extMin) SearchExtByCode(text, filter, hits, false);
    // Filters 2 and up ask for extended markets alone, so the exchanges are searched for filters 0
    // and 1.
    if (!g_OnlyHK && (filter == 0 || filter == 1)) SearchExchanges(text, hits);
    if (ExtOn() && filter > 0 && n > 1) {
        SearchExtByCode(text, filter, hits, true);
        if (!digit) SearchExtByName(text, filter, hits);
    }
    return static_cast<int>(out.size());
}

// ---- Lines -----------------------------------------------------------------------------------------

namespace {

// Stores what KeyboardSpiritDispatch will need later. The text is a key for finding the target
// again, such as a code, an acronym or a number, and not the line shown to the user.
// CopyToGbkField takes UTF-8, hence the conversion first.
void SetResult(SpiritResult& res, int kind, int colour, const std::string& gbk) {
    res.kind = static_cast<std::uint16_t>(kind);
    res.colour = static_cast<std::int16_t>(colour);
    plat::CopyToGbkField(res.text, sizeof res.text, plat::GbkToUtf8(gbk));
}

// Pads the first column to seven so that the names line up; longer text is left whole.
std::string Padded7(const std::string& s) { return s.size() >= 7 ? s : s + std::string(7 - s.size(), ' '); }

std::string U(const std::string& gbk) { return plat::GbkToUtf8(gbk); }

// Looks through all 64 slots of each group for the market id and gives the name from the same
// slot. An id found in no group gives an empty name, and the line then shows its number without
// one.
std::string ExtMarketName(std::uint32_t m) {
    for (int g = 0; g < std::clamp(g_ExtGroupCount, 0, kExtMaxGroups); ++g)
        for (int e = 0; e < 64; ++e)
            if (g_ExtGroups[g].ids[e] == m) return Field(g_ExtGroups[g].names[e], sizeof g_ExtGroups[g].names[e]);
    return std::string();
}

}  // namespace

// Turns a hit code into its display line in UTF-8 and fills res for dispatching. The tests compare
// against rising range starts, so their order must follow the order of the constants: each branch
// relies on the earlier ones having taken the smaller codes. An empty result means the code no
// longer resolves to anything.
std::string KeyboardSpiritFormatLine(SpiritResult& res, std::uint32_t code, bool letterInput, bool longLabels) {
    res = SpiritResult{};
    // Set before any lookup, so that an early return leaves a result that callers recognise as not
    // selectable.
    res.kind = kSpiritNoKind;
    StockDataManager* store = g_pStockDataManager;
    if (code < kFormerName) {
        const InstrumentRecord* r = store ? store->GetStockByIndex(static_cast<int>(code)) : nullptr;
        if (r == nullptr) return {};
        const std::string c = Field(r->code, sizeof r->code);
        // The first column repeats the sort of input that was typed, pinyin for letters and the
        // code for digits; the key in res is the code in both cases.
        const std::string shown = letterInput ? Pinyin(r->name, sizeof r->name, 8) : c;
        // Kind 1 stands for market 0 and kind 2 for the other exchange. Dispatching and
        // PickStockBySpirit turn the kind back into the market.
        SetResult(res, r->market == 0 ? 1 : 2, 3, c);
        return Padded7(shown) + " " + U(Field(r->name, sizeof r->name));
    }
    if (code < kQuickCommand) {
        const void* table = nullptr;
        const int n = store ? store->GetProfileTable(&table) : 0;
        const int k = static_cast<int>(code - kFormerName);
        if (table == nullptr || k >= n) return {};
        const ProfileRecord& p = static_cast<const ProfileRecord*>(table)[k];
        // The profile is resolved to its present instrument again, with the same conditions as in
        // the search, and the present code becomes the key. Choosing an old name therefore opens
        // the instrument under its new one.
        const int idx = store->GetIndexByCode(Field(p.code, sizeof p.code).c_str(), p.market);
        const InstrumentRecord* r = idx >= 0 ? store->GetStockByIndex(idx) : nullptr;
        const std::string former = Field(reinterpret_cast<const char*>(p.text), 16);
        if (r == nullptr || Field(r->name, sizeof r->name) == former) return {};
        const std::string c = Field(r->code, sizeof r->code);
        SetResult(res, r->market == 0 ? 1 : 2, 3, c);
        return Padded7(letterInput ? Pinyin(former.c_str(), former.size(), 8) : c) + " " + U(former) + "(旧名)";
    }
    if (code < kUserPage) {
        const auto& rows = QuickCommands();
        const std::size_t i = code - kQuickCommand;
        if (i >= static_cast<std::size_t>(kQuickCommandRows)) return {};
        SetResult(res, 7, 2, Field(rows[i].code, sizeof rows[i].code));
        return U(Field(rows[i].display, sizeof rows[i].display));
    }
    if (code < kWebLink) {
        const LayoutPageEntry* e = g_LayoutPages.UserPage(static_cast<int>(code - kUserPage));
        if (e == nullptr) return {};
        SetResult(res, 7, 2, e->quickCommand);
        std::string line = e->quickCommand + "    " + e->displayName;
        // Marks the layout page whose name is the one set as the start page.
        if (!g_UserDef_CudPad.empty() && e->displayName == g_UserDef_CudPad) line += "(初始)";
        return line;
    }
    if (code < kIndicator) {
        const NetLink* l = g_pNetAreaTable ? g_pNetAreaTable->GetLink(static_cast<int>(code - kWebLink)) : nullptr;
        if (l == nullptr) return {};
        // A link's key is its index, while the line shows its keyword.
        SetResult(res, 10, 2, std::to_string(code - kWebLink));
        return Padded7(l->keyword) + " " + l->text1;
    }
    if (code < kExtRanking) {
        const calc::tag_INDEXINFO* info =
            g_pFormulaCalc ? g_pFormulaCalc->GetIndexInfo(0, static_cast<int>(code - kIndicator)) : nullptr;
        if (info == nullptr) return {};  // kind 65535: neither listed nor dispatched
        const std::string name = Field(info->acronym, sizeof info->acronym);
        SetResult(res, 4, 1, name);
        return Padded7(U(name)) + " " + U(Field(info->fullName, sizeof info->fullName));
    }
    if (code < kExtList) {
        const std::uint32_t m = code - kExtRanking;
        if (!g_ExtHostOnline) return {};
        // The key is the bare market id and the line shows the number the user types. Market 5 has
        // the key "5" and a line that starts with "805".
        SetResult(res, 9, 2, std::to_string(m));
        char head[16];
        std::snprintf(head, sizeof head, "%-7u ", 800 + m);
        return head + U(ExtMarketName(m)) + "综合排名";
    }
    if (code < kChartStyle) {
        const std::uint32_t m = code - kExtList;
        SetResult(res, 8, 2, std::to_string(m));
        char head[16];
        std::snprintf(head, sizeof head, ".%-6u ", 600 + m);
        return head + U(ExtMarketName(m));
    }
    if (code < kZxg) {
        const std::size_t i = code - kChartStyle;
        if (i >= static_cast<std::size_t>(kChartStyleCount)) return {};
        SetResult(res, 6, 5, kChartStyles[i].code);
        return Padded7(kChartStyles[i].code) + " " + kChartStyles[i].name;
    }
    if (code == kZxg || code == kTjg) {
        SetResult(res, 3, 0, code == kZxg ? "-2" : "-1");
        return code == kZxg ? "自选股" : "条件股";
    }
    if (code < kSpecialChart) {
        // Undoes the block numbering used by the search: below 400 are user blocks, from 400
        // regions, from 500 industries, and so on up to 2699. The same number, as decimal text, is
        // the key sent to the list view.
        const int n = static_cast<int>(code - kBlock);
        std::string name, label = "[板块]";
        if (n < 400) {
            if (n >= UserBlockCount()) return {};
            name = U(Field(g_UserBlocks[n].name, sizeof g_UserBlocks[n].name));
            if (longLabels) label = "[自定义]";
        } else if (n < 400 + kRegionCount) {
            name = kRegions[n - 400].name;
            if (longLabels) label = "[地区]";
        } else if (n >= 500 && n < 600) {
            if (!g_pCategoryManager || !g_pCategoryManager->GetCategoryRecord(IndustryList(), n - 500)) return {};
            name = g_pCategoryManager->GetCategoryName(IndustryList(), n - 500);
            if (longLabels) label = "[行业]";
        } else if (n >= 600 && n < 1800) {
            // Three tables share this branch. Number 1003 lies in the style range and gives index
            // 3, which is then checked against that table's size.
            const std::vector<SystemBlockEntry>& t = n < 1000 ? g_ConceptBlocks : n < 1400 ? g_StyleBlocks : g_IndexBlocks;
            const int i = n < 1000 ? n - 600 : n < 1400 ? n - 1000 : n - 1400;
            if (i >= static_cast<int>(t.size())) return {};
            name = U(Field(t[static_cast<std::size_t>(i)].name, SystemBlockEntry::kNameBytes));
            if (longLabels) label = n < 1000 ? "[概念]" : n < 1400 ? "[风格]" : "[指数成份]";
        } else if (n >= 1800 && n < 2200) {
            const auto& locals = LocalIndexes();
            if (n - 1800 >= static_cast<int>(locals.size())) return {};
            name = U(locals[static_cast<std::size_t>(n - 1800)].name);
            if (longLabels) label = "[组合成份]";
        } else if (n >= 2200 && n < 2700) {
            const CategoryRecord* c = g_pCategoryManager ? g_pCategoryManager->GetCategoryRecord(0, n - 2200) : nullptr;
            // The flag is required here as in the search, so a category that has lost it gives no
            // line.
            if (!c || !c->flag) return {};
            name = g_pCategoryManager->GetCategoryName(0, n - 2200);
            if (longLabels) label = "[证监会]";
        } else {
            return {};
        }
        SetResult(res, 3, 0, std::to_string(n));
        return name + label;
    }
    if (code < kExtStock) {
        const std::size_t i = code - kSpecialChart;
        if (i >= static_cast<std::size_t>(SpecialChartCount())) return {};
        const SpecialChartInfo& c = kSpecialChartTable[i];
        SetResult(res, 5, 4, c.acronym);
        return Padded7(c.acronym) + " " + c.fullName;
    }
    const InstrumentRecord* r =
        store ? store->GetExtStockByIndex(StockDataManager::kExtBase + static_cast<int>(code - kExtStock)) : nullptr;
    if (r == nullptr) return {};
    const std::string c = Field(r->code, sizeof r->code);
    // The market is carried in the kind itself, shifted by 20 to stay clear of the fixed kinds:
    // market 31 becomes kind 51.
    SetResult(res, r->market + 20, 5, c);
    return Padded7(c) + " " + U(Field(r->name, sizeof r->name));
}

// ---- Carrying out ----------------------------------------------------------------------------------

namespace {

HWND FrameHwnd() {
    plat::Window* f = NavFrame();
    return f ? f->GetSafeHwnd() : nullptr;
}

// Asks a view to show the instrument and tells whether it did. A CComView takes it directly;
// others answer a query message, where 0 is a refusal. The argument points to locals of this
// function, so the message must be sent and not posted.
bool Offer(plat::Window* v, const InstrumentRecord* r) {
    const std::string code = Field(r->code, sizeof r->code);
    if (auto* c = dynamic_cast<CComView*>(v)) {
        c->ChangeStock(code.c_str(), r->market);
        return true;
    }
    BrowseListArg a;
    a.code = code.c_str();
    a.market = r->market;
    return v->SendMessage(UM_VIEW_QUERY, view_query::kTakeStock, reinterpret_cast<LPARAM>(&a)) != 0;
}

// Picks the place where an instrument appears. With inputSwitch 0 the active view is tried first,
// by its document class; what it does not take goes on to the chart view or to GotoStockEx. A
// non-zero inputSwitch skips these first attempts and leaves the ranking window open.
void ShowSpiritStock(const InstrumentRecord* r, int inputSwitch) {
    plat::Window* active = NavActiveView();
    const int cls = DocClassOf(active);
    const std::string code = Field(r->code, sizeof r->code);
    const bool exchange = r->market == 0 || r->market == 1;
    if (!inputSwitch) {
        // A floating 综合排名 window gives way.
        if (plat::Window* ranking = ToolWindowOf(ToolWindow::Ranking))
            OnToolWindowClosed(reinterpret_cast<WPARAM>(ranking));
    }
    if (!inputSwitch && active != nullptr) {
        if (cls == nav_class::kTxt) {
            // The view takes the instrument from this shared slot, so the slot has to be filled
            // before the message is sent.
            g_TxtSlot.code = code;
            g_TxtSlot.market = r->market;
            active->SendMessage(UM_F10_SHOW_STOCK);
            return;
        }
        if (cls == nav_class::kF11) {
            g_F11Slot.code = code;
            g_F11Slot.market = r->market;
            if (exchange) active->SendMessage(UM_F10_SHOW_STOCK);
            else ShowMessage(FrameHwnd(), "该品种无图文F10资料", MB_OK | MB_ICONINFORMATION, 0);
            return;
        }
        // Topic views are offered any instrument, while grid, history and function views are
        // offered those of the two exchanges. A refusal does not end the search; it falls through
        // to the steps below.
        if (cls == nav_class::kTopic ||
            (exchange && (cls == nav_class::kGrid || cls == nav_class::kHis || cls == nav_class::kTopFunc)))
            if (Offer(active, r)) return;
        // A layout page with a unit bound to an instrument keeps the instrument on that page. The
        // return follows even if no running index was found, so no other view opens instead.
        if (cls == nav_class::kCom2 && ViewHasStockBoundUnit(active)) {
            const int idx = g_pStockDataManager->GetIndexByCode(code.c_str(), r->market);
            if (auto* c2 = dynamic_cast<CComView2*>(active)) {
                if (idx >= 0) c2->SetCurrentStock(static_cast<std::int16_t>(idx), 0);
            } else {
                Offer(active, r);
            }
            return;
        }
    }
    if (cls == nav_class::kCom && Offer(active, r)) return;
    GotoStockEx(r, r->market, nullptr, 0, 0, nullptr);
}

}  // namespace

// Maps a name to the number the chart views use: 20000 plus the index for a formula indicator
// (kind 4), 42000 plus the index for a special chart (kind 5). The third indicator gives 20002.
// The comparison is exact, the first equal name wins, and -1 means there is none.
int FindSpiritIndicatorId(const std::string& gbkName, int kind) {
    if (kind == 4) {
        if (g_pFormulaCalc == nullptr) return -1;
        for (int i = 0; i < g_pFormulaCalc->GetIndexNum(0); ++i)
            if (const calc::tag_INDEXINFO* info = g_pFormulaCalc->GetIndexInfo(0, i))
                if (Field(info->acronym, sizeof info->acronym) == gbkName) return 20000 + i;
        return -1;
    }
    if (kind == 5) {
        for (int i = 0; i < SpecialChartCount(); ++i)
            if (gbkName == kSpecialChartTable[i].acronym) return 42000 + i;
    }
    return -1;
}

// Carries out a chosen result from its kind and key text. Targets are looked up afresh, so one
// that has gone since the list was built simply does nothing. Without a store nothing is carried
// out, not even a plain command.
void KeyboardSpiritDispatch(int kind, const std::string& text, int inputSwitch) {
    if (kind == kSpiritNoKind || g_pStockDataManager == nullptr) return;
    if (kind == 0 || kind == 1 || kind == 2 || kind >= 20) {
        InstrumentRecord* r = nullptr;
        // Kind 0 looks the code up without naming a market; kinds 1 and 2 name theirs, and from 20
        // on the market is the kind less 20.
        if (kind == 0) r = g_pStockDataManager->FindStockByCode(text.c_str());
        else if (kind < 20) r = g_pStockDataManager->GetStockByCode(text.c_str(), kind == 1 ? 0 : 1);
        else r = g_pStockDataManager->FindExtStock(kind - 20, text.c_str());
        if (r) ShowSpiritStock(r, inputSwitch);
        return;
    }
    plat::Window* active = NavActiveView();
    // True when the active layout page has a unit that follows an instrument. Indicators and chart
    // styles then act on that page and do not open a chart view.
    const bool layoutBound = DocClassOf(active) == nav_class::kCom2 && ViewHasStockBoundUnit(active);
    switch (kind) {
    case 3: {
        const int n = std::atoi(text.c_str());
        plat::Window* target = nullptr;
        // A layout page with a free grid shows the list in place; otherwise the grid view is found
        // or opened. The number is the block number, or -2 and -1 for the two fixed lists.
        if (DocClassOf(active) == nav_class::kCom2 && ViewHasFreeGridUnit(active)) target = active;
        else target = FindOrOpenView("Grid");
        if (target) target->SendMessage(9001, static_cast<WPARAM>(n), static_cast<LPARAM>(-1));
        return;
    }
    case 4:
    case 5: {
        const int id = FindSpiritIndicatorId(text, kind);
        if (id < 0) return;
        if (layoutBound) active->SendMessage(UM_CONTAINER_SHOW_STOCK, static_cast<WPARAM>(id));
        else if (DocClassOf(active) != nav_class::kCom2) ShowInComView(1, nullptr, 0, id);
        return;
    }
    case 6:
        for (int i = 0; i < kChartStyleCount; ++i) {
            std::string code = text;
            for (char& c : code) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            if (code != kChartStyles[i].code) continue;
            // The first two entries share style 0 and differ in the solid flag. Entry 1 gives
            // style 0 with solid 1, entry 3 gives style 2 with solid 0.
            static constexpr int kStyles[kChartStyleCount] = {0, 0, 1, 2, 3, 4};
            g_MainChartStyle = kStyles[i];
            g_MainChartSolid = i == 1 ? 1 : 0;
            if (layoutBound) active->Invalidate(FALSE);
            else ShowInComView(1, nullptr, 0, static_cast<int>(kChartStyle) + i);
            return;
        }
        return;
    case 7: {
        // The fixed commands are asked first, so a user page with the same command as a fixed row
        // is not reached from here.
        const int row = FindQuickCommand(text);
        if (row >= 0) {
            const QuickCommandRow& r = QuickCommands()[static_cast<std::size_t>(row)];
            SwitchView(static_cast<int>(r.viewKind), static_cast<int>(r.param));
            return;
        }
        for (int j = 0; j < g_LayoutPages.UserCount(); ++j)
            if (const LayoutPageEntry* e = g_LayoutPages.UserPage(j))
                if (e->quickCommand == text) {
                    SwitchView(0, e->functionNumber);
                    return;
                }
        return;
    }
    case 8:
        // Posted to the frame, so the command runs after this function has returned. Market 5
        // becomes command 9305.
        if (plat::Window* f = NavFrame()) f->PostMessage(WM_COMMAND, 9300 + static_cast<WPARAM>(std::atoi(text.c_str())), 0);
        return;
    case 9: {
        // The ranking command counts by slot and not by market id, so the id has to be translated;
        // an id without a slot is ignored.
        const int slot = GetExtMarketSlot(std::atoi(text.c_str()));
        if (slot < 0) return;
        if (plat::Window* f = NavFrame()) f->PostMessage(WM_COMMAND, 3050 + static_cast<WPARAM>(slot), 0);
        return;
    }
    case 10: {
        const NetLink* l = g_pNetAreaTable ? g_pNetAreaTable->GetLink(std::atoi(text.c_str())) : nullptr;
        if (l && GetFrameHooks().dispatchInternalUrl) GetFrameHooks().dispatchInternalUrl(NavFrame(), l->url, 0);
        return;
    }
    default:
        return;
    }
}

// ---- The dialog ------------------------------------------------------------------------------------

namespace {

// Builds the window from an edit line above an owner-drawn list. LBS_NOTIFY is needed for the
// double click that accepts a row. There is no LBS_SORT, which keeps the rows in hit order and in
// step with results_.
plat::DialogTemplate SpiritTemplate(ColorListBox* list) {
    using D = KeyboardSpiritDlg;
    plat::DialogTemplate t;
    t.caption = "Vyn";
    t.style = WS_POPUP;
    t.exStyle = WS_EX_TOPMOST;
    t.size = plat::Size{D::kWidth, D::kHeight};
    t.pos = plat::Point{0, 0};
    t.AddEdit(D::kEditId, plat::Rect{4, 24, 169, 46}, ES_UPPERCASE | ES_AUTOHSCROLL);
    plat::DialogItem& l = t.Add(plat::kind::ListBox, D::kListId, "", LBS_OWNERDRAWFIXED | LBS_HASSTRINGS | LBS_NOTIFY | WS_VSCROLL,
                                plat::Rect{4, 48, 169, 224});
    // The dialog's own list object serves as this control, so list_ can be used directly.
    l.object = list;
    return t;
}

// Removes blanks at both ends; text made up of blanks alone becomes empty.
std::string Trimmed(std::string s) {
    const auto b = s.find_first_not_of(' ');
    if (b == std::string::npos) return {};
    const auto e = s.find_last_not_of(' ');
    return s.substr(b, e - b + 1);
}

}  // namespace

// The base class is built before list_, so at this point the template may take the list's address
// but must not use the object.
KeyboardSpiritDlg::KeyboardSpiritDlg(plat::Window* parent) : plat::Dialog(SpiritTemplate(&list_), parent) {
    OnCommandId(kEditId, EN_CHANGE, [this] {
        // Text set by OnInitDialog also raises the change notice. The flag holds back that search,
        // as OnInitDialog runs its own once the text is in place.
        if (!updating_) Search();
    });
    OnCommandId(kListId, LBN_DBLCLK, [this] { OnOK(); });
}

KeyboardSpiritDlg::~KeyboardSpiritDlg() = default;

// Sets the window up in a fixed order: the skin gives the size, the size gives the position, then
// the start text is entered and searched. With empty text and keepOpen off, that first search
// already ends the dialog.
BOOL KeyboardSpiritDlg::OnInitDialog() {
    plat::Dialog::OnInitDialog();
    // The skin: the window takes bitmap 701's size and its shape without the
    // transparent colour.
    skin_ = plat::LoadBitmapResource(plat::ResId(kSpiritSkinId));
    // Without the bitmap the window keeps the size and the rectangular shape of the template.
    if (!skin_.IsNull()) {
        SetWindowPos(nullptr, 0, 0, skin_.Width(), skin_.Height(), SWP_NOMOVE | SWP_NOZORDER);
        plat::Region shape;
        g_GdiHelper.CreateRegionFromBitmap(&shape, &skin_, kSpiritSkinTransparent);
        SetWindowRgn(&shape, TRUE);
    }
    plat::Point p = explicitPos ? topLeft : plat::Point{anchor.x - 1 - kWidth, anchor.y - 1 - kHeight};
    // Read after the skin has resized the window, because the anchor position depends on the real
    // size. For an anchor at (800, 600) and a window of 173 by 228 the corner lands at (626, 371).
    const plat::Rect w = GetWindowRect();
    if (!explicitPos) {
        // The window's bottom-right corner one pixel left of and above the anchor.
        p = plat::Point{anchor.x - 1 - w.Width(), anchor.y - 1 - w.Height()};
    }
    SetWindowPos(nullptr, p.x, p.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    if (auto* e = ItemAs<plat::Edit>(kEditId)) {
        updating_ = true;
        e->SetWindowText(text);
        updating_ = false;
        e->SetFocus();
        // Puts the caret behind the start text, so that the next key adds to it and does not
        // replace it.
        e->SetSel(static_cast<int>(text.size()), static_cast<int>(text.size()));
    }
    Search();
    // FALSE tells the dialog code that the focus has been set here and should stay on the edit
    // line.
    return FALSE;
}

// Gives the edit's text with ASCII letters in upper case, or the start text while there is no
// edit. Bytes of multi-byte UTF-8 characters are all above 127, so the letter test leaves them
// alone.
std::string KeyboardSpiritDlg::InputText() const {
    auto* e = const_cast<KeyboardSpiritDlg*>(this)->ItemAs<plat::Edit>(kEditId);
    std::string t = e ? e->GetWindowText() : text;
    for (char& c : t)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return t;
}

void KeyboardSpiritDlg::SetSearchText(const std::string& utf8) {
    if (auto* e = ItemAs<plat::Edit>(kEditId)) e->SetWindowText(utf8);
}

// Rebuilds the list from the edit's text, and runs again at each change of it. The list rows,
// lines_ and results_ are emptied together and must stay in step, since OnOK uses the list row as
// an index into results_.
void KeyboardSpiritDlg::Search() {
    // The first 19 characters, blanks at both ends removed.
    std::string t = InputText();
    // The limit counts GBK bytes, so 19 bytes hold 19 ASCII characters or nine Chinese ones. The
    // cut comes before the trimming, so leading blanks use up part of it.
    t = plat::Utf8CutToGbkBytes(t, kSpiritTextBytes);
    t = Trimmed(t);
    // Deleting the last character closes the window, unless the caller asked for it to stay open.
    if (t.empty() && !keepOpen) {
        EndDialog(IDCANCEL);
        return;
    }
    list_.ResetContent();
    lines_.clear();
    results_.clear();
    std::vector<std::uint32_t> codes;
    const std::string gbk = plat::Utf8ToGbk(t);
    KeyboardSpiritMatch(gbk, mode, filter, kSpiritMaxHits, codes);
    const bool letter = !gbk.empty() && gbk[0] >= 'A' && gbk[0] <= 'Z';
    for (std::uint32_t c : codes) {
        SpiritResult r{};
        const std::string line = KeyboardSpiritFormatLine(r, c, letter, false);
        if (line.empty() || r.kind == kSpiritNoKind) continue;
        const int row = list_.AddItem(line, static_cast<LPARAM>(r.colour));
        // A row the list did not take must not enter the two vectors, or all later rows would
        // point to the wrong result.
        if (row < 0) continue;
        lines_.push_back(line);
        results_.push_back(r);
    }
    if (list_.GetCount() > 0) list_.SetCurSel(0);
}

// Accepts the selected row and copies its kind and GBK key into the public fields, which the
// caller reads after DoModal. With an empty list there is no selection, and Enter then cancels.
void KeyboardSpiritDlg::OnOK() {
    const int sel = list_.GetCurSel();
    if (sel < 0 || sel >= static_cast<int>(results_.size())) {
        EndDialog(IDCANCEL);
        return;
    }
    chosenKind = results_[static_cast<std::size_t>(sel)].kind;
    chosenText = Field(results_[static_cast<std::size_t>(sel)].text, kSpiritTextBytes);
    EndDialog(IDOK);
}

// Takes keys before the focused edit sees them, so the user can move through the list while still
// typing.
bool KeyboardSpiritDlg::PreTranslateMessage(plat::Msg& msg) {
    if (msg.message == WM_KEYDOWN) {
        const UINT vk = static_cast<UINT>(msg.wParam);
        const bool ctrl = plat::GetKeyState(VK_CONTROL) < 0;
        if (vk == VK_RETURN) {
            OnOK();
            return true;
        }
        if (vk == VK_ESCAPE) {
            EndDialog(IDCANCEL);
            return true;
        }
        // Home and End need Ctrl, because without it they move the caret in the edit line.
        if (vk == VK_UP || vk == VK_DOWN || vk == VK_PRIOR || vk == VK_NEXT || ((vk == VK_HOME || vk == VK_END) && ctrl)) {
            const int n = list_.GetCount();
            if (n > 0) {
                int cur = std::max(list_.GetCurSel(), 0);
                // 176 is the height of the list, from 48 to 224. A page is one row less than fits,
                // so a row stays in view: rows 16 high would give 11 - 1 = 10.
                const int page = std::max(1, 176 / ColorListBox::kItemHeight - 1);
                if (vk == VK_UP) cur = std::max(cur - 1, 0);
                else if (vk == VK_DOWN) cur = std::min(cur + 1, n - 1);
                else if (vk == VK_PRIOR) cur = std::max(cur - page, 0);
                else if (vk == VK_NEXT) cur = std::min(cur + page, n - 1);
                else if (vk == VK_HOME) cur = 0;
                else cur = n - 1;
                list_.SetCurSel(cur);
            }
            // The key is consumed even when the list is empty, so the arrows do not move the
            // caret.
            return true;
        }
    }
    // The window check is needed because the position is relative to the window that received the
    // click; the same numbers in a child would be another spot.
    if (msg.message == WM_LBUTTONDOWN && msg.hwnd == hwnd()) {
        const int x = static_cast<short>(msg.lParam & 0xFFFF), y = static_cast<short>((msg.lParam >> 16) & 0xFFFF);
        if (x >= 150 && x < 167 && y >= 3 && y < 20) {
            EndDialog(IDCANCEL);
            return true;
        }
    }
    return plat::Dialog::PreTranslateMessage(msg);
}

// Draws the skin and the title in place of the background; returning TRUE stops any further
// erasing over it.
BOOL KeyboardSpiritDlg::OnEraseBkgnd(plat::Dc& dc) {
    if (skin_.IsNull()) return plat::Dialog::OnEraseBkgnd(dc);
    dc.DrawBitmap(0, 0, skin_);
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(RGB(255, 255, 255));
    dc.TextOut(8, 5, "键盘精灵");
    return TRUE;
}

// Closes the window when it loses activation and handles the close box and dragging by the title
// strip.
LRESULT KeyboardSpiritDlg::WindowProc(UINT msg, WPARAM wp, LPARAM lp) {
    // The low word holds the activation state, the high word the minimised flag, hence the mask.
    // IsWindow keeps a window that is already gone from being ended again.
    if (msg == WM_ACTIVATE && (wp & 0xFFFF) == WA_INACTIVE && IsWindow()) {
        EndDialog(IDCANCEL);
        return 0;
    }
    // The casts to short keep the sign, as a captured mouse can be left of or above the window and
    // so have negative coordinates.
    const plat::Point at{static_cast<short>(lp & 0xFFFF), static_cast<short>((lp >> 16) & 0xFFFF)};
    if (msg == WM_LBUTTONDOWN) {
        // Tested before the title strip, so a click on the close box does not start a drag.
        if (at.x >= 150 && at.x < 167 && at.y >= 3 && at.y < 20) {
            if (dragging_) plat::ReleaseCapture();
            dragging_ = false;
            EndDialog(IDCANCEL);
            return 0;
        }
        // The title strip drags the window.
        if (at.x >= 0 && at.x < kWidth && at.y >= 0 && at.y < kTitleHeight) {
            dragging_ = true;
            dragFrom_ = at;
            // The start point is kept in screen coordinates. Client coordinates would shift with
            // the window while it is being dragged.
            ClientToScreen(dragFrom_);
            const plat::Rect w = GetWindowRect();
            dragOrigin_ = plat::Point{w.left, w.top};
            SetCapture();
            return 0;
        }
    }
    if (dragging_ && msg == WM_MOUSEMOVE) {
        plat::Point now = at;
        ClientToScreen(now);
        // The window moves by the distance the mouse has covered since the start. Origin (100,
        // 50), grabbed at (130, 60) and now at (150, 55), gives (120, 45).
        SetWindowPos(nullptr, dragOrigin_.x + now.x - dragFrom_.x, dragOrigin_.y + now.y - dragFrom_.y, 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER);
        return 0;
    }
    if (dragging_ && (msg == WM_LBUTTONUP || msg == WM_CAPTURECHANGED)) {
        // Cleared before the capture is released, because releasing it can bring WM_CAPTURECHANGED
        // back into this function.
        dragging_ = false;
        if (msg == WM_LBUTTONUP) plat::ReleaseCapture();
        return 0;
    }
    return plat::Dialog::WindowProc(msg, wp, lp);
}

// ---- The trigger -----------------------------------------------------------------------------------

namespace {

// Characters of an input method waiting for the timer, together with the window they were typed
// in.
struct PendingInput {
    HWND window = nullptr;
    bool active = false;
    std::string text;  // GBK, at most 19 bytes
} g_Pending;

// Appends GBK bytes, never past 19 and never half a character.
void AppendPending(const std::string& gbk) {
    // Text over the limit is cut by way of UTF-8, which works in whole characters. Nine Chinese
    // characters take 18 bytes; a tenth would make 20 and is dropped whole, leaving 18.
    std::string t = g_Pending.text + gbk;
    if (t.size() > static_cast<std::size_t>(kSpiritTextBytes))
        t = plat::Utf8ToGbk(plat::Utf8CutToGbkBytes(plat::GbkToUtf8(t), kSpiritTextBytes));
    g_Pending.text = t;
}

plat::Point BottomRight(plat::Window* w) {
    const plat::Rect r = w->GetWindowRect();
    return plat::Point{r.right, r.bottom};
}

// Runs the popup for a window with all sources (mode 1, filter 1), placed at that window's
// bottom-right corner. kind and text are written whatever the outcome, so callers must test the
// return value for IDOK.
int RunSpirit(plat::Window* window, const std::string& utf8, int* kind, std::string* text) {
    KeyboardSpiritDlg dlg(window);
    dlg.text = utf8;
    dlg.mode = 1;
    dlg.filter = 1;
    dlg.anchor = BottomRight(window);
    const INT_PTR r = dlg.DoModal();
    *kind = dlg.chosenKind;
    *text = dlg.chosenText;
    return static_cast<int>(r);
}

}  // namespace

// What input-method typing has gathered so far; empty again as soon as the timer has taken it.
const std::string& PendingSpiritText() { return g_Pending.text; }

// Tells whether typed characters belong to a control that has the focus. A read-only edit does not
// count, so typing there still opens the popup. Controls are recognised by class name or by object
// type.
bool IsTextInputFocused() {
    plat::Window* f = plat::GetFocus();
    if (f == nullptr) return false;
    const std::string& cls = f->ClassName();
    if (cls == "Edit" || dynamic_cast<plat::Edit*>(f) != nullptr) return (f->GetStyle() & ES_READONLY) == 0;
    return cls.find("SysDateTimePick") != std::string::npos || cls.find("RichEdit20A") != std::string::npos ||
           dynamic_cast<plat::DateTimePicker*>(f) != nullptr || dynamic_cast<plat::RichTextView*>(f) != nullptr;
}

// The entry point for typed characters. It returns TRUE when the popup has run and the character
// is used up. For a character of an input method it returns FALSE, though the character has been
// put into the pending text.
BOOL ShowKeyboardSpirit(plat::Msg* msg, plat::Window* window, BOOL* open, int inputSwitch) {
    if (msg == nullptr || window == nullptr || msg->message != WM_CHAR) return FALSE;
    // The modal popup runs its own message loop, so this function can be entered again. The
    // caller's flag stays set until the choice has been carried out and turns such calls away.
    if (open && *open) return FALSE;
    if (IsTextInputFocused()) return FALSE;
    const auto cp = static_cast<std::uint32_t>(msg->wParam);
    if (cp > 127) {
        // A character of an input method: its GBK bytes go the lead-byte way.
        const std::string gbk = plat::Utf8ToGbk(CodePointUtf8(cp));
        // GBK lead bytes run from 129 to 254. A character that has no GBK form, or gives one plain
        // byte, is not collected.
        if (gbk.empty() || static_cast<unsigned char>(gbk[0]) < 129 || static_cast<unsigned char>(gbk[0]) > 254)
            return FALSE;
        // Typing in another window starts afresh, so text from two windows is not mixed.
        if (!g_Pending.active || g_Pending.window != window->GetSafeHwnd()) {
            g_Pending = PendingInput{window->GetSafeHwnd(), true, std::string()};
        }
        AppendPending(gbk);
        // An input method delivers a phrase as several characters in a row. Setting the same timer
        // again restarts the 10 ms wait, so the popup opens once with the whole phrase.
        if (plat::Window* f = NavFrame()) f->SetTimer(kSpiritTimer, 10);
        return FALSE;
    }
    const char c = static_cast<char>(cp);
    // The point is let through for the extended lists such as ".605", and '?' because the fuzzy
    // comparison takes it as any character.
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '.' && c != '?') return FALSE;
    if (open) *open = TRUE;
    int kind = kSpiritNoKind;
    std::string text;
    const int r = RunSpirit(window, std::string(1, c), &kind, &text);
    if (r == IDOK && kind != kSpiritNoKind) KeyboardSpiritDispatch(kind, text, inputSwitch);
    if (open) *open = FALSE;
    return TRUE;
}

// Takes the timer's tick and opens the popup with the gathered text. It returns true for its own
// id even if there was nothing to show, so the caller can stop handling the message.
bool OnSpiritTimer(UINT_PTR id) {
    if (id != kSpiritTimer) return false;
    // The timer repeats until stopped, and the modal loop would keep delivering it.
    if (plat::Window* f = NavFrame()) f->KillTimer(kSpiritTimer);
    // Copied and cleared before the popup runs, so that characters arriving in the meantime start
    // a new text.
    const PendingInput p = g_Pending;
    g_Pending = PendingInput{};
    // If the handle no longer leads to a window, the text is dropped.
    plat::Window* w = plat::Window::FromHandle(p.window);
    if (!p.active || w == nullptr || p.text.empty()) return true;
    int kind = kSpiritNoKind;
    std::string text;
    const int r = RunSpirit(w, plat::GbkToUtf8(p.text), &kind, &text);
    if (r == IDOK && kind != kSpiritNoKind) KeyboardSpiritDispatch(kind, text, 0);
    return true;
}

// Lets the user pick an instrument without opening it, and returns its GBK code, or null on
// cancel. The code lies in a static buffer that the next successful pick overwrites, so callers
// should copy it.
const char* PickStockBySpirit(int x, int y, int anchorX, int anchorY, int filter, bool seeded, char seedChar,
                              int* market) {
    static char picked[kSpiritTextBytes + 1];
    KeyboardSpiritDlg dlg(NavFrame());
    // Mode 0 leaves out the commands, so the kinds that can come back are 1, 2 and those from 20
    // up.
    dlg.mode = 0;
    dlg.filter = filter;
    // Without a first character the text starts empty, and the first search would otherwise close
    // the window at once.
    dlg.keepOpen = !seeded;
    if (seeded) dlg.text = std::string(1, seedChar);
    // An x of 0 stands for no fixed position; the window is then placed by the anchor, and y is
    // not used.
    if (x != 0) {
        dlg.explicitPos = true;
        dlg.topLeft = plat::Point{x, y};
    } else {
        dlg.anchor = plat::Point{anchorX, anchorY};
    }
    if (dlg.DoModal() != IDOK || dlg.chosenKind == kSpiritNoKind) return nullptr;
    const int kind = dlg.chosenKind;
    // Turns the kind back into a market: 1 gives 0, 2 gives 1, and 51 gives 31.
    if (market) *market = kind == 1 ? 0 : kind == 2 ? 1 : kind >= 20 ? kind - 20 : 0;
    plat::CopyToGbkField(picked, sizeof picked, plat::GbkToUtf8(dlg.chosenText));
    return picked;
}

// Connects the side bar's hook to ShowKeyboardSpirit, passing the hook's mode on as inputSwitch,
// and then brings the indicators' quick commands up to date.
void InstallKeyboardSpirit() {
    GetSideBarHooks().showKeyboardSpirit = [](plat::Msg* msg, plat::Window* window, BOOL* open, int mode) {
        return ShowKeyboardSpirit(msg, window, open, mode);
    };
    UpdateIndicatorQuickCommands();
}
