#pragma once
// The user's font settings and drawing switches that the drawing helper and the
// frame's bars read. The options loader of the application fills them from
// user.ini [Other]; until it runs they hold the loader's defaults.
#include <string>

inline constexpr int kFontSettings = 8;
// The loader's defaults of the eight settings.
inline constexpr const char* kDefaultFontNames[kFontSettings] = {"System", "Arial",  "宋体",  "System",
                                                                 "宋体",   "System", "Tahoma", "Arial"};
inline constexpr int kDefaultFontSizes[kFontSettings] = {16, 15, 14, 16, 14, 16, -16, 15};
inline constexpr int kDefaultFontWeights[kFontSettings] = {400, 400, 400, 400, 400, 400, 700, 700};

// Entry n-1 is font setting n ("FONTNAMEn", "FONTSIZEn", "FontWeigthn").
extern std::string g_FontName[kFontSettings];
extern int g_FontSize[kFontSettings];
extern int g_FontWeight[kFontSettings];

extern int g_BigFontGrid;  // grids use font setting 7
extern int g_BoldFXTLine;  // K-line chart lines 2 pixels wide
extern int g_BoldZSTLine;  // intraday chart lines 2 pixels wide

// Puts the settings above back to the loader's defaults.
void ResetUiOptions();
