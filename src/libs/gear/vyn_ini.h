#pragma once
// The enciphered host file: an ini text in GBK, enciphered with a key that the
// program keeps as a setting. This hides the host addresses from casual
// reading and editing; it is not a protection against someone who has the
// program.
//
// Form: "VYNI", a version byte (1), three zero bytes, the u32 length of the
// text, an 8-byte nonce, the 16-byte MD5 of key + nonce + text, then the text
// XOR a key stream whose 16-byte block i is MD5(key + nonce + u32 i) (all
// numbers little-endian). A file of another form, length or key does not open.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace gear {

struct VynIni;
using VynIniHandle = VynIni*;

// Longest text a host file may hold.
inline constexpr std::size_t kMaxVynIniText = 4u << 20;

// Opens and deciphers the file (its name resolved without regard to case).
// Null when it is missing, unreadable, not of the form above or made with
// another key.
VynIniHandle OpenVynIni(const std::string& path, std::string_view key);
void CloseVynIni(VynIniHandle handle);

// As the profile functions: names without regard to ASCII case; a missing key
// gives the default. A null handle gives the default.
int GetVYNProfileInt(std::string_view section, std::string_view key, int def, VynIniHandle handle);
// The value (UTF-8 in `buffer`) cut so that its GBK form fits in size - 1
// bytes; the number of GBK bytes given.
int GetVYNProfileString(std::string_view section, std::string_view key, std::string_view def, std::string& buffer,
                        std::size_t size, VynIniHandle handle);

// The enciphered form of a GBK ini text, with a fresh nonce.
std::string EncipherVynIni(std::string_view gbkText, std::string_view key);
// Writes it to the file (through a temporary file in the same folder).
bool WriteVynIni(const std::string& path, std::string_view gbkText, std::string_view key);

}  // namespace gear
