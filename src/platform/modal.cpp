#include "platform/modal.h"
#include "platform/text.h"

#include <QGuiApplication>

#include <cstdio>
#include <deque>
#include <mutex>
#include <optional>
#include <string>

#include "platform/eventloop.h"
#include "platform/qt_internal.h"

namespace plat {
namespace {

struct Step {
    bool isHandler = false;
    ModalAnswer answer;
    ModalHandler handler;
};

struct ModalState {
    std::mutex m;
    std::deque<Step> steps;
    std::vector<ModalRecord> records;
    std::vector<std::string> warnings;
    ModalMode mode = ModalMode::Auto;
    bool boxesAtOnce = false;
};

ModalState& S() {
    static ModalState* s = new ModalState;  // outlives static destruction order
    return *s;
}

void Warn(std::string w) {
    std::fprintf(stderr, "qova modal: %s\n", w.c_str());
    std::lock_guard lk(S().m);
    S().warnings.push_back(std::move(w));
}

std::string Describe(const ModalRequest& req) {
    std::string s = ModalKindName(req.kind);
    s += " \"" + req.caption + "\"";
    if (!req.text.empty()) {
        std::string t = req.text.substr(0, 80);
        s += ": \"" + t + "\"";
    }
    return s;
}

Window* FindItem(Window* root, UINT id) {
    if (!root) return nullptr;
    if (Window* w = root->GetDlgItem(id)) return w;
    Window* found = nullptr;
    EnumChildWindows(root, [&](Window* w) {
        if (w->GetDlgCtrlID() == id) {
            found = w;
            return false;
        }
        return true;
    });
    return found;
}

}  // namespace

const char* ModalKindName(ModalKind k) {
    switch (k) {
        case ModalKind::MessageBox: return "message box";
        case ModalKind::Dialog: return "dialog";
        case ModalKind::PropertySheet: return "property sheet";
        case ModalKind::PopupMenu: return "popup menu";
        case ModalKind::FileOpen: return "file open dialog";
        case ModalKind::FileSave: return "file save dialog";
        case ModalKind::Folder: return "folder dialog";
        case ModalKind::Color: return "colour dialog";
    }
    return "modal";
}

// ---- ModalContext ----
Window* ModalContext::Item(UINT id) const { return FindItem(req_.window, id); }

std::string ModalContext::ItemText(UINT id) const {
    Window* w = Item(id);
    return w ? w->GetWindowText() : std::string();
}

bool ModalContext::SetItemText(UINT id, std::string_view text) {
    Window* w = Item(id);
    if (!w) return false;
    w->SetWindowText(text);
    // An edit tells its dialog itself; for anything else the change is reported
    // as if typed (EN_CHANGE is 0x0300).
    if (EqualsNoCase(w->ClassName(), "Edit")) return true;
    if (Window* parent = w->GetParent())
        parent->SendMessage(WM_COMMAND, MAKELONG(static_cast<WORD>(id), 0x0300), reinterpret_cast<LPARAM>(w->hwnd()));
    return true;
}

bool ModalContext::Press(UINT id) {
    Window* target = req_.window;
    if (!target || !target->IsWindow()) return false;
    Window* w = Item(id);
    if (w && !w->IsWindowEnabled()) return false;  // a greyed button cannot be pressed
    if (!w && id != IDOK && id != IDCANCEL) return false;
    // A real button is clicked, so check boxes and radio buttons change state
    // and notify as they do for a user.
    if (w && EqualsNoCase(w->ClassName(), "Button")) {
        w->SendMessage(0x00F5 /* BM_CLICK */, 0, 0);
        return true;
    }
    Window* parent = w && w->GetParent() ? w->GetParent() : target;
    parent->SendMessage(WM_COMMAND, MAKELONG(static_cast<WORD>(id), 0),
                        w ? reinterpret_cast<LPARAM>(w->hwnd()) : 0);
    return true;
}

void ModalContext::Key(UINT vk) {
    if (!GetFocus() && req_.window && req_.window->IsWindow()) req_.window->SetFocus();
    input::KeyPress(vk);
    Pump();
}

void ModalContext::Pump() { EventLoop::Get().PumpMessages(); }

bool ModalContext::End(INT_PTR result) {
    ModalAnswer a;
    a.result = result;
    return End(a);
}

bool ModalContext::End(const ModalAnswer& answer) { return req_.end ? req_.end(answer) : false; }

// ---- RunModal ----
INT_PTR RunModal(ModalRequest& req) {
    EventLoop& loop = EventLoop::Get();
    std::size_t index;
    {
        std::lock_guard lk(S().m);
        ModalRecord r;
        r.kind = req.kind;
        r.caption = req.caption;
        r.text = req.text;
        r.style = req.style;
        index = S().records.size();
        S().records.push_back(std::move(r));
    }

    bool ended = false;
    INT_PTR given = req.defaultAnswer;
    auto origEnd = req.end;
    auto origDone = req.done;
    req.end = [&](const ModalAnswer& a) {
        bool ok = origEnd ? origEnd(a) : true;
        if (ok) {
            given = a.result;
            ended = true;
        }
        return ok;
    };
    req.done = [&] { return ended || (origDone && origDone()); };
    auto endDefault = [&] {
        ModalAnswer a;
        a.result = req.defaultAnswer;
        if (!req.end(a)) {
            given = req.defaultAnswer;
            ended = true;
        }
    };

    // A capture elsewhere ends; the modal thing's own (a tracked menu) stays.
    auto cancelOthers = [&] {
        Window* cap = GetCapture();
        if (cap && req.window && (cap == req.window || req.window->IsChild(cap))) return;
        CancelMode();
    };
    bool scripted = false;
    if (!loop.IsUiThread()) {
        Warn(Describe(req) + " shown off the UI thread: answered default");
        endDefault();
    } else if (req.kind == ModalKind::MessageBox && modal::BoxesAnswerAtOnce()) {
        endDefault();
    } else if (modal::IsScripted()) {
        cancelOthers();
        std::optional<Step> step;
        {
            std::lock_guard lk(S().m);
            if (!S().steps.empty()) {
                step = std::move(S().steps.front());
                S().steps.pop_front();
            }
        }
        if (!step) {
            Warn("unscripted " + Describe(req) + ": answered default");
            endDefault();
        } else if (!step->isHandler) {
            scripted = true;
            if (!req.end(step->answer)) {
                Warn(Describe(req) + " refused the scripted answer " + std::to_string(step->answer.result) +
                     ": answered default");
                endDefault();
            }
        } else {
            scripted = true;
            ModalContext ctx(req);
            step->handler(ctx);
            if (!req.done()) loop.PumpMessages();
            if (!req.done()) {
                Warn("script left " + Describe(req) + " open: answered default");
                endDefault();
            }
        }
    } else {
        cancelOthers();
        if (!loop.RunUntil(req.done, 0x7FFFFFFF) && !req.done()) endDefault();
    }

    req.end = origEnd;
    req.done = origDone;
    INT_PTR result = req.result ? req.result() : given;
    std::lock_guard lk(S().m);
    if (index < S().records.size()) {
        S().records[index].answer = result;
        S().records[index].scripted = scripted;
    }
    return result;
}

// ---- The script ----
namespace modal {

void SetMode(ModalMode m) {
    std::lock_guard lk(S().m);
    S().mode = m;
}

ModalMode Mode() {
    std::lock_guard lk(S().m);
    return S().mode;
}

void SetBoxesAnswerAtOnce(bool on) {
    std::lock_guard lk(S().m);
    S().boxesAtOnce = on;
}

bool BoxesAnswerAtOnce() {
    std::lock_guard lk(S().m);
    return S().boxesAtOnce;
}

bool IsScripted() {
    switch (Mode()) {
        case ModalMode::Scripted: return true;
        case ModalMode::Interactive: return false;
        case ModalMode::Auto: break;
    }
    internal::EnsureQtApp();
    if (QGuiApplication::platformName() == QLatin1String("offscreen")) return true;
    return EventLoop::Get().IsVirtualTime();
}

void Answer(INT_PTR result) {
    ModalAnswer a;
    a.result = result;
    Answer(a);
}

void Answer(const ModalAnswer& answer) {
    std::lock_guard lk(S().m);
    Step s;
    s.answer = answer;
    S().steps.push_back(std::move(s));
}

void AnswerPath(std::string path, INT_PTR result) {
    ModalAnswer a;
    a.result = result;
    a.paths.push_back(std::move(path));
    Answer(a);
}

void AnswerPaths(std::vector<std::string> paths) {
    ModalAnswer a;
    a.result = IDOK;
    a.paths = std::move(paths);
    Answer(a);
}

void AnswerColor(COLORREF c) {
    ModalAnswer a;
    a.result = IDOK;
    a.color = c;
    a.hasColor = true;
    Answer(a);
}

void Handle(ModalHandler fn) {
    std::lock_guard lk(S().m);
    Step s;
    s.isHandler = true;
    s.handler = std::move(fn);
    S().steps.push_back(std::move(s));
}

std::size_t PendingSteps() {
    std::lock_guard lk(S().m);
    return S().steps.size();
}

std::vector<ModalRecord> Records() {
    std::lock_guard lk(S().m);
    return S().records;
}

std::vector<std::string> Warnings() {
    std::lock_guard lk(S().m);
    return S().warnings;
}

bool WasShown(std::string_view text) {
    std::lock_guard lk(S().m);
    for (const auto& r : S().records)
        if (r.text == text || r.caption == text) return true;
    return false;
}

std::string LastText() {
    std::lock_guard lk(S().m);
    return S().records.empty() ? std::string() : S().records.back().text;
}

void Reset() {
    std::lock_guard lk(S().m);
    S().steps.clear();
    S().records.clear();
    S().warnings.clear();
}

}  // namespace modal
}  // namespace plat
