#include "info/internal_url.h"

#include <cctype>

#include "controls/frame_hooks.h"
#include "core/data_hooks.h"
#include "core/globals.h"
#include "platform/paths.h"
#include "platform/process.h"

namespace {

InternalLinkHandler& Handler() {
    static InternalLinkHandler h;
    return h;
}

std::string Lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

bool HasPrefixNoCase(const std::string& s, const std::string& prefix) {
    return s.size() >= prefix.size() && Lower(s.substr(0, prefix.size())) == prefix;
}

// A command path: letters, digits and '_' only (it names a function, never a file).
bool IsCommandPath(const std::string& path) {
    if (path.empty() || path.size() > 64) return false;
    for (char c : path)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_') return false;
    return true;
}

// A page the program wrote into the user folder (".htm" or ".html", no "..").
bool IsOwnPage(const std::string& url) {
    const std::string lower = Lower(url);
    const bool page = lower.size() > 4 && (lower.compare(lower.size() - 4, 4, ".htm") == 0 ||
                                           (lower.size() > 5 && lower.compare(lower.size() - 5, 5, ".html") == 0));
    return page && !g_HomePath.empty() && url.compare(0, g_HomePath.size(), g_HomePath) == 0 &&
           url.find("..") == std::string::npos && !plat::ResolveExisting(url).empty();
}

}  // namespace

std::string InternalLink(const std::string& path) { return std::string(kInternalLinkScheme) + path; }

std::string InternalLinkPath(const std::string& url) {
    if (!HasPrefixNoCase(url, kInternalLinkScheme)) return {};
    std::string path = url.substr(std::string(kInternalLinkScheme).size());
    while (!path.empty() && path.back() == '/') path.pop_back();
    return IsCommandPath(path) ? path : std::string();
}

void SetInternalLinkHandler(InternalLinkHandler handler) { Handler() = std::move(handler); }

int DispatchInternalUrl(plat::Window* owner, const std::string& url, int mode) {
    if (HasPrefixNoCase(url, "http://") || HasPrefixNoCase(url, "https://")) {
        std::string error;
        if (plat::OpenWithDesktop(url, &error)) return 1;
        DataLog("web page not opened: " + error);
        return 0;
    }
    if (IsOwnPage(url)) {
        std::string error;
        if (plat::OpenWithDesktop(plat::ResolveExisting(url), &error)) return 1;
        DataLog("page not opened: " + error);
        return 0;
    }
    const std::string path = InternalLinkPath(url);
    if (!path.empty()) {
        if (Handler() && Handler()(owner, path, mode) == 1) return 1;
        DataLog("internal link not handled: " + path);
        return 0;
    }
    if (!url.empty()) DataLog("address not opened (neither a web page nor an internal link)");
    return 0;
}

int IsTreeIdUrl(const std::string& url) {
    if (InternalLinkPath(url).empty()) return 0;
    DispatchInternalUrl(nullptr, url, 0);
    return 1;
}

void InstallInternalUrlDispatch() {
    FrameHooks& h = GetFrameHooks();
    h.dispatchInternalUrl = [](plat::Window* frame, const std::string& url, int mode) {
        DispatchInternalUrl(frame, url, mode);
    };
    h.isTreeIdUrl = [](const std::string& url) { return IsTreeIdUrl(url); };
}
