#pragma once
// The pages of 市场雷达设置 (雷达选项, 其它设置) and the sound page of 条件预警设置.
// The option pages work on their own fields and store the engine's settings
// only when the sheet's OK reaches them; the range page edits a copy of the own
// list and writes range and list on OK.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/user_options.h"
#include "platform/dialog.h"

// The radar's own-list entry as the file holds it: code, market, 16 zero bytes.
using RadarRangeRecord = AlertStockRecord;

// The radar rules, from the one that wins to the one that loses.
extern const char* const kRadarPriorityText;

// The wave-file controls both option pages share.
namespace alert_sound {
inline constexpr UINT kNoneId = 1373, kSpeakerId = 1374, kWaveId = 1375;
inline constexpr UINT kWaveEditId = 1806, kBrowseId = 1603, kTestId = 1604;
inline constexpr int kWaveChars = 78;
}  // namespace alert_sound

class COtherWarnPage : public plat::PropertyPage {
public:
    static constexpr UINT kTemplateId = 355;
    static constexpr UINT kNewHighId = 1272, kNewLowId = 1273, kRiseOnId = 1310, kRiseId = 1279, kFallOnId = 1311,
                          kFallId = 1280, kSingleOnId = 1312, kSingleId = 1281, kAmountOnId = 1314, kAmountId = 1283,
                          kBigVolOnId = 1315, kBigVolId = 1284, kLimitId = 1274, kSeriesOnId = 1804,
                          kWindowId = 1297, kCountId = 1298, kBigBidId = 1275, kBigAskId = 1276,
                          kLowOpenId = 1277, kHighOpenId = 1278, kPopupId = 1286, kDefaultsId = 1598;

    // settings: what OK writes; historyMinutes: the age the consecutive-volume
    // history keeps, raised (never lowered) to a larger saved window.
    COtherWarnPage(RadarSettings* settings, int* historyMinutes);

    // The page's fields (per cents as shown, the amount in 万元).
    int newHigh = 0, newLow = 0, riseOn = 0, fallOn = 0, singleOn = 0, amountOn = 0, bigVolOn = 0, limitOn = 0,
        seriesOn = 0, bigBid = 0, bigAsk = 0, lowOpen = 0, highOpen = 0, popup = 0, sound = 0;
    float risePct = 0, fallPct = 0, singlePct = 0, amountWan = 0, bigVolPct = 0;
    int window = 0, count = 0;
    std::string wave;

    // "系统缺省设置" on the fields.
    void SystemDefaults();

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;

private:
    void FromControls();
    void ToControls();
    void UpdateEnables();
    void RaiseToMinimum(UINT id);
    RadarSettings* settings_;
    int* historyMinutes_;
};

class CWarnInfoPage : public plat::PropertyPage {
public:
    static constexpr UINT kTemplateId = 586;
    static constexpr UINT kAllId = 1846, kZxgId = 1847, kOwnId = 1848, kListId = 1303, kAddId = 25,
                          kRemoveId = 1756, kClearId = 33060, kPriorityId = 1474;
    static constexpr int kOwnListMax = 8000;

    // range: the radar range mode byte; own: the own list the page rebuilds on OK.
    CWarnInfoPage(std::uint8_t* range, std::vector<RadarRangeRecord>* own);

    // Picks instruments for 添加: running indexes, empty when cancelled. The sheet
    // sets it; without it 选择品种 picks one.
    std::function<std::vector<int>()> chooseStocks;

    int range = 0;
    std::vector<RadarRangeRecord> copy;  // the page's copy of the own list

    // The button handlers, on the page's copy.
    void AddChosen(const std::vector<int>& indexes);
    void RemoveSelected();
    void OnReset() override;

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;

private:
    void Fill();
    void UpdateEnables();
    std::uint8_t* range_;
    std::vector<RadarRangeRecord>* own_;
};

class COtherWarn2Page : public plat::PropertyPage {
public:
    static constexpr UINT kTemplateId = 663;
    static constexpr UINT kPopupId = 1286;

    // source 0: the condition-alert settings; 1: the ini file "srvwarn.dat" of
    // the user folder (section WARNOPT: Popup, BeepFlag, WavFile).
    COtherWarn2Page(AlertOptionBlock* settings, int source = 0);

    int source;
    int popup = 0, sound = 0;
    std::string wave;

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;

private:
    std::string SrvWarnPath() const;
    AlertOptionBlock* settings_;
};
