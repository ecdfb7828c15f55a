/*
 * Describes the scope of a stock screen as items of kind, number and name, keeps them in user.ini
 * and lets the user pick them from one long list. BuildRows joins the categories, regions,
 * industries, blocks, local indexes and external markets into rows. Fill marks the rows already
 * present in items, clicks flip the flags in rowChosen, and OnOK rebuilds items from the flagged
 * rows. A row is known only by its position, and OnOK builds the rows again, so BuildRows has to
 * give the same order for as long as the dialog is open.
 */
#include "formula/screen_range.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "blocks/local_indexes.h"
#include "blocks/system_blocks.h"
#include "blocks/user_blocks.h"
#include "core/category_manager.h"
#include "core/core_hooks.h"
#include "core/ext_code_tables.h"
#include "core/globals.h"
#include "core/market_categories.h"
#include "platform/paths.h"
#include "platform/profile.h"
#include "platform/text.h"

// The position in this table is the number of a kind 0 item and is saved in user.ini, so
// reordering would turn saved ranges into other categories. Number 2, for example, is 深证Ａ股, which
// LoadStartRange relies on.
const char* const kRangeCategoryNames[kRangeCategoryCount] = {
    "上证Ａ股", "上证Ｂ股", "深证Ａ股", "深证Ｂ股", "上证债券", "深证债券", "深沪Ａ股",
    "深沪Ｂ股", "深沪债券", "交易所基金", "所有股票", "所有指数", "中小企业", "深沪权证",
    "创业板", "自选股", "条件股", "三板证券", "板块指数"};

// The position is likewise the saved number of a kind 1 item: 6 means 北京板块.
const char* const kRangeRegionNames[kRangeRegionCount] = {
    "黑龙江",   "新疆板块", "吉林板块", "甘肃板块", "辽宁板块", "青海板块", "北京板块", "陕西板块",
    "天津板块", "广西板块", "河北板块", "广东板块", "河南板块", "宁夏板块", "山东板块", "上海板块",
    "山西板块", "深圳板块", "湖北板块", "福建板块", "湖南板块", "江西板块", "四川板块", "安徽板块",
    "重庆板块", "江苏板块", "云南板块", "浙江板块", "贵州板块", "海南板块", "西藏板块", "内蒙板块"};

namespace {

constexpr const char* kSection = "XGDomain";
constexpr int kNameBytes = 51;

std::string UserIni() { return plat::JoinPath(g_HomePath, "user.ini"); }

// Row icons: 0 and 2 tell neighbouring groups apart, 1 marks a chosen row.
plat::Bitmap RowIcon(int which) {
    plat::Bitmap b(16, 16);
    b.Fill(RGB(255, 255, 255));
    const COLORREF frame = which == 2 ? RGB(0, 128, 0) : RGB(0, 0, 160);
    for (int i = 2; i < 14; ++i) {
        b.SetPixel(i, 2, frame);
        b.SetPixel(i, 13, frame);
        b.SetPixel(2, i, frame);
        b.SetPixel(13, i, frame);
    }
    if (which == 1) {
        // A red tick inside the box.
        const int pts[][2] = {{4, 8}, {5, 9}, {6, 10}, {7, 9}, {8, 8}, {9, 7}, {10, 6}, {11, 5}};
        // Each point is painted together with the pixel above it, which makes the tick two pixels
        // thick: (6, 10) also colours (6, 9).
        for (const auto& p : pts) {
            b.SetPixel(p[0], p[1], RGB(220, 0, 0));
            b.SetPixel(p[0], p[1] - 1, RGB(220, 0, 0));
        }
    }
    return b;
}

}  // namespace

// Kind and number are cut to 16 bits, so both must fit a short. The name is kept as GBK in the
// item's rest bytes, and RangeItemName reads it back from there.
RangeItem MakeRangeItem(int kind, int number, const std::string& name) {
    RangeItem it{};
    it.kind = static_cast<std::uint16_t>(kind);
    it.number = static_cast<std::int16_t>(number);
    plat::CopyToGbkField(reinterpret_cast<char*>(it.rest), kNameBytes, name);
    return it;
}

std::string RangeItemName(const RangeItem& item) {
    return plat::GbkFieldToUtf8(reinterpret_cast<const char*>(item.rest), kNameBytes);
}

// A space follows each name, the last one too; a count of 0 gives an empty string.
std::string RangeText(const RangeItem* items, int count) {
    std::string text;
    for (int i = 0; i < count; ++i) text += RangeItemName(items[i]) + " ";
    return text;
}

namespace ScreenDomainStore {

// Returns how many items were accepted, which may be fewer than DomainNum says. A null array or a
// max of 0 gives 0.
int Load(RangeItem* items, int max) {
    if (!items || max <= 0) return 0;
    const std::string ini = UserIni();
    const int n = plat::GetProfileInt(ini, kSection, "DomainNum", 0);
    int kept = 0;
    // Keys count from 1 with two digits, as in Flag01, Which01 and Name01.
    for (int i = 1; i <= std::min(max, n); ++i) {
        char key[32];
        std::snprintf(key, sizeof key, "Flag%02d", i);
        const auto kind = static_cast<std::int16_t>(plat::GetProfileInt(ini, kSection, key, -1));
        std::snprintf(key, sizeof key, "Which%02d", i);
        const auto number = static_cast<std::int16_t>(plat::GetProfileInt(ini, kSection, key, -1));
        std::snprintf(key, sizeof key, "Name%02d", i);
        const std::string name = plat::GetProfileString(ini, kSection, key, "", 50);
        // A missing key reads as -1 and is rejected here; kinds 0 to 8 are the ones BuildRows
        // produces. Accepted items are packed without gaps: if entry 2 of 3 is bad, entries 1 and
        // 3 land in items[0] and items[1].
        if (kind < 0 || kind > 8 || number < 0) continue;
        items[kept++] = MakeRangeItem(kind, number, name);
    }
    return kept;
}

void Save(const RangeItem* items, int count) {
    const std::string ini = UserIni();
    // Keys of a longer earlier list stay in the file, but Load stops at this count and does not
    // read them.
    plat::WriteProfileString(ini, kSection, "DomainNum", std::to_string(count));
    for (int n = 1; n <= count; ++n) {
        const RangeItem& it = items[n - 1];
        char key[32];
        std::snprintf(key, sizeof key, "Flag%02d", n);
        plat::WriteProfileString(ini, kSection, key, std::to_string(static_cast<std::int16_t>(it.kind)));
        std::snprintf(key, sizeof key, "Which%02d", n);
        plat::WriteProfileString(ini, kSection, key, std::to_string(it.number));
        std::snprintf(key, sizeof key, "Name%02d", n);
        plat::WriteProfileString(ini, kSection, key, RangeItemName(it));
    }
}

}  // namespace ScreenDomainStore

int LoadStartRange(RangeItem* items, int max) {
    int n = ScreenDomainStore::Load(items, max);
    // With nothing usable saved, the range starts as the A shares of both exchanges. Two slots are
    // needed for that, so with a smaller max the result stays as loaded.
    if (n < 1 && max >= 2) {
        items[0] = MakeRangeItem(0, 0, kRangeCategoryNames[0]);
        items[1] = MakeRangeItem(0, 2, kRangeCategoryNames[2]);
        n = 2;
    }
    return n;
}

// ---- 改变范围 ------------------------------------------------------------------------------

namespace {
plat::DialogTemplate RangeTemplate() {
    plat::DialogTemplate t;
    t.caption = "改变范围";
    t.dialogUnits = true;
    t.size = plat::Size{291, 175};
    t.AddDefButton(IDOK, "确定", plat::Rect{189, 159, 189 + 44, 159 + 14});
    t.AddButton(IDCANCEL, "取消", plat::Rect{245, 159, 245 + 44, 159 + 14});
    return t;
}
}  // namespace

// Both vectors get their full size at once, so they are indexed directly later; itemCount and
// rowCount tell how much of them is in use.
CChangeRangeDlg::CChangeRangeDlg(plat::Window* parent)
    : plat::Dialog(RangeTemplate(), parent), items(kRangeDlgMax), rowChosen(kRangeDlgMax, 0) {
    plat::DialogItem& list = Template().Add(plat::kind::ListView, kListId, "",
                                            LVS_LIST | LVS_SINGLESEL | WS_BORDER | WS_TABSTOP,
                                            plat::Rect{2, 4, 2 + 287, 4 + 154});
    // Has to come before the rotation: the reference names the last slot of the template, and
    // after the rotation that slot holds a different control.
    list.object = &list_;
    // The list goes first in the tab order.
    std::rotate(Template().items.begin(), Template().items.end() - 1, Template().items.end());
}

plat::ListView* CChangeRangeDlg::List() const { return const_cast<plat::ListView*>(&list_); }

// Compares in 16 bits, as the items are stored, so a row number is cut the same way as
// MakeRangeItem cut it.
bool CChangeRangeDlg::IsRangeItemChosen(int kind, int number) const {
    for (int i = 0; i < itemCount && i < kRangeDlgMax; ++i)
        if (static_cast<std::int16_t>(items[static_cast<std::size_t>(i)].kind) == static_cast<std::int16_t>(kind) &&
            items[static_cast<std::size_t>(i)].number == static_cast<std::int16_t>(number))
            return true;
    return false;
}

// Each row gets the kind and number that will be stored, plus a resting icon. For kinds 0 to 7 the
// number is the index in the source table.
std::vector<CChangeRangeDlg::Row> CChangeRangeDlg::BuildRows() {
    std::vector<Row> rows;
    for (int i = 0; i < kRangeCategoryCount; ++i) rows.push_back({0, i, kRangeCategoryNames[i], 0});
    for (int i = 0; i < kRangeRegionCount; ++i) rows.push_back({1, i, kRangeRegionNames[i], 2});
    const int industryList = g_UseSWHY ? 3 : 1;
    const int industries = g_pCategoryManager ? g_pCategoryManager->GetCategoryCount(industryList) : 0;
    for (int i = 0; i < industries; ++i) rows.push_back({2, i, g_pCategoryManager->GetCategoryName(industryList, i), 0});
    const auto system = [&rows](int kind, const std::vector<SystemBlockEntry>& table, int count, int image) {
        // The loop is bounded by the count and by the table size, so a count larger than the table
        // does not read past its end.
        for (int i = 0; i < count && i < static_cast<int>(table.size()); ++i)
            rows.push_back({kind, i, SystemBlockName(table, i), image});
    };
    system(3, g_ConceptBlocks, g_ConceptBlockCount, 2);
    system(4, g_StyleBlocks, g_StyleBlockCount, 0);
    system(5, g_IndexBlocks, g_IndexBlockCount, 2);
    const auto& locals = LocalIndexes();
    for (int i = 0; i < g_LocalIndexCount && i < static_cast<int>(locals.size()); ++i)
        rows.push_back({6, i, locals[static_cast<std::size_t>(i)].code, 0});
    for (int i = 0; i < g_UserBlockCount; ++i)
        rows.push_back({7, i, plat::GbkFieldToUtf8(g_UserBlocks[i].name, sizeof g_UserBlocks[i].name), 0});
    if (g_HasDS) {
        // The slots are asked for in turn until a negative one ends the list; 4096 is only an
        // upper bound. The number here is the market's value plus 50 and not its position, so a
        // value of 3 is stored as 53.
        for (int k = 0; k < 64 * 64; ++k) {
            const int slot = GetNthExtMarketSlot(k);
            if (slot < 0) break;
            rows.push_back({8, GetExtMarketEntryValue(slot) + 50, plat::GbkToUtf8(GetExtMarketName(slot)), 2});
        }
    }
    // The flags hold 1000 rows.
    if (rows.size() > static_cast<std::size_t>(kRangeDlgMax)) rows.resize(kRangeDlgMax);
    return rows;
}

BOOL CChangeRangeDlg::OnInitDialog() {
    plat::Dialog::OnInitDialog();
    if (singleChoice) SetWindowText("选择分类或板块");
    images_.Create(16, 16, plat::ILC_MASK | plat::ILC_COLOR8);
    // The order of adding fixes the image indexes 0, 1 and 2 that the rows use.
    for (int i = 0; i < 3; ++i) images_.Add(RowIcon(i), nullptr);
    list_.SetImageList(&images_, LVSIL_SMALL);
    list_.SetExtendedStyle(LVS_EX_FULLROWSELECT, LVS_EX_FULLROWSELECT);
    list_.InsertColumn(0, "F0514M0824", LVCFMT_LEFT, 100);
    // Posted, not called, so the list is filled only after this handler has returned and the
    // message loop runs.
    PostMessage(kFillMessage, 0, 0);
    // In single choice a click just selects and a double click confirms; otherwise a click or the
    // space bar flips the row's mark.
    OnNotifyId(kListId, NM_CLICK, [this](plat::NmHdr&) {
        if (!singleChoice) ToggleSelectedRow();
        return LRESULT{0};
    });
    OnNotifyId(kListId, NM_DBLCLK, [this](plat::NmHdr&) {
        if (singleChoice) OnOK();
        return LRESULT{0};
    });
    OnNotifyId(kListId, LVN_KEYDOWN, [this](plat::NmHdr& h) {
        if (!singleChoice && reinterpret_cast<plat::NmLvKeyDown&>(h).wVKey == VK_SPACE) ToggleSelectedRow();
        return LRESULT{0};
    });
    return TRUE;
}

LRESULT CChangeRangeDlg::WindowProc(UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == kFillMessage) {
        Fill();
        return 0;
    }
    return plat::Dialog::WindowProc(msg, wp, lp);
}

// Sets the flags from items, so a range given before the dialog opens appears ticked. rowChosen is
// written without a bounds check, which holds because BuildRows cuts its result to kRangeDlgMax.
void CChangeRangeDlg::Fill() {
    list_.DeleteAllItems();
    rowCount = 0;
    for (const Row& r : BuildRows()) {
        const bool chosen = IsRangeItemChosen(r.kind, r.number);
        list_.InsertItem(rowCount, r.name, chosen ? 1 : r.image);
        rowChosen[static_cast<std::size_t>(rowCount)] = chosen ? 1 : 0;
        ++rowCount;
    }
}

void CChangeRangeDlg::ToggleSelectedRow() {
    // The list allows one selected row at most, so the first one found is the row meant.
    const int row = list_.GetNextItem(-1, LVNI_SELECTED);
    if (row < 0 || row >= rowCount) return;
    auto& flag = rowChosen[static_cast<std::size_t>(row)];
    flag = flag ? 0 : 1;
    list_.SetItemImage(row, flag ? 1 : 0);
}

// Turns a row position into an item by building the rows again; a negative position, one past the
// end or a full item list adds nothing.
void CChangeRangeDlg::AddRangeItem(int row) {
    if (itemCount >= kRangeDlgMax || row < 0) return;
    const std::vector<Row> rows = BuildRows();
    if (row >= static_cast<int>(rows.size())) return;
    const Row& r = rows[static_cast<std::size_t>(row)];
    items[static_cast<std::size_t>(itemCount++)] = MakeRangeItem(r.kind, r.number, r.name);
}

void CChangeRangeDlg::OnOK() {
    // The old items can go because Fill has already turned them into row flags. An old item that
    // matched no row is therefore not carried over.
    itemCount = 0;
    if (!singleChoice) {
        // Items come out in list order, whatever the order of the clicks.
        for (int p = 0; p < rowCount; ++p)
            if (rowChosen[static_cast<std::size_t>(p)] == 1) AddRangeItem(p);
        plat::Dialog::OnOK();
        return;
    }
    const int row = list_.GetNextItem(-1, LVNI_SELECTED);
    // With no row selected the dialog stays open.
    if (row < 0) return;
    AddRangeItem(row);
    plat::Dialog::OnOK();
}
