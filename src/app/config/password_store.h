#pragma once
// Passwords the login keeps between runs, and the registry values the program
// reads, both in the per-user store (platform/userstore.h). A password is
// stored only in its protected form (platform/secret.h) and is never logged.
#include <cstddef>
#include <string>

// The key of the stored passwords (under the current user).
inline constexpr const char* kPasswordStoreKey = "Software\\Microsoft\\ZOReru";
// Longest password a load gives back, in bytes.
inline constexpr std::size_t kMaxStoredPasswordBytes = 19;

// Stores the password under `name` in its protected form. False when the store
// or its key cannot be written.
bool StorePassword(const std::string& name, const std::string& password);

// The password stored under `name`, at most 19 bytes. A value of the older form
// (each byte raised by one, in the clear) is accepted and lowered back; the next
// StorePassword writes it protected. False, with an empty text, when nothing is
// stored or the protected form cannot be opened (changed, or made with another
// key).
bool LoadStoredPassword(const std::string& name, std::string& password);

// "HKEY_LOCAL_MACHINE\<subkey>" or "HKEY_CURRENT_USER\<subkey>": the value
// `valueName` of that key, at most 1023 bytes. 0 and an empty text for any other
// path or a value that is not there, else 1.
int ReadRegistryValue(const std::string& path, const std::string& valueName, std::string& text);
