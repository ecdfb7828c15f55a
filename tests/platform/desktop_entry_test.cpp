/*
 * Checks which folder counts as the desktop and what a launcher file holds, using temporary
 * folders and a redirected process environment that a guard restores afterwards. The folder cases
 * build on one another, so their order matters.
 */
#include "platform/desktop_entry.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <optional>
#include <string>

#include "support/testutil.h"

namespace {

// Sets environment variables for one test and puts them back.
class Env {
public:
    void Set(const char* name, const char* value) {
        // Only the first Set of a name records its old value. XDG_DESKTOP_DIR is set three times
        // below, and the destructor must still restore the value from before the first; nullopt
        // records that it was unset.
        if (!saved_.count(name)) {
            const char* old = std::getenv(name);
            saved_[name] = old ? std::optional<std::string>(old) : std::nullopt;
        }
        if (value) ::setenv(name, value, 1);
        else ::unsetenv(name);
    }
    ~Env() {
        for (const auto& [name, value] : saved_) {
            if (value) ::setenv(name.c_str(), value->c_str(), 1);
            else ::unsetenv(name.c_str());
        }
    }

private:
    std::map<std::string, std::optional<std::string>> saved_;
};

TEST(DesktopEntry, DesktopFolderFollowsTheUsersSettings) {
    qtest::TempDir dir;
    Env env;
    const std::string home = dir.str() + "home";
    env.Set("HOME", home.c_str());
    env.Set("XDG_CONFIG_HOME", nullptr);
    env.Set("XDG_DESKTOP_DIR", nullptr);
    EXPECT_EQ(plat::DesktopFolder(), home + "/Desktop/");
    dir.write("home/.config/user-dirs.dirs", "# written by xdg-user-dirs-update\nXDG_DOWNLOAD_DIR=\"$HOME/下载\"\n"
                                             "XDG_DESKTOP_DIR=\"$HOME/桌面\"\n");
    EXPECT_EQ(plat::DesktopFolder(), home + "/桌面/");
    const std::string config = dir.str() + "cfg";
    // The file under home/.config is still there, but this variable moves the lookup to cfg.
    env.Set("XDG_CONFIG_HOME", config.c_str());
    dir.write("cfg/user-dirs.dirs", "XDG_DESKTOP_DIR=\"/srv/desk\"\n");
    EXPECT_EQ(plat::DesktopFolder(), "/srv/desk/");
    env.Set("XDG_DESKTOP_DIR", "/explicit");
    EXPECT_EQ(plat::DesktopFolder(), "/explicit/");
    env.Set("XDG_DESKTOP_DIR", "relative");  // not absolute: ignored
    EXPECT_EQ(plat::DesktopFolder(), "/srv/desk/");
}

TEST(DesktopEntry, LauncherNamesTheProgramAsOneArgument) {
    qtest::TempDir dir;
    const std::string path = dir.str() + "a.desktop";
    ASSERT_TRUE(plat::WriteDesktopEntry(path, "名\nX", "/opt/q va/run%1`x`", "/opt/q va/"));
    // The newline becomes \n and % is doubled, since a single one starts a field code in Exec. A
    // backquote gets two backslashes, because Exec is unescaped twice: as a string value, then as
    // a quoted argument.
    EXPECT_EQ(qtest::ReadFile(path), "[Desktop Entry]\nType=Application\nVersion=1.0\nName=名\\nX\n"
                                     "Exec=\"/opt/q va/run%%1\\\\`x\\\\`\"\nPath=/opt/q va/\nTerminal=false\n");
    std::string why;
    // The folder "none" does not exist, so the write must fail and give a reason.
    EXPECT_FALSE(plat::WriteDesktopEntry(dir.str() + "none/a.desktop", "a", "/bin/true", "/", &why));
    EXPECT_FALSE(why.empty());
}

}  // namespace
