/*
 * Reads and writes the clipboard's text through Qt and tells windows when it changes. Board hooks
 * Qt's change signal on first use, and from then on Notify posts to the head of the viewer chain
 * and to each listener. Only the head is stored here; viewers further down hear of a change when
 * the one before them forwards it. The shared ClipState has no lock, so the calls belong on the UI
 * thread.
 */
#include "platform/clipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QObject>
#include <QString>

#include <algorithm>
#include <vector>

#include "platform/eventloop.h"
#include "platform/qt_internal.h"

namespace plat {
namespace {

struct ClipState {
    HWND head = nullptr;  // first viewer of the chain
    std::vector<HWND> listeners;
    unsigned long changes = 0;  // dataChanged signals seen
    bool connected = false;
};

ClipState& C() {
    // Never deleted, so a change signal arriving during program exit still finds valid state.
    static auto* s = new ClipState;
    return *s;
}

void Notify() {
    ClipState& c = C();
    ++c.changes;
    // Posting instead of sending keeps window handlers from running inside Qt's signal or in the
    // middle of SetClipboardText.
    if (c.head && IsWindow(c.head)) PostMessage(c.head, WM_DRAWCLIPBOARD, 0, 0);
    std::erase_if(c.listeners, [](HWND h) { return !IsWindow(h); });
    for (HWND h : c.listeners) PostMessage(h, WM_CLIPBOARDUPDATE, 0, 0);
}

QClipboard* Board() {
    internal::EnsureQtApp();
    QClipboard* cb = QGuiApplication::clipboard();
    // Without this flag each call would add another connection, and one change would be announced
    // several times.
    if (cb && !C().connected) {
        C().connected = true;
        QObject::connect(cb, &QClipboard::dataChanged, [] { Notify(); });
    }
    return cb;
}

}  // namespace

std::string GetClipboardText() {
    QClipboard* cb = Board();
    return cb ? cb->text().toStdString() : std::string();
}

bool SetClipboardText(std::string_view utf8) {
    QClipboard* cb = Board();
    if (!cb) return false;
    // If the signal arrives during setText, the count goes from, say, 4 to 5 and Notify has
    // already run; an unchanged count means it hasn't.
    const unsigned long before = C().changes;
    cb->setText(QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())));
    // Some platforms announce the change later or not at all for our own writes.
    if (C().changes == before) Notify();
    return true;
}

bool HasClipboardText() { return !GetClipboardText().empty(); }

bool EmptyClipboard() {
    QClipboard* cb = Board();
    if (!cb) return false;
    const unsigned long before = C().changes;
    cb->clear();
    if (C().changes == before) Notify();
    return true;
}

HWND SetClipboardViewer(Window* w) {
    if (!w || !w->IsWindow()) return nullptr;
    // Called only for its side effect, hooking the change signal.
    Board();
    ClipState& c = C();
    HWND next = c.head && IsWindow(c.head) ? c.head : nullptr;
    c.head = w->hwnd();
    // A new viewer is told about the current content at once.
    PostMessage(c.head, WM_DRAWCLIPBOARD, 0, 0);
    return next;
}

bool ChangeClipboardChain(Window* w, HWND next) {
    if (!w) return false;
    ClipState& c = C();
    HWND h = w->hwnd();
    // The head leaves without any message, since its link is stored here. For a chain A, B, C,
    // removing B sends the message to A, whose stored next changes from B to C.
    if (c.head == h) {
        c.head = next;
        return true;
    }
    if (c.head && IsWindow(c.head))
        SendMessage(c.head, WM_CHANGECBCHAIN, reinterpret_cast<WPARAM>(h), reinterpret_cast<LPARAM>(next));
    return true;
}

LRESULT DefaultClipboardChainProc(Window& self, HWND& next, UINT msg, WPARAM wp, LPARAM lp) {
    (void)self;
    if (msg == WM_CHANGECBCHAIN) {
        // The message stops at the viewer whose link it repairs; the others pass it on.
        if (reinterpret_cast<HWND>(wp) == next) next = reinterpret_cast<HWND>(lp);
        else if (next && IsWindow(next)) SendMessage(next, msg, wp, lp);
        return 0;
    }
    if (msg == WM_DRAWCLIPBOARD) {
        if (next && IsWindow(next)) SendMessage(next, msg, wp, lp);
        return 0;
    }
    return 0;
}

bool AddClipboardFormatListener(Window* w) {
    if (!w || !w->IsWindow()) return false;
    Board();
    auto& l = C().listeners;
    // Registering twice has no further effect, so a window gets one message per change.
    if (std::find(l.begin(), l.end(), w->hwnd()) == l.end()) l.push_back(w->hwnd());
    return true;
}

bool RemoveClipboardFormatListener(Window* w) {
    if (!w) return false;
    auto& l = C().listeners;
    auto it = std::find(l.begin(), l.end(), w->hwnd());
    if (it == l.end()) return false;
    l.erase(it);
    return true;
}

}  // namespace plat
