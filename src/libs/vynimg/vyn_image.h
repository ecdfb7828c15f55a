#pragma once
// Our stand-in for the image module: an image object that loads a picture file
// and saves it in another format. NewVYNImg creates one, DeleteVYNImg releases
// it. Loading reads BMP or PNG; saving writes format 4 (PNG) or 1 (BMP).
#include <string>

#include "platform/bitmap.h"

namespace vynimg {

inline constexpr int kLoadFile = 1;
inline constexpr int kFormatBmp = 1;
inline constexpr int kFormatPng = 4;

class VynImage {
public:
    virtual ~VynImage() = default;
    // mode kLoadFile: the picture of the file; false when it is no picture.
    virtual bool Load(const std::string& path, int mode);
    // Writes the loaded picture; false for an unknown format, no picture or a failed write.
    virtual bool Save(const std::string& path, int format) const;
    int Width() const { return image_.Width(); }
    int Height() const { return image_.Height(); }
    const plat::Bitmap& Image() const { return image_; }

private:
    plat::Bitmap image_;
};

VynImage* NewVYNImg();
void DeleteVYNImg(VynImage* image);

}  // namespace vynimg
