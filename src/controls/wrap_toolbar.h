#pragma once
// A toolbar whose buttons wrap into rows of a fixed number of buttons (the main
// toolbar derives from it).
#include "platform/toolbar.h"

class CWrapToolBar : public plat::ToolBar {
public:
    static constexpr int kDefaultGap = 3;

    CWrapToolBar();
    ~CWrapToolBar() override;

    // A line break after every button whose 1-based position is a multiple of
    // columns; the frame lays out again. Columns below 1 count as 1.
    void SetColumns(int columns);
    int GetColumns() const { return columns_; }
    // The gap kept between this bar and its neighbours in a row.
    int GetDefaultGap() const { return gap_; }
    // The top-left corner of the parent frame's window (screen); nothing written
    // without a parent frame.
    void GetFrameOrigin(int* x, int* y) const;

private:
    int columns_ = 3;
    int gap_ = kDefaultGap;
};
