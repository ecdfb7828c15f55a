#include "libs/vynimg/vyn_image.h"

namespace vynimg {

bool VynImage::Load(const std::string& path, int mode) {
    image_.DeleteObject();
    if (mode != kLoadFile) return false;
    return image_.LoadFile(path) && !image_.IsNull();
}

bool VynImage::Save(const std::string& path, int format) const {
    if (image_.IsNull()) return false;
    switch (format) {
    case kFormatPng: return image_.SavePng(path);
    case kFormatBmp: return image_.SaveBmp(path);
    default: return false;
    }
}

VynImage* NewVYNImg() { return new VynImage(); }

void DeleteVYNImg(VynImage* image) { delete image; }

}  // namespace vynimg
