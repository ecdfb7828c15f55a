#pragma once
// Desktop shortcuts of the program (desktop launchers, platform/desktop_entry.h).
#include <string>

// Tells the shell that a path changed. Linux desktops watch their folders
// themselves, so there is nothing to tell: this does nothing.
void NotifyShellFolder(int event, const std::string& path);

// A shortcut at `linkPath` that starts `target` in the target's folder. A path
// ending in ".lnk" gets ".desktop" in its place. 1 on success, 0 when it cannot
// be written.
int CreateShellShortcut(const std::string& target, const std::string& linkPath);

// The shortcut `name` on the user's desktop for `target`; `name` must be a plain
// file name (no folder, no ".."), else nothing is made. 1 on success.
int CreateDesktopShortcut(const std::string& name, const std::string& target);

// Deletes the desktop shortcut `name` (its ".desktop" file); a name that is not a
// plain file name deletes nothing. True when a file was deleted.
bool DeleteDesktopShortcut(const std::string& name);
