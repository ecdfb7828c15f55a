#include "libs/gear/base64.h"

#include <openssl/evp.h>

#include <climits>
#include <utility>

namespace gear {

bool Base64Encode(std::string_view in, std::string& out) {
    out.clear();
    if (in.empty()) return true;
    // EVP_EncodeBlock counts in int; refuse what its output size cannot hold.
    if (in.size() > static_cast<std::size_t>(INT_MAX / 4 * 3 - 3)) return false;
    std::size_t outLen = (in.size() + 2) / 3 * 4;
    std::string buf(outLen + 1, '\0');
    int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(buf.data()),
                            reinterpret_cast<const unsigned char*>(in.data()), static_cast<int>(in.size()));
    if (n < 0 || static_cast<std::size_t>(n) != outLen) return false;
    buf.resize(outLen);
    out = std::move(buf);
    return true;
}

std::string Base64Encode(std::string_view in) {
    std::string out;
    Base64Encode(in, out);
    return out;
}

}  // namespace gear
