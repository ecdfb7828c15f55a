#pragma once
// The blank unit (type 37): its background and frame lines, nothing else. The
// smallest complete unit; it shows the paint convention whole.
#include "units/base/unit_base.h"

class TV_UNIT : public UnitBase {
public:
    explicit TV_UNIT(const UnitCreateInfo* info);
    int ProcessMsg(UINT message, UINT wParam, int lParam) override;

protected:
    // What a unit of this kind draws inside its frame lines; the blank unit draws nothing.
    virtual void DrawContent(plat::Dc& dc);

private:
    void Paint(bool withFrame);
};
