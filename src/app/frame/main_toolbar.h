#pragma once
// The main frame's toolbar: its buttons come from a toolbar resource, its images
// from true-colour bitmap resources, one list each for the normal, the hot
// (under the pointer) and the disabled look.
#include <vector>

#include "controls/wrap_toolbar.h"
#include "platform/bitmap.h"
#include "platform/resources.h"

// An image list cut from a bitmap resource of the current resource module:
// images of imageWidth x the bitmap's height, as many as fit whole, drawn
// transparent where they have the colour of the bitmap's first stored pixel
// (the bottom-left one of a bottom-up BMP). False (list untouched) when the
// bitmap is missing or unreadable, or narrower than one image.
bool LoadStripImageList(const plat::ResId& bitmap, int imageWidth, plat::ImageList& out);

// The colour of the first pixel stored in a BMP or PNG file's bits.
bool FirstStoredPixel(const std::vector<std::uint8_t>& file, const plat::Bitmap& decoded, COLORREF* colour);

// The button ids of a toolbar resource (0 = separator); false when missing or malformed.
bool LoadToolbarResource(const plat::ResId& id, std::vector<UINT>* ids, int* imageWidth = nullptr,
                         int* imageHeight = nullptr);

class MainToolBar : public CWrapToolBar {
public:
    // Buttons of the toolbar resource; false when it is missing.
    bool LoadToolBar(const plat::ResId& id);
    // 1 when every list asked for was set, 0 at the first failure. The normal
    // bitmap is required; a hot or disabled id of 0 is not asked for and leaves
    // the control's default look.
    int SetImageLists(int imageWidth, unsigned normalId, unsigned hotId = 0, unsigned disabledId = 0);

private:
    bool SetList(UINT message, unsigned bitmapId, int imageWidth);
};
