#include "app/frame/main_toolbar.h"

#include "platform/gdi.h"
#include "res/toolbar_art.h"

namespace {

std::int32_t Le32(const std::vector<std::uint8_t>& b, std::size_t at) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(b[at]) | (static_cast<std::uint32_t>(b[at + 1]) << 8) |
                                     (static_cast<std::uint32_t>(b[at + 2]) << 16) |
                                     (static_cast<std::uint32_t>(b[at + 3]) << 24));
}

}  // namespace

bool FirstStoredPixel(const std::vector<std::uint8_t>& file, const plat::Bitmap& decoded, COLORREF* colour) {
    if (decoded.IsNull()) return false;
    int y = 0;
    if (file.size() >= 26 && file[0] == 'B' && file[1] == 'M') {
        // The BMP header's height: positive rows run bottom-up, so the bottom row comes first.
        if (Le32(file, 22) > 0) y = decoded.Height() - 1;
    }
    *colour = decoded.GetPixel(0, y);
    return *colour != CLR_INVALID;
}

bool LoadStripImageList(const plat::ResId& bitmap, int imageWidth, plat::ImageList& out) {
    if (imageWidth <= 0) return false;
    const std::vector<std::uint8_t>* bytes = plat::FindResource(plat::GetResourceModule(), bitmap, plat::RT_BITMAP);
    if (!bytes || bytes->empty()) return false;
    plat::Bitmap strip;
    if (!strip.LoadFromMemory(bytes->data(), bytes->size())) return false;
    COLORREF transparent = 0;
    if (!FirstStoredPixel(*bytes, strip, &transparent)) return false;
    const int count = strip.Width() / imageWidth;  // a partial last image is dropped
    if (count <= 0) return false;
    if (count * imageWidth != strip.Width()) strip = strip.Copy(plat::Rect{0, 0, count * imageWidth, strip.Height()});
    plat::ImageList list;
    if (!list.Create(imageWidth, strip.Height(), plat::ILC_COLOR32 | plat::ILC_MASK, count, 0)) return false;
    if (list.Add(strip, transparent) < 0) return false;
    out = std::move(list);
    return true;
}

bool LoadToolbarResource(const plat::ResId& id, std::vector<UINT>* ids, int* imageWidth, int* imageHeight) {
    const std::vector<std::uint8_t>* bytes = plat::FindResource(plat::GetResourceModule(), id, kRtToolbar);
    return bytes && DecodeToolbarResource(*bytes, imageWidth, imageHeight, ids);
}

bool MainToolBar::LoadToolBar(const plat::ResId& id) {
    std::vector<UINT> ids;
    int w = 16, h = 15;
    if (!LoadToolbarResource(id, &ids, &w, &h)) return false;
    if (!SetButtons(ids.data(), static_cast<int>(ids.size()))) return false;
    SetSizes(plat::Size{w + 7, h + 7}, plat::Size{w, h});
    return true;
}

bool MainToolBar::SetList(UINT message, unsigned bitmapId, int imageWidth) {
    plat::ImageList list;
    if (!LoadStripImageList(plat::ResId(bitmapId), imageWidth, list)) return false;
    // The control keeps its own copy from here on.
    return SendMessage(message, 0, reinterpret_cast<LPARAM>(&list)) != 0;
}

int MainToolBar::SetImageLists(int imageWidth, unsigned normalId, unsigned hotId, unsigned disabledId) {
    if (!SetList(TB_SETIMAGELIST, normalId, imageWidth)) return 0;
    if (hotId && !SetList(TB_SETHOTIMAGELIST, hotId, imageWidth)) return 0;
    if (disabledId && !SetList(TB_SETDISABLEDIMAGELIST, disabledId, imageWidth)) return 0;
    return 1;
}
