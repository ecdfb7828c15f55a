#pragma once
// The image module: a picture control that shows an image file (GIF, PNG, BMP,
// JPEG; the first frame of an animation) at its own size.
#include <string>

#include "platform/bitmap.h"
#include "platform/window.h"

namespace vynimg {

// Reads an image file of any of the formats above; false when unreadable.
bool LoadImageFile(const std::string& path, plat::Bitmap& out);

// A visible child picture control of `parent` with `id`, showing the file,
// sized to the picture. Null when the file cannot be read or the window not
// made. The control belongs to the caller until DeleteVYNImg.
plat::Window* NewVYNImg(plat::Window* parent, UINT id, const std::string& path);
// The picture's size (0 x 0 for null).
plat::Size ImageSize(const plat::Window* ctrl);
// Destroys the control and clears the pointer.
void DeleteVYNImg(plat::Window*& ctrl);

}  // namespace vynimg
