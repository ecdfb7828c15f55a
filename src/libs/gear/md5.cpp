#include "libs/gear/md5.h"

#include <openssl/evp.h>

#include <cstdio>
#include <memory>
#include <utility>

namespace gear {

struct Md5::Ctx {
    EVP_MD_CTX* md = nullptr;
};

Md5::Md5() : ctx_(new Ctx) {
    ctx_->md = EVP_MD_CTX_new();
    Reset();
}

Md5::~Md5() {
    if (ctx_) {
        EVP_MD_CTX_free(ctx_->md);
        delete ctx_;
    }
}

Md5::Md5(Md5&& other) noexcept : ctx_(std::exchange(other.ctx_, nullptr)), ok_(std::exchange(other.ok_, false)) {}

Md5& Md5::operator=(Md5&& other) noexcept {
    if (this != &other) {
        std::swap(ctx_, other.ctx_);
        std::swap(ok_, other.ok_);
    }
    return *this;
}

bool Md5::Reset() {
    ok_ = ctx_ && ctx_->md && EVP_DigestInit_ex(ctx_->md, EVP_md5(), nullptr) == 1;
    return ok_;
}

bool Md5::Update(const void* data, std::size_t len) {
    if (!ok_) return false;
    if (len == 0) return true;
    ok_ = EVP_DigestUpdate(ctx_->md, data, len) == 1;
    return ok_;
}

bool Md5::Final(Md5Digest& out) {
    if (!ok_) return false;
    ok_ = false;
    unsigned int n = 0;
    return EVP_DigestFinal_ex(ctx_->md, out.data(), &n) == 1 && n == kMd5DigestSize;
}

bool MD5_Digest(const void* data, std::size_t len, Md5Digest& out) {
    unsigned int n = 0;
    // EVP_Digest wants a valid pointer even for an empty block.
    static const unsigned char kEmpty = 0;
    const void* p = len ? data : &kEmpty;
    return EVP_Digest(p, len, out.data(), &n, EVP_md5(), nullptr) == 1 && n == kMd5DigestSize;
}

static void ToHex(const Md5Digest& d, char* out) {
    static const char kDigits[] = "0123456789abcdef";
    for (std::size_t i = 0; i < d.size(); ++i) {
        out[2 * i] = kDigits[d[i] >> 4];
        out[2 * i + 1] = kDigits[d[i] & 0xF];
    }
    out[2 * d.size()] = '\0';
}

std::string Md5Hex(const Md5Digest& digest) {
    char text[kMd5TextSize];
    ToHex(digest, text);
    return text;
}

void MD5_Buffer(const void* data, std::size_t len, char out[kMd5TextSize]) {
    Md5Digest d;
    if (MD5_Digest(data, len, d))
        ToHex(d, out);
    else
        out[0] = '\0';
}

std::string MD5_Buffer(const void* data, std::size_t len) {
    char text[kMd5TextSize];
    MD5_Buffer(data, len, text);
    return text;
}

std::string MD5_String(std::string_view text) { return MD5_Buffer(text.data(), text.size()); }

bool MD5_File(const std::string& path, Md5Digest& out) {
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> f(std::fopen(path.c_str(), "rb"), &std::fclose);
    if (!f) return false;
    Md5 md5;
    unsigned char buf[64 * 1024];
    for (;;) {
        std::size_t n = std::fread(buf, 1, sizeof buf, f.get());
        if (n > 0 && !md5.Update(buf, n)) return false;
        if (n < sizeof buf) break;
    }
    if (std::ferror(f.get())) return false;
    return md5.Final(out);
}

}  // namespace gear
