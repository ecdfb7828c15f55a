#pragma once
// Protected secrets: small texts (passwords) kept in ini values and the per-user
// store without ever being written in the clear.
//
// The key is 32 random bytes in a file of the user folder that only the user can
// read (mode 0600), created by the first ProtectSecret. The cipher is AES-256-GCM
// with a fresh random nonce per call, so protecting the same text twice gives two
// different forms, and any change to a form makes UnprotectSecret fail.
// The protected form is printable ASCII without blanks, '=' or ';':
//   "QS1:" + base64url(nonce[12] + ciphertext + tag[16])
// A 19-byte password gives a form of 67 characters.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace plat {

// Name of the key file inside the user folder.
inline constexpr const char* kSecretKeyFileName = "secret.key";
// Longest plain text accepted (the users are passwords of a few dozen bytes).
inline constexpr std::size_t kMaxSecretBytes = 4096;

// The protected form of `plain`, or "" when the key cannot be read or created
// (folder missing or not writable, key file damaged) or the text is too long.
std::string ProtectSecret(const std::string& userFolder, std::string_view plain);

// The plain text back; nullopt when the form is not one of ours, was changed, or
// was made with another key (a missing key file is never created here).
std::optional<std::string> UnprotectSecret(const std::string& userFolder, std::string_view protectedForm);

// True when the text has the shape of a protected form (prefix and alphabet), so that
// callers can tell it from an older plain value. Says nothing about the key.
bool IsProtectedForm(std::string_view text);

}  // namespace plat
