/*
 * Decides whether a start in a folder may go on, and lets running copies swap window lists so that
 * one can raise another's frame. RaiseOther sends a list request to the other endpoints in turn.
 * The asked copy's Handle sends its list back as CopyData before it returns 1, and the asker's own
 * Handle files that list in reported, where RaiseOther picks it up. Two threads touch reported, so
 * lock guards it.
 */
#include "app/startup/instance_guard.h"

#include <map>
#include <mutex>
#include <sstream>

#include "core/message_box.h"
#include "platform/instance.h"
#include "platform/ipc.h"
#include "platform/sysmetrics.h"
#include "platform/text.h"
#include "platform/window.h"

namespace {

constexpr const char* kAskText =
    "您已经在同一目录下运行了相同类型的本系统,继续运行可能会造成冲突.\n是否继续?";
// Names and tags of our own on the channel between programs.
constexpr const char* kMsgListWindows = "qova_ScreenCopyWindows";
constexpr const char* kMsgRaiseWindow = "qova_ScreenCopyRaise";
constexpr std::uint64_t kWindowsData = 0x51435731;  // CopyData tag of a window list

// Writes one "id TAB title LF" line per window. Tabs and line feeds inside a title become spaces
// because DecodeWindows splits on them: window 42 with a tab between A and B in its title goes out
// as 42, a tab, "A B" and a line feed.
std::string EncodeWindows(const std::vector<CopyWindow>& list) {
    std::string out;
    for (const CopyWindow& w : list) {
        std::string t = w.title;
        for (char& c : t)
            if (c == '\n' || c == '\t') c = ' ';
        out += std::to_string(w.window) + "\t" + t + "\n";
    }
    return out;
}

// The text comes from another process, so a line without a tab, or with an id that stoull rejects,
// is skipped and the lines after it are still read.
std::vector<CopyWindow> DecodeWindows(const std::string& data) {
    std::vector<CopyWindow> out;
    std::istringstream in(data);
    std::string line;
    while (std::getline(in, line)) {
        const auto tab = line.find('\t');
        if (tab == std::string::npos) continue;
        CopyWindow w;
        try {
            w.window = std::stoull(line.substr(0, tab));
        } catch (...) {
            continue;
        }
        w.title = line.substr(tab + 1);
        out.push_back(std::move(w));
    }
    return out;
}

}  // namespace

GuardResult RunInstanceGuard(const std::string& programFolder, const GuardSwitches& sw) {
    GuardResult r;
    // The lock is tried before any switch is looked at, so a copy let through by noDetect or
    // terminalMode may hold it too, and lockHeld tells the exit path the truth.
    const plat::InstanceLockResult lock = plat::AcquireProgramLock(programFolder);
    r.lockHeld = lock == plat::InstanceLockResult::Acquired;
    // A lock that cannot be taken counts as a running copy.
    if (sw.noDetect || r.lockHeld || sw.terminalMode || sw.whichScreen == 1) {
        r.goOn = true;
        return r;
    }
    if (sw.onlyOne) {
        ShowMessage(nullptr, "一个目录下只能运行一个本系统!", MB_OK | MB_ICONERROR);
        return r;
    }
    r.goOn = ShowMessage(nullptr, kAskText, MB_OKCANCEL | MB_ICONWARNING) == IDOK;
    return r;
}

int IsProgramRunningIn(const std::string& folder) { return plat::IsProgramRunningIn(folder) ? 1 : 0; }

bool IsScreenCopyTitle(const std::string& title, bool secondScreen) {
    const std::string gbk = plat::Utf8ToGbk(title);
    const std::string prefix = plat::Utf8ToGbk(secondScreen ? kSecondCopyTitlePrefix : kMainCopyTitlePrefix);
    // Lengths of the prefixes in GBK, two bytes per Chinese character: five and "V" make 11, eight
    // and two parentheses make 18. A second-screen title fails the main test because its eleventh
    // byte is "(" and not "V".
    const std::size_t bytes = secondScreen ? 18 : 11;
    if (gbk.size() < bytes || gbk.compare(0, bytes, prefix, 0, bytes) != 0) return false;
    return title.find("属性") == std::string::npos;
}

// ---- The channel ----------------------------------------------------------------

struct ScreenCopyChannel::Impl {
    plat::IpcEndpoint endpoint;
    CopyChannelHandlers handlers;
    // Guards reported only. The handlers are set before the endpoint opens and are read without
    // it.
    std::mutex lock;
    std::map<std::string, std::vector<CopyWindow>> reported;  // by endpoint id

    LRESULT Handle(const plat::IpcMessage& m) {
        if (m.kind == plat::IpcKind::CopyData && m.dwData == kWindowsData) {
            std::lock_guard<std::mutex> g(lock);
            reported[m.sender.endpoint] = DecodeWindows(m.data);
            return 1;
        }
        const bool own = m.kind == plat::IpcKind::Registered && (m.name == kMsgListWindows || m.name == kMsgRaiseWindow);
        if (!own) return handlers.other ? handlers.other(m) : 0;
        if (m.name == kMsgListWindows) {
            // RaiseOther takes only an answer of 1 as a list delivered, so 0 makes it pass over
            // this copy.
            if (!m.sender.IsValid() || !handlers.windows) return 0;
            const std::vector<CopyWindow> mine = handlers.windows();
            // The asker waits in its send; its listener takes this answer.
            plat::IpcSendTo(m.sender, plat::MakeCopyData(kWindowsData, EncodeWindows(mine), endpoint.Window(0)));
            return 1;
        }
        if (m.name == kMsgRaiseWindow) {
            if (handlers.raise) handlers.raise(static_cast<std::uint64_t>(m.wParam));
            return 1;
        }
        return 0;
    }
};

ScreenCopyChannel::ScreenCopyChannel() : impl_(std::make_unique<Impl>()) {}
// The endpoint's callback holds a raw pointer to Impl, so it is closed while impl_ still exists.
ScreenCopyChannel::~ScreenCopyChannel() { Close(); }

bool ScreenCopyChannel::Open(const std::string& programFolder, CopyChannelHandlers handlers) {
    // An earlier endpoint is closed first, so that handlers is replaced while none is open.
    Close();
    impl_->handlers = std::move(handlers);
    Impl* impl = impl_.get();
    return impl_->endpoint.Open(programFolder, [impl](const plat::IpcMessage& m) { return impl->Handle(m); });
}

void ScreenCopyChannel::Close() {
    if (impl_->endpoint.IsOpen()) impl_->endpoint.Close();
}

bool ScreenCopyChannel::IsOpen() const { return impl_->endpoint.IsOpen(); }

bool ScreenCopyChannel::RaiseOther(bool secondScreen) {
    if (!IsOpen()) return false;
    const std::string me = impl_->endpoint.Id();
    for (const std::string& id : plat::IpcListEndpoints()) {
        if (id == me) continue;
        {
            // Drops a list left from an earlier request, so that only the answer to this one is
            // used. The lock must be free again before the send below: the answer arrives in
            // Handle on the channel's thread while this thread waits, and Handle needs the same
            // lock.
            std::lock_guard<std::mutex> g(impl_->lock);
            impl_->reported.erase(id);
        }
        const plat::RemoteWindow other{id, 0};
        const auto asked = plat::IpcSendTo(other, plat::MakeRegistered(kMsgListWindows, 0, 0, impl_->endpoint.Window(0)));
        if (!asked || *asked != 1) continue;
        std::vector<CopyWindow> windows;
        {
            std::lock_guard<std::mutex> g(impl_->lock);
            windows = std::move(impl_->reported[id]);
            impl_->reported.erase(id);
        }
        for (const CopyWindow& w : windows) {
            if (!IsScreenCopyTitle(w.title, secondScreen)) continue;
            // The id means something only to the copy that reported it, so it goes back unchanged
            // to that same endpoint.
            plat::IpcSendTo(other, plat::MakeRegistered(kMsgRaiseWindow, static_cast<WPARAM>(w.window), 0,
                                                        impl_->endpoint.Window(0)));
            return true;
        }
    }
    return false;
}

ScreenCopyChannel& TheScreenCopyChannel() {
    static ScreenCopyChannel channel;
    return channel;
}

void SwitchScreenCopy(plat::Window* frame) {
    // An active frame means the user is on this copy and wants the second screen; a null or
    // inactive frame selects the main copy.
    const bool second = frame && plat::GetActiveWindow() == frame;
    if (!TheScreenCopyChannel().RaiseOther(second)) return;
    const int cx = plat::GetSystemMetrics(SM_CXSCREEN), cy = plat::GetSystemMetrics(SM_CYSCREEN);
    // Both screens are taken to be of the primary one's size. With 1920x1080 the pointer goes to
    // (2880, 540) for the second screen and to (960, 540) for the main one.
    plat::SetCursorPos(second ? cx / 2 + cx : cx / 2, cy / 2);
}
