#include "platform/menu.h"

#include <algorithm>
#include <map>
#include <mutex>
#include <unordered_set>

#include "platform/bitmap.h"
#include "platform/command.h"
#include "platform/dc.h"
#include "platform/eventloop.h"
#include "platform/gdi.h"
#include "platform/modal.h"
#include "platform/sysmetrics.h"

namespace plat {
namespace {

std::mutex g_menusMutex;
std::unordered_set<const Menu*>& LiveMenus() {
    static auto* s = new std::unordered_set<const Menu*>;
    return *s;
}

COLORREF Pick(COLORREF c, int sys) { return c == kMenuDefaultColor ? GetSysColor(sys) : c; }

std::string StripMnemonic(std::string_view s) {
    std::string out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '&') {
            if (i + 1 < s.size() && s[i + 1] == '&') {
                out += '&';
                ++i;
            }
            continue;
        }
        out += s[i];
    }
    return out;
}

// The mnemonic letter after a single '&', upper-cased; 0 when none.
char Mnemonic(std::string_view s) {
    for (std::size_t i = 0; i + 1 < s.size(); ++i) {
        if (s[i] != '&') continue;
        if (s[i + 1] == '&') {
            ++i;
            continue;
        }
        char c = s[i + 1];
        return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
    }
    return 0;
}

void SplitText(const std::string& text, std::string* label, std::string* accel) {
    auto tab = text.find('\t');
    *label = tab == std::string::npos ? text : text.substr(0, tab);
    *accel = tab == std::string::npos ? std::string() : text.substr(tab + 1);
}

constexpr int kBorder = 2;
constexpr int kBand = 24;
constexpr int kArrow = 16;
constexpr int kSeparatorH = 7;

Font* MenuFont() { return Font::Stock(DEFAULT_GUI_FONT); }

int ItemHeight() {
    static int h = std::max(20, MenuFont()->GetTextMetrics().tmHeight + 6);
    return h;
}

}  // namespace

// ---- Menu ----
Menu::Menu() {
    std::lock_guard lk(g_menusMutex);
    LiveMenus().insert(this);
}

Menu::~Menu() {
    std::lock_guard lk(g_menusMutex);
    LiveMenus().erase(this);
}

Menu* Menu::FromHandle(HMENU h) {
    auto* m = reinterpret_cast<Menu*>(h);
    std::lock_guard lk(g_menusMutex);
    if (!h || !LiveMenus().count(m)) return nullptr;
    return m->created_ ? m : nullptr;
}

bool Menu::CreateMenu() {
    items_.clear();
    created_ = true;
    popup_ = false;
    return true;
}

bool Menu::CreatePopupMenu() {
    items_.clear();
    created_ = true;
    popup_ = true;
    return true;
}

bool Menu::DestroyMenu() {
    if (!created_) return false;
    items_.clear();
    created_ = false;
    return true;
}

bool Menu::LoadFromText(std::string_view description, std::string* error) {
    return LoadMenuText(*this, description, error);
}

int Menu::IndexOf(UINT pos, UINT flags) const {
    if (flags & MF_BYPOSITION) return pos < items_.size() ? static_cast<int>(pos) : -1;
    for (std::size_t i = 0; i < items_.size(); ++i)
        if (!items_[i].IsPopup() && !items_[i].IsSeparator() && items_[i].id == pos) return static_cast<int>(i);
    return -1;
}

bool Menu::Locate(UINT pos, UINT flags, Menu** menu, int* index) {
    int i = IndexOf(pos, flags);
    if (i >= 0) {
        *menu = this;
        *index = i;
        return true;
    }
    if (flags & MF_BYPOSITION) return false;
    for (auto& it : items_)
        if (it.sub && it.sub->Locate(pos, flags, menu, index)) return true;
    return false;
}

bool Menu::Locate(UINT pos, UINT flags, const Menu** menu, int* index) const {
    Menu* m = nullptr;
    bool ok = const_cast<Menu*>(this)->Locate(pos, flags, &m, index);
    *menu = m;
    return ok;
}

MenuItem* Menu::FindItem(UINT pos, UINT flags) {
    Menu* m;
    int i;
    return Locate(pos, flags, &m, &i) ? &m->items_[static_cast<std::size_t>(i)] : nullptr;
}

const MenuItem* Menu::FindItem(UINT pos, UINT flags) const { return const_cast<Menu*>(this)->FindItem(pos, flags); }

Menu* Menu::FindMenuOf(UINT id) {
    Menu* m;
    int i;
    return Locate(id, MF_BYCOMMAND, &m, &i) ? m : nullptr;
}

void Menu::Adopt(Menu* sub) {
    sub->parent_ = this;
    sub->created_ = true;
    sub->popup_ = true;
}

bool Menu::InsertAt(int index, MenuItem item) {
    if (!created_) return false;
    if (item.sub) Adopt(item.sub.get());
    if (index < 0 || static_cast<std::size_t>(index) > items_.size()) index = static_cast<int>(items_.size());
    items_.insert(items_.begin() + index, std::move(item));
    return true;
}

namespace {
MenuItem MakeItem(UINT flags, UINT id, std::string_view text) {
    MenuItem it;
    it.flags = flags & ~(MF_BYPOSITION | MF_POPUP);
    it.id = (flags & MF_SEPARATOR) ? 0 : id;
    if (!(flags & MF_SEPARATOR)) it.text = std::string(text);
    return it;
}
}  // namespace

bool Menu::AppendMenu(UINT flags, UINT id, std::string_view text) {
    if (flags & MF_POPUP) return AppendPopup(text, flags) != nullptr;
    return InsertAt(-1, MakeItem(flags, id, text));
}

Menu* Menu::AppendPopup(std::string_view text, UINT flags) {
    auto sub = std::make_unique<Menu>();
    sub->CreatePopupMenu();
    Menu* raw = sub.get();
    return AppendPopup(std::move(sub), text, flags) ? raw : nullptr;
}

bool Menu::AppendPopup(std::unique_ptr<Menu> sub, std::string_view text, UINT flags) {
    if (!sub) return false;
    MenuItem it = MakeItem(flags & ~MF_SEPARATOR, 0, text);
    it.flags |= MF_POPUP;
    it.sub = std::move(sub);
    return InsertAt(-1, std::move(it));
}

bool Menu::InsertMenu(UINT pos, UINT flags, UINT id, std::string_view text) {
    if (flags & MF_POPUP) return InsertPopup(pos, flags, text) != nullptr;
    if ((flags & MF_BYPOSITION) && pos == static_cast<UINT>(-1)) return InsertAt(-1, MakeItem(flags, id, text));
    Menu* m;
    int i;
    if (!Locate(pos, flags, &m, &i)) return false;
    return m->InsertAt(i, MakeItem(flags, id, text));
}

Menu* Menu::InsertPopup(UINT pos, UINT flags, std::string_view text) {
    Menu* m = this;
    int i = -1;
    if (!((flags & MF_BYPOSITION) && pos == static_cast<UINT>(-1)) && !Locate(pos, flags, &m, &i)) return nullptr;
    MenuItem it = MakeItem(flags & ~MF_SEPARATOR, 0, text);
    it.flags |= MF_POPUP;
    it.sub = std::make_unique<Menu>();
    it.sub->CreatePopupMenu();
    Menu* raw = it.sub.get();
    return m->InsertAt(i, std::move(it)) ? raw : nullptr;
}

bool Menu::ModifyMenu(UINT pos, UINT flags, UINT id, std::string_view text) {
    Menu* m;
    int i;
    if (!Locate(pos, flags, &m, &i)) return false;
    MenuItem& it = m->items_[static_cast<std::size_t>(i)];
    auto sub = std::move(it.sub);
    MenuItem repl = MakeItem(flags, id, text);
    repl.image = it.image;
    repl.textColor = it.textColor;
    repl.backColor = it.backColor;
    repl.data = it.data;
    if ((flags & MF_POPUP) && sub) {
        repl.flags |= MF_POPUP;
        repl.id = 0;
        repl.sub = std::move(sub);
    } else if (flags & MF_POPUP) {
        repl.flags |= MF_POPUP;
        repl.id = 0;
        repl.sub = std::make_unique<Menu>();
        m->Adopt(repl.sub.get());
    }
    it = std::move(repl);
    return true;
}

bool Menu::DeleteMenu(UINT pos, UINT flags) {
    Menu* m;
    int i;
    if (!Locate(pos, flags, &m, &i)) return false;
    m->items_.erase(m->items_.begin() + i);
    return true;
}

std::unique_ptr<Menu> Menu::RemoveMenu(UINT pos, UINT flags) {
    Menu* m;
    int i;
    if (!Locate(pos, flags, &m, &i)) return nullptr;
    auto sub = std::move(m->items_[static_cast<std::size_t>(i)].sub);
    m->items_.erase(m->items_.begin() + i);
    if (sub) sub->parent_ = nullptr;
    return sub;
}

bool Menu::SetItemText(UINT pos, UINT flags, std::string_view text) {
    MenuItem* it = FindItem(pos, flags);
    if (!it || it->IsSeparator()) return false;
    it->text = std::string(text);
    return true;
}

UINT Menu::CheckMenuItem(UINT pos, UINT flags) {
    MenuItem* it = FindItem(pos, flags);
    if (!it) return kMenuNotFound;
    UINT prev = it->flags & MF_CHECKED;
    it->flags = (it->flags & ~MF_CHECKED) | (flags & MF_CHECKED);
    return prev;
}

UINT Menu::EnableMenuItem(UINT pos, UINT flags) {
    MenuItem* it = FindItem(pos, flags);
    if (!it) return kMenuNotFound;
    UINT prev = it->flags & (MF_GRAYED | MF_DISABLED);
    it->flags = (it->flags & ~(MF_GRAYED | MF_DISABLED)) | (flags & (MF_GRAYED | MF_DISABLED));
    return prev;
}

bool Menu::CheckMenuRadioItem(UINT first, UINT last, UINT item, UINT flags) {
    if (first > last) std::swap(first, last);
    if (flags & MF_BYPOSITION) {
        if (item < first || item > last || item >= items_.size()) return false;
        for (UINT p = first; p <= last && p < items_.size(); ++p) {
            MenuItem& it = items_[p];
            if (it.IsSeparator() || it.IsPopup()) continue;
            it.flags &= ~(MF_CHECKED | MFT_RADIOCHECK);
            if (p == item) it.flags |= MF_CHECKED | MFT_RADIOCHECK;
        }
        return true;
    }
    Menu* m = FindMenuOf(item);
    if (!m || item < first || item > last) return false;
    for (auto& it : m->items_) {
        if (it.IsSeparator() || it.IsPopup() || it.id < first || it.id > last) continue;
        it.flags &= ~(MF_CHECKED | MFT_RADIOCHECK);
        if (it.id == item) it.flags |= MF_CHECKED | MFT_RADIOCHECK;
    }
    return true;
}

UINT Menu::GetMenuState(UINT pos, UINT flags) const {
    const MenuItem* it = FindItem(pos, flags);
    if (!it) return kMenuNotFound;
    UINT f = it->flags;
    if (it->IsPopup()) f |= MF_POPUP | (static_cast<UINT>(it->sub->GetMenuItemCount() & 0xFF) << 8);
    return f;
}

bool Menu::SetDefaultItem(UINT pos, bool byPosition) {
    int idx = IndexOf(pos, byPosition ? MF_BYPOSITION : MF_BYCOMMAND);
    if (idx < 0 && pos != static_cast<UINT>(-1)) return false;
    for (std::size_t i = 0; i < items_.size(); ++i) {
        items_[i].flags &= ~MF_DEFAULT;
        if (static_cast<int>(i) == idx) items_[i].flags |= MF_DEFAULT;
    }
    return true;
}

bool Menu::SetColumnBreak(UINT pos, UINT flags, bool bar) {
    MenuItem* it = FindItem(pos, flags);
    if (!it) return false;
    it->flags |= bar ? MF_MENUBARBREAK : MF_MENUBREAK;
    return true;
}

UINT Menu::GetMenuItemID(int pos) const {
    if (pos < 0 || static_cast<std::size_t>(pos) >= items_.size()) return kMenuNotFound;
    const MenuItem& it = items_[static_cast<std::size_t>(pos)];
    if (it.IsPopup()) return kMenuNotFound;
    return it.IsSeparator() ? 0 : it.id;
}

Menu* Menu::GetSubMenu(int pos) const {
    if (pos < 0 || static_cast<std::size_t>(pos) >= items_.size()) return nullptr;
    return items_[static_cast<std::size_t>(pos)].sub.get();
}

std::string Menu::GetMenuString(UINT pos, UINT flags) const {
    const MenuItem* it = FindItem(pos, flags);
    return it ? it->text : std::string();
}

std::string Menu::Describe() const {
    std::string s;
    for (const auto& it : items_) {
        if (!s.empty()) s += '\n';
        if (it.IsSeparator()) s += "-";
        else s += (it.IsPopup() ? "> " : "") + it.text;
    }
    return s;
}

bool Menu::SetItemData(UINT pos, UINT flags, std::uintptr_t data) {
    MenuItem* it = FindItem(pos, flags);
    if (!it) return false;
    it->data = data;
    return true;
}

std::uintptr_t Menu::GetItemData(UINT pos, UINT flags) const {
    const MenuItem* it = FindItem(pos, flags);
    return it ? it->data : 0;
}

bool Menu::SetItemColors(UINT pos, UINT flags, COLORREF text, COLORREF back) {
    MenuItem* it = FindItem(pos, flags);
    if (!it) return false;
    it->textColor = text;
    it->backColor = back;
    return true;
}

MenuColors Menu::EffectiveColors() const {
    MenuColors c = colors_;
    for (const Menu* p = parent_; p; p = p->parent_) {
        const MenuColors& q = p->colors_;
        auto fill = [](COLORREF& a, COLORREF b) {
            if (a == kMenuDefaultColor) a = b;
        };
        fill(c.background, q.background);
        fill(c.text, q.text);
        fill(c.highlight, q.highlight);
        fill(c.highlightText, q.highlightText);
        fill(c.grayText, q.grayText);
        fill(c.separator, q.separator);
        fill(c.imageBand, q.imageBand);
    }
    return c;
}

const MenuItemPainter* Menu::EffectivePainter() const {
    for (const Menu* m = this; m; m = m->parent_)
        if (m->painter_) return &m->painter_;
    return nullptr;
}

const ImageList* Menu::EffectiveImageList() const {
    for (const Menu* m = this; m; m = m->parent_)
        if (m->images_) return m->images_;
    return nullptr;
}

bool Menu::SetItemImage(UINT pos, UINT flags, int image) {
    MenuItem* it = FindItem(pos, flags);
    if (!it) return false;
    it->image = image;
    return true;
}

void Menu::SetCommandImages(const ImageList* images, const std::vector<UINT>& commands) {
    images_ = images;
    std::map<UINT, int> byId;
    for (std::size_t i = 0; i < commands.size(); ++i)
        if (commands[i] && !byId.count(commands[i])) byId[commands[i]] = static_cast<int>(i);
    std::function<void(Menu&)> apply = [&](Menu& m) {
        for (auto& it : m.items_) {
            if (it.sub) apply(*it.sub);
            else if (auto f = byId.find(it.id); f != byId.end() && !it.IsSeparator()) it.image = f->second;
        }
    };
    apply(*this);
}

// ---- The description ----
namespace {

struct Lexer {
    std::string_view s;
    std::size_t i = 0;
    int line = 1;

    void SkipSpace() {
        while (i < s.size()) {
            char c = s[i];
            if (c == '\n') {
                ++line;
                ++i;
            } else if (c == ' ' || c == '\t' || c == '\r') {
                ++i;
            } else if (c == '#') {
                while (i < s.size() && s[i] != '\n') ++i;
            } else {
                break;
            }
        }
    }
    bool AtLineEnd() {
        while (i < s.size() && (s[i] == ' ' || s[i] == '\t' || s[i] == '\r')) ++i;
        return i >= s.size() || s[i] == '\n' || s[i] == '#';
    }
    // A word, a quoted string (escapes resolved), or a brace.
    bool Next(std::string* tok, bool* quoted) {
        SkipSpace();
        if (i >= s.size()) return false;
        *quoted = false;
        tok->clear();
        if (s[i] == '{' || s[i] == '}') {
            *tok = std::string(1, s[i++]);
            return true;
        }
        if (s[i] == '"') {
            *quoted = true;
            ++i;
            while (i < s.size() && s[i] != '"') {
                if (s[i] == '\n') return false;
                if (s[i] == '\\' && i + 1 < s.size()) {
                    char e = s[i + 1];
                    *tok += e == 't' ? '\t' : e == 'n' ? '\n' : e;
                    i += 2;
                    continue;
                }
                *tok += s[i++];
            }
            if (i >= s.size()) return false;
            ++i;
            return true;
        }
        while (i < s.size() && s[i] != ' ' && s[i] != '\t' && s[i] != '\r' && s[i] != '\n' && s[i] != '{' &&
               s[i] != '}' && s[i] != '#')
            *tok += s[i++];
        return true;
    }
};

bool FlagOf(const std::string& w, UINT* f) {
    static const std::pair<const char*, UINT> kFlags[] = {
        {"checked", MF_CHECKED}, {"grayed", MF_GRAYED},      {"disabled", MF_DISABLED},
        {"radio", MFT_RADIOCHECK}, {"break", MF_MENUBREAK}, {"barbreak", MF_MENUBARBREAK},
        {"default", MF_DEFAULT}, {"ownerdraw", MF_OWNERDRAW},
    };
    for (const auto& [name, v] : kFlags)
        if (w == name) {
            *f |= v;
            return true;
        }
    return false;
}

bool ParseItems(Lexer& lx, Menu& m, bool nested, std::string* err) {
    auto fail = [&](const std::string& what) {
        if (err) *err = "line " + std::to_string(lx.line) + ": " + what;
        return false;
    };
    std::string tok;
    bool q;
    for (;;) {
        if (!lx.Next(&tok, &q)) {
            if (nested) return fail("missing }");
            return true;
        }
        if (!q && tok == "}") {
            if (!nested) return fail("unexpected }");
            return true;
        }
        if (!q && tok == "separator") {
            m.AppendMenu(MF_SEPARATOR);
            continue;
        }
        if (!q && (tok == "item" || tok == "popup")) {
            const bool popup = tok == "popup";
            std::string text;
            if (!lx.Next(&text, &q) || !q) return fail("quoted text expected after " + tok);
            UINT id = 0;
            UINT flags = 0;
            if (!popup) {
                std::string num;
                if (lx.AtLineEnd() || !lx.Next(&num, &q) || q) return fail("command id expected");
                char* end = nullptr;
                unsigned long v = std::strtoul(num.c_str(), &end, 10);
                if (!end || *end || v == 0 || v > 0xFFFF) return fail("bad command id \"" + num + "\"");
                id = static_cast<UINT>(v);
            }
            while (!lx.AtLineEnd()) {
                std::string w;
                if (!lx.Next(&w, &q)) return fail("unexpected end");
                if (!q && w == "{" && popup) {
                    Menu* sub = m.AppendPopup(text, flags);
                    if (!ParseItems(lx, *sub, true, err)) return false;
                    goto next;
                }
                if (q || !FlagOf(w, &flags)) return fail("unknown flag \"" + w + "\"");
            }
            if (popup) return fail("{ expected after popup");
            m.AppendMenu(flags, id, text);
        next:
            continue;
        }
        return fail("unexpected \"" + tok + "\"");
    }
}

}  // namespace

bool LoadMenuText(Menu& menu, std::string_view description, std::string* error) {
    const bool bar = menu.IsMenu() && !menu.IsPopupMenu();
    if (bar) menu.CreateMenu();
    else menu.CreatePopupMenu();
    Lexer lx{description};
    if (!ParseItems(lx, menu, false, error)) {
        if (bar) menu.CreateMenu();
        else menu.CreatePopupMenu();
        return false;
    }
    return true;
}

void UpdateMenuItems(Menu& menu, CommandTarget& target) {
    for (int i = 0; i < menu.GetMenuItemCount(); ++i) {
        UINT id = menu.GetMenuItemID(i);
        if (id == 0 || id == kMenuNotFound) continue;
        CmdUI ui(id);
        target.UpdateCommandUI(ui);
        if (ui.EnableSet() || ui.CheckSet() || ui.Text()) ApplyCmdUI(menu, ui);
    }
}

// ---- The popup window ----
struct MenuTracker {
    Window* owner = nullptr;
    HWND ownerH = nullptr;
    bool notify = true;
    bool scripted = false;
    bool done = false;
    UINT chosen = 0;
    std::vector<class MenuPopupWindow*> chain;  // root first
};

namespace {
// WM_INITMENUPOPUP and the update handlers for a popup about to show.
void InitPopup(Menu& m, MenuTracker& t, int index) {
    if (!t.notify || !IsWindow(t.ownerH)) return;
    if (m.IsSystemMenu()) UpdateSystemMenu(m, *t.owner);
    t.owner->SendMessage(WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(m.GetSafeHmenu()),
                         MAKELONG(static_cast<WORD>(index), m.IsSystemMenu() ? 1 : 0));
    if (!IsWindow(t.ownerH)) return;
    if (CommandTarget* ct = CommandTargetOf(t.owner)) UpdateMenuItems(m, *ct);
}
}  // namespace

class MenuPopupWindow : public Window {
public:
    MenuPopupWindow(Menu& menu, MenuTracker& t) : menu_(menu), t_(t) {}

    bool Open(Point at, UINT flags, const Rect* exclude) {
        Layout();
        int x = at.x, y = at.y;
        if (flags & TPM_CENTERALIGN) x -= size_.cx / 2;
        else if (flags & TPM_RIGHTALIGN) x -= size_.cx;
        if (flags & TPM_VCENTERALIGN) y -= size_.cy / 2;
        else if (flags & TPM_BOTTOMALIGN) y -= size_.cy;
        const int sw = GetSystemMetrics(SM_CXSCREEN), sh = GetSystemMetrics(SM_CYSCREEN);
        if (exclude) {
            Rect me{x, y, x + size_.cx, y + size_.cy};
            if (!me.Intersect(*exclude).IsEmpty()) {
                y = exclude->bottom;
                if (y + size_.cy > sh) y = exclude->top - size_.cy;
            }
        }
        if (x + size_.cx > sw) x = sw - size_.cx;
        if (y + size_.cy > sh) y = sh - size_.cy;
        x = std::max(0, x);
        y = std::max(0, y);
        return CreateEx(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, "qova_menu", "", WS_POPUP | WS_VISIBLE,
                        Rect{x, y, x + size_.cx, y + size_.cy}, t_.owner);
    }

    Menu& GetMenu() { return menu_; }
    int Selected() const { return sel_; }
    const std::vector<Rect>& ItemRects() const { return rects_; }

    int HitTest(Point client) const {
        for (std::size_t i = 0; i < rects_.size(); ++i)
            if (rects_[i].Contains(client) && !menu_.Items()[i].IsSeparator()) return static_cast<int>(i);
        return -1;
    }

    void Select(int i) {
        if (i == sel_) return;
        sel_ = i;
        Invalidate(FALSE);
        UpdateWindow();
    }

    // Opens the sub-menu of item i to the right of it.
    MenuPopupWindow* OpenSub(int i) {
        CloseSub();
        Menu* sub = menu_.GetSubMenu(i);
        if (!sub || !menu_.Items()[static_cast<std::size_t>(i)].IsEnabled()) return nullptr;
        InitPopup(*sub, t_, i);
        if (t_.done) return nullptr;
        auto* w = new MenuPopupWindow(*sub, t_);
        w->parentPopup_ = this;
        Rect r = rects_[static_cast<std::size_t>(i)];
        ClientToScreen(r);
        if (!w->Open(Point{r.right - 2, r.top - kBorder}, 0, nullptr)) {
            delete w;
            return nullptr;
        }
        child_ = w;
        t_.chain.push_back(w);
        return w;
    }

    void CloseSub() {
        if (!child_) return;
        child_->CloseSub();
        std::erase(t_.chain, child_);
        child_->DestroyWindow();
        delete child_;
        child_ = nullptr;
    }

    MenuPopupWindow* Child() const { return child_; }

    void Activate(int i) {
        if (i < 0) return;
        const MenuItem& it = menu_.Items()[static_cast<std::size_t>(i)];
        if (!it.IsEnabled() || it.IsSeparator()) return;
        if (it.IsPopup()) {
            if (MenuPopupWindow* w = OpenSub(i)) w->Select(w->NextSelectable(-1, 1));
            return;
        }
        t_.chosen = it.id;
        t_.done = true;
    }

    int NextSelectable(int from, int dir) const {
        const int n = static_cast<int>(menu_.Items().size());
        for (int k = 1; k <= n; ++k) {
            int i = ((from + dir * k) % n + n) % n;
            if (!menu_.Items()[static_cast<std::size_t>(i)].IsSeparator()) return i;
        }
        return -1;
    }

protected:
    void OnPaint() override {
        PaintInfo ps;
        Dc* dc = BeginPaint(ps);
        if (dc) Draw(*dc);
        EndPaint(ps);
    }

    BOOL OnEraseBkgnd(Dc&) override { return TRUE; }

    void OnMouseMove(UINT, Point p) override { Route(p, false, false); }
    void OnLButtonDown(UINT, Point p) override { Route(p, true, false); }
    void OnRButtonDown(UINT, Point p) override { Route(p, true, false); }
    void OnLButtonUp(UINT, Point p) override { Route(p, false, true); }
    void OnRButtonUp(UINT, Point p) override { Route(p, false, true); }

    void OnKeyDown(UINT vk, UINT, UINT) override {
        MenuPopupWindow* deep = this;
        while (deep->child_) deep = deep->child_;
        switch (vk) {
            case VK_UP: deep->Select(deep->NextSelectable(deep->sel_, -1)); break;
            case VK_DOWN: deep->Select(deep->NextSelectable(deep->sel_, 1)); break;
            case VK_RIGHT:
                if (deep->sel_ >= 0 && deep->menu_.GetSubMenu(deep->sel_)) deep->Activate(deep->sel_);
                break;
            case VK_LEFT:
                if (deep->parentPopup_) deep->parentPopup_->CloseSub();
                break;
            case VK_RETURN: deep->Activate(deep->sel_); break;
            case VK_ESCAPE:
                if (deep->parentPopup_) deep->parentPopup_->CloseSub();
                else t_.done = true;
                break;
            default: break;
        }
    }

    void OnChar(char32_t ch, const std::string&, UINT, UINT) override {
        MenuPopupWindow* deep = this;
        while (deep->child_) deep = deep->child_;
        char up = (ch >= 'a' && ch <= 'z') ? static_cast<char>(ch - 'a' + 'A') : static_cast<char>(ch);
        if (ch > 0x7F) return;
        const auto& items = deep->menu_.Items();
        for (std::size_t i = 0; i < items.size(); ++i)
            if (!items[i].IsSeparator() && Mnemonic(items[i].text) == up) {
                deep->Select(static_cast<int>(i));
                deep->Activate(static_cast<int>(i));
                return;
            }
    }

    void OnCancelMode() override { t_.done = true; }

private:
    // Mouse input reaches the root (it has the capture): find the popup under it.
    void Route(Point client, bool down, bool up) {
        Point screen = client;
        ClientToScreen(screen);
        for (auto it = t_.chain.rbegin(); it != t_.chain.rend(); ++it) {
            MenuPopupWindow* w = *it;
            if (!w->GetWindowRect().Contains(screen)) continue;
            Point c = screen;
            w->ScreenToClient(c);
            int i = w->HitTest(c);
            w->Select(i);
            if (i >= 0 && w->menu_.GetSubMenu(i)) {
                if (!w->child_ || &w->child_->menu_ != w->menu_.GetSubMenu(i)) w->OpenSub(i);
            } else if (!down && !up) {
                if (i >= 0) w->CloseSub();
            }
            if (up && i >= 0 && !w->menu_.GetSubMenu(i)) w->Activate(i);
            return;
        }
        if (down) t_.done = true;  // a click outside every popup cancels
    }

    void Layout() {
        const auto& items = menu_.Items();
        rects_.assign(items.size(), Rect{});
        Font* f = MenuFont();
        std::vector<std::size_t> colStart{0};
        for (std::size_t i = 1; i < items.size(); ++i)
            if (items[i].flags & (MF_MENUBREAK | MF_MENUBARBREAK)) colStart.push_back(i);
        colStart.push_back(items.size());
        int x = kBorder, maxH = 0;
        for (std::size_t c = 0; c + 1 < colStart.size(); ++c) {
            int textW = 0, accelW = 0;
            bool arrow = false;
            for (std::size_t i = colStart[c]; i < colStart[c + 1]; ++i) {
                std::string label, accel;
                SplitText(items[i].text, &label, &accel);
                textW = std::max(textW, f->MeasureText(StripMnemonic(label)).cx);
                if (!accel.empty()) accelW = std::max(accelW, f->MeasureText(accel).cx);
                arrow = arrow || items[i].IsPopup();
            }
            (void)arrow;
            int w = kBand + textW + (accelW ? 24 + accelW : 0) + kArrow + 4;
            w = std::max(w, 80);
            if (c > 0 && (items[colStart[c]].flags & MF_MENUBARBREAK)) x += 3;  // dividing line
            int y = kBorder;
            for (std::size_t i = colStart[c]; i < colStart[c + 1]; ++i) {
                int h = items[i].IsSeparator() ? kSeparatorH : ItemHeight();
                rects_[i] = Rect{x, y, x + w, y + h};
                y += h;
            }
            accelX_.push_back(kBand + textW + 24);
            x += w;
            maxH = std::max(maxH, y);
        }
        if (items.empty()) maxH = kBorder + ItemHeight();
        size_ = Size{std::max(x, 40) + kBorder, maxH + kBorder};
    }

    void Draw(Dc& dc) {
        const MenuColors c = menu_.EffectiveColors();
        const COLORREF bk = Pick(c.background, COLOR_MENU);
        const COLORREF band = c.imageBand == kMenuDefaultColor ? bk : c.imageBand;
        Rect all = GetClientRect();
        dc.FillSolidRect(all, bk);
        dc.Draw3dRect(all, GetSysColor(COLOR_3DLIGHT), GetSysColor(COLOR_3DDKSHADOW));
        Rect inner = all;
        inner.Inflate(-1, -1);
        dc.Draw3dRect(inner, GetSysColor(COLOR_3DHIGHLIGHT), GetSysColor(COLOR_3DSHADOW));
        Font* f = MenuFont();
        Font* old = dc.SelectObject(f);
        dc.SetBkMode(TRANSPARENT);
        const auto& items = menu_.Items();
        const ImageList* images = menu_.EffectiveImageList();
        const MenuItemPainter* painter = menu_.EffectivePainter();
        std::size_t col = 0;
        for (std::size_t i = 0; i < items.size(); ++i) {
            const MenuItem& it = items[i];
            Rect r = rects_[i];
            if (i > 0 && (it.flags & (MF_MENUBREAK | MF_MENUBARBREAK))) {
                ++col;
                if (it.flags & MF_MENUBARBREAK) {
                    dc.FillSolidRect(Rect{r.left - 3, kBorder, r.left - 2, size_.cy - kBorder}, GetSysColor(COLOR_3DSHADOW));
                    dc.FillSolidRect(Rect{r.left - 2, kBorder, r.left - 1, size_.cy - kBorder}, GetSysColor(COLOR_3DHIGHLIGHT));
                }
            }
            if (band != bk) dc.FillSolidRect(Rect{r.left, r.top, r.left + kBand - 2, r.bottom}, band);
            if (it.IsSeparator()) {
                COLORREF sc = Pick(c.separator, COLOR_3DSHADOW);
                int my = r.top + r.Height() / 2;
                dc.FillSolidRect(Rect{r.left + 2, my - 1, r.right - 2, my}, sc);
                dc.FillSolidRect(Rect{r.left + 2, my, r.right - 2, my + 1}, GetSysColor(COLOR_3DHIGHLIGHT));
                continue;
            }
            const bool selected = static_cast<int>(i) == sel_;
            if ((it.flags & MF_OWNERDRAW) && painter) {
                (*painter)(dc, r, it, selected);
                continue;
            }
            COLORREF back = it.backColor != kMenuDefaultColor ? it.backColor : bk;
            if (selected && it.IsEnabled()) back = Pick(c.highlight, COLOR_HIGHLIGHT);
            else if (selected) back = Pick(c.highlight, COLOR_HIGHLIGHT);
            if (back != bk || selected) dc.FillSolidRect(Rect{r.left + 1, r.top, r.right - 1, r.bottom}, back);
            COLORREF fg = it.textColor != kMenuDefaultColor ? it.textColor : Pick(c.text, COLOR_MENUTEXT);
            if (selected) fg = Pick(c.highlightText, COLOR_HIGHLIGHTTEXT);
            if (!it.IsEnabled()) fg = Pick(c.grayText, COLOR_GRAYTEXT);
            // Check, radio dot or image in the band.
            const int cx = r.left + kBand / 2 - 1, cy = r.top + r.Height() / 2;
            if (it.IsChecked()) {
                Pen pen(PS_SOLID, 2, fg);
                Pen* op = dc.SelectObject(&pen);
                if (it.flags & MFT_RADIOCHECK) {
                    Brush br(fg);
                    Brush* ob = dc.SelectObject(&br);
                    dc.Ellipse(cx - 3, cy - 3, cx + 4, cy + 4);
                    dc.SelectObject(ob);
                } else {
                    dc.MoveTo(cx - 4, cy);
                    dc.LineTo(cx - 1, cy + 3);
                    dc.LineTo(cx + 5, cy - 4);
                }
                dc.SelectObject(op);
            } else if (images && it.image >= 0 && it.image < images->GetImageCount()) {
                Size is = images->GetImageSize();
                images->Draw(dc, it.image, Point{r.left + (kBand - 2 - is.cx) / 2, cy - is.cy / 2}, ILD_TRANSPARENT);
            }
            std::string label, accel;
            SplitText(it.text, &label, &accel);
            dc.SetTextColor(fg);
            Font bold;
            if (it.flags & MF_DEFAULT) {
                LogFont lf = f->GetLogFont();
                lf.weight = 700;
                bold.CreateFontIndirect(lf);
                dc.SelectObject(&bold);
            }
            Rect tr{r.left + kBand + 2, r.top, r.right - kArrow, r.bottom};
            dc.DrawText(label, &tr, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
            if (!accel.empty()) {
                Rect ar{r.left + (col < accelX_.size() ? accelX_[col] : kBand), r.top, r.right - kArrow, r.bottom};
                dc.DrawText(accel, &ar, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
            }
            if (it.flags & MF_DEFAULT) dc.SelectObject(f);
            if (it.IsPopup()) {
                Brush br(fg);
                Pen pen(PS_SOLID, 1, fg);
                Brush* ob = dc.SelectObject(&br);
                Pen* op = dc.SelectObject(&pen);
                const int ax = r.right - kArrow / 2 - 2;
                Point tri[3] = {{ax - 2, cy - 4}, {ax + 2, cy}, {ax - 2, cy + 4}};
                dc.Polygon(tri, 3);
                dc.SelectObject(ob);
                dc.SelectObject(op);
            }
        }
        dc.SelectObject(old);
    }

    Menu& menu_;
    MenuTracker& t_;
    std::vector<Rect> rects_;
    std::vector<int> accelX_;
    Size size_;
    int sel_ = -1;
    MenuPopupWindow* child_ = nullptr;
    MenuPopupWindow* parentPopup_ = nullptr;
};

namespace {

// The path of sub-menu items from root down to the menu holding id; false when
// the id is not in the tree.
bool PathTo(Menu& root, UINT id, std::vector<std::pair<Menu*, int>>* path) {
    for (int i = 0; i < root.GetMenuItemCount(); ++i) {
        const MenuItem& it = root.Items()[static_cast<std::size_t>(i)];
        if (!it.IsPopup() && !it.IsSeparator() && it.id == id) return true;
        if (it.sub) {
            path->push_back({&root, i});
            if (PathTo(*it.sub, id, path)) return true;
            path->pop_back();
        }
    }
    return false;
}

UINT Track(Menu& menu, UINT flags, Point at, Window* owner, const Rect* exclude, int index) {
    if (!menu.IsMenu() || !owner || !owner->IsWindow()) return 0;
    MenuTracker t;
    t.owner = owner;
    t.ownerH = owner->hwnd();
    t.notify = !(flags & TPM_NONOTIFY);
    t.scripted = modal::IsScripted();
    if (t.notify) owner->SendMessage(WM_ENTERMENULOOP, TRUE, 0);
    InitPopup(menu, t, index);
    if (!IsWindow(t.ownerH)) return 0;

    auto* root = new MenuPopupWindow(menu, t);
    if (!root->Open(at, flags, exclude)) {
        delete root;
        return 0;
    }
    t.chain.push_back(root);
    HWND oldFocus = nullptr;
    if (!t.scripted) {
        root->SetCapture();
        Window* f = root->SetFocus();
        if (f != root) oldFocus = f ? f->hwnd() : nullptr;
    }

    ModalRequest rq;
    rq.kind = ModalKind::PopupMenu;
    rq.text = menu.Describe();
    rq.style = flags;
    rq.window = root;
    rq.menu = &menu;
    rq.defaultAnswer = 0;
    rq.done = [&] { return t.done; };
    rq.end = [&](const ModalAnswer& a) {
        const UINT id = static_cast<UINT>(a.result);
        if (id == 0) {
            t.chosen = 0;
            t.done = true;
            return true;
        }
        std::vector<std::pair<Menu*, int>> path;
        if (!PathTo(menu, id, &path)) return false;
        // The sub-menus open on the way, as the user's pointer would open them.
        MenuPopupWindow* w = root;
        for (auto& [m, i] : path) {
            if (!m->Items()[static_cast<std::size_t>(i)].IsEnabled()) return false;
            if (!w->Child() || &w->Child()->GetMenu() != m->GetSubMenu(i)) w->OpenSub(i);
            if (t.done || !w->Child()) return false;
            w = w->Child();
        }
        const MenuItem* it = menu.FindItem(id, MF_BYCOMMAND);
        if (!it || !it->IsEnabled()) return false;
        t.chosen = id;
        t.done = true;
        return true;
    };
    RunModal(rq);

    if (!t.scripted) {
        if (GetCapture() == root) ReleaseCapture();
    }
    root->CloseSub();
    root->DestroyWindow();
    delete root;
    if (Window* f = Window::FromHandle(oldFocus)) f->SetFocus();
    if (t.notify && IsWindow(t.ownerH)) owner->SendMessage(WM_EXITMENULOOP, TRUE, 0);
    return t.chosen;
}


}  // namespace

UINT Menu::TrackPopupMenu(UINT flags, int x, int y, Window* owner, const Rect* exclude) {
    HWND ownerH = owner ? owner->hwnd() : nullptr;
    UINT chosen = Track(*this, flags, Point{x, y}, owner, exclude, 0);
    if (flags & TPM_RETURNCMD) return chosen;
    if (chosen && IsWindow(ownerH))
        owner->SendMessage(system_ ? WM_SYSCOMMAND : WM_COMMAND, system_ ? chosen : MAKELONG(static_cast<WORD>(chosen), 0), 0);
    return chosen ? TRUE : FALSE;
}

// ---- System menus ----
void BuildSystemMenu(Menu& m, bool childFrame) {
    m.CreatePopupMenu();
    m.SetSystemMenu(true);
    m.AppendMenu(MF_STRING, SC_RESTORE, "还原(&R)");
    m.AppendMenu(MF_STRING, SC_MOVE, "移动(&M)");
    m.AppendMenu(MF_STRING, SC_SIZE, "大小(&S)");
    m.AppendMenu(MF_STRING, SC_MINIMIZE, "最小化(&N)");
    m.AppendMenu(MF_STRING, SC_MAXIMIZE, "最大化(&X)");
    m.AppendMenu(MF_SEPARATOR);
    if (childFrame) {
        m.AppendMenu(MF_STRING, SC_CLOSE, "关闭(&C)\tCtrl+F4");
        m.AppendMenu(MF_SEPARATOR);
        m.AppendMenu(MF_STRING, SC_NEXTWINDOW, "下一个(&T)\tCtrl+F6");
    } else {
        m.AppendMenu(MF_STRING, SC_CLOSE, "关闭(&C)\tAlt+F4");
    }
    m.SetDefaultItem(SC_CLOSE, false);
}

namespace {
struct SysMenuEntry {
    std::unique_ptr<Menu> menu;
};
std::map<HWND, SysMenuEntry>& SysMenus() {
    static auto* m = new std::map<HWND, SysMenuEntry>;
    return *m;
}
}  // namespace

Menu* GetSystemMenu(Window* w, bool revert, bool childFrame) {
    auto& all = SysMenus();
    std::erase_if(all, [](const auto& kv) { return !IsWindow(kv.first); });
    if (!w || !w->IsWindow()) return nullptr;
    auto& e = all[w->hwnd()];
    if (!e.menu) e.menu = std::make_unique<Menu>();
    if (!e.menu->IsMenu() || revert) BuildSystemMenu(*e.menu, childFrame || (w->GetExStyle() & WS_EX_MDICHILD));
    return e.menu.get();
}

void UpdateSystemMenu(Menu& m, Window& w) {
    const DWORD style = w.GetStyle();
    const bool iconic = w.IsIconic(), zoomed = w.IsZoomed();
    auto set = [&](UINT id, bool on) { m.EnableMenuItem(id, on ? MF_ENABLED : MF_GRAYED); };
    set(SC_RESTORE, iconic || zoomed);
    set(SC_MOVE, !iconic && !zoomed);
    set(SC_SIZE, !iconic && !zoomed && (style & WS_THICKFRAME));
    set(SC_MINIMIZE, !iconic && (style & WS_MINIMIZEBOX));
    set(SC_MAXIMIZE, !zoomed && (style & WS_MAXIMIZEBOX));
}

// ---- The menu bar ----
MenuBar::MenuBar()
    : bk_(GetSysColor(COLOR_MENU)),
      text_(GetSysColor(COLOR_MENUTEXT)),
      hi_(GetSysColor(COLOR_HIGHLIGHT)),
      hiText_(GetSysColor(COLOR_HIGHLIGHTTEXT)) {}

MenuBar::~MenuBar() { DestroyWindow(); }

bool MenuBar::Create(Window* parent, UINT id, Window* owner) {
    if (!parent) return false;
    target_ = owner ? owner : parent;
    Rect pc = parent->GetClientRect();
    return CreateEx(0, "qova_menubar", "", WS_CHILD | WS_VISIBLE, Rect{0, 0, pc.Width(), BarHeight()}, parent, id);
}

void MenuBar::SetMenu(Menu* menu) {
    menu_ = menu;
    DrawMenuBar();
}

void MenuBar::SetColors(COLORREF background, COLORREF text, COLORREF highlight, COLORREF highlightText) {
    bk_ = background;
    text_ = text;
    hi_ = highlight;
    hiText_ = highlightText;
    DrawMenuBar();
}

int MenuBar::BarHeight() const { return GetSystemMetrics(SM_CYMENU); }

Window* MenuBar::Target() const {
    if (target_ && target_->IsWindow()) return target_;
    return GetParent();
}

Rect MenuBar::ItemRect(int i) const {
    if (!menu_ || i < 0 || i >= menu_->GetMenuItemCount()) return Rect{};
    Font* f = MenuFont();
    int x = 2;
    const int h = GetClientRect().Height();
    for (int k = 0; k <= i; ++k) {
        const MenuItem& it = menu_->Items()[static_cast<std::size_t>(k)];
        int w = it.IsSeparator() ? 6 : f->MeasureText(StripMnemonic(it.text)).cx + 14;
        if (k == i) return Rect{x, 0, x + w, h};
        x += w;
    }
    return Rect{};
}

int MenuBar::HitTest(Point client) const {
    if (!menu_) return -1;
    for (int i = 0; i < menu_->GetMenuItemCount(); ++i)
        if (ItemRect(i).Contains(client) && !menu_->Items()[static_cast<std::size_t>(i)].IsSeparator()) return i;
    return -1;
}

UINT MenuBar::OpenItem(int i) {
    Window* target = Target();
    if (!menu_ || !target || i < 0 || i >= menu_->GetMenuItemCount()) return 0;
    const MenuItem& it = menu_->Items()[static_cast<std::size_t>(i)];
    if (!it.IsEnabled() || it.IsSeparator()) return 0;
    HWND th = target->hwnd();
    target->SendMessage(WM_INITMENU, reinterpret_cast<WPARAM>(menu_->GetSafeHmenu()), 0);
    if (!plat::IsWindow(th)) return 0;
    UINT chosen = 0;
    if (!it.IsPopup()) {
        chosen = it.id;
    } else {
        open_ = i;
        Invalidate(FALSE);
        UpdateWindow();
        Rect r = ItemRect(i);
        ClientToScreen(r);
        chosen = Track(*it.sub, TPM_LEFTALIGN, Point{r.left, r.bottom}, target, &r, i);
        open_ = -1;
        if (IsWindow()) {
            Invalidate(FALSE);
            UpdateWindow();
        }
    }
    if (chosen && plat::IsWindow(th)) target->SendMessage(WM_COMMAND, MAKELONG(static_cast<WORD>(chosen), 0), 0);
    return chosen;
}

void MenuBar::DrawMenuBar() {
    if (!IsWindow()) return;
    Invalidate(FALSE);
    UpdateWindow();
}

void MenuBar::OnPaint() {
    PaintInfo ps;
    Dc* dc = BeginPaint(ps);
    if (!dc) return;
    Rect all = GetClientRect();
    dc->FillSolidRect(all, bk_);
    if (menu_) {
        Font* old = dc->SelectObject(MenuFont());
        dc->SetBkMode(TRANSPARENT);
        for (int i = 0; i < menu_->GetMenuItemCount(); ++i) {
            const MenuItem& it = menu_->Items()[static_cast<std::size_t>(i)];
            if (it.IsSeparator()) continue;
            Rect r = ItemRect(i);
            const bool lit = i == open_ || i == hot_;
            if (lit) dc->FillSolidRect(r, hi_);
            dc->SetTextColor(!it.IsEnabled() ? GetSysColor(COLOR_GRAYTEXT) : lit ? hiText_ : text_);
            dc->DrawText(it.text.substr(0, it.text.find('\t')), &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        }
        dc->SelectObject(old);
    }
    EndPaint(ps);
}

void MenuBar::OnLButtonDown(UINT, Point p) {
    int i = HitTest(p);
    if (i >= 0) OpenItem(i);
}

void MenuBar::OnMouseMove(UINT, Point p) {
    int i = HitTest(p);
    if (i != hot_) {
        hot_ = i;
        TrackMouseLeave();
        Invalidate(FALSE);
    }
}

void MenuBar::OnMouseLeave() {
    if (hot_ != -1) {
        hot_ = -1;
        Invalidate(FALSE);
    }
}

}  // namespace plat
