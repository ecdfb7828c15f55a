#pragma once
// The range of a screening run: up to 100 range items (a category, region,
// industry, concept, style or index block, local index, user block or extended
// market each), the 改变范围 dialog that picks them from one list, and the range
// kept between dialogs in user.ini [XGDomain]. UI thread only.
#include <cstdint>
#include <string>
#include <vector>

#include "core/stock_kinds.h"
#include "platform/bitmap.h"
#include "platform/ctl_listview.h"
#include "platform/dialog.h"

inline constexpr int kScreenRangeMax = 100;
inline constexpr int kRangeDlgMax = 1000;
inline constexpr int kRangeCategoryCount = 19;
inline constexpr int kRangeRegionCount = 32;

extern const char* const kRangeCategoryNames[kRangeCategoryCount];
extern const char* const kRangeRegionNames[kRangeRegionCount];

// An item of that kind and number; the name (UTF-8) cut to 50 GBK bytes.
RangeItem MakeRangeItem(int kind, int number, const std::string& name);
std::string RangeItemName(const RangeItem& item);  // UTF-8
// The names of the items, each followed by one blank.
std::string RangeText(const RangeItem* items, int count);

namespace ScreenDomainStore {
// Reads [XGDomain] of g_HomePath + "user.ini"; the items kept (kind 0..8,
// number >= 0), at most max.
int Load(RangeItem* items, int max);
void Save(const RangeItem* items, int count);
}  // namespace ScreenDomainStore

// The range a screening dialog starts with: the stored one, else 上证Ａ股 and
// 深证Ａ股. The count.
int LoadStartRange(RangeItem* items, int max);

class CChangeRangeDlg : public plat::Dialog {
public:
    static constexpr UINT kListId = 1371;
    static constexpr UINT kFillMessage = WM_USER + 1111;

    explicit CChangeRangeDlg(plat::Window* parent = nullptr);

    std::vector<RangeItem> items;  // kRangeDlgMax slots
    int itemCount = 0;
    int singleChoice = 0;
    std::vector<std::uint16_t> rowChosen;  // kRangeDlgMax slots
    int rowCount = 0;

    bool IsRangeItemChosen(int kind, int number) const;
    void AddRangeItem(int row);
    plat::ListView* List() const;
    // What a click or the space bar does to the selected row (multiple choice).
    void ToggleSelectedRow();

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    LRESULT WindowProc(UINT msg, WPARAM wp, LPARAM lp) override;

private:
    struct Row {
        int kind;
        int number;
        std::string name;  // UTF-8
        int image;         // the group's image when not chosen
    };
    // The rows in list order, from the tables as they are now.
    static std::vector<Row> BuildRows();
    void Fill();

    plat::ListView list_;
    plat::ImageList images_;
};
