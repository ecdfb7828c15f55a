#pragma once
// The user-data communication module: the account service that checks the
// users of Level-2 logins and keeps their session. This is our stand-in for the
// maker's library: it keeps what the login hands it and answers a user check
// itself (every user is accepted unless the module was told otherwise), with
// the Level-2 byte 1. UI thread only.
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

class UserCommModule {
public:
    virtual ~UserCommModule();

    // The connection data of the account service: copies of the proxy record and
    // of the user-host list (their bytes as the caller holds them) and a mode.
    virtual void SetConnection(const void* proxy, std::size_t proxyBytes, const void* userHosts,
                               std::size_t userHostBytes, int mode);
    // Forgets the session of the last check.
    virtual void Reset();
    // The product the next check is made for, and two values of the caller's state.
    virtual void SetProduct(const std::string& productName, int value1, int value2);
    // Checks a user (UTF-8 texts). *result is 1 when the user is accepted; *message
    // gets the service's answer, *data what it sent along. Returns 1 when the check
    // could be made.
    virtual int CheckUser(const std::string& user, const std::string& password, const std::string& version,
                          std::string* message, std::vector<std::uint8_t>* data, int* result, int reserved,
                          int state);
    // The login level byte of the accepted account.
    virtual std::uint8_t Level2Byte() const;
    // The last message of the service (UTF-8).
    virtual std::string ErrorText() const;
    // The two values of the login-level query and the word the module queries carry.
    virtual void LoginLevel(std::uint8_t out[2]) const;
    virtual std::uint16_t ModuleWord() const;
    // The two values of the extended-login query.
    virtual void ExtLoginValues(std::uint16_t out[2]) const;
    // The account of the last accepted check ("" while none).
    virtual std::string Account() const;

    // ---- The account session (the session thread calls these; they lock) ----
    // Logs the user in to the session; *result 1 when accepted. 0 when the
    // service cannot be reached.
    virtual int SessionLogin(const std::string& user, const std::string& version, int* result);
    // The session state: *state 1 when the account logged in elsewhere. 0 when
    // the service cannot be reached.
    virtual int SessionState(int* state);
    virtual void SessionLogout();
    // The stand-in's session answers: logged in elsewhere, service unreachable.
    void SetLoggedInElsewhere(bool on);
    void SetSessionUnreachable(bool on);
    int SessionLogins() const;
    int SessionLogouts() const;

    // ---- How the stand-in answers (a deployment sets its accounts; tests refuse) ----
    // Every check is refused with this text until Accept().
    void Refuse(const std::string& text);
    // Checks are answered again by the accounts (or accept everyone without any).
    void Accept();
    // Only this user with this password is accepted; others get "用户名或密码错误!".
    void RequireAccount(const std::string& user, const std::string& password);
    void SetLevel2Byte(std::uint8_t b) { level2Byte_ = b; }

    // What the module was handed (the password never is kept).
    const std::vector<std::uint8_t>& ProxyBytes() const { return proxy_; }
    const std::vector<std::uint8_t>& UserHostBytes() const { return userHosts_; }
    const std::string& Product() const { return product_; }
    const std::string& CheckedUser() const { return checkedUser_; }
    const std::string& CheckedVersion() const { return checkedVersion_; }
    int Checks() const { return checks_; }
    int Resets() const { return resets_; }

private:
    std::vector<std::uint8_t> proxy_, userHosts_;
    std::string product_;
    std::string checkedUser_, checkedVersion_;
    std::string account_;
    std::string error_;
    std::string refusal_;
    bool refuse_ = false;
    std::string requiredUser_;
    std::string requiredDigest_;  // of the user and password, never the password itself
    std::uint8_t level2Byte_ = 1;
    int checks_ = 0;
    int resets_ = 0;
    mutable std::mutex sessionLock_;
    bool elsewhere_ = false;
    bool unreachable_ = false;
    int sessionLogins_ = 0;
    int sessionLogouts_ = 0;
};

// The program's module (made at start-up, deleted at exit).
extern UserCommModule* g_pUserComm;
UserCommModule* NewUserCommModule();
void DelUserCommModule(UserCommModule** module);
