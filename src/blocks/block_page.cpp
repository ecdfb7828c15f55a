/*
 * Keeps the block colours and the user-block table as raw memory images in the "blocknew/" folder,
 * and shows the block names in a property page. Both save functions create the folder first and
 * then replace the whole file.
 */
#include "blocks/block_page.h"

#include <cstring>

#include "blocks/user_blocks.h"
#include "core/globals.h"
#include "platform/ctl_basic.h"
#include "platform/paths.h"
#include "platform/text.h"

std::uint32_t g_BlockColors[kBlockColorWords] = {};

namespace {
std::string BlockFolder() { return plat::JoinPath(g_HomePath, "blocknew/"); }

plat::DialogTemplate BlockPageTemplate() {
    plat::DialogTemplate t;
    t.caption = "用户板块管理";
    t.size = plat::Size{300, 240};
    t.AddStatic(0xFFFF, "用户板块:", plat::Rect{10, 10, 200, 28});
    t.AddList(CBlockPage::kListId, plat::Rect{10, 30, 290, 230}, WS_VSCROLL | WS_BORDER);
    return t;
}
}  // namespace

bool SaveBlockColors() {
    plat::CreateFolders(BlockFolder());
    // The words are written as they lie in memory, so the array's length and byte order are part
    // of the file format.
    return plat::WriteFileReplace(BlockFolder() + "blocknew.clr",
                                  std::string_view(reinterpret_cast<const char*>(g_BlockColors), sizeof g_BlockColors));
}

bool LoadBlockColors() {
    std::string bytes;
    // The size is tested before the copy, so a short file cannot leave half-loaded colours. Extra
    // bytes at the end are ignored.
    if (!plat::ReadWholeFile(BlockFolder() + "blocknew.clr", bytes) || bytes.size() < sizeof g_BlockColors) return false;
    std::memcpy(g_BlockColors, bytes.data(), sizeof g_BlockColors);
    return true;
}

bool SaveUserBlockList() {
    plat::CreateFolders(BlockFolder());
    // A negative count writes an empty file, and one that is too large writes kMaxUserBlocks
    // entries, so the write stays inside the table.
    const int n = std::max(0, std::min(g_UserBlockCount, kMaxUserBlocks));
    return plat::WriteFileReplace(BlockFolder() + "blocknew.cfg",
                                  std::string_view(reinterpret_cast<const char*>(g_UserBlocks),
                                                   static_cast<std::size_t>(n) * sizeof(UserBlockEntry)));
}

CBlockPage::CBlockPage() : plat::PropertyPage(BlockPageTemplate()) {}

BOOL CBlockPage::OnInitDialog() {
    plat::PropertyPage::OnInitDialog();
    // Uses the same limits as SaveUserBlockList, so the rows match the entries it would write.
    if (auto* l = ItemAs<plat::ListBox>(kListId))
        for (int i = 0; i < std::max(0, std::min(g_UserBlockCount, kMaxUserBlocks)); ++i)
            l->AddString(plat::GbkFieldToUtf8(g_UserBlocks[i].name, sizeof g_UserBlocks[i].name));
    return TRUE;
}
