#pragma once
// The user's block lists: 自选股, 条件股 and the user blocks named in
// "blocknew\blocknew.cfg", each kept in its own file "blocknew\<file>.blk" of the
// user folder with one instrument a line ("%d%s": market digit and code, or
// "%d#%s" for an extended instrument). Two numberings occur: block files count
// 0 自选股, 1 条件股, 2 and up the user blocks; the block chooser counts -2
// 自选股, -1 条件股, 0 and up the user blocks. UI thread only.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "controls/frame_hooks.h"
#include "platform/dialog.h"

struct InstrumentRecord;

#pragma pack(push, 1)
struct UserBlockEntry {
    char name[50];      // display name, GBK, at most 49 bytes
    char fileName[50];  // file name without ".blk", at most 49 bytes
    std::uint8_t spare[20];
};
#pragma pack(pop)
static_assert(sizeof(UserBlockEntry) == 120);
static_assert(offsetof(UserBlockEntry, fileName) == 50);

inline constexpr int kMaxUserBlocks = 400;
inline constexpr int kZxgBlock = 0;  // block-file numbers
inline constexpr int kTjgBlock = 1;
inline constexpr int kRegionBlockCount = 32;  // 地区板块 400..431

extern UserBlockEntry g_UserBlocks[kMaxUserBlocks];
extern int g_UserBlockCount;
// Sizes of the system tables (concept, style and index blocks) and of the local
// composite indexes; their loaders set them, 0 until then.
extern int g_ConceptBlockCount;
extern int g_StyleBlockCount;
extern int g_IndexBlockCount;
extern int g_LocalIndexCount;
// The 自选股 list, as its file holds it.
extern std::uint16_t g_ZxgCount;
const std::vector<UserListEntry>& ZxgEntries();

// What the blocks ask of the trading bridge: hands a text to the RZ module;
// 1 when it took it. Default: 0 (no RZ module).
struct BlocksHooks {
    std::function<int(const std::string& text)> sendToRz;
    // Shows a block in the quote grid (chooser number: -2 自选股, -1 条件股, 0 and
    // up the user blocks) and gives the focus to the main window. Default: none.
    std::function<void(int block)> showBlockInGrid;
};
BlocksHooks& GetBlocksHooks();

// Reads the user-block list (whole 120-byte records, at most 400); the count.
int LoadUserBlockList();
// Reloads the 自选股 list from its file.
void ReloadUserBlockLists();
// Everything back to empty (tests, a new user).
void ResetUserBlocks();

// The file of block-file number `block`; "" for a number without a block.
std::string BlockFilePath(int block);
// The running indexes of the block's instruments the store knows, at most max.
int ReadBlockStocks(int block, std::int16_t* out, int max);
// Whether the block holds the instrument.
bool BlockHolds(int block, const InstrumentRecord& r);
// Appends the instrument to the block's file: 1 added, 0 already there or the
// file cannot be written ("不能打开板块股文件!" is shown then).
int AddStocksToBlock(int block, const InstrumentRecord& r);
// Removes the instrument from the block's file: 1 removed.
int RemoveStockFromBlock(int block, const InstrumentRecord& r);
// Sets the four changed flags of the block lists.
void MarkBlocksChanged();
// Writes running indexes into a block: with clear 0 each is appended (as
// AddStocksToBlock), else the file is rewritten with exactly them. refresh sets
// the blocks' changed flags. Returns the instruments written; a failed write
// is reported ("不能打开板块股文件!") and returns 0.
int WriteStocksToBlock(const std::uint16_t* indexes, int count, int block, int refresh, int clear);

// 加入到自选股: 1 when added (the changed flags are set).
int AddStockToZxg(int runningIndex);
// 加入到板块股: the block chooser, then the add; on OK the changed flags are set.
int AddStockToBlockDlg(int runningIndex, plat::Window* parent = nullptr);
// 从板块中删除: the user blocks holding the instrument; on OK it leaves the one
// chosen and the changed flags are set.
int ShowStockUserBlocksDlg(int runningIndex, plat::Window* parent = nullptr);
// Before a list goes into a block (chooser number): 1 when the block's
// file holds a line, after asking whether to clear it first (*replace 1 on OK,
// 0 on Cancel); 0 for an empty or missing block (*replace untouched) and for a
// number below -2. Writes nothing.
int SaveStocksToBlock(int block, int* replace);
// Puts the instruments (running indexes, negative ones skipped) into the block
// (chooser number). replace: the file is rewritten with them; else those not in
// it yet are appended. After a change the block lists are reloaded; with show
// the quote grid shows the block, without it the changed flags are set.
// 1 done, 0 when the block has no file or it cannot be written (told).
int WriteStocksToBlockFile(const std::int16_t* stocks, int count, int block, int show, int replace);
// Hands "%d#%s," (market, code) of the instrument to the RZ module; its answer.
int SendStockToRz(int runningIndex);

// 请选择板块: 自选股, 条件股 and the user blocks; after IDOK `result` is the
// chooser number (-2, -1, or a user block).
class ChooseBlockDlg : public plat::Dialog {
public:
    static constexpr UINT kListId = 1201;
    explicit ChooseBlockDlg(plat::Window* parent = nullptr);
    int result = -2;

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
};

// The user blocks that hold one instrument; after IDOK `chosen` is the
// block-file number to leave (-1 none).
class StockUserBlocksDlg : public plat::Dialog {
public:
    static constexpr UINT kListId = 1202;
    StockUserBlocksDlg(const InstrumentRecord& r, plat::Window* parent = nullptr);
    std::vector<int> blocks;  // block-file numbers listed
    int chosen = -1;

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;

private:
    const InstrumentRecord& instrument_;
};
