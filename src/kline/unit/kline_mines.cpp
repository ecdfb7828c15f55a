// Information mines: the unit asks the information library for its
// instrument's mine titles, keeps the answer in the program-wide cache, hands
// the titles to its "THUNDER" mark object and shows them in the main frame's
// side panes.
#include <cstdlib>
#include <cstring>
#include <vector>

#include "controls/sidebar_hooks.h"
#include "core/dates.h"
#include "core/mine_titles.h"
#include "core/view_services.h"
#include "kline/unit/fxt_unit.h"
#include "kline/unit/info_mine_tip.h"

namespace {

constexpr UINT kReapplyCache = 1000000;
constexpr std::uint16_t kInstrumentTitles = 2;

}  // namespace

void FXT_UNIT::RequestMineTitles() {
    if (unitStyle >= kStyleSmallKLine || !stockRecord || !InfoLibraryConnected()) return;
    if (HasCachedMineTitles(stockIndex)) {
        ApplyMineTitles(FALSE);
        return;
    }
    if (const auto& ask = GetInfoMineCalls().askMineTitle) {
        const std::uint32_t dates[4] = {0, 0, 0, 0};
        ask(stockRecord->market, stockRecord->code, 1, dates);
    }
}

void FXT_UNIT::OnMineTitles(UINT wParam, int lParam) {
    // 1. A notice for one instrument names it by the number in its code from
    // the third character on.
    if (wParam != 0) {
        if (wParam != kReapplyCache) {
            const long number = stockRecord ? std::atol(stockRecord->code + 2) : -1;
            if (static_cast<long>(wParam) != number || lParam != 1) return;
        }
    }
    // 2.
    if (!InfoLibraryConnected() || !stockRecord) return;
    if (!MineTitleEntryOf(stockIndex) || wParam == kReapplyCache) {
        ApplyMineTitles(TRUE);
        return;
    }
    // 3.
    const InfoMineCalls& calls = GetInfoMineCalls();
    const int n = calls.getMineNum ? calls.getMineNum() : 0;
    if (n <= 0) {
        if (HasCachedMineTitles(stockIndex)) ApplyMineTitles(TRUE);
        return;
    }
    // 4. The count is the library's; titles of another kind are not ours.
    if (n > 0xFFFF || !calls.getMineTitle) return;
    std::vector<ext_info_title> titles(static_cast<std::size_t>(n));
    const int got = calls.getMineTitle(n, titles.data());
    if (got < 1 || got > n || titles[0].kind != kInstrumentTitles) return;
    // 5.
    StoreMineTitles(stockIndex, titles.data(), got, static_cast<std::uint32_t>(GetNowSeconds()));
    ApplyMineTitles(TRUE);
}

void FXT_UNIT::ApplyMineTitles(BOOL repaint) {
    if (!InfoLibraryConnected()) return;
    if (InfoMineTip* tip = mineTips[MineTipSlot(kInstThunder)]) tip->Build(stockRecord, barCount, MainBars());
    ShowMinesInPanes(0, 0, static_cast<UINT>(-1));
    if (repaint) Repaint();
}

void FXT_UNIT::RefreshThunderMarks() { ApplyMineTitles(FALSE); }

void FXT_UNIT::ShowMinesInPanes(int showTab4, int showTab6, UINT index) {
    const ViewServices& services = GetViewServices();
    plat::Window* sideBar = services.sidePaneWindow ? services.sidePaneWindow(1) : nullptr;
    // 1. A refresh alone leaves a hidden side bar alone.
    if (!showTab4 && !showTab6 && !(sideBar && sideBar->IsWindow() && sideBar->IsWindowVisible())) return;
    // 2.
    const auto& active = GetSideBarHooks().activeComView;
    if (!ownerView || !active || active() != ownerView) return;
    // 3.
    if (services.showSidePaneTab) {
        if (showTab4) services.showSidePaneTab(4);
        if (showTab6) services.showSidePaneTab(6);
    }
    // 4.
    if (!stockRecord) return;
    const int selected = static_cast<int>(index);
    if (plat::Window* pane = services.sidePaneWindow ? services.sidePaneWindow(1) : nullptr)
        if (InfoMineTip* tip = mineTips[MineTipSlot(kInstThunder)]) tip->Open(pane->hwnd(), selected);
    if (plat::Window* pane = services.sidePaneWindow ? services.sidePaneWindow(3) : nullptr)
        if (InfoMineTip* tip = mineTips[MineTipSlot(kInstGgbw)]) tip->Open(pane->hwnd(), selected);
}

// ---- What the mark objects read -----------------------------------------------------------------

int FXT_UNIT::MarkPeriodKind() const { return period; }
int FXT_UNIT::MarkFirstVisible() const { return firstVisible; }
int FXT_UNIT::MarkVisibleCount() const { return visibleX ? visibleCount : 0; }
int FXT_UNIT::MarkBarX(int visibleOffset) const {
    return visibleX && visibleOffset >= 0 && visibleOffset < visibleCount ? visibleX[visibleOffset] : 0;
}
int FXT_UNIT::MarkRunningIndex() const { return stockRecord ? stockIndex : -1; }
