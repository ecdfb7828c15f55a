/*
 * Defines the font settings and drawing switches with the loader's defaults as start values, and
 * puts the same defaults back on request.
 */
#include "controls/ui_options.h"

namespace {

constexpr const auto& kFaces = kDefaultFontNames;
constexpr const auto& kSizes = kDefaultFontSizes;
constexpr const auto& kWeights = kDefaultFontWeights;

}  // namespace

// The entries are written out because an array cannot be initialised from another one; a setting
// added to kFontSettings but not here would start empty, or as 0 in the lists below.
std::string g_FontName[kFontSettings] = {kFaces[0], kFaces[1], kFaces[2], kFaces[3],
                                         kFaces[4], kFaces[5], kFaces[6], kFaces[7]};
int g_FontSize[kFontSettings] = {kSizes[0], kSizes[1], kSizes[2], kSizes[3],
                                 kSizes[4], kSizes[5], kSizes[6], kSizes[7]};
int g_FontWeight[kFontSettings] = {kWeights[0], kWeights[1], kWeights[2], kWeights[3],
                                   kWeights[4], kWeights[5], kWeights[6], kWeights[7]};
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
