#pragma once
// "批量加入板块": the instruments found in a text (the clipboard), listed so that
// the user can add them to a block.
//
// Least form: the list and OK/Cancel; OK adds nothing yet, since choosing the
// target block and writing it belong to the block dialogs not built yet.
#include <cstdint>
#include <vector>

#include "platform/dialog.h"

class CBatchBlockDlg : public plat::Dialog {
public:
    static constexpr UINT kListId = 1001;
    // Running indexes of the instruments to offer.
    CBatchBlockDlg(plat::Window* parent, std::vector<int> runningIndexes);
    const std::vector<int>& Instruments() const { return indexes_; }

protected:
    BOOL OnInitDialog() override;

private:
    std::vector<int> indexes_;
};
