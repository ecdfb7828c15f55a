#pragma once
// Desktop launchers: what the system's shell links are on a Linux desktop. A
// launcher is a ".desktop" file (freedesktop desktop entry) in the user's
// desktop folder.
#include <string>

namespace plat {

// The user's desktop folder with a trailing '/': $XDG_DESKTOP_DIR when it is
// absolute, else the XDG_DESKTOP_DIR line of the user-dirs file
// ($XDG_CONFIG_HOME or ~/.config, "user-dirs.dirs"), else $HOME/Desktop. "" when
// no home folder is known.
std::string DesktopFolder();

// Writes a launcher at `path` (replacing one that is there, never leaving half a
// file) that starts `program` with no arguments in `workDir`, shown as `name`.
// The file is executable by its owner, as desktops ask of launchers they trust.
bool WriteDesktopEntry(const std::string& path, const std::string& name, const std::string& program,
                       const std::string& workDir, std::string* error = nullptr);

}  // namespace plat
