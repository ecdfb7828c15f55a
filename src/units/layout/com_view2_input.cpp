// Input and commands of the custom-layout view: keys and mouse passed to the
// units, list selections turned into instrument changes of a link group, and
// the commands of the unit and layout menus with their update handlers.
#include <algorithm>
#include <cstdio>

#include "comm/comm_globals.h"
#include "controls/frame_hooks.h"
#include "controls/region_tab_bar.h"
#include "controls/sidebar_hooks.h"
#include "controls/small_dialogs.h"
#include "core/core_hooks.h"
#include "core/ext_code_tables.h"
#include "core/instrument_store.h"
#include "core/user_options.h"
#include "core/view_services.h"
#include "grid/grid_dialogs.h"
#include "modules/rz_module.h"
#include "modules/te_modules.h"
#include "platform/menu.h"
#include "platform/resources.h"
#include "platform/text.h"
#include "units/base/unit_messages.h"
#include "units/base/unit_types.h"
#include "units/layout/com_view2.h"
#include "units/layout/layout_file.h"
#include "units/layout/layout_options_dlg.h"

namespace ut = unit_types;
namespace us = unit_styles;

namespace {

// The values equal those of the Win32 messages WM_KEYDOWN, WM_KEYUP, WM_CHAR and the WM_MOUSEMOVE
// family, but they travel through UnitBase::ProcessMsg and not through the window procedure.
constexpr UINT kUnitKeyDown = 256, kUnitKeyUp = 257, kUnitChar = 258;
constexpr UINT kUnitMouseMove = 512, kUnitLButtonDown = 513, kUnitLButtonUp = 514, kUnitLButtonDblClk = 515;
constexpr UINT kUnitRButtonDown = 516, kUnitRButtonUp = 517;
constexpr UINT kRankingRebuild = 201;
// Running index in the instrument store. SetUnitType starts a new unit on it when the old link was
// not a group link, provided the store holds it.
constexpr std::int16_t kDefaultStock = 140;
constexpr std::size_t kMaxUrlChars = 258;

constexpr const char* kWebCaption = "输入文件路径或网址";
constexpr const char* kWebPrompt = "请输入本地文件路径或网址:\r\n(网址中若有xxxxxx,浏览时替换为证券代码,!!替换为sz或sh)";
constexpr const char* kWebFilter = "浏览器可支持类型(*.*)|*.*||";

// Packs a client point as mouse messages do, x in the low word and y in the high word: (300, 20)
// becomes 20 * 65536 + 300 = 1311020. Each coordinate keeps 16 bits, so a receiver must read it
// back as signed to get negative positions right, as GET_X_LPARAM does.
int PointParam(plat::Point p) { return static_cast<int>(MAKELONG(static_cast<WORD>(p.x), static_cast<WORD>(p.y))); }

// The messages that may move the active unit in TranslateLayoutInput. Middle-button messages and
// the right double click are not among them.
bool IsMouseButtonMessage(UINT m) {
    return m == WM_LBUTTONDOWN || m == WM_LBUTTONUP || m == WM_RBUTTONDOWN || m == WM_RBUTTONUP ||
           m == WM_LBUTTONDBLCLK;
}

// Fixed-index styles: the link value they move their unit to (their cell is locked).
int FixedLinkOfStyle(int style) {
    // Style 55, for example, gives link 1. The results 1 .. 6 lie below the group links 7 .. 26,
    // so they never index groupStocks. 0 means the style is not tied to a link.
    switch (style) {
    case 53: case 102: return 5;
    case 54: case 103: return 6;
    case 55: case 104: return 1;
    case 56: case 105: return 2;
    case 57: case 106: return 3;
    case 58: case 107: return 4;
    default: return 0;
    }
}

// Types for which PageUp and PageDown change the instrument of the link group instead of scrolling
// the unit. OnKeyDown leaves these keys alone for them and OnKeyUp does the step.
bool IsChartPageType(int type) {
    return type == ut::kZst || type == ut::kFxt || type == ut::kHq || type == ut::kLowHq || type == ut::kHq10 ||
           type == ut::kMiniHq;
}

// Types that get PageUp and PageDown when the key is released. OnKeyDown returns early for them,
// and OnKeyUp then sends the key as a key-down message, so holding the key down does not page
// repeatedly.
bool ActsOnKeyUp(int type) { return type == ut::kTick || type == ut::kFjb || type == ut::kFsb || type == ut::kMmp; }

// The ranking unit's layout code and the dialog's radio index.
int DialogChoiceOfLayout(int layout) {
    // The exact inverse of LayoutOfDialogChoice for 0 .. 4: layout 2 shows as choice 4, and choice
    // 4 gives back layout 2. Change both tables together. Other values pass through unchanged.
    switch (layout) {
    case 1: return 0;
    case 0: return 1;
    case 3: return 2;
    case 4: return 3;
    case 2: return 4;
    default: return layout;
    }
}
int LayoutOfDialogChoice(int choice) {
    switch (choice) {
    case 0: return 1;
    case 1: return 0;
    case 2: return 3;
    case 3: return 4;
    case 4: return 2;
    default: return choice;
    }
}

}  // namespace

// ---- Pre-translation ------------------------------------------------------------------------

int CComView2::UnitAtPoint(plat::Point p) const {
    // The clamp keeps the loop inside the slot arrays whatever the count says. Where rectangles
    // overlap, the lowest slot wins. Points on a splitter or outside the visible units give -1,
    // which callers hand straight to UnitAt before testing the pointer.
    const int n = std::clamp(units.count, 0, kMaxUnitSlots);
    for (int i = 0; i < n; ++i)
        if (units.units[i] && !hidden[i] && unitRects[i].Contains(p)) return i;
    return -1;
}

// Runs before a message is dispatched, for the view and its child windows alike. A button press
// thus moves activeUnit before OnLButtonDown or a child window sees the press. True means the
// message is used up; false lets it go on to its target.
bool CComView2::TranslateLayoutInput(plat::Msg& msg) {
    const UINT m = msg.message;
    plat::Window* target = plat::Window::FromHandle(msg.hwnd);
    const bool mine = msg.hwnd == GetSafeHwnd();
    const bool inside = target && (mine || IsChild(target));
    if (!inside) return false;
    if (IsMouseButtonMessage(m) || m == WM_MOUSEMOVE) {
        plat::Point p = msg.pt;
        // msg.pt is in screen coordinates and is converted for messages aimed at a child. For the
        // view's own messages the position in lParam is already in client coordinates and is taken
        // instead.
        ScreenToClient(p);
        if (mine) p = plat::Point{GET_X_LPARAM(msg.lParam), GET_Y_LPARAM(msg.lParam)};
        if (IsMouseButtonMessage(m)) {
            const int hit = UnitAtPoint(p);
            if (hit >= 0 && hit != activeUnit) {
                // The old unit must drop its unfinished drawing before activeUnit changes, because
                // afterwards UnitAt(activeUnit) names the new unit.
                if (UnitBase* old = UnitAt(activeUnit)) old->CancelDrawing();
                activeUnit = hit;
                SetFocus();
                // The frames are redrawn at once, so the mark of the active unit moves with the
                // click and does not wait for the next paint.
                if (plat::Dc* dc = GetDC()) {
                    DrawUnitFrames(*dc);
                    ReleaseDC(dc);
                }
            }
        }
        // While a splitter is dragged the view itself follows the pointer.
        if (Dragging() && !mine && (m == WM_MOUSEMOVE || m == WM_LBUTTONUP)) {
            // The pointer may cross a child window during a drag. The move or release is sent to
            // the view in client coordinates and kept from the child, otherwise the drag would
            // stall there or not end.
            SendMessage(m, msg.wParam, PointParam(p));
            return true;
        }
        // Even after a change of the active unit the click itself still goes to its target, so one
        // click both activates a unit and acts in it.
        return false;
    }
    if (m == WM_CHAR) {
        UnitBase* a = UnitAt(activeUnit);
        // A web unit takes typed characters itself, and so does a focused edit box below. Without
        // these two exits the keyboard spirit could take the text the user types there.
        if (a && unitTypes[activeUnit] == ut::kWeb) return false;
        plat::Window* focus = plat::GetFocus();
        if (focus && plat::EqualsNoCase(focus->ClassName(), "Edit")) return false;
        // The hook may be unset. When it returns true it has taken the character, and the
        // character does not reach OnChar.
        if (const auto& spirit = GetSideBarHooks().showKeyboardSpirit) {
            BOOL open = FALSE;
            if (spirit(&msg, this, &open, 0)) return true;
        }
    }
    return false;
}

bool CComView2::PreTranslateMessage(plat::Msg& msg) {
    if (TranslateLayoutInput(msg)) return true;
    return CUnitView::PreTranslateMessage(msg);
}

// ---- Keys --------------------------------------------------------------------------------------

void CComView2::OnKeyDown(UINT vk, UINT, UINT) {
    // The slot is copied because the calls below may open another screen or change the group;
    // type, grid and unit stay those of the key's target.
    const int a = activeUnit;
    UnitBase* u = UnitAt(a);
    if (!u) return;
    const int type = unitTypes[a];
    LayoutGridOps* grid = GridOps(a);
    auto toUnit = [&] { u->ProcessMsg(kUnitKeyDown, vk, 0); };
    // Units with a grid interface get the key through it, the others as a unit message.
    auto gridOrUnit = [&] {
        if (grid) grid->KeyDown(vk);
        else toUnit();
    };
    // In mode 2 moving the selection by key also switches the group's instrument, but not when no
    // unit of the page would show it.
    const bool choosing = g_SingleClick == 2 && SomeUnitShowsGroupStock();
    switch (vk) {
    case VK_RETURN:
        if (!CheckUnit(a, 0x15)) return;
        // In mode 2 the movement keys have already brought the group to the selected row, so Enter
        // goes one step further and opens the instrument's own screen. In other modes Enter is
        // what hands the selection to the group.
        if ((type == ut::kHqGrid || type == ut::kZhSort || type == ut::kBigVol) && g_SingleClick == 2) OpenOwnScreen(a);
        else if (CheckUnit(a, 0x95)) ActivateUnitStock(a, 1, 0, 0);
        else toUnit();
        return;
    case VK_PRIOR:
    case VK_NEXT:
        if (!CheckUnit(a, 0x15)) return;
        if (ActsOnKeyUp(type)) return;
        // Chart page types get nothing here, as their step to another instrument waits for the
        // release in OnKeyUp. Auto-repeat of a held key therefore does not run through the list.
        if (grid) grid->KeyDown(vk);
        else if (!IsChartPageType(type)) toUnit();
        // Must follow KeyDown: the grid moves its selection first, and ActivateUnitStock then
        // passes on the newly selected instrument.
        if (grid && choosing) ActivateUnitStock(a, 1, 0, 0);
        UpdateCaptionAndTabs();
        return;
    case VK_LEFT:
    case VK_RIGHT:
        if (!CheckUnit(a, 0x15)) return;
        gridOrUnit();
        // Left and Right hand on a new instrument for the ranking unit alone; for the other lists
        // they do not count as choosing a row.
        if (type == ut::kZhSort && choosing) ActivateUnitStock(a, 1, 0, 0);
        return;
    case VK_UP:
    case VK_DOWN:
        if (!CheckUnit(a, 0x15)) return;
        gridOrUnit();
        if ((type == ut::kHqGrid || type == ut::kZhSort || type == ut::kBigVol) && choosing) ActivateUnitStock(a, 1, 0, 0);
        return;
    case VK_DELETE:
        // Delete asks for one more mask bit than the other keys (0x100015 against 0x15), so a unit
        // that accepts ordinary keys may still refuse it.
        if (!CheckUnit(a, 0x100015)) return;
        gridOrUnit();
        return;
    default:
        if (CheckUnit(a, 0x15)) toUnit();
        return;
    }
}

void CComView2::OnKeyUp(UINT vk, UINT, UINT) {
    const int a = activeUnit;
    UnitBase* u = UnitAt(a);
    if (!u || !CheckUnit(a, 0x15)) return;
    const int type = unitTypes[a];
    // The second half of the paging begun in OnKeyDown. A unit takes one of three ways: the
    // key-down message held back until now, the grid's KeyUp, or a step of the group's instrument.
    if (vk == VK_PRIOR || vk == VK_NEXT) {
        if (ActsOnKeyUp(type)) {
            u->ProcessMsg(kUnitKeyDown, vk, 0);
        } else if (LayoutGridOps* grid = GridOps(a)) {
            grid->KeyUp(vk);
        } else if (IsChartPageType(type) && GroupOf(a) >= 0) {
            // Starts from the group's current instrument, so every chart of the group moves along
            // the same list: PageDown to the next one, PageUp to the previous one.
            const int next = NextStockInList(GroupStockOf(a), vk == VK_NEXT);
            SetCurrentStock(static_cast<std::int16_t>(next), 1);
        }
        return;
    }
    u->ProcessMsg(kUnitKeyUp, vk, 0);
}

void CComView2::OnChar(char32_t ch, const std::string&, UINT, UINT) {
    if (UnitBase* u = UnitAt(activeUnit); u && CheckUnit(activeUnit, 0x15)) u->ProcessMsg(kUnitChar, static_cast<UINT>(ch), 0);
}

// Press and release must both be simulated: grids page on the press, while chart pages and the
// ActsOnKeyUp types react on the release. With one half missing, the wheel would do nothing for
// some types.
void CComView2::PageKey(UINT vk) {
    OnKeyDown(vk, 1, 0);
    OnKeyUp(vk, 1, 0);
}

// One message is one page whatever its size: deltas of -120 and -240 both page down once. The page
// key goes to the active unit, not to the unit under the pointer.
BOOL CComView2::OnMouseWheel(UINT, int delta, plat::Point) {
    PageKey(delta < 0 ? VK_NEXT : VK_PRIOR);
    return TRUE;
}

// ---- Mouse -------------------------------------------------------------------------------------

void CComView2::OnMouseMove(UINT flags, plat::Point p) {
    // While a splitter is dragged the units get no moves and hoveredUnit_ stays as it was.
    if (Dragging()) {
        SplitterMouseMove(p);
        return;
    }
    const int hit = UnitAtPoint(p);
    if (hit != hoveredUnit_) {
        // The unit the pointer left is told before hoveredUnit_ is overwritten, since its number
        // would be lost afterwards. A hidden unit gets no notice.
        if (UnitBase* old = UnitAt(hoveredUnit_); old && !hidden[hoveredUnit_])
            old->ProcessMsg(UNIT_POINTER_LEFT, flags, PointParam(p));
        plat::SetCursor(plat::LoadStandardCursor(IDC_ARROW));
        hoveredUnit_ = hit;
    }
    // Tests the result of the previous move, as the new one is taken at the end. The first move
    // off a splitter therefore does not reach the unit yet; the next one does.
    if (lastSplitterHit_ == 0)
        if (UnitBase* u = UnitAt(hit)) u->ProcessMsg(kUnitMouseMove, flags, PointParam(p));
    SplitterMouseMove(p);
    // Kept for OnSetCursor, which gets no client position and shows the resize cursor by this
    // value.
    lastSplitterHit_ = SplitterDirectionAt(p);
}

BOOL CComView2::OnSetCursor(plat::Window* w, UINT hitTest, UINT message) {
    // The sign gives the direction: above 0 the splitter moves left and right, below 0 up and
    // down. Returning TRUE stops the base class from setting another cursor over it.
    if (hitTest == HTCLIENT && lastSplitterHit_ != 0) {
        plat::SetCursor(plat::LoadStandardCursor(lastSplitterHit_ > 0 ? IDC_SIZEWE : IDC_SIZENS));
        return TRUE;
    }
    return CUnitView::OnSetCursor(w, hitTest, message);
}

void CComView2::OnLButtonDown(UINT flags, plat::Point p) {
    CUnitView::OnLButtonDown(flags, p);
    // A press on a splitter starts a drag and must not also select a row or start a drawing in a
    // unit beside it.
    if (SplitterButtonDown(p)) return;
    // No hit test is needed for the unit here: TranslateLayoutInput has already made the unit
    // under the pointer active.
    const int a = activeUnit;
    UnitBase* u = UnitAt(a);
    if (!u || hidden[a]) return;
    u->ProcessMsg(kUnitLButtonDown, flags, PointParam(p));
    // The unit handles the press first, so its selection is on the clicked row when the group
    // takes the instrument over. With g_SingleClick other than 1 or 2 the group changes on a
    // double click instead.
    if (IsListUnit(a) && (g_SingleClick == 1 || g_SingleClick == 2) && SomeUnitShowsGroupStock())
        ActivateUnitStock(a, 1, p.x, p.y);
}

void CComView2::OnLButtonUp(UINT flags, plat::Point p) {
    // Ends a running drag first. Otherwise the release goes to the unit under the pointer, which
    // need not be the one that got the press.
    if (SplitterButtonUp(p)) return;
    if (UnitBase* u = UnitAt(UnitAtPoint(p))) u->ProcessMsg(kUnitLButtonUp, flags, PointParam(p));
}

void CComView2::OnLButtonDblClk(UINT flags, plat::Point p) {
    const int hit = UnitAtPoint(p);
    UnitBase* u = UnitAt(hit);
    if (!u) return;
    if (hit != activeUnit) SetActiveUnit(hit);
    // For lists the meaning depends on g_SingleClick. With 1 or 2 the first click has already
    // changed the group, so the double click opens the own screen; with other values the double
    // click changes the group.
    if (IsListUnit(hit)) {
        // The button's first press already moved the list's selection to the row.
        if (g_SingleClick == 1 || g_SingleClick == 2) OpenOwnScreen(hit);
        else ActivateUnitStock(hit, 1, p.x, p.y);
        return;
    }
    if (CheckUnit(hit, 0x40)) u->ProcessMsg(kUnitLButtonDblClk, flags, PointParam(p));
}

void CComView2::OnRButtonDown(UINT flags, plat::Point p) {
    const int hit = UnitAtPoint(p);
    UnitBase* u = UnitAt(hit);
    if (!u) return;
    // The right button activates the unit too, because the menu commands act on activeUnit and not
    // on the point clicked.
    if (hit != activeUnit) SetActiveUnit(hit);
    // In setting mode the unit must not react to the right button, as the release opens the unit
    // menu of the view.
    if (!settingMode) u->ProcessMsg(kUnitRButtonDown, flags, PointParam(p));
}

void CComView2::OnRButtonUp(UINT flags, plat::Point p) {
    if (settingMode) {
        plat::Point screen = p;
        ClientToScreen(screen);
        ShowUnitMenu(screen);
        return;
    }
    if (UnitBase* u = UnitAt(UnitAtPoint(p))) u->ProcessMsg(kUnitRButtonUp, flags, PointParam(p));
}

// ---- Menus ---------------------------------------------------------------------------------------

namespace {

bool LoadViewMenu(plat::Menu& menu) {
    // Fails when the resource is empty or cannot be parsed; the callers then show no menu.
    const std::string text = plat::LoadTextResource(plat::kProgramModule, kLayoutMenuResource, plat::RT_MENU);
    return !text.empty() && menu.LoadFromText(text);
}

// Finds a submenu by its exact caption, so the texts searched for must match the menu resource
// letter by letter. A null menu gives null, which lets calls be chained without a test between
// them.
plat::Menu* SubMenuNamed(plat::Menu* menu, const std::string& text) {
    if (!menu) return nullptr;
    for (int i = 0; i < menu->GetMenuItemCount(); ++i)
        if (plat::Menu* sub = menu->GetSubMenu(i); sub && menu->GetMenuString(static_cast<UINT>(i), MF_BYPOSITION) == text)
            return sub;
    return nullptr;
}

}  // namespace

void CComView2::ShowLayoutMenu(plat::Point screen) {
    plat::Menu menu;
    if (!LoadViewMenu(menu)) return;
    if (plat::Menu* sub = menu.GetSubMenu(kLayoutMenuPosition)) sub->TrackPopupMenu(TPM_LEFTALIGN, screen.x, screen.y, this);
}

void CComView2::ShowUnitMenu(plat::Point screen) {
    plat::Menu menu;
    if (!LoadViewMenu(menu)) return;
    plat::Menu* sub = menu.GetSubMenu(kUnitMenuPosition);
    if (!sub) return;
    plat::Menu* types = SubMenuNamed(sub, "设置单元类型");
    if (plat::Menu* grids = SubMenuNamed(types, "行情报价")) {
        // One item per extended-market display set, in columns of 18.
        const int sets = std::min(std::clamp(g_ExtGroupCount, 0, kExtMaxGroups), kUnitMenuExtGridSets);
        for (int i = 0; i < sets; ++i)
            grids->AppendMenu(MF_STRING, kCmdUnitTypeExtGridBase + static_cast<UINT>(i),
                              plat::GbkFieldToUtf8(g_ExtGroups[i].name));
        // With 40 items the breaks fall at positions 18 and 36. Items already in the resource menu
        // count too, so this has to run after the display sets are appended.
        for (int p = kUnitMenuColumnRows; p < grids->GetMenuItemCount(); p += kUnitMenuColumnRows)
            grids->SetColumnBreak(static_cast<UINT>(p), MF_BYPOSITION);
    }
    if (types) {
        bool first = true;
        // The registry is read until it returns null, and entries that are hidden or not plug-in
        // types are passed over. The separator is added with the first entry shown, so without
        // plug-ins none is left at the end.
        for (int k = 0;; ++k) {
            const TEModuleEntry* m = g_TEModuleRegistry.NthModule(0, k);
            if (!m) break;
            if (m->hidden || m->unitType < ut::kFirstPlugin) continue;
            if (first) types->AppendMenu(MF_SEPARATOR);
            first = false;
            // Type 50 gets id 33530. The id must stay within 33370 .. 33629 to reach SetUnitType,
            // so types above 149 would fall outside the range.
            types->AppendMenu(MF_STRING, kCmdUnitPluginBase + static_cast<UINT>(m->unitType), m->name);
        }
    }
    sub->TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, screen.x, screen.y, this);
}

// ---- Unit commands -------------------------------------------------------------------------------

void CComView2::SetUnitType(UINT command) {
    // The command table is built on first use. Commands it does not hold give a negative value and
    // change nothing.
    if (GetUnitCommandMap().empty()) BuildUnitCommandMap();
    const int value = FindUnitCommand(command);
    if (value < 0) return;
    const int a = activeUnit;
    SplitNode* node = NodeOfUnit(a);
    if (!node || !UnitAt(a) || hidden[a]) return;
    // The table packs both numbers into one: a value of 3053 would split into type 3 and style 53.
    const int type = value / 1000, style = value % 1000;
    node->cell.unitType = type;
    node->cell.unitStyle = static_cast<std::int16_t>(style);
    // Unlocked first, whatever the former unit was; the fixed-link styles lock the cell again
    // below.
    node->cell.locked = 0;
    // Read before the link is reset to 7. A unit with link 9 hands on groupStocks[2], so the new
    // unit starts on the instrument its old group was showing.
    const int oldLink = area.links[a];
    std::int16_t initial = oldLink >= 7 && oldLink <= 26 ? groupStocks[static_cast<std::size_t>(oldLink - 7)] : kDefaultStock;
    // Running index 140 only when the store holds it.
    if (!(oldLink >= 7 && oldLink <= 26) && !(g_pStockDataManager && g_pStockDataManager->GetStockByIndex(initial)))
        initial = groupStocks[0];
    unitTypes[a] = static_cast<std::int16_t>(type);
    unitStyles[a] = static_cast<std::int16_t>(style);
    hidden[a] = 0;
    area.links[a] = 7;
    // The slot is used again, so the former unit's keys, such as its web address, must not pass to
    // the new one. The grid settings below are reset for the same reason.
    slots.keys[static_cast<std::size_t>(a)] = LayoutUnitKeys{};
    if (type == ut::kHqGrid) {
        // The styles from kGridBase to kGridLast name the list kind by their offset; a grid of
        // another style gets kind 6.
        slots.gridListKind[static_cast<std::size_t>(a)] =
            style >= us::kGridBase && style <= us::kGridLast ? style - us::kGridBase : 6;
        slots.gridBlock[static_cast<std::size_t>(a)] = -1;
        slots.gridRankByChange[static_cast<std::size_t>(a)] = 0;
        slots.gridPending[static_cast<std::size_t>(a)] = 0;
    }
    CreateUnit(initial, type, style, a, &units.units[a]);
    // CreateUnit writes the pointer into the slot, so the tree cell can take it over only after
    // the call. Slot and cell must point to the same unit.
    node->cell.unit = units.units[a];
    node->cell.linkValue = 7;
    // Replaces the default link 7. Slot and tree cell both hold the link and must be changed
    // together. Style 53, for example, ends with link 5 and a locked cell.
    if (const int fixed = FixedLinkOfStyle(style)) {
        area.links[a] = static_cast<std::int16_t>(fixed);
        node->cell.linkValue = static_cast<std::int16_t>(fixed);
        node->cell.locked = 1;
    }
    // Comes last, when the unit exists and its link is settled: the new unit takes the rectangle
    // of the old one and is asked to paint.
    SetUnitRect(a, unitRects[a], kPaintRequest);
}

void CComView2::JoinGroup(UINT command) {
    const int a = activeUnit;
    SplitNode* node = NodeOfUnit(a);
    if (!node || !CheckUnit(a, 0x815)) return;
    // Commands 33631 .. 33650 become links 7 .. 26, and link - 7 is the index in groupStocks:
    // 33633 gives link 9 and index 2.
    const auto link = static_cast<std::int16_t>(command - 33624);
    area.links[a] = link;
    node->cell.linkValue = link;
    // The unit takes the group's current instrument at once, so it does not go on showing its old
    // one until the group next changes.
    GiveStock(a, groupStocks[static_cast<std::size_t>(link - 7)]);
}

void CComView2::ToListUnitOrGridView(UINT command) {
    // The command goes to the list unit of the page if there is one, otherwise to the \"Grid\"
    // view, so the same menu items work on pages without a list.
    const int n = ActiveListGrid();
    if (UnitBase* u = UnitAt(n)) {
        u->ProcessMsg(WM_COMMAND, command, 0);
        return;
    }
    if (const auto& find = GetViewServices().findOrOpenView)
        if (plat::Window* grid = find("Grid")) grid->SendMessage(WM_COMMAND, command, 0);
}

void CComView2::EditWebAddress() {
    UnitBase* u = ActiveUnitOfType(ut::kWeb);
    // A dynamic_cast of null gives null, so the test below covers both a missing web unit and one
    // without this interface.
    auto* web = dynamic_cast<LayoutWebOps*>(u);
    if (!web) return;
    PathInputDlg dlg(this);
    dlg.caption = kWebCaption;
    dlg.prompt = kWebPrompt;
    dlg.fileFilter = kWebFilter;
    dlg.showBrowse = TRUE;
    dlg.text = web->UrlTemplate();
    if (dlg.DoModal() != IDOK) return;
    std::string text = dlg.text;
    const std::size_t b = text.find_first_not_of(" \t\r\n");
    const std::size_t e = text.find_last_not_of(" \t\r\n");
    // An address of nothing but blanks becomes an empty string, and the test of b keeps substr
    // from being called with npos.
    text = b == std::string::npos ? std::string() : text.substr(b, e - b + 1);
    // At most 258 characters (UTF-8 lead bytes counted).
    std::size_t chars = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Continuation bytes are skipped, so characters are counted and not bytes. The cut falls
        // on the lead byte of character 259 and never splits a character: 258 three-byte
        // characters, 774 bytes, all stay.
        if ((static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) continue;
        if (++chars > kMaxUrlChars) {
            text.resize(i);
            break;
        }
    }
    web->SetUrlTemplate(text);
    // The unit works with its own template and the slot's keys hold a second copy, so both are
    // set. The refusal mark belonged to the former address and is cleared with it.
    slots.keys[static_cast<std::size_t>(activeUnit)].url = text;
    slots.keys[static_cast<std::size_t>(activeUnit)].urlRefused = false;
}

void CComView2::RankingLayout() {
    UnitBase* u = ActiveUnitOfType(ut::kZhSort);
    auto* ranking = dynamic_cast<LayoutRankingOps*>(u);
    if (!ranking) return;
    RankingLayoutDlg dlg(this);
    // Two steps: the unit's board code gives a layout code, and that gives the radio index. OK
    // goes back through LayoutOfDialogChoice; Cancel leaves the unit untouched.
    dlg.choice = DialogChoiceOfLayout(RankingLayoutOfCode(ranking->BoardCode()));
    if (dlg.DoModal() != IDOK) return;
    ranking->SetLayout(LayoutOfDialogChoice(dlg.choice));
    u->ProcessMsg(UNIT_PAINT, 1, 0);
}

void CComView2::RegisterLayoutCommands() {
    using plat::CmdUI;
    // The handlers registered here run long after this function has returned, so they capture
    // these helpers and the parameters by value. The active unit is looked up anew at each call.
    auto activeVisible = [this] { return UnitAt(activeUnit) && !hidden[activeUnit]; };
    auto activeOfType = [this](int type) { return ActiveUnitOfType(type); };

    // 设置单元类型.
    OnCommandRange(kCmdUnitTypeFirst, kCmdUnitTypeLast, [this](UINT id) { SetUnitType(id); });
    // An item needs a visible active unit first; the ids tested below add conditions and never
    // enable an item on their own.
    OnUpdateRange(kCmdUnitTypeFirst, kCmdUnitTypeLast, [activeVisible](CmdUI& ui) {
        bool on = activeVisible();
        if (ui.Id() == 33450) on = on && g_HasDS;
        if (ui.Id() == 33523 || ui.Id() == 33524) on = false;  // the client-analysis library is not loaded
        if (ui.Id() == 33521) on = on && g_LayoutRzSwitchB;
        if (ui.Id() == 33522) on = on && (g_LayoutRzSwitchA || g_LayoutRzSwitchB);
        ui.Enable(on);
    });
    // The split tree.
    OnCommandRange(kCmdInsertUnitLeft, kCmdInsertUnitDown, [this](UINT id) { InsertUnit(id); });
    OnUpdateRange(kCmdInsertUnitLeft, kCmdInsertUnitDown, [](CmdUI& ui) { ui.Enable(true); });
    OnCommandId(kCmdDeleteUnit, [this] { DeleteActiveUnit(); });
    OnUpdate(kCmdDeleteUnit, [this](CmdUI& ui) { ui.Enable(CanDeleteActiveUnit()); });
    OnCommandRange(kCmdJoinGroupFirst, kCmdJoinGroupLast, [this](UINT id) { JoinGroup(id); });
    OnUpdateRange(kCmdJoinGroupFirst, kCmdJoinGroupLast, [this](CmdUI& ui) {
        const int a = activeUnit;
        ui.Enable(CheckUnit(a, 0x815) != 0);
        // The range test guards the array access, since this line runs even when CheckUnit has
        // refused the unit and activeUnit is out of range. The item of the unit's own link gets
        // the check mark.
        ui.SetCheck(a >= 0 && a < kMaxUnitSlots && area.links[a] == static_cast<int>(ui.Id() - 33624) ? 1 : 0);
    });
    OnCommandId(kCmdFixUnitWidth, [this] { ToggleFixedSize(true); });
    OnCommandId(kCmdFixUnitHeight, [this] { ToggleFixedSize(false); });
    OnUpdate(kCmdFixUnitWidth, [this, activeVisible](CmdUI& ui) {
        ui.Enable(activeVisible());
        ui.SetCheck(ActiveUnitHasFixedSize(true) ? 1 : 0);
    });
    OnUpdate(kCmdFixUnitHeight, [this, activeVisible](CmdUI& ui) {
        ui.Enable(activeVisible());
        ui.SetCheck(ActiveUnitHasFixedSize(false) ? 1 : 0);
    });
    // Properties of the grid, intraday and K-line units.
    OnCommandId(kCmdRankByChange, [this] {
        LayoutGridOps* g = ActiveUnitOfType(ut::kHqGrid) ? GridOps(activeUnit) : nullptr;
        if (!g) return;
        // Toggles from the state of the grid itself, then copies the result to the slot so that
        // the two agree.
        const int on = g->RankByChange() ? 0 : 1;
        g->SetRankByChange(on);
        slots.gridRankByChange[static_cast<std::size_t>(activeUnit)] = on;
    });
    OnUpdate(kCmdRankByChange, [this](CmdUI& ui) {
        LayoutGridOps* g = ActiveUnitOfType(ut::kHqGrid) ? GridOps(activeUnit) : nullptr;
        ui.Enable(g != nullptr);
        ui.SetCheck(g && g->RankByChange() ? 1 : 0);
    });
    // The value axes of the intraday (33680 .. 33683) and K-line (33684, 33685) units.
    auto axisCommands = [this, activeOfType](UINT first, UINT last, int type, std::array<int, kMaxUnitSlots> LayoutUnitSlots::*modes) {
        OnCommandRange(first, last, [this, first, type, modes](UINT id) {
            UnitBase* u = ActiveUnitOfType(type);
            if (!u) return;
            const int mode = static_cast<int>(id - first);
            if (type == ut::kZst) {
                if (auto* ops = dynamic_cast<LayoutIntradayOps*>(u)) ops->SetYAxisMode(mode);
            } else if (auto* ops = dynamic_cast<LayoutKLineOps*>(u)) {
                ops->SetYAxisMode(mode);
            }
            (slots.*modes)[static_cast<std::size_t>(activeUnit)] = mode;
            u->ProcessMsg(UNIT_PAINT, 0, 0);
        });
        OnUpdateRange(first, last, [this, first, type, modes, activeOfType](CmdUI& ui) {
            const bool on = activeOfType(type) != nullptr;
            ui.Enable(on);
            // The check mark is read from the slot array, not from the unit, so whoever changes
            // the axis mode has to update the array as well.
            ui.SetCheck(on && (slots.*modes)[static_cast<std::size_t>(activeUnit)] == static_cast<int>(ui.Id() - first));
        });
    };
    axisCommands(33680, 33683, ut::kZst, &LayoutUnitSlots::zstAxisMode);
    axisCommands(33684, 33685, ut::kFxt, &LayoutUnitSlots::fxtAxisMode);
    // Pages.
    OnCommandId(kCmdToggleSetting, [this] { ToggleSettingMode(); });
    OnUpdate(kCmdToggleSetting, [this](CmdUI& ui) {
        ui.Enable(pageKind == 0);
        ui.SetText(settingMode ? "退出设置版面" : "开始设置版面");
    });
    OnCommandId(kCmdNewBlankPage, [this] { NewBlankPage(); });
    // A blank page still being set up cannot be replaced by another blank one; after setting mode
    // ends the command is available again.
    OnUpdate(kCmdNewBlankPage, [this](CmdUI& ui) { ui.Enable(!(pageIndex == kNewBlankPage && settingMode)); });
    OnCommandId(kCmdDeletePage, [this] { DeletePage(); });
    OnCommandId(kCmdEditPageInfo, [this] { EditPageInfo(); });
    // The page must have a place in the page list: kNewBlankPage stands for a page that has none
    // yet.
    OnUpdate(kCmdDeletePage, [this](CmdUI& ui) { ui.Enable(pageKind == 0 && pageIndex >= 0 && pageIndex != kNewBlankPage); });
    OnUpdate(kCmdEditPageInfo, [this](CmdUI& ui) { ui.Enable(pageKind == 0); });
    OnCommandId(kCmdSendPage, [this] {
        if (pageKind != 0 || !g_SideTreeOpen) return;
        SendToRZModule(kRzRecordLayoutFile, LayoutFilePath(0, shortName));
    });
    OnUpdate(kCmdSendPage, [this](CmdUI& ui) { ui.Enable(pageKind == 0 && g_SideTreeOpen != 0); });
    OnCommandId(kCmdLayoutOptions, [this] {
        LayoutOptionsDlg dlg(this);
        dlg.DoModal();
    });
    // Ranking units.
    OnCommandId(33651, [this] { RankingLayout(); });
    OnUpdate(33651, [activeOfType](CmdUI& ui) { ui.Enable(activeOfType(ut::kZhSort) != nullptr); });
    OnCommandRange(3000, 3200, [this](UINT id) {
        UnitBase* u = ActiveUnitOfType(ut::kZhSort);
        auto* ranking = dynamic_cast<LayoutRankingOps*>(u);
        if (!ranking) return;
        // Ids 3000 .. 3200 stand for list kinds 0 .. 200. The kind is set before the rebuild
        // message, so that the rebuild works with the new one.
        ranking->SetListKind(static_cast<int>(id - 3000));
        u->ProcessMsg(kRankingRebuild, 0, 0);
    });
    OnCommandRange(33133, 33144, [this](UINT id) {
        UnitBase* u = ActiveUnitOfType(ut::kZhSort);
        auto* ranking = dynamic_cast<LayoutRankingOps*>(u);
        if (!ranking) return;
        // The ids run on without a gap but the kinds do not: 33133 .. 33141 give 0 .. 8, and 33142
        // .. 33144 give 12 .. 14.
        int market = static_cast<int>(id - 33133);
        if (id >= 33142) market = 12 + static_cast<int>(id - 33142);
        ranking->SetListKind(market);
        u->ProcessMsg(kRankingRebuild, 0, 0);
    });
    OnUpdateRange(33133, 33144, [activeOfType](CmdUI& ui) { ui.Enable(activeOfType(ut::kZhSort) != nullptr); });
    // Web page units.
    OnCommandId(33155, [this] { EditWebAddress(); });
    OnUpdate(33155, [activeOfType](CmdUI& ui) { ui.Enable(activeOfType(ut::kWeb) != nullptr); });
    // Grids.
    OnCommandId(7010, [this] {
        if (UnitBase* g = ActiveUnitOfType(ut::kHqGrid)) g->ProcessMsg(WM_COMMAND, 7010, 0);
    });
    OnCommandId(33092, [this] { ToListUnitOrGridView(33092); });
    OnCommandId(32792, [this] {
        if (UnitBase* g = ActiveUnitOfType(ut::kHqGrid))
            SetCurrentStock(static_cast<std::int16_t>(g->ProcessMsg(UNIT_GET_STOCK, 0, 0)), 1);
    });
    OnCommandId(32793, [this] {
        if (ActiveUnitOfType(ut::kHqGrid)) OpenOwnScreen(activeUnit);
    });
    OnCommandId(32798, [this] {
        if (UnitBase* g = ActiveUnitOfType(ut::kHqGrid)) g->ProcessMsg(WM_COMMAND, 32798, 0);
    });
    static constexpr std::pair<UINT, UINT> kListRanges[] = {
        {31977, 32002}, {32845, 32877}, {9123, 9154}, {35501, 39600}, {40001, 40505}};
    for (const auto& [first, last] : kListRanges) {
        OnCommandRange(first, last, [this](UINT id) { ToListUnitOrGridView(id); });
        OnUpdateRange(first, last, [this](CmdUI& ui) {
            LayoutGridOps* g = GridOps(ActiveListGrid());
            if (!g) return;
            const UINT id = ui.Id();
            // Marks what the grid is listing. Ids from 32845 stand for list kinds: 32850 is kind
            // 5. Ids 9123 .. 9154 stand for block selectors 400 .. 431 and are marked only while
            // the list kind is -1, so a selector left from before does not show a second mark.
            if (id >= 32845 && id <= 32877) ui.SetCheck(static_cast<int>(id - 32845) == g->ListKind() ? 1 : 0);
            else if (id >= 9123 && id <= 9154) ui.SetCheck(g->ListKind() == -1 && static_cast<int>(id) - 8723 == g->BlockSelector());
        });
    }
    auto blockMenu = [this](UINT id) {
        const int n = ActiveListGrid();
        LayoutGridOps* g = GridOps(n);
        if (g && (!g->FixedToCategory() || g->ListedCount() >= 50)) {
            UnitAt(n)->ProcessMsg(WM_COMMAND, id, 0);
            return;
        }
        ToListUnitOrGridView(id);
    };
    OnCommandRange(9300, 9364, blockMenu);
    OnCommandRange(30001, 30300, blockMenu);
    // 切换走势模式.
    OnCommandId(33187, [this] {
        // Sent when the active unit is an intraday unit; with another unit active the command does
        // nothing.
        if (UnitBase* z = ActiveUnitOfType(ut::kZst)) z->ProcessMsg(5094, 0, 0);
    });
}
