#include "platform/tray.h"

#include <QApplication>
#include <QIcon>
#include <QPixmap>
#include <QSystemTrayIcon>

#include <map>
#include <memory>

#include "platform/eventloop.h"
#include "platform/menu.h"
#include "platform/native_internal.h"
#include "platform/qt_internal.h"

namespace plat {

namespace {

struct Entry {
    tray::IconState state;
    Icon icon;
    std::unique_ptr<QSystemTrayIcon> native;
};

std::vector<Entry>& Entries() {
    static std::vector<Entry> e;
    return e;
}

Entry* FindEntry(HWND h, UINT id) {
    for (Entry& e : Entries())
        if (e.state.hwnd == h && e.state.id == id) return &e;
    return nullptr;
}

std::string CutTip(std::string_view tip) {
    if (tip.size() <= 127) return std::string(tip);
    std::size_t n = 127;
    // Never cut inside a UTF-8 sequence.
    while (n > 0 && (static_cast<unsigned char>(tip[n]) & 0xC0) == 0x80) --n;
    return std::string(tip.substr(0, n));
}

void SyncNative(Entry& e) {
    if (!internal::RealDisplay() || !QSystemTrayIcon::isSystemTrayAvailable()) return;
    if (!e.native) {
        e.native = std::make_unique<QSystemTrayIcon>();
        const HWND h = e.state.hwnd;
        const UINT id = e.state.id;
        QObject::connect(e.native.get(), &QSystemTrayIcon::activated, [h, id](QSystemTrayIcon::ActivationReason r) {
            switch (r) {
                case QSystemTrayIcon::Trigger:
                    tray::Click(h, id, WM_LBUTTONDOWN);
                    tray::Click(h, id, WM_LBUTTONUP);
                    break;
                case QSystemTrayIcon::DoubleClick: tray::Click(h, id, WM_LBUTTONDBLCLK); break;
                case QSystemTrayIcon::Context:
                    tray::Click(h, id, WM_RBUTTONDOWN);
                    tray::Click(h, id, WM_RBUTTONUP);
                    break;
                default: break;
            }
        });
    }
    if (e.state.hasIcon && !e.icon.IsNull())
        e.native->setIcon(QIcon(QPixmap::fromImage(internal::ImageOf(e.icon.image))));
    e.native->setToolTip(QString::fromStdString(e.state.tip));
    e.native->show();
}

struct FlashState {
    int count = 0;
    bool flashed = false;
};
std::map<HWND, FlashState>& Flashes() {
    static std::map<HWND, FlashState> m;
    return m;
}

}  // namespace

bool ShellNotifyIcon(DWORD message, const TrayIconData& d) {
    internal::EnsureQtApp();
    Entry* e = FindEntry(d.hwnd, d.id);
    switch (message) {
        case NIM_ADD: {
            if (e || !IsWindow(d.hwnd)) return false;
            Entry n;
            n.state.hwnd = d.hwnd;
            n.state.id = d.id;
            Entries().push_back(std::move(n));
            e = &Entries().back();
            break;
        }
        case NIM_MODIFY:
            if (!e) return false;
            break;
        case NIM_DELETE: {
            if (!e) return false;
            std::erase_if(Entries(), [&](const Entry& x) { return x.state.hwnd == d.hwnd && x.state.id == d.id; });
            return true;
        }
        default: return false;
    }
    if (d.flags & NIF_MESSAGE) e->state.callbackMessage = d.callbackMessage;
    if (d.flags & NIF_ICON) {
        e->icon = d.icon;
        e->state.hasIcon = !d.icon.IsNull();
    }
    if (d.flags & NIF_TIP) e->state.tip = CutTip(d.tip);
    SyncNative(*e);
    return true;
}

namespace tray {

std::vector<IconState> Icons() {
    std::vector<IconState> out;
    for (const Entry& e : Entries()) out.push_back(e.state);
    return out;
}

std::optional<IconState> Find(HWND hwnd, UINT id) {
    if (Entry* e = FindEntry(hwnd, id)) return e->state;
    return std::nullopt;
}

bool Click(HWND hwnd, UINT id, UINT mouseMessage) {
    Entry* e = FindEntry(hwnd, id);
    if (!e) return false;
    if (e->state.callbackMessage)
        plat::PostMessage(hwnd, e->state.callbackMessage, id, static_cast<LPARAM>(mouseMessage));
    return true;
}

namespace {
std::optional<bool>& AreaOverride() {
    static std::optional<bool> o;
    return o;
}
}  // namespace

void Reset() {
    Entries().clear();
    Flashes().clear();
    AreaOverride().reset();
}

void SetAreaPresent(std::optional<bool> present) { AreaOverride() = present; }

}  // namespace tray

bool HasTrayArea() {
    if (tray::AreaOverride()) return *tray::AreaOverride();
    return internal::RealDisplay() && QSystemTrayIcon::isSystemTrayAvailable();
}

TrayIcon::~TrayIcon() { Remove(); }

bool TrayIcon::Create(Window* owner, UINT id, UINT callbackMessage, const Icon& icon, std::string_view tip) {
    if (!owner || !owner->IsWindow()) return false;
    Remove();
    TrayIconData d;
    d.hwnd = owner->hwnd();
    d.id = id;
    d.flags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
    d.callbackMessage = callbackMessage;
    d.icon = icon;
    d.tip = std::string(tip);
    if (!ShellNotifyIcon(NIM_ADD, d)) return false;
    owner_ = d.hwnd;
    id_ = id;
    return true;
}

bool TrayIcon::SetTip(std::string_view tip) {
    TrayIconData d;
    d.hwnd = owner_;
    d.id = id_;
    d.flags = NIF_TIP;
    d.tip = std::string(tip);
    return owner_ && ShellNotifyIcon(NIM_MODIFY, d);
}

bool TrayIcon::SetIcon(const Icon& icon) {
    TrayIconData d;
    d.hwnd = owner_;
    d.id = id_;
    d.flags = NIF_ICON;
    d.icon = icon;
    return owner_ && ShellNotifyIcon(NIM_MODIFY, d);
}

bool TrayIcon::Remove() {
    if (!owner_) return false;
    TrayIconData d;
    d.hwnd = owner_;
    d.id = id_;
    owner_ = nullptr;
    return ShellNotifyIcon(NIM_DELETE, d);
}

bool TrayIcon::IsAdded() const { return owner_ && FindEntry(owner_, id_); }

UINT TrayIcon::ShowMenu() {
    Window* owner = Window::FromHandle(owner_);
    if (!owner || !menu_) return 0;
    Point p;
    GetCursorPos(p);
    const UINT id = menu_->TrackPopupMenu(TPM_RIGHTBUTTON | TPM_RETURNCMD, p.x, p.y, owner);
    if (id && plat::IsWindow(owner_)) owner->PostMessage(WM_COMMAND, MAKEWPARAM(static_cast<int>(id), 0), 0);
    return id;
}

bool FlashWindow(Window& w, bool invert) {
    if (!w.IsWindow()) return false;
    const bool active = GetActiveWindow() == w.GetTopLevel();
    FlashState& f = Flashes()[w.hwnd()];
    if (invert) {
        ++f.count;
        f.flashed = !f.flashed;
    } else {
        f.flashed = false;
    }
    const bool look = f.flashed ? !active : active;
    w.SendMessage(WM_NCACTIVATE, look ? TRUE : FALSE, 0);
    if (invert && internal::RealDisplay())
        if (QWidget* q = internal::NativeWidgetOf(&w)) QApplication::alert(q);
    return active;
}

int FlashCount(HWND h) {
    auto it = Flashes().find(h);
    return it == Flashes().end() ? 0 : it->second.count;
}

bool IsFlashed(HWND h) {
    auto it = Flashes().find(h);
    return it != Flashes().end() && it->second.flashed;
}

}  // namespace plat
