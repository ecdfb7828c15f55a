// Information mines and diary entries of the intraday chart, over the
// information library's calls (core/mine_titles.h). Today's titles are shared
// by all intraday units through the intraday mine table for 45 seconds.
//
// OnDiaryTitles is the handler of "ReReadGGBWMessage": it reads the diary
// titles (at most ZstMarks::kMaxNoticeTitles, into marks.noticeTitles made on
// first use); with wParam 0 it stops unless the side pane is visible, with
// wParam 1 it shows the side pane's notice tab (6) first; then it fills the
// side pane's diary list (3) when that window exists.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

#include "controls/sidebar_hooks.h"
#include "core/dates.h"
#include "core/globals.h"
#include "core/mine_titles.h"
#include "core/user_options.h"
#include "core/view_services.h"
#include "intraday/zst_messages.h"
#include "intraday/zst_unit.h"
#include "platform/window.h"
#include "platform/dc.h"
#include "platform/text.h"
#include "res/event_mark_art.h"

namespace {

constexpr int kMineReuseSeconds = 45;
// The kind that the first title of an answer must carry for OnMineTitles to accept it.
constexpr std::uint16_t kIntradayAnswer = 1;
// Group and title indexes are 16-bit words of the groups.
constexpr int kMaxUnitTitles = 0x7FFF;
constexpr int kBrowseTipTitles = 8;

// The titles are held as raw bytes. This view of them is right only while kMineTitleSize equals
// the size of ext_info_title.
const ext_info_title* Titles(const ZstMarks& m) {
    return reinterpret_cast<const ext_info_title*>(m.mineTitles.get());
}

// A missing hook, a null window and a hidden window all count as not shown.
bool SidePaneShown() {
    const ViewServices& s = GetViewServices();
    plat::Window* bar = s.sidePaneWindow ? s.sidePaneWindow(1) : nullptr;
    return bar && bar->IsWindow() && bar->IsWindowVisible();
}

// Replaces the titles with a copy that the marks own. The old buffer is freed before the copy, so
// the source must not be that buffer. A count of 0 or a null source leaves the marks without
// titles.
void CopyTitles(ZstMarks& m, const ext_info_title* titles, int count) {
    count = std::clamp(count, 0, kMaxUnitTitles);
    m.mineTitles.reset();
    m.mineTitleCount = 0;
    if (count <= 0 || !titles) return;
    m.mineTitles = std::make_unique<std::uint8_t[]>(static_cast<std::size_t>(count) * ZstMarks::kMineTitleSize);
    std::memcpy(m.mineTitles.get(), titles, static_cast<std::size_t>(count) * ZstMarks::kMineTitleSize);
    m.mineTitleCount = count;
}

}  // namespace

int ZST_UNIT::IsInfoLibraryConnected() const { return InfoLibraryConnected() ? 1 : 0; }

void ZST_UNIT::RequestMines() {
    // 1.
    if (!stockRecord) return;
    // Cleared before the style and connection tests, so that a chart which cannot ask keeps no
    // titles of an earlier instrument.
    marks.mineTitles.reset();
    marks.mineTitleCount = 0;
    marks.markCount = 0;
    marks.selected = -1;
    // 2.
    if (unitStyle >= zststyle::kCompact || !InfoLibraryConnected()) return;
    // 3.
    if (const MineTitleEntry* e = IntradayMineEntryOf(stockIndex)) {
        const std::int64_t now = GetNowSeconds();
        // An entry updated at second 1000 still serves at 1044; from 1045 on the library is asked
        // again. An entry without titles is never reused, so an instrument without mines is asked
        // for each time.
        if (e->titles && e->titleCount > 0 && now < static_cast<std::int64_t>(e->updateTime) + kMineReuseSeconds) {
            CopyTitles(marks, e->titles, e->titleCount);
            GroupMines();
            return;
        }
    }
    // 4.
    if (const auto& ask = GetInfoMineCalls().askMineTitle) {
        // A shown past day takes precedence over the current data date. A negative g_DataDate
        // becomes 0 first, as the cast to unsigned would turn it into a huge number.
        const std::uint32_t date = historyDate != 0 ? historyDate : static_cast<std::uint32_t>(std::max(g_DataDate, 0));
        const std::uint32_t bounds[4] = {date, date, 0, 0};
        ask(stockRecord->market, stockRecord->code, 0, bounds);
    }
}

// Fetches the titles from the library, shares them through the intraday table and groups them.
// With wParam 0 the instrument is not checked.
void ZST_UNIT::OnMineTitles(UINT wParam, int lParam) {
    if (!stockRecord) return;
    // 1. The notice names its instrument only by the digits from the third character.
    if (wParam != 0) {
        // Leading zeros vanish in the number, so a code whose digits are 000001 matches wParam 1.
        const long number = std::strtol(stockRecord->code + 2, nullptr, 10);
        if (static_cast<long>(wParam) != number || lParam != 0) return;
    }
    // 2.
    if (!InfoLibraryConnected()) return;
    const InfoMineCalls& calls = GetInfoMineCalls();
    const int n = calls.getMineNum ? calls.getMineNum() : 0;
    // When the library reports no titles, this step is skipped and those already held are stored
    // and grouped again.
    if (n > 0 && calls.getMineTitle) {
        const int want = std::min(n, kMaxUnitTitles);
        auto buffer = std::make_unique<ext_info_title[]>(static_cast<std::size_t>(want) + 1);
        // The count returned is held to the size that was asked for, so that CopyTitles cannot
        // read past the buffer.
        const int got = std::clamp(calls.getMineTitle(want, buffer.get()), 0, want);
        if (got < 1 || buffer[0].kind != kIntradayAnswer) {
            // The dropped titles take their groups with them: nothing may point into them.
            marks.mineTitles.reset();
            marks.mineTitleCount = 0;
            marks.markCount = 0;
            marks.selected = -1;
            Repaint();
            return;
        }
        CopyTitles(marks, buffer.get(), got);
    }
    // 3.
    if (IntradayMineEntryOf(stockIndex))
        StoreIntradayMineTitles(stockIndex, Titles(marks), marks.mineTitleCount,
                                static_cast<std::uint32_t>(GetNowSeconds()));
    // 4.
    GroupMines();
}

// Turns a time into a minute of the day on the axis: 93015 gives 9 * 60 + 30 = 570. Times outside
// trading move to a minute that has a place: before the open to the open, after the end to the
// last close. In a break they move forward, so with sessions closing at 690 and reopening at 780 a
// title of 12:15 lands on 780.
int ZST_UNIT::MineMinute(std::uint32_t hhmmss) const {
    TradingSessions s{};
    GetSessionTable(stockRecord, &s);
    int minute = static_cast<int>(hhmmss / 10000) * 60 + static_cast<int>(hhmmss / 100 % 100);
    const int open1 = s.t[0], close1 = s.t[1], open2 = s.t[2], close2 = s.t[3], open3 = s.t[4], lastClose = s.t[7];
    if (minute < open1) minute = open1;
    if (minute > lastClose) minute = lastClose;
    // A title exactly at the close stays there; only times strictly inside the break move on.
    if (minute > close1 && minute < open2) minute = open2;
    if (minute > close2 && minute < open3) minute = open3;
    return minute;
}

// Builds one mark per distinct axis minute, in the order in which the minutes first appear in the
// list, not sorted by time. The time readers must use MineMinute as well, or their titles will not
// match the groups.
void ZST_UNIT::GroupMines() {
    // 1.
    if (marks.mineTitleCount <= 0 || !marks.mineTitles || !stockRecord) {
        // The pane is refreshed in this case too, so that it learns of an empty list.
        ShowMinePane(false, false, -1);
        return;
    }
    // 2, 3.
    marks.markCount = 0;
    const ext_info_title* titles = Titles(marks);
    for (int i = 0; i < marks.mineTitleCount; ++i) {
        const int minute = MineMinute(titles[i].time);
        MineMark* group = nullptr;
        for (int g = 0; g < marks.markCount; ++g)
            if (marks.marks[g].minute == minute) group = &marks.marks[g];
        if (group) {
            ++group->titleCount;
            continue;
        }
        // With the table full, titles of new minutes are left out, while those of minutes already
        // present are still counted above.
        if (marks.markCount >= kMaxMinuteRecords) continue;
        MineMark& m = marks.marks[marks.markCount++];
        m.minute = static_cast<std::int16_t>(minute);
        m.titleCount = 1;
        m.firstTitle = static_cast<std::int16_t>(i);
        // Taken from the group's first title alone: extra[0] is 1 when its flags are 0, and
        // DrawMineIcons then picks the icon by the kind in extra[1].
        m.extra[0] = titles[i].flags == 0 ? 1 : 0;
        m.extra[1] = static_cast<std::int16_t>(titles[i].mineKind);
    }
    // The new grouping may be shorter than the one the selection was made in.
    if (marks.selected >= marks.markCount) marks.selected = -1;
    // 4.
    Repaint();
    ShowMinePane(false, false, -1);
}

// Hands the titles to the side pane. Without a tab to show, this is a mere refresh and is skipped
// while the pane is hidden. With both flags set tab 6 is requested last.
void ZST_UNIT::ShowMinePane(bool showMineTab, bool showOtherTab, int selectedTitle) {
    if (!showMineTab && !showOtherTab && !SidePaneShown()) return;
    const auto& active = GetSideBarHooks().activeComView;
    // The side pane is shared by the views, so only a unit of the active view may fill it.
    if (!ownerView || !active || active() != ownerView) return;
    const ViewServices& services = GetViewServices();
    if (services.showSidePaneTab) {
        if (showMineTab) services.showSidePaneTab(4);
        if (showOtherTab) services.showSidePaneTab(6);
    }
    if (!stockRecord) return;
    plat::Window* pane = services.sidePaneWindow ? services.sidePaneWindow(1) : nullptr;
    const auto& show = GetInfoMineCalls().showFunc;
    if (!pane || !show) return;
    if (selectedTitle < -1 || selectedTitle >= marks.mineTitleCount) selectedTitle = -1;
    // The buffer remains owned by the marks and is replaced by the next CopyTitles.
    show(pane->hwnd(), 1, 0, 0, stockRecord->market, stockRecord->code, marks.mineTitleCount,
         marks.mineTitles.get(), nullptr, selectedTitle, 0);
}

// Joins the titles of one group, at most maxTitles, one to a line. A group of 10 with a limit of 8
// gives eight titles and a line of dots. A group out of range gives an empty text.
std::string ZST_UNIT::MineGroupText(int group, int maxTitles) const {
    std::string text;
    if (group < 0 || group >= marks.markCount || !marks.mineTitles) return text;
    const MineMark& m = marks.marks[group];
    const ext_info_title* titles = Titles(marks);
    int shown = 0;
    // The group's titles are those of its minute, wherever they stand in the list.
    for (int i = std::max<int>(m.firstTitle, 0); i < marks.mineTitleCount && shown < maxTitles; ++i) {
        if (MineMinute(titles[i].time) != m.minute) continue;
        if (shown++ > 0) text += "\r\n";
        text += plat::GbkFieldToUtf8(titles[i].title, sizeof titles[i].title);
    }
    if (m.titleCount > maxTitles) text += "\r\n........";
    return text;
}

// Works in two steps, told apart by the pointer: away from the reference point it is only parked
// there, and on the point the selected group is shown.
void ZST_UNIT::BrowseMine() {
    if (!ownerView) return;
    // 1.
    plat::Rect screen = unitRect;
    ownerView->ClientToScreen(screen);
    const plat::Point ref{screen.left + layout.chartLeft, screen.top + 20};
    plat::Point mouse{};
    plat::GetCursorPos(mouse);
    // 2. The first step only parks the pointer at the chart's corner.
    if (mouse.x != ref.x || mouse.y != ref.y) {
        plat::SetCursorPos(ref.x, ref.y);
        browseTip.clear();
        if (tip.IsWindow()) tip.UpdateText(ownerView, "");
        marks.selected = -1;
        return;
    }
    // 3.
    const int sel = marks.selected;
    if (sel < 0 || sel >= marks.markCount) return;
    if (!cursor.shown) {
        cursor.shown = 1;
        cursor.tip = 1;
        Repaint();
    }
    const MineMark& m = marks.marks[sel];
    // A mark before the first minute of the axis has no x; its text is shown without moving the
    // cursor.
    if (m.minute >= layout.axisSessions[0][0]) {
        int x = MinuteToX(m.minute, -1) + 3;
        if (x >= layout.chartRight) x = layout.chartRight - 5;
        ShowCursor(nullptr, x, (layout.priceTop + layout.priceBottom) / 2, 1);
    }
    // Parked again, so that the next call finds the pointer on the reference point and shows a
    // group at once.
    plat::SetCursorPos(ref.x, ref.y);
    browseTip = MineGroupText(sel, kBrowseTipTitles);
    if (tip.IsWindow()) tip.UpdateText(ownerView, browseTip);
}

// Does nothing until the message has a number. With wParam 0 the diary is reread only while the
// side pane is visible.
void ZST_UNIT::RereadDiary() {
    if (g_msgReReadGGBW) ProcessMsg(g_msgReReadGGBW, 0, 0);
}

void ZST_UNIT::OnDiaryTitles(UINT wParam, int) {
    if (!stockRecord || !InfoLibraryConnected()) return;
    if (wParam == 0 && !SidePaneShown()) return;
    const ViewServices& services = GetViewServices();
    if (wParam == 1 && services.showSidePaneTab) services.showSidePaneTab(6);
    const InfoMineCalls& calls = GetInfoMineCalls();
    if (!calls.getDiaryTitles) return;
    // Allocated once at full size and then reused for later rereads.
    if (!marks.noticeTitles)
        marks.noticeTitles = std::make_unique<std::uint8_t[]>(static_cast<std::size_t>(ZstMarks::kMaxNoticeTitles) *
                                                              ZstMarks::kNoticeTitleSize);
    // A negative answer counts as 0 titles and a larger one is cut to the buffer's capacity.
    marks.noticeTitleCount = std::clamp(
        calls.getDiaryTitles(stockRecord->market, stockRecord->code, marks.noticeTitles.get(),
                             ZstMarks::kMaxNoticeTitles),
        0, ZstMarks::kMaxNoticeTitles);
    plat::Window* pane = services.sidePaneWindow ? services.sidePaneWindow(3) : nullptr;
    if (pane && calls.showFunc)
        calls.showFunc(pane->hwnd(), 3, 0, 0, stockRecord->market, stockRecord->code, marks.noticeTitleCount, nullptr,
                       marks.noticeTitles.get(), -1, 0);
}

void ZST_UNIT::DrawMineIcons(plat::Dc* dc) {
    if (!dc || !g_TokenShow[1] || !marks.mineTitles || marks.mineTitleCount <= 0) return;
    const ZstLayout& L = layout;
    for (int i = 0; i < std::min(marks.markCount, kMaxMinuteRecords); ++i) {
        const MineMark& m = marks.marks[i];
        if (m.minute < L.axisSessions[0][0]) continue;
        int x = MinuteToX(m.minute, -1);
        // Pulls a mark on the last minute back inside the chart. MineMarkAt makes the same shift,
        // so a change here must be made there too.
        if (x == L.chartRight) x -= 8;
        // A title of a known kind takes that kind's icon (an unknown kind counts
        // as 0); one without a kind shows whether the minute has several.
        int icon = m.titleCount > 1 ? kIconMines : kIconMine;
        if (m.extra[0] == 1) icon = kIconMineKindFirst + (m.extra[1] >= 0 && m.extra[1] < kMineKinds ? m.extra[1] : 0);
        if (const plat::Icon* art = EventMarkIcon(icon)) dc->DrawIcon(x - 15, L.priceTop - 20, *art);
    }
}
