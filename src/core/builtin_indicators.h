#pragma once
// The built-in indicator list: the often-used indicators before the user names
// any, the indicator rows of the keyboard spirit and the function tree, and the
// K-line unit's indicator codes 301 + i.
#include <array>
#include <string_view>

inline constexpr int kBuiltinIndicatorCount = 22;
inline constexpr std::array<std::string_view, kBuiltinIndicatorCount> kBuiltinIndicatorNames = {
    "MACD", "DMI", "DMA", "FSL", "TRIX", "BRAR", "CR",  "VR",  "OBV", "ASI",  "EMV",
    "VOL-VYN", "RSI", "WR", "SAR", "KDJ",  "CCI",  "ROC", "MTM", "BOLL", "PSY", "MCST"};
