#include "libs/usercomm/user_comm.h"

#include <cstring>

#include "libs/gear/md5.h"

UserCommModule* g_pUserComm = nullptr;

namespace {

std::string Digest(const std::string& user, const std::string& password) {
    return gear::MD5_String(user + '\n' + password);
}

}  // namespace

UserCommModule::~UserCommModule() = default;

void UserCommModule::SetConnection(const void* proxy, std::size_t proxyBytes, const void* userHosts,
                                   std::size_t userHostBytes, int) {
    const auto* p = static_cast<const std::uint8_t*>(proxy);
    const auto* u = static_cast<const std::uint8_t*>(userHosts);
    proxy_.assign(p, p ? p + proxyBytes : p);
    userHosts_.assign(u, u ? u + userHostBytes : u);
}

void UserCommModule::Reset() {
    ++resets_;
    account_.clear();
}

void UserCommModule::SetProduct(const std::string& productName, int, int) { product_ = productName; }

int UserCommModule::CheckUser(const std::string& user, const std::string& password, const std::string& version,
                              std::string* message, std::vector<std::uint8_t>* data, int* result, int, int) {
    ++checks_;
    checkedUser_ = user;
    checkedVersion_ = version;
    if (data) data->clear();
    int accepted = 1;
    if (refuse_) {
        accepted = 0;
        error_ = refusal_;
    } else if (!requiredDigest_.empty() && (user != requiredUser_ || Digest(user, password) != requiredDigest_)) {
        accepted = 0;
        error_ = "用户名或密码错误!";
    } else {
        error_.clear();
    }
    account_ = accepted ? user : std::string();
    if (message) *message = error_;
    if (result) *result = accepted;
    return 1;
}

std::uint8_t UserCommModule::Level2Byte() const { return level2Byte_; }

std::string UserCommModule::ErrorText() const {
    std::lock_guard<std::mutex> g(sessionLock_);
    return error_;
}

void UserCommModule::LoginLevel(std::uint8_t out[2]) const {
    out[0] = level2Byte_;
    out[1] = account_.empty() ? 0 : 1;
}

std::uint16_t UserCommModule::ModuleWord() const { return account_.empty() ? 0 : 1; }

void UserCommModule::ExtLoginValues(std::uint16_t out[2]) const {
    out[0] = account_.empty() ? 0 : 1;
    out[1] = 0;
}

std::string UserCommModule::Account() const { return account_; }

void UserCommModule::Refuse(const std::string& text) {
    refuse_ = true;
    refusal_ = text;
}

void UserCommModule::Accept() { refuse_ = false; }

void UserCommModule::RequireAccount(const std::string& user, const std::string& password) {
    requiredUser_ = user;
    requiredDigest_ = Digest(user, password);
}

UserCommModule* NewUserCommModule() { return new UserCommModule(); }

void DelUserCommModule(UserCommModule** module) {
    if (!module) return;
    delete *module;
    *module = nullptr;
}

int UserCommModule::SessionLogin(const std::string& user, const std::string&, int* result) {
    std::lock_guard<std::mutex> g(sessionLock_);
    if (unreachable_) return 0;
    ++sessionLogins_;
    const bool ok = !refuse_ && !user.empty();
    if (!ok) error_ = refuse_ ? refusal_ : "用户名或密码错误!";
    if (result) *result = ok ? 1 : 0;
    return 1;
}

int UserCommModule::SessionState(int* state) {
    std::lock_guard<std::mutex> g(sessionLock_);
    if (unreachable_) return 0;
    if (state) *state = elsewhere_ ? 1 : 0;
    return 1;
}

void UserCommModule::SessionLogout() {
    std::lock_guard<std::mutex> g(sessionLock_);
    ++sessionLogouts_;
}

void UserCommModule::SetLoggedInElsewhere(bool on) {
    std::lock_guard<std::mutex> g(sessionLock_);
    elsewhere_ = on;
}

void UserCommModule::SetSessionUnreachable(bool on) {
    std::lock_guard<std::mutex> g(sessionLock_);
    unreachable_ = on;
}

int UserCommModule::SessionLogins() const {
    std::lock_guard<std::mutex> g(sessionLock_);
    return sessionLogins_;
}

int UserCommModule::SessionLogouts() const {
    std::lock_guard<std::mutex> g(sessionLock_);
    return sessionLogouts_;
}
