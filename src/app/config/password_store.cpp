#include "app/config/password_store.h"

#include "platform/text.h"
#include "platform/userstore.h"

bool StorePassword(const std::string& name, const std::string& password) {
    return plat::TheUserStore().SetProtected(kPasswordStoreKey, name, password);
}

bool LoadStoredPassword(const std::string& name, std::string& password) {
    password.clear();
    const plat::ProtectedValue v = plat::TheUserStore().GetProtected(kPasswordStoreKey, name);
    switch (v.state) {
        case plat::ProtectedState::kProtected:
            password = plat::Utf8CutToGbkBytes(v.text, kMaxStoredPasswordBytes);
            return true;
        case plat::ProtectedState::kNotProtected: {
            std::string bytes = plat::Utf8ToGbk(v.text);
            for (char& c : bytes) c = static_cast<char>(static_cast<unsigned char>(c) - 1);
            // Cut on the typed characters, not the raised bytes, so no half character survives.
            bytes.resize(plat::GbkPrefixLength(bytes, kMaxStoredPasswordBytes));
            password = plat::GbkToUtf8(bytes);
            return true;
        }
        case plat::ProtectedState::kMissing:
        case plat::ProtectedState::kDamaged:
            break;
    }
    return false;
}

int ReadRegistryValue(const std::string& path, const std::string& valueName, std::string& text) {
    text.clear();
    static constexpr const char* kRoots[] = {"HKEY_LOCAL_MACHINE\\", "HKEY_CURRENT_USER\\"};
    bool known = false;
    for (const char* root : kRoots) {
        const std::string r = root;
        known = known || (path.size() > r.size() && plat::EqualsNoCase(path.substr(0, r.size()), r));
    }
    if (!known) return 0;
    const auto value = plat::TheUserStore().Get(path, valueName);
    if (!value) return 0;
    text = plat::Utf8CutToGbkBytes(*value, 1023);
    return 1;
}
