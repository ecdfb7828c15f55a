#pragma once
// "修改价量条件预警": the price and volume conditions of one alert instrument:
// upper and lower break price (also as a percentage of the previous close, each
// with a spin), the trade hints of the two breaks, the crossing of the average
// line, the turnover and ETF premium thresholds in percent. OK checks the
// values and hands them back; "删除条件" ends with Cancel and deleteRequested
// set; "所有设置" ends with Cancel and opens the 条件预警设置 sheet.
#include <cstdint>
#include <memory>
#include <string>

#include "platform/dialog.h"

class ColorStatic;

struct PriceVolumeAlertValues {
    float upperPrice = 0;
    float lowerPrice = 0;
    std::uint8_t editFlag1 = 0;  // trade hint of the upper break: 0 无, 1 买入, 2 卖出
    std::uint8_t editFlag2 = 0;  // of the lower break
    std::uint8_t maAlert = 0;
    double premiumPercent = 0;
    double turnoverPercent = 0;
};

class PriceVolumeAlertDlg : public plat::Dialog {
public:
    static constexpr UINT kTemplateId = 356;
    static constexpr UINT kUpperId = 1287, kLowerId = 1288, kUpperPctId = 1289, kLowerPctId = 1290,
                          kUpperSpinId = 1270, kLowerSpinId = 1271, kUpperPctSpinId = 1272, kLowerPctSpinId = 1273,
                          kTurnoverId = 1291, kPremiumId = 1292, kMaId = 2010, kUpperHintId = 1400,
                          kLowerHintId = 1401, kDeleteId = 35, kAllSettingsId = 36, kNameId = 1072, kNoteId = 2011,
                          kHintLabel1Id = 4830, kHintLabel2Id = 4831;
    // The command the all-settings button posts to the main window (条件预警设置).
    static constexpr UINT kConditionSheetCommand = 33720;

    // requireCondition: OK needs at least one condition; showExtraButtons: 删除条件 and 所有设置.
    PriceVolumeAlertDlg(plat::Window* parent, int runningIndex, const PriceVolumeAlertValues& values,
                        int requireCondition, int showExtraButtons);
    ~PriceVolumeAlertDlg() override;

    int runningIndex;
    PriceVolumeAlertValues values;
    int requireCondition, showExtraButtons;
    // The trade hints show only in trading mode.
    int tradingMode = 0;
    bool deleteRequested = false;
    // Where 所有设置 posts its command; null: the parent.
    plat::Window* mainWindow = nullptr;

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;

private:
    void ShowPercent(UINT priceId, UINT pctId);
    void SpinPrice(UINT priceId, UINT pctId, int delta);
    void SpinPercent(UINT priceId, UINT pctId, int delta);
    float prevClose_ = 0;
    int decimals_ = 2;
    std::unique_ptr<ColorStatic> name_, note_;
};
