#pragma once
// A pen selected for a scope and the one before it put back: a DrawHelper pen by
// index, or a pen the painter made for the call.
#include "controls/draw_helper.h"
#include "platform/dc.h"

class PenScope {
public:
    PenScope(plat::Dc* dc, int pen) : dc_(dc), old_(g_DrawHelper.SelectPen(dc, pen)) {}
    PenScope(plat::Dc* dc, plat::Pen* pen) : dc_(dc), old_(dc->SelectObject(pen)) {}
    ~PenScope() {
        if (old_) dc_->SelectObject(old_);
    }
    PenScope(const PenScope&) = delete;
    PenScope& operator=(const PenScope&) = delete;

private:
    plat::Dc* dc_;
    plat::Pen* old_;
};
