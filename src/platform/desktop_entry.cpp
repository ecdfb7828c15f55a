#include "platform/desktop_entry.h"

#include <sys/stat.h>

#include <cstdlib>

#include "platform/paths.h"

namespace plat {
namespace {

std::string HomeFolder() {
    const char* home = std::getenv("HOME");
    return home && home[0] == '/' ? WithTrailingSlash(home) : std::string();
}

// The folder named by the XDG_DESKTOP_DIR line of the user-dirs file.
std::string FromUserDirs(const std::string& home) {
    const char* config = std::getenv("XDG_CONFIG_HOME");
    const std::string folder = config && config[0] == '/' ? WithTrailingSlash(config) : home + ".config/";
    std::string text;
    if (folder == ".config/" || !ReadWholeFile(folder + "user-dirs.dirs", text)) return {};
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t end = text.find('\n', pos);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(pos, end - pos);
        pos = end + 1;
        const std::string key = "XDG_DESKTOP_DIR=\"";
        if (line.rfind(key, 0) != 0 || line.size() < key.size() + 1 || line.back() != '"') continue;
        std::string value = line.substr(key.size(), line.size() - key.size() - 1);
        if (value.rfind("$HOME/", 0) == 0) value = home + value.substr(6);
        else if (value == "$HOME") value = home;
        if (!value.empty() && value[0] == '/') return WithTrailingSlash(value);
    }
    return {};
}

// A value of a desktop entry: no line ends.
std::string EntryText(const std::string& s) {
    std::string out;
    for (char c : s) {
        if (c == '\n') out += "\\n";
        else if (c == '\r') out += "\\r";
        else if (c == '\\') out += "\\\\";
        else out += c;
    }
    return out;
}

// The program as the one argument of an Exec line: quoted, with the characters
// that the quoting and the field codes give a meaning escaped.
std::string ExecArgument(const std::string& program) {
    std::string q = "\"";
    for (char c : program) {
        if (c == '"' || c == '`' || c == '$' || c == '\\') q += '\\';
        if (c == '%') q += '%';
        q += c;
    }
    q += '"';
    return EntryText(q);
}

}  // namespace

std::string DesktopFolder() {
    const char* env = std::getenv("XDG_DESKTOP_DIR");
    if (env && env[0] == '/') return WithTrailingSlash(env);
    const std::string home = HomeFolder();
    if (home.empty()) return {};
    const std::string dirs = FromUserDirs(home);
    return dirs.empty() ? home + "Desktop/" : dirs;
}

bool WriteDesktopEntry(const std::string& path, const std::string& name, const std::string& program,
                       const std::string& workDir, std::string* error) {
    const std::string text = "[Desktop Entry]\n"
                             "Type=Application\n"
                             "Version=1.0\n"
                             "Name=" + EntryText(name) + "\n"
                             "Exec=" + ExecArgument(program) + "\n"
                             "Path=" + EntryText(workDir) + "\n"
                             "Terminal=false\n";
    if (!WriteFileReplace(path, text, error)) return false;
    const std::string real = ResolveExisting(path);
    if (real.empty() || ::chmod(real.c_str(), 0755) != 0) {
        if (error) *error = "cannot make " + path + " executable";
        return false;
    }
    return true;
}

}  // namespace plat
