#pragma once
// The user-block page of 用户板块设置 (用户板块管理) and the block colours the
// sheet's second page edits. The page lists the user blocks; after the sheet
// the frame reads what it reports: the block it edited, that block's file name
// and instrument list, whether that list changed and whether blocks were
// added, removed or renamed.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/dialog.h"

// The block colours: 160 colour words, "blocknew\blocknew.clr" (640 bytes).
inline constexpr int kBlockColorWords = 160;
extern std::uint32_t g_BlockColors[kBlockColorWords];
// Writes the 640 bytes; false when the file cannot be written.
bool SaveBlockColors();
// Reads them; a missing or short file leaves the colours as they are.
bool LoadBlockColors();
// Writes the user-block table ("blocknew\blocknew.cfg", 120 bytes a block).
bool SaveUserBlockList();

class CBlockPage : public plat::PropertyPage {
public:
    static constexpr UINT kListId = 1301;
    CBlockPage();

    // What the page reports after the sheet.
    int editedBlock = -1;                // user block index
    std::string editedFileName;          // its file name without ".blk" (GBK)
    std::vector<std::uint16_t> stocks;   // its instruments (running indexes)
    bool listChanged = false;
    bool structureChanged = false;

protected:
    BOOL OnInitDialog() override;
};
