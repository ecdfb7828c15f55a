#pragma once
// What the view tests stand on: a test subclass of CUnitView that fills its
// table with placeholder units, a recording open-view registry installed as the
// view services, a main frame that records what it is sent and posted and that
// routes replies by request-id kind as the frame's router does, and a fixture
// that resets every program-wide setting the views touch.
#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "comm/comm_fixture.h"
#include "comm/login_session.h"
#include "core/store_fixture.h"
#include "hostsim/synthetic_market.h"
#include "platform/frame.h"
#include "platform/window.h"
#include "units/base/placeholder_unit.h"
#include "units/views/unit_view.h"
#include "units_fixture.h"

namespace viewtest {

using Msgs = std::vector<PlaceholderUnit::Received>;

struct Received {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

// An analysis view of a test: its units are placeholders put in by Put().
class TestUnitView : public CUnitView {
public:
    explicit TestUnitView(int kind = 0) : CUnitView(kind) {}
    ~TestUnitView() override;

    // A placeholder of `type` in slot `slot` (the count grows to cover it).
    PlaceholderUnit* Put(int slot, int type, plat::Rect rect = plat::Rect{0, 0, 200, 150});
    PlaceholderUnit* At(int slot) { return dynamic_cast<PlaceholderUnit*>(units.units[slot]); }

    BOOL CheckUnit(int index, int mask) override;
    int GetCurrentStock() override { return currentStock; }

    int currentStock = -1;
    // Units refused by CheckUnit; every call is recorded.
    std::vector<int> refused;
    std::vector<std::pair<int, int>> checks;
    // Timers as they fire: id and the virtual time.
    struct Fired {
        UINT_PTR id;
        std::int64_t atMs;
    };
    std::vector<Fired> fired;
    // Commands, paints and user messages that reached the view's procedure.
    std::vector<Received> seen;
    std::vector<Received> SeenOf(UINT message) const;

protected:
    void OnTimer(UINT_PTR id) override;
    LRESULT WindowProc(UINT msg, WPARAM wp, LPARAM lp) override;
};

// The open-view registry and the frame's view services, recording.
struct ViewRegistry {
    std::vector<plat::Window*> views;
    std::vector<std::string> titles;
    plat::Window* current = nullptr;
    std::vector<std::pair<int, plat::Window*>> activations;
    std::vector<std::vector<std::string>> viewInfos;  // kind name, title, page name
    std::vector<std::pair<int, int>> switches;        // SwitchView (kind, param)
    std::vector<int> sidePaneTabs;
    int removed = 0;

    void Install();
    int IndexOf(const plat::Window* v) const;
};

// The main frame as the views see it: a window that records the messages it is
// sent or posted, and routes UM_REPLY_ARRIVED by the request-id kind: kind 2 to
// every registered analysis view of kind 2, 8 likewise, 1 to the current view,
// tag 41 of the extended host to all analysis views and the current view. Each
// receiver gets the reply body as it arrived.
class TestMainFrame : public plat::Window {
public:
    explicit TestMainFrame(ViewRegistry& registry) : registry_(registry) {}
    bool Open();
    LRESULT WindowProc(UINT msg, WPARAM wp, LPARAM lp) override;
    std::vector<Received> Of(UINT message) const;
    void RouteReply(int connection);

    std::vector<Received> received;
    int routed = 0;

private:
    ViewRegistry& registry_;
};

class ViewsTest : public unittest::UnitsTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // A frame of the size given holding a new analysis view, initial update done.
    TestUnitView* OpenView(int kind = 0, int width = 640, int height = 480);
    // Posts a message to the view and delivers it (pre-translation included).
    void Post(plat::Window* w, UINT msg, WPARAM wp = 0, LPARAM lp = 0);
    void Command(plat::Window* w, UINT id);
    // Message boxes: the texts shown, answered from `answers` (front first), else OK.
    std::vector<std::string> boxes;
    std::deque<int> answers;

    ViewRegistry registry;
    std::unique_ptr<TestMainFrame> mainFrame;
    std::vector<std::unique_ptr<plat::FrameWnd>> frames;
    std::vector<TestUnitView*> views;  // owned by their frames' children
};

// Views over a store of the simulated host's market, connected to the host
// over loopback; the frame's replies go through the router to the views.
class HostViewsTest : public commtest::CommTest {
protected:
    void SetUp() override;
    void TearDown() override;

    std::shared_ptr<hostsim::SyntheticMarket> market;
    storetest::StoreEnv env;
    ViewRegistry registry;
    std::unique_ptr<TestMainFrame> router;
    plat::FrameWnd viewFrame;  // destroyed by the tests' own tear-down after their views
    RequestBuffer rb;
};

}  // namespace viewtest
