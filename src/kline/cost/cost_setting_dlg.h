#pragma once
// "成本分布设置": edits the decay, the spread and the two period lists of
// "cbset.dat", and writes the file itself on OK. The unit then takes `record`.
#include <cstdint>

#include "kline/cost/cb_set_record.h"
#include "platform/dialog.h"

class CCostSettingDlg : public plat::Dialog {
public:
    static constexpr UINT kResourceId = 567;
    static constexpr UINT kAverageId = 1172, kTriangularId = 1175, kDecayId = 2009, kTabId = 1109;
    static constexpr UINT kListId = 2930, kPeriodId = 2934, kAddId = 1013, kDeleteId = 1091;
    static constexpr int kItemHeight = 16;
    static constexpr int kMinPeriod = 5, kMaxPeriod = 500;

    explicit CCostSettingDlg(plat::Window* parent = nullptr);

    float decay = 1.0f;
    int period = 40;
    int spread = 1;
    CbSetRecord record{};

    // The list of a tab in the record: tab 0 far, tab 1 near.
    static std::int16_t* Days(CbSetRecord& r, int tab);
    static std::int16_t& Count(CbSetRecord& r, int tab);

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;

private:
    int Tab() const;
    void FillList();
    void OnAdd();
    void OnDelete();
};
