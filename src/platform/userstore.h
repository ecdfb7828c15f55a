#pragma once
// The per-user key/value store that stands in for the registry values the system
// reads and writes (stored passwords, the location of companion programs).
//
// One file, kUserStoreFileName, in the user folder, written through the profile
// functions (so atomically, and cached). Key paths are registry-like:
// "Software\\Microsoft\\ZOReru" is under the current user; a leading root
// "HKEY_CURRENT_USER", "HKEY_LOCAL_MACHINE" or "HKEY_CLASSES_ROOT" (or HKCU, HKLM,
// HKCR) picks another part of the store, any other "HKEY_..." root is refused.
// '\\' and '/' both separate; key paths and value names compare
// ASCII-case-insensitively, as in the registry. The empty value name is the key's
// default value.
//
// Any text (line ends, '=', quotes, characters GBK cannot hold) survives a
// store and load: what the file format cannot hold is kept as %XX escapes.
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace plat {

inline constexpr const char* kUserStoreFileName = "userstore.ini";

enum class ProtectedState {
    kMissing,       // no such value
    kProtected,     // a protected form, unprotected into `text`
    kNotProtected,  // a value in the clear (an older form); `text` is it as stored
    kDamaged,       // looks protected but cannot be unprotected (changed, other key)
};

struct ProtectedValue {
    ProtectedState state = ProtectedState::kMissing;
    std::string text;
};

class UserStore {
public:
    UserStore() = default;
    explicit UserStore(std::string userFolder) { SetFolder(std::move(userFolder)); }

    // The user folder that holds the store (and the key of protected values).
    void SetFolder(std::string userFolder);
    std::string Folder() const;
    // Path of the store file ("" while no folder is set).
    std::string FilePath() const;

    // nullopt when the key path is refused, no folder is set, or the value is missing.
    std::optional<std::string> Get(std::string_view keyPath, std::string_view name) const;
    // False when the key path is refused, no folder is set or the file cannot be written.
    bool Set(std::string_view keyPath, std::string_view name, std::string_view value);
    bool Delete(std::string_view keyPath, std::string_view name);
    // Removes the key, its values and every key below it.
    bool DeleteKey(std::string_view keyPath);

    // Value names of a key and names of its direct sub-keys, in store order.
    std::vector<std::string> ValueNames(std::string_view keyPath) const;
    std::vector<std::string> SubKeyNames(std::string_view keyPath) const;

    // Protected values (passwords): stored only in protected form, under the
    // per-user key of the user folder.
    bool SetProtected(std::string_view keyPath, std::string_view name, std::string_view plain);
    ProtectedValue GetProtected(std::string_view keyPath, std::string_view name) const;

    // The canonical section of a key path ("HKEY_CURRENT_USER\\Software\\..."), or
    // nullopt when refused (unknown root, no components).
    static std::optional<std::string> CanonicalKey(std::string_view keyPath);

private:
    mutable std::mutex mutex_;
    std::string folder_;  // with trailing '/'
};

// The process-wide store; the start-up sets its folder to the user folder.
UserStore& TheUserStore();

}  // namespace plat
