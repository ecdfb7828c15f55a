#pragma once
// The composite view over a store of the simulated host's market (both
// exchanges, plus a Hong Kong stock, a futures contract and an open fund of the
// extended markets), inside a frame of the size asked, with the recording
// registry and main frame of the view tests and every option at its default.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "hostsim/synthetic_market.h"
#include "platform/frame.h"
#include "units/base/placeholder_unit.h"
#include "units/views/com_view.h"
#include "views_fixture.h"

namespace comtest {

using viewtest::Msgs;

class ComViewTest : public viewtest::ViewsTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Running index of an instrument of the store, -1 when absent.
    int Idx(const char* code, int market) const;
    // A composite view in a new frame of that client size, initial update done.
    // The program-wide current instrument is `stock` unless it is -1.
    CComView* Open(int stock = -2, int width = 1024, int height = 768, std::unique_ptr<CComView> view = {});
    void Close(CComView* view);  // destroys the window (and with it the view's options)

    PlaceholderUnit* At(CComView* v, int slot) const;
    // Messages of a number a slot's unit received since the last Clear.
    Msgs Got(CComView* v, int slot, UINT message) const;
    void Clear(CComView* v);  // forgets what every placeholder received
    plat::Rect RectOf(CComView* v, int slot) const { return v->unitRects[slot]; }
    // A bar's rectangle in the view's client coordinates (empty when hidden).
    plat::Rect BarRect(CComView* v, QOVA_SwitchEx* bar) const;

    std::shared_ptr<hostsim::SyntheticMarket> market;
    int szStock = -1, szStock2 = -1, shStock = -1, szIndex = -1, shIndex = -1;
    int hkStock = -1, future = -1, openFund = -1;
    std::vector<std::unique_ptr<CComView>> comViews;
};

}  // namespace comtest
