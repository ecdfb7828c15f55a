#pragma once
// The main toolbar's resources, art of our own: toolbar 128 (its button table)
// and bitmap 128 (one 16 x 16 image per button, a strip stored as a bottom-up
// 24-bit BMP whose first stored pixel, the bottom-left one, is the background).
#include <cstdint>
#include <string>
#include <vector>

#include "platform/bitmap.h"
#include "platform/types.h"

// Resource type of a toolbar's button table.
inline constexpr WORD kRtToolbar = 241;
inline constexpr unsigned kMainToolbarId = 128;
inline constexpr int kMainToolbarImage = 16;
// The background of bitmap 128 (drawn transparent).
inline constexpr COLORREF kToolbarArtBackground = RGB(255, 0, 255);

// The big toolbar: toolbar 980 (its button table) and bitmaps 980, 981, 982
// (normal, hot and disabled looks), 32 x 32 images in the same strip form.
inline constexpr unsigned kBigToolbarId = 980;
inline constexpr int kBigToolbarImage = 32;
// Toolbar 980's buttons (0 = separator) and the commands of the strips' images,
// image i for the i-th button that is not a separator.
const std::vector<UINT>& BigToolbarButtons();
const std::vector<UINT>& BigToolbarImageCommands();
// Bitmap 980 + look as drawn (0 normal, 1 hot: lighter, 2 disabled: grey).
plat::Bitmap DrawBigToolbarStrip(int look);

// Button ids of toolbar 128 in order (0 = separator): the twelve common buttons;
// every other id has the next image of bitmap 128.
const std::vector<UINT>& MainToolbarButtons();
// The 56 commands whose images bitmap 128 holds, image i for entry i.
const std::vector<UINT>& ToolbarImageCommands();
// The image of a command in bitmap 128, -1 for none.
int ToolbarImageOf(UINT id);

// A toolbar resource: u16 version (1) | u16 image width | u16 image height |
// u16 count | u16 id[count]. Decode checks the count against the bytes.
std::vector<std::uint8_t> EncodeToolbarResource(int width, int height, const std::vector<UINT>& ids);
bool DecodeToolbarResource(const std::vector<std::uint8_t>& bytes, int* width, int* height, std::vector<UINT>* ids);

// A bottom-up 24-bit BMP file of the bitmap.
std::vector<std::uint8_t> EncodeBmp24(const plat::Bitmap& bmp);

// Bitmap 128 as drawn.
plat::Bitmap DrawMainToolbarStrip();

// Registers toolbar 128, bitmap 128, toolbar 980 and bitmaps 980-982 as the program's resources.
void RegisterToolbarResources();
