#pragma once
// The internal link dispatcher: web addresses open in the desktop's browser,
// internal links ("treeid://" and a command path such as "HOTBLOCK") run
// functions of the terminal through a handler that the main frame registers.
#include <functional>
#include <string>

namespace plat {
class Window;
}

inline constexpr const char* kInternalLinkScheme = "treeid://";

// The internal link of a command path ("HOTBLOCK" -> "treeid://HOTBLOCK").
std::string InternalLink(const std::string& path);
// The command path of an internal link, "" when the text is none.
std::string InternalLinkPath(const std::string& url);

// Runs the command path of an internal link (main frame); 1 when it did.
// Until the frame registers one, nothing runs and the link is logged.
using InternalLinkHandler = std::function<int(plat::Window* owner, const std::string& path, int mode)>;
void SetInternalLinkHandler(InternalLinkHandler handler);

// Opens an address: http and https through the desktop opener, internal links
// through the handler; anything else is logged and dropped. 1 when handled.
int DispatchInternalUrl(plat::Window* owner, const std::string& url, int mode = 0);
// 1 when the address is an internal link and was dispatched, else 0 (the web
// strip then lets its navigation go on).
int IsTreeIdUrl(const std::string& url);

// Registers the dispatcher as the frame chrome's (GetFrameHooks()).
void InstallInternalUrlDispatch();
