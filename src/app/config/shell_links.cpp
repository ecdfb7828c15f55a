/*
 * Writes and removes desktop launcher files. CreateDesktopShortcut checks the name, makes sure the
 * desktop folder exists and hands over to CreateShellShortcut, which writes the entry;
 * DeleteDesktopShortcut applies the same name check before it deletes.
 */
#include "app/config/shell_links.h"

#include "platform/desktop_entry.h"
#include "platform/paths.h"
#include "platform/text.h"

void NotifyShellFolder(int, const std::string&) {}

int CreateShellShortcut(const std::string& target, const std::string& linkPath) {
    std::string path = linkPath;
    // The suffix matches in any letter case: "/d/App.LNK" becomes "/d/App.desktop", and the
    // entry's name is then "App".
    if (path.size() > 4 && plat::EqualsNoCase(path.substr(path.size() - 4), ".lnk"))
        path = path.substr(0, path.size() - 4) + ".desktop";
    std::string name = plat::NameOf(path);
    if (name.size() > 8 && name.substr(name.size() - 8) == ".desktop") name.resize(name.size() - 8);
    return plat::WriteDesktopEntry(path, name, target, plat::FolderOf(target)) ? 1 : 0;
}

namespace {

bool IsShortcutName(const std::string& name) {
    return !name.empty() && plat::IsPlainChildName(name) && plat::IsPlainChildName(name + ".desktop");
}

}  // namespace

int CreateDesktopShortcut(const std::string& name, const std::string& target) {
    const std::string desktop = plat::DesktopFolder();
    if (desktop.empty() || !IsShortcutName(name)) return 0;
    if (!plat::FolderExists(desktop) && !plat::CreateFolders(desktop)) return 0;
    // Joined without a separator, so DesktopFolder() has to end in one.
    return CreateShellShortcut(target, desktop + name + ".desktop");
}

bool DeleteDesktopShortcut(const std::string& name) {
    const std::string desktop = plat::DesktopFolder();
    if (desktop.empty() || !IsShortcutName(name)) return false;
    return plat::DeleteFile(desktop + name + ".desktop");
}
