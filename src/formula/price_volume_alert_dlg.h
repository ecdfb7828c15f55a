#pragma once
// "修改价量条件预警": the price and volume conditions of one alert instrument
// (break prices, the editor flags, the moving-average flag, the premium and
// turnover thresholds in percent). OK hands the values back; "删除" ends the
// dialog with Cancel and deleteRequested set.
#include <cstdint>
#include <string>

#include "platform/dialog.h"

struct PriceVolumeAlertValues {
    float upperPrice = 0;
    float lowerPrice = 0;
    std::uint8_t editFlag1 = 0;
    std::uint8_t editFlag2 = 0;
    std::uint8_t maAlert = 0;
    double premiumPercent = 0;   // two decimals
    double turnoverPercent = 0;
};

class PriceVolumeAlertDlg : public plat::Dialog {
public:
    static constexpr UINT kTemplateId = 356;
    static constexpr UINT kUpperId = 1001, kLowerId = 1002, kFlag1Id = 1003, kFlag2Id = 1004, kMaId = 1005,
                          kPremiumId = 1006, kTurnoverId = 1007, kDeleteId = 1008, kNameId = 1009;

    PriceVolumeAlertDlg(plat::Window* parent, int runningIndex, const PriceVolumeAlertValues& values, int mode1,
                        int mode2);

    int runningIndex;
    PriceVolumeAlertValues values;
    int mode1, mode2;
    bool deleteRequested = false;

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
};
