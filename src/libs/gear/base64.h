#pragma once
// Standard Base64 (RFC 4648 alphabet, '=' padding, no line breaks) over libcrypto,
// as the maker's Base64Encode gives it.
#include <cstddef>
#include <string>
#include <string_view>

namespace gear {

// Encodes the bytes of `in` into `out`; false (and `out` empty) when the encoder fails.
bool Base64Encode(std::string_view in, std::string& out);
// Same; an empty result for a failure (only an empty input also gives one).
std::string Base64Encode(std::string_view in);

}  // namespace gear
