/*
 * Encrypts short texts with a key kept in the user folder and turns them back into plain text.
 * Protecting loads the key, creating it if there is none, encrypts under a new random nonce and
 * encodes nonce, ciphertext and tag as one text after a prefix. The reverse path checks the shape,
 * decodes, loads the key without creating one and returns the text only if the tag matches.
 * Failures come back as an empty string or nullopt with no reason given. No state is held between
 * calls: the key is read from its file each time and wiped afterwards.
 */
#include "platform/secret.h"

#include <fcntl.h>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

namespace plat {
namespace {

constexpr std::string_view kPrefix = "QS1:";
constexpr std::size_t kKeyBytes = 32;
constexpr std::size_t kNonceBytes = 12;
constexpr std::size_t kTagBytes = 16;

// Wipes the key when it goes out of scope, whatever path the caller takes.
struct Key {
    std::array<unsigned char, kKeyBytes> bytes{};
    ~Key() { OPENSSL_cleanse(bytes.data(), bytes.size()); }
};

struct CipherCtxFree {
    void operator()(EVP_CIPHER_CTX* c) const { EVP_CIPHER_CTX_free(c); }
};
using CipherCtx = std::unique_ptr<EVP_CIPHER_CTX, CipherCtxFree>;

std::string KeyPath(const std::string& folder) {
    // Trailing slashes are cut, but a lone "/" is kept: "/home/u//" leads to the key file directly
    // under "/home/u".
    std::string p = folder;
    while (p.size() > 1 && p.back() == '/') p.pop_back();
    return p + "/" + kSecretKeyFileName;
}

// A read may deliver less than asked or be interrupted by a signal, so it repeats until n bytes
// are in. End of file before that is a failure, and out may then be partly filled.
bool ReadAll(int fd, unsigned char* out, std::size_t n) {
    std::size_t got = 0;
    while (got < n) {
        ssize_t r = ::read(fd, out + got, n - got);
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) return false;
        got += static_cast<std::size_t>(r);
    }
    return true;
}

bool WriteAll(int fd, const unsigned char* in, std::size_t n) {
    std::size_t put = 0;
    while (put < n) {
        ssize_t r = ::write(fd, in + put, n - put);
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) return false;
        put += static_cast<std::size_t>(r);
    }
    return true;
}

// Reads an existing key file. Only a regular file of our own user with exactly the key
// size is a key; a mode that lets others read it is tightened rather than refused, so
// a copied user folder keeps its stored passwords.
enum class KeyRead { Ok, Missing, Bad };
KeyRead ReadKeyFile(const std::string& path, Key& key) {
    // O_NOFOLLOW makes the open fail if the last part of the path is a symbolic link. That error
    // is not ENOENT, so a link counts as Bad and no key is created in its place.
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) return errno == ENOENT ? KeyRead::Missing : KeyRead::Bad;
    struct stat st {};
    KeyRead result = KeyRead::Bad;
    // The checks use the open descriptor, not the path, so they apply to the very file that is
    // read even if the name is changed meanwhile.
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid() &&
        st.st_size == static_cast<off_t>(kKeyBytes)) {
        if ((st.st_mode & 077) != 0) ::fchmod(fd, 0600);
        if (ReadAll(fd, key.bytes.data(), key.bytes.size())) result = KeyRead::Ok;
    }
    ::close(fd);
    return result;
}

// Creates the key file atomically: a complete private temporary file is linked to the
// final name, so a concurrent creator either wins or reads the winner's key.
bool CreateKeyFile(const std::string& path, Key& key) {
    if (RAND_bytes(key.bytes.data(), static_cast<int>(key.bytes.size())) != 1) return false;
    std::string tmp = path + ".XXXXXX";
    // mkstemp replaces the X's in tmp with the name it chose, so tmp must be writable and is used
    // for the link and the removal below. The file lies in the key's own folder because a hard
    // link cannot cross file systems.
    int fd = ::mkstemp(tmp.data());
    if (fd < 0) return false;
    // All of this comes before the link: once the final name exists, other processes may read it
    // and must find the full 32 bytes.
    bool ok = ::fchmod(fd, 0600) == 0 && WriteAll(fd, key.bytes.data(), key.bytes.size()) && ::fsync(fd) == 0;
    ::close(fd);
    // link fails when the name is already taken, whereas a rename would replace another process's
    // key and make what it had just protected unreadable.
    if (ok && ::link(tmp.c_str(), path.c_str()) != 0) {
        ok = false;
        if (errno == EEXIST) {
            ::unlink(tmp.c_str());
            // The random key made above is overwritten by the one in the file, so both processes
            // go on with the same key.
            return ReadKeyFile(path, key) == KeyRead::Ok;
        }
    }
    ::unlink(tmp.c_str());
    return ok;
}

bool LoadKey(const std::string& folder, bool create, Key& key) {
    if (folder.empty()) return false;
    std::string path = KeyPath(folder);
    switch (ReadKeyFile(path, key)) {
        case KeyRead::Ok: return true;
        case KeyRead::Bad: return false;
        // Only a missing file may lead to a new key. A damaged or unreadable one is left alone,
        // because a new key could not open the forms made with the old one.
        case KeyRead::Missing: return create && CreateKeyFile(path, key);
    }
    return false;
}

constexpr char kB64[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";

int B64Value(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '-') return 62;
    if (c == '_') return 63;
    return -1;
}

// Base64 without '=' padding: one leftover byte gives two characters and two give three. A 19-byte
// text makes a blob of 12 + 19 + 16 = 47 bytes, so 15 full groups give 60 characters and the last
// two bytes 3, 63 in all before the prefix.
std::string B64Encode(const std::vector<unsigned char>& in) {
    std::string out;
    out.reserve((in.size() * 4 + 2) / 3);
    std::size_t i = 0;
    for (; i + 3 <= in.size(); i += 3) {
        std::uint32_t v = (in[i] << 16) | (in[i + 1] << 8) | in[i + 2];
        out += kB64[(v >> 18) & 63];
        out += kB64[(v >> 12) & 63];
        out += kB64[(v >> 6) & 63];
        out += kB64[v & 63];
    }
    std::size_t rest = in.size() - i;
    if (rest == 1) {
        std::uint32_t v = in[i] << 16;
        out += kB64[(v >> 18) & 63];
        out += kB64[(v >> 12) & 63];
    } else if (rest == 2) {
        std::uint32_t v = (in[i] << 16) | (in[i + 1] << 8);
        out += kB64[(v >> 18) & 63];
        out += kB64[(v >> 12) & 63];
        out += kB64[(v >> 6) & 63];
    }
    return out;
}

// Strict: only the alphabet, and unused low bits of the last character must be zero,
// so every byte string has exactly one text form and no edit of the text goes unseen.
std::optional<std::vector<unsigned char>> B64Decode(std::string_view in) {
    // A single leftover character carries 6 bits, too few for a byte, so no encoding has this
    // length.
    if (in.size() % 4 == 1) return std::nullopt;
    std::vector<unsigned char> out;
    out.reserve(in.size() * 3 / 4);
    std::uint32_t acc = 0;
    int bits = 0;
    for (char c : in) {
        int v = B64Value(c);
        if (v < 0) return std::nullopt;
        // Older bits simply shift out at the top of acc. Only the lowest bits count, at most 12
        // after this step, so the input length does not matter.
        acc = (acc << 6) | static_cast<std::uint32_t>(v);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out.push_back(static_cast<unsigned char>((acc >> bits) & 0xFF));
        }
    }
    // What is left is 0, 2 or 4 bits. "QQ" decodes to the byte 0x41 with four zero bits over; "QR"
    // would give the same byte but leaves 0001 and is refused.
    if ((acc & ((1u << bits) - 1)) != 0) return std::nullopt;
    return out;
}

}  // namespace

bool IsProtectedForm(std::string_view text) {
    if (text.size() < kPrefix.size() || text.substr(0, kPrefix.size()) != kPrefix) return false;
    std::string_view body = text.substr(kPrefix.size());
    // Shortest form: nonce and tag around an empty text.
    if (body.size() < ((kNonceBytes + kTagBytes) * 4 + 2) / 3 || body.size() % 4 == 1) return false;
    for (char c : body)
        if (B64Value(c) < 0) return false;
    return true;
}

std::string ProtectSecret(const std::string& userFolder, std::string_view plain) {
    // The limit also keeps the lengths passed to OpenSSL well within int.
    if (plain.size() > kMaxSecretBytes) return {};
    Key key;
    if (!LoadKey(userFolder, true, key)) return {};

    // Laid out as nonce, ciphertext, tag. GCM ciphertext is as long as the plain text, so the size
    // is known in advance.
    std::vector<unsigned char> blob(kNonceBytes + plain.size() + kTagBytes);
    // Drawn anew for each call: using a nonce twice with one key would break both the secrecy and
    // the authentication of GCM.
    if (RAND_bytes(blob.data(), static_cast<int>(kNonceBytes)) != 1) return {};

    CipherCtx ctx(EVP_CIPHER_CTX_new());
    int len = 0;
    // The order matters, and && stops at the first failure: choose the cipher, set the nonce
    // length, then give key and nonce, then the prefix with a null output, then the text. The tag
    // can be fetched only after the final step.
    bool ok = ctx && EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) == 1 &&
              EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_IVLEN, static_cast<int>(kNonceBytes), nullptr) == 1 &&
              EVP_EncryptInit_ex(ctx.get(), nullptr, nullptr, key.bytes.data(), blob.data()) == 1 &&
              // The prefix is authenticated too: a form cannot be relabelled as another version.
              EVP_EncryptUpdate(ctx.get(), nullptr, &len, reinterpret_cast<const unsigned char*>(kPrefix.data()),
                                static_cast<int>(kPrefix.size())) == 1 &&
              EVP_EncryptUpdate(ctx.get(), blob.data() + kNonceBytes, &len,
                                reinterpret_cast<const unsigned char*>(plain.data()), static_cast<int>(plain.size())) == 1 &&
              static_cast<std::size_t>(len) == plain.size() &&
              EVP_EncryptFinal_ex(ctx.get(), blob.data() + kNonceBytes + plain.size(), &len) == 1 &&
              EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_GET_TAG, static_cast<int>(kTagBytes),
                                  blob.data() + kNonceBytes + plain.size()) == 1;
    if (!ok) return {};
    return std::string(kPrefix) + B64Encode(blob);
}

std::optional<std::string> UnprotectSecret(const std::string& userFolder, std::string_view protectedForm) {
    if (!IsProtectedForm(protectedForm)) return std::nullopt;
    auto blob = B64Decode(protectedForm.substr(kPrefix.size()));
    if (!blob || blob->size() < kNonceBytes + kTagBytes) return std::nullopt;
    std::size_t n = blob->size() - kNonceBytes - kTagBytes;
    // Tested before the key file is read or the output buffer allocated.
    if (n > kMaxSecretBytes) return std::nullopt;

    Key key;
    if (!LoadKey(userFolder, false, key)) return std::nullopt;

    std::string plain(n, '\0');
    CipherCtx ctx(EVP_CIPHER_CTX_new());
    int len = 0;
    unsigned char* tag = blob->data() + kNonceBytes + n;
    // Mirrors the steps of ProtectSecret, including the prefix, or the tag would not match. The
    // expected tag must be set before the final call, which compares it; until that succeeds, the
    // bytes in plain are unverified.
    bool ok = ctx && EVP_DecryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) == 1 &&
              EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_IVLEN, static_cast<int>(kNonceBytes), nullptr) == 1 &&
              EVP_DecryptInit_ex(ctx.get(), nullptr, nullptr, key.bytes.data(), blob->data()) == 1 &&
              EVP_DecryptUpdate(ctx.get(), nullptr, &len, reinterpret_cast<const unsigned char*>(kPrefix.data()),
                                static_cast<int>(kPrefix.size())) == 1 &&
              EVP_DecryptUpdate(ctx.get(), reinterpret_cast<unsigned char*>(plain.data()), &len,
                                blob->data() + kNonceBytes, static_cast<int>(n)) == 1 &&
              static_cast<std::size_t>(len) == n &&
              EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, static_cast<int>(kTagBytes), tag) == 1 &&
              EVP_DecryptFinal_ex(ctx.get(), reinterpret_cast<unsigned char*>(plain.data()) + n, &len) == 1;
    if (!ok) {
        // With a wrong key or a changed form, the buffer already holds decrypted bytes, so it is
        // wiped before being dropped.
        OPENSSL_cleanse(plain.data(), plain.size());
        return std::nullopt;
    }
    return plain;
}

}  // namespace plat
