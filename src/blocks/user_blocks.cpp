/*
 * Keeps instrument lists as text files, one line per instrument, and converts between those lines
 * and the store's running indexes. LineOf writes a line, ParseLine and IndexOfEntry lead back to
 * an index, and edits read the whole file, change the lines in memory and write it all back.
 * LoadUserBlockList must run before user blocks can be reached, since BlockFilePath takes their
 * file names from g_UserBlocks. Only the list of kZxgBlock is also cached in memory, so a write to
 * it is followed by ReloadUserBlockLists. The dialogs at the end choose a block for the add and
 * remove commands.
 */
#include "blocks/user_blocks.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <unordered_set>

#include "core/core_hooks.h"
#include "core/globals.h"
#include "core/instrument_store.h"
#include "core/market_category_hooks.h"
#include "core/message_box.h"
#include "core/records.h"
#include "platform/paths.h"
#include "platform/text.h"

// Only the first g_UserBlockCount entries are in use; user block i has block-file number i + 2.
UserBlockEntry g_UserBlocks[kMaxUserBlocks] = {};
int g_UserBlockCount = 0;
int g_ConceptBlockCount = 0;
int g_StyleBlockCount = 0;
int g_IndexBlockCount = 0;
int g_LocalIndexCount = 0;
std::uint16_t g_ZxgCount = 0;

namespace {

// Parsed copy of the kZxgBlock file, in file order. ReloadUserBlockLists rebuilds it and sets
// g_ZxgCount with it.
std::vector<UserListEntry> g_zxg;

constexpr const char* kCannotOpen = "不能打开板块股文件!";

std::string BlockFolderFile(const std::string& name) { return plat::JoinPath(g_HomePath, "blocknew/" + name); }

InstrumentRecord* RecordOf(int runningIndex) {
    if (!g_pStockDataManager || runningIndex < 0) return nullptr;
    return runningIndex >= StockDataManager::kExtBase ? g_pStockDataManager->GetExtStockByIndex(runningIndex)
                                                      : g_pStockDataManager->GetStockByIndex(runningIndex);
}

std::string CodeOf(const InstrumentRecord& r) { return plat::GbkFieldToUtf8(r.code, sizeof(r.code)); }

// The file line of an instrument (without the line end).
std::string LineOf(const InstrumentRecord& r) {
    char line[32];
    // The form without '#' has room for just one market digit, and ParseLine accepts only 0 and 1
    // there. Code 600000 of market 1 becomes "1600000", code 00700 of market 31 becomes
    // "31#00700".
    if (r.market >= 2)
        std::snprintf(line, sizeof line, "%d#%s", r.market, CodeOf(r).c_str());
    else
        std::snprintf(line, sizeof line, "%d%s", r.market, CodeOf(r).c_str());
    return line;
}

// Market and code of a file line; false for a line that names none.
bool ParseLine(std::string line, UserListEntry* out) {
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t')) line.pop_back();
    if (line.size() < 2 || line[0] < '0' || line[0] > '9') return false;
    const std::size_t hash = line.find('#');
    if (hash != std::string::npos) {
        // The '#' must stand at position 1 or 2, which limits the market to two characters, and at
        // least one code character must follow it.
        if (hash == 0 || hash > 2 || hash + 1 >= line.size()) return false;
        out->market = std::atoi(line.substr(0, hash).c_str());
        out->code = line.substr(hash + 1);
    } else {
        out->market = line[0] - '0';
        out->code = line.substr(1);
    }
    // Without '#' a first digit above 1 is refused, so "2600000" names nothing. *out has been
    // filled by then, so callers must ignore it when the answer is false.
    return out->code.size() <= 9 && (hash != std::string::npos || out->market <= 1);
}

std::vector<std::string> ReadLines(const std::string& path) {
    std::vector<std::string> lines;
    std::string bytes;
    // An unreadable file gives the same empty list as an empty one; callers cannot tell the two
    // apart.
    if (!plat::ReadWholeFile(path, bytes)) return lines;
    std::size_t at = 0;
    while (at < bytes.size()) {
        std::size_t end = bytes.find('\n', at);
        if (end == std::string::npos) end = bytes.size();
        std::string line = bytes.substr(at, end - at);
        // Dropping the '\r' lets lines of a CRLF file compare equal to what LineOf builds, which
        // the duplicate checks and BlockHolds rely on.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!line.empty()) lines.push_back(line);
        at = end + 1;
    }
    return lines;
}

// The block file's lines once the instruments (running indexes, unknown ones
// skipped) are put in: with replace exactly them, else the file's own lines with
// those it lacks appended; each line once. *added counts the new lines.
template <typename Index>
std::vector<std::string> LinesWithStocks(const std::string& path, const Index* indexes, int count, bool replace,
                                         int* added) {
    std::vector<std::string> lines;
    if (!replace) lines = ReadLines(path);
    // Seeding the set with the file's lines makes one test cover both repeats in the file and
    // repeats among the indexes. If the file holds "1600000" and the indexes name that instrument
    // once and a new one twice, *added ends at 1.
    std::unordered_set<std::string> seen(lines.begin(), lines.end());
    *added = 0;
    for (int i = 0; i < count; ++i)
        if (const InstrumentRecord* r = RecordOf(indexes[i])) {
            std::string line = LineOf(*r);
            if (!seen.insert(line).second) continue;
            lines.push_back(std::move(line));
            ++*added;
        }
    return lines;
}

bool WriteLines(const std::string& path, const std::vector<std::string>& lines) {
    std::string bytes;
    for (const std::string& l : lines) bytes += l + "\n";
    // The folder may not exist before the first block is saved, so it is created ahead of the
    // write.
    plat::CreateFolders(plat::FolderOf(path));
    return plat::WriteFileReplace(path, bytes);
}

// The running index of a parsed line, or -1 when the store is absent or does not know the
// instrument.
int IndexOfEntry(const UserListEntry& e) {
    if (!g_pStockDataManager) return -1;
    if (e.market >= 2) {
        const InstrumentRecord* r = g_pStockDataManager->FindExtStock(e.market, e.code.c_str());
        return r ? static_cast<int>(r->position) : -1;
    }
    return g_pStockDataManager->GetIndexByCode(e.code.c_str(), e.market);
}

std::string BlockDisplayName(int block) {
    if (block == kZxgBlock) return "自选股";
    if (block == kTjgBlock) return "条件股";
    const int i = block - 2;
    return i >= 0 && i < g_UserBlockCount ? plat::GbkFieldToUtf8(g_UserBlocks[i].name) : std::string();
}

}  // namespace

BlocksHooks& GetBlocksHooks() {
    static BlocksHooks hooks;
    return hooks;
}

const std::vector<UserListEntry>& ZxgEntries() { return g_zxg; }

int LoadUserBlockList() {
    std::memset(g_UserBlocks, 0, sizeof(g_UserBlocks));
    g_UserBlockCount = 0;
    std::string bytes;
    if (!plat::ReadWholeFile(BlockFolderFile("blocknew.cfg"), bytes)) return 0;
    // The division drops an incomplete record at the end: 250 bytes give two records of 120.
    const int n = std::min<int>(static_cast<int>(bytes.size() / sizeof(UserBlockEntry)), kMaxUserBlocks);
    for (int i = 0; i < n; ++i) {
        UserBlockEntry e;
        std::memcpy(&e, bytes.data() + i * sizeof e, sizeof e);
        // The fields are used as C strings from here on, so a terminator is forced in case the
        // file filled all 50 bytes.
        e.name[49] = '\0';
        e.fileName[49] = '\0';
        // A file name that could leave the block folder names no block.
        if (!plat::IsPlainChildName(std::string(e.fileName) + ".blk")) continue;
        // Accepted records are packed together, so after a skipped one a block's number is lower
        // than its record's place in the file.
        g_UserBlocks[g_UserBlockCount++] = e;
    }
    return g_UserBlockCount;
}

void ReloadUserBlockLists() {
    g_zxg.clear();
    for (const std::string& l : ReadLines(BlockFilePath(kZxgBlock))) {
        UserListEntry e;
        if (ParseLine(l, &e)) g_zxg.push_back(e);
    }
    // The counter has 16 bits, so it stops at 65535 instead of wrapping; the vector keeps the full
    // list.
    g_ZxgCount = static_cast<std::uint16_t>(std::min<std::size_t>(g_zxg.size(), 0xFFFF));
}

void ResetUserBlocks() {
    std::memset(g_UserBlocks, 0, sizeof(g_UserBlocks));
    g_UserBlockCount = 0;
    g_ConceptBlockCount = g_StyleBlockCount = g_IndexBlockCount = g_LocalIndexCount = 0;
    g_zxg.clear();
    g_ZxgCount = 0;
    // The hooks are dropped too, so whoever installed them must install them again after a reset.
    GetBlocksHooks() = BlocksHooks{};
}

std::string BlockFilePath(int block) {
    if (block == kZxgBlock) return BlockFolderFile("ZXG.blk");
    if (block == kTjgBlock) return BlockFolderFile("TJG.blk");
    const int i = block - 2;
    // Numbers outside the table give an empty path, which the callers below treat as "no such
    // block" before touching a file.
    if (i < 0 || i >= g_UserBlockCount) return {};
    return BlockFolderFile(std::string(g_UserBlocks[i].fileName) + ".blk");
}

int ReadBlockStocks(int block, std::int16_t* out, int max) {
    const std::string path = BlockFilePath(block);
    if (path.empty() || !out || max <= 0) return 0;
    int n = 0;
    for (const std::string& l : ReadLines(path)) {
        UserListEntry e;
        if (!ParseLine(l, &e)) continue;
        const int index = IndexOfEntry(e);
        // Instruments the store does not know are passed over without using a slot, so the result
        // can be shorter than the file.
        if (index < 0) continue;
        out[n++] = static_cast<std::int16_t>(index);
        if (n >= max) break;
    }
    return n;
}

bool BlockHolds(int block, const InstrumentRecord& r) {
    const std::string path = BlockFilePath(block);
    if (path.empty()) return false;
    // Membership is tested on the line text, not through the store, so it depends on the file
    // using exactly the form LineOf writes.
    const std::string line = LineOf(r);
    for (const std::string& l : ReadLines(path))
        if (l == line) return true;
    return false;
}

void MarkBlocksChanged() {
    for (int& f : g_BlockChanged) f = 1;
}

// The changed flags are left to the caller, as AddStockToZxg and AddStockToBlockDlg show.
int AddStocksToBlock(int block, const InstrumentRecord& r) {
    const std::string path = BlockFilePath(block);
    if (path.empty()) return 0;
    std::vector<std::string> lines = ReadLines(path);
    const std::string line = LineOf(r);
    if (std::find(lines.begin(), lines.end(), line) != lines.end()) return 0;
    lines.push_back(line);
    if (!WriteLines(path, lines)) {
        ShowMessage(nullptr, kCannotOpen, MB_ICONEXCLAMATION);
        return 0;
    }
    if (block == kZxgBlock) ReloadUserBlockLists();
    return 1;
}

int WriteStocksToBlock(const std::uint16_t* indexes, int count, int block, int refresh, int clear) {
    const std::string path = BlockFilePath(block);
    // A null list is accepted with count 0; together with clear that empties the block.
    if (path.empty() || (count > 0 && !indexes)) return 0;
    int written = 0;
    // One pass and one write, however long the list.
    const std::vector<std::string> lines = LinesWithStocks(path, indexes, count, clear != 0, &written);
    // Appending nothing new leaves the file untouched, but clear has to write even when no
    // instrument was found, or the old content would stay.
    if (clear != 0 || written > 0) {
        if (!WriteLines(path, lines)) {
            ShowMessage(nullptr, kCannotOpen, MB_ICONEXCLAMATION);
            return 0;
        }
        if (block == kZxgBlock) ReloadUserBlockLists();
    }
    if (refresh) MarkBlocksChanged();
    return written;
}

int RemoveStockFromBlock(int block, const InstrumentRecord& r) {
    const std::string path = BlockFilePath(block);
    if (path.empty()) return 0;
    std::vector<std::string> lines = ReadLines(path);
    // Only the first matching line is removed; the other lines keep their order.
    const auto it = std::find(lines.begin(), lines.end(), LineOf(r));
    if (it == lines.end()) return 0;
    lines.erase(it);
    if (!WriteLines(path, lines)) {
        ShowMessage(nullptr, kCannotOpen, MB_ICONEXCLAMATION);
        return 0;
    }
    if (block == kZxgBlock) ReloadUserBlockLists();
    return 1;
}

int AddStockToZxg(int runningIndex) {
    const InstrumentRecord* r = RecordOf(runningIndex);
    if (!r || !AddStocksToBlock(kZxgBlock, *r)) return 0;
    MarkBlocksChanged();
    return 1;
}

int AddStockToBlockDlg(int runningIndex, plat::Window* parent) {
    const InstrumentRecord* r = RecordOf(runningIndex);
    if (!r) return 0;
    ChooseBlockDlg dlg(parent);
    if (dlg.DoModal() != IDOK) return 0;
    // Converts the chooser number to the block-file number: -2 becomes 0, -1 becomes 1, user block
    // 0 becomes 2. The result of the add is not passed on, so 1 means the dialog was confirmed,
    // even if the instrument was already in the block.
    AddStocksToBlock(dlg.result + 2, *r);
    MarkBlocksChanged();
    return 1;
}

int ShowStockUserBlocksDlg(int runningIndex, plat::Window* parent) {
    const InstrumentRecord* r = RecordOf(runningIndex);
    if (!r) return 0;
    // The dialog keeps a reference to the record, not a copy, so the record must stay valid until
    // DoModal returns.
    StockUserBlocksDlg dlg(*r, parent);
    if (dlg.DoModal() != IDOK) return 0;
    if (dlg.chosen >= 0) RemoveStockFromBlock(dlg.chosen, *r);
    MarkBlocksChanged();
    return 1;
}

int SendStockToRz(int runningIndex) {
    const InstrumentRecord* r = RecordOf(runningIndex);
    if (!r) return 0;
    char text[32];
    // Unlike LineOf, this uses the '#' form for the exchange markets as well: code 600000 of
    // market 1 gives "1#600000,".
    std::snprintf(text, sizeof text, "%d#%s,", r->market, CodeOf(*r).c_str());
    const BlocksHooks& h = GetBlocksHooks();
    return h.sendToRz ? h.sendToRz(text) : 0;
}

int SaveStocksToBlock(int block, int* replace) {
    if (block < -2) return 0;
    const std::string path = BlockFilePath(block + 2);
    if (path.empty() || ReadLines(path).empty()) return 0;
    // Clearing is the preset, and only an explicit Cancel turns it to 0. The answer 1 tells that
    // the question was put, not which button was pressed.
    if (replace) *replace = 1;
    const int answer = ShowMessage(nullptr,
                                   "检测到这个板块内容不为空.\r\n\r\n按[确认]先清空此板块,再将选择的品种加到此板块.\r\n"
                                   "按[取消]保留原有内容,将选择的品种附加到此板块.\r\n",
                                   MB_OKCANCEL | MB_ICONEXCLAMATION);
    if (answer == IDCANCEL && replace) *replace = 0;
    return 1;
}

int WriteStocksToBlockFile(const std::int16_t* stocks, int count, int block, int show, int replace) {
    const int fileBlock = block + 2;
    const std::string path = BlockFilePath(fileBlock);
    if (path.empty() || (count > 0 && !stocks)) return 0;
    int added = 0;
    const std::vector<std::string> lines = LinesWithStocks(path, stocks, count, replace != 0, &added);
    // With nothing to append the request counts as done, without a write, a reload or a refresh of
    // the grid.
    if (!replace && added == 0) return 1;
    if (!WriteLines(path, lines)) {
        ShowMessage(nullptr, replace ? "存盘错误,不能存为板块!可能无写权限或系统资源不足!" : kCannotOpen, MB_ICONEXCLAMATION);
        return 0;
    }
    ReloadUserBlockLists();
    const BlocksHooks& h = GetBlocksHooks();
    // The hook takes the chooser number, so block is passed and not fileBlock. When no hook is
    // installed, show falls back to setting the changed flags.
    if (show && h.showBlockInGrid) h.showBlockInGrid(block);
    else MarkBlocksChanged();
    return 1;
}

// ---- Dialogs ------------------------------------------------------------------------------

namespace {
plat::DialogTemplate ListTemplate(const char* caption, UINT listId) {
    plat::DialogTemplate t;
    t.caption = caption;
    t.size = plat::Size{240, 260};
    t.AddList(listId, plat::Rect{10, 10, 230, 215});
    t.AddOkCancel();
    return t;
}
}  // namespace

ChooseBlockDlg::ChooseBlockDlg(plat::Window* parent) : plat::Dialog(ListTemplate("请选择板块", kListId), parent) {}

BOOL ChooseBlockDlg::OnInitDialog() {
    plat::Dialog::OnInitDialog();
    // Rows run in block-file order, while the item data holds the chooser number that OnOK later
    // copies to result.
    for (int block = 0; block < g_UserBlockCount + 2; ++block) AddItemString(kListId, BlockDisplayName(block), block - 2);
    SetItemSel(kListId, 0);
    return TRUE;
}

void ChooseBlockDlg::OnOK() {
    const int sel = GetItemSel(kListId);
    // Without a selection the base OnOK is not reached, so the dialog stays open and result is
    // unchanged.
    if (sel < 0) return;
    result = static_cast<int>(ItemData(kListId, sel));
    plat::Dialog::OnOK();
}

StockUserBlocksDlg::StockUserBlocksDlg(const InstrumentRecord& r, plat::Window* parent)
    : plat::Dialog(ListTemplate("从板块中删除", kListId), parent), instrument_(r) {
    // The blocks are collected before the window exists by reading every block's file once;
    // OnInitDialog only lists them.
    for (int block = 0; block < g_UserBlockCount + 2; ++block)
        if (BlockHolds(block, r)) blocks.push_back(block);
}

BOOL StockUserBlocksDlg::OnInitDialog() {
    plat::Dialog::OnInitDialog();
    const std::string name = plat::GbkFieldToUtf8(instrument_.name, sizeof(instrument_.name));
    SetWindowText("从板块中删除 - " + name);
    for (int block : blocks) AddItemString(kListId, BlockDisplayName(block), block);
    if (!blocks.empty()) SetItemSel(kListId, 0);
    return TRUE;
}

void StockUserBlocksDlg::OnOK() {
    const int sel = GetItemSel(kListId);
    // An empty list leaves no selection; OK is still accepted then, and -1 tells the caller to
    // remove nothing.
    chosen = sel >= 0 ? static_cast<int>(ItemData(kListId, sel)) : -1;
    plat::Dialog::OnOK();
}
