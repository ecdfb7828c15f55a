#include "libs/gear/vyn_ini.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <random>

#include "libs/gear/md5.h"
#include "platform/paths.h"
#include "platform/profile.h"
#include "platform/text.h"

namespace gear {

struct VynIni {
    plat::ProfileText text;
};

namespace {

constexpr char kMagic[4] = {'V', 'Y', 'N', 'I'};
constexpr std::uint8_t kVersion = 1;
constexpr std::size_t kNonceSize = 8;
constexpr std::size_t kHeaderSize = 4 + 4 + 4 + kNonceSize + kMd5DigestSize;

using Nonce = std::array<std::uint8_t, kNonceSize>;

void PutU32(std::string& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out += static_cast<char>((v >> (8 * i)) & 0xFF);
}

std::uint32_t GetU32(const char* p) {
    std::uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v |= static_cast<std::uint32_t>(static_cast<unsigned char>(p[i])) << (8 * i);
    return v;
}

bool Check(std::string_view key, const Nonce& nonce, std::string_view text, Md5Digest& out) {
    Md5 md;
    return md.Update(key.data(), key.size()) && md.Update(nonce.data(), nonce.size()) &&
           md.Update(text.data(), text.size()) && md.Final(out);
}

// XORs the key stream over the bytes in place.
bool Apply(std::string_view key, const Nonce& nonce, std::string& bytes) {
    Md5 md;
    Md5Digest block{};
    for (std::size_t pos = 0, i = 0; pos < bytes.size(); pos += kMd5DigestSize, ++i) {
        std::string counter;
        PutU32(counter, static_cast<std::uint32_t>(i));
        if (!md.Reset() || !md.Update(key.data(), key.size()) || !md.Update(nonce.data(), nonce.size()) ||
            !md.Update(counter.data(), counter.size()) || !md.Final(block))
            return false;
        const std::size_t n = std::min(kMd5DigestSize, bytes.size() - pos);
        for (std::size_t k = 0; k < n; ++k) bytes[pos + k] = static_cast<char>(bytes[pos + k] ^ block[k]);
    }
    return true;
}

}  // namespace

VynIniHandle OpenVynIni(const std::string& path, std::string_view key) {
    const std::string real = plat::ResolveExisting(path);
    if (real.empty()) return nullptr;
    std::string bytes;
    if (!plat::ReadWholeFile(real, bytes) || bytes.size() < kHeaderSize) return nullptr;
    if (std::memcmp(bytes.data(), kMagic, 4) != 0 || static_cast<std::uint8_t>(bytes[4]) != kVersion) return nullptr;
    const std::uint32_t length = GetU32(bytes.data() + 8);
    if (length > kMaxVynIniText || bytes.size() != kHeaderSize + length) return nullptr;
    Nonce nonce{};
    std::memcpy(nonce.data(), bytes.data() + 12, kNonceSize);
    Md5Digest stored{};
    std::memcpy(stored.data(), bytes.data() + 12 + kNonceSize, kMd5DigestSize);
    std::string text = bytes.substr(kHeaderSize);
    Md5Digest check{};
    if (!Apply(key, nonce, text) || !Check(key, nonce, text, check) || check != stored) return nullptr;
    auto* h = new VynIni{plat::ProfileText(text)};
    std::fill(text.begin(), text.end(), '\0');
    return h;
}

void CloseVynIni(VynIniHandle handle) { delete handle; }

int GetVYNProfileInt(std::string_view section, std::string_view key, int def, VynIniHandle handle) {
    return handle ? handle->text.GetInt(section, key, def) : def;
}

int GetVYNProfileString(std::string_view section, std::string_view key, std::string_view def, std::string& buffer,
                        std::size_t size, VynIniHandle handle) {
    if (handle) {
        buffer = handle->text.GetString(section, key, def, size);
    } else {
        buffer = size == 0 ? std::string() : plat::Utf8CutToGbkBytes(def, size - 1);
    }
    return static_cast<int>(plat::GbkLength(buffer));
}

std::string EncipherVynIni(std::string_view gbkText, std::string_view key) {
    Nonce nonce{};
    std::random_device rd;
    for (auto& b : nonce) b = static_cast<std::uint8_t>(rd() & 0xFF);
    std::string out(kMagic, 4);
    out += static_cast<char>(kVersion);
    out.append(3, '\0');
    PutU32(out, static_cast<std::uint32_t>(gbkText.size()));
    out.append(reinterpret_cast<const char*>(nonce.data()), nonce.size());
    Md5Digest check{};
    std::string body(gbkText);
    if (!Check(key, nonce, body, check) || !Apply(key, nonce, body)) return {};
    out.append(reinterpret_cast<const char*>(check.data()), check.size());
    out += body;
    return out;
}

bool WriteVynIni(const std::string& path, std::string_view gbkText, std::string_view key) {
    if (gbkText.size() > kMaxVynIniText) return false;
    const std::string bytes = EncipherVynIni(gbkText, key);
    return !bytes.empty() && plat::WriteFileReplace(path, bytes);
}

}  // namespace gear
