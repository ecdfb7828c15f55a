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

// Registers toolbar 128 and bitmap 128 as the program's resources.
void RegisterToolbarResources();
