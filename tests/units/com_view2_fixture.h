#pragma once
// The custom-layout view in a frame of its own, over the layout tests' market
// and recording units, with the page list of the application reading the
// test's folders, the program's menus, a recording open-view registry and a
// main frame that records what it is sent. Message boxes are answered from a
// queue and recorded with their flags.
#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "layout_fixture.h"
#include "platform/frame.h"
#include "units/layout/com_view2.h"
#include "views_fixture.h"

namespace layouttest {

struct Box {
    std::string text;
    UINT flags;
};

// A page text of the test market: `steps` sections after the page section.
std::string PageText(const std::string& name, const std::vector<std::string>& steps, const std::string& extra = "");
// One step: type, style, split which, direction, share, group (ShowGpNo), locked.
std::string Step(int n, const char* type, const char* style, int splitWhich = -1, int how = 1, int share = 50,
                 int group = 1, int locked = 0, const std::string& extra = "");

// The last instrument a unit was given (5084), -1 when none.
int LastStock(const PlaceholderUnit* u);

// The view, recording the user messages and commands that reach its procedure.
class RecordingComView2 : public CComView2 {
public:
    std::vector<viewtest::Received> seen;
    std::vector<viewtest::Received> SeenOf(UINT message) const;

protected:
    LRESULT WindowProc(UINT msg, WPARAM wp, LPARAM lp) override;
};

class ComView2Test : public LayoutTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // A frame holding a new view, initial update done; the view becomes current.
    RecordingComView2* OpenView(int width = 640, int height = 480);
    // Writes a user page with a name and a quick command, and reloads the list.
    void AddUserPage(const std::string& shortName, const std::string& name, const std::vector<std::string>& steps,
                     int cmdNum);
    void AddSystemPage(const std::string& shortName, const std::vector<std::string>& steps);
    void ReloadPages();
    // The list index of a page by short name; -1 when absent.
    int IndexOf(const std::string& shortName) const;
    // Opens the page of that index as the tabs and the frame do.
    void Open(int index, int force = 0);
    void Post(UINT msg, WPARAM wp = 0, LPARAM lp = 0);
    void Command(UINT id);
    // Runs the event loop's virtual time forward.
    void Advance(int ms);
    // The 自选股 list (market, code) the blocks would hand out.
    void SetUserList(const std::vector<std::pair<int, std::string>>& list);
    std::vector<std::string> BoxTexts() const;
    // Opens a new user page of these steps and page keys, its units' records
    // cleared (opening saves the page shown before, so each page has a file).
    void OpenNewPage(const std::vector<std::string>& steps, const std::string& pageKeys = "");
    PlaceholderUnit* P(int n) { return Unit<PlaceholderUnit>(n); }

    template <class T>
    T* Unit(int n) {
        return view && n >= 0 && n < kMaxUnitSlots ? dynamic_cast<T*>(view->units.units[n]) : nullptr;
    }

    viewtest::ViewRegistry registry;
    std::unique_ptr<viewtest::TestMainFrame> mainFrame;
    std::unique_ptr<plat::FrameWnd> frame;
    RecordingComView2* view = nullptr;  // owned by the test
    std::vector<Box> boxes;
    std::deque<int> answers;
    std::vector<std::pair<int, std::string>> userList;
    int newPages = 0;
};

}  // namespace layouttest
