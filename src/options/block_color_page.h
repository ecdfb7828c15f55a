#pragma once
// The block-colour page of 用户板块设置 (用户板块颜色): edits the colour words
// it is given (the block colours), which the frame saves after the sheet.
#include <cstdint>

#include "platform/dialog.h"

class CBlockColorPage : public plat::PropertyPage {
public:
    static constexpr UINT kListId = 1311;
    CBlockColorPage(std::uint32_t* colours, int count);
    std::uint32_t* colours;
    int count;

protected:
    BOOL OnInitDialog() override;
};
