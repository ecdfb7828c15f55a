#include "controls/ui_options.h"

namespace {

constexpr const char* kFaces[kFontSettings] = {"System", "Arial", "宋体", "System", "宋体", "System", "Tahoma", "Arial"};
constexpr int kSizes[kFontSettings] = {16, 15, 14, 16, 14, 16, -16, 15};
constexpr int kWeights[kFontSettings] = {400, 400, 400, 400, 400, 400, 700, 700};

}  // namespace

std::string g_FontName[kFontSettings] = {kFaces[0], kFaces[1], kFaces[2], kFaces[3],
                                         kFaces[4], kFaces[5], kFaces[6], kFaces[7]};
int g_FontSize[kFontSettings] = {16, 15, 14, 16, 14, 16, -16, 15};
int g_FontWeight[kFontSettings] = {400, 400, 400, 400, 400, 400, 700, 700};
int g_BigFontGrid = 0;
int g_BoldFXTLine = 0;
int g_BoldZSTLine = 0;

void ResetUiOptions() {
    for (int i = 0; i < kFontSettings; ++i) {
        g_FontName[i] = kFaces[i];
        g_FontSize[i] = kSizes[i];
        g_FontWeight[i] = kWeights[i];
    }
    g_BigFontGrid = 0;
    g_BoldFXTLine = 0;
    g_BoldZSTLine = 0;
}
