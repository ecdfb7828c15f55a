#include "libs/vynimg/vyn_picture.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageReader>

#include "platform/dc.h"

namespace vynimg {

namespace {

class PictureCtrl : public plat::Window {
public:
    explicit PictureCtrl(plat::Bitmap image) : image_(std::move(image)) {}
    plat::Size Size() const { return image_.GetSize(); }

protected:
    void OnPaint() override {
        plat::PaintInfo ps;
        plat::Dc* dc = BeginPaint(ps);
        if (dc) dc->DrawBitmap(0, 0, image_);
        EndPaint(ps);
    }
    BOOL OnEraseBkgnd(plat::Dc&) override { return TRUE; }

private:
    plat::Bitmap image_;
};

}  // namespace

bool LoadImageFile(const std::string& path, plat::Bitmap& out) {
    QImageReader reader(QString::fromStdString(path));
    reader.setDecideFormatFromContent(true);
    const QImage image = reader.read();
    if (image.isNull()) return false;
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG")) return false;
    return out.LoadFromMemory(png.constData(), static_cast<std::size_t>(png.size()));
}

plat::Window* NewVYNImg(plat::Window* parent, UINT id, const std::string& path) {
    plat::Bitmap image;
    if (!parent || !LoadImageFile(path, image)) return nullptr;
    auto* ctrl = new PictureCtrl(std::move(image));
    const plat::Size s = ctrl->Size();
    if (!ctrl->Create("QOVA_VynImage", "", WS_CHILD | WS_VISIBLE, plat::Rect{0, 0, s.cx, s.cy}, parent, id)) {
        delete ctrl;
        return nullptr;
    }
    return ctrl;
}

plat::Size ImageSize(const plat::Window* ctrl) {
    const auto* p = dynamic_cast<const PictureCtrl*>(ctrl);
    return p ? p->Size() : plat::Size{};
}

void DeleteVYNImg(plat::Window*& ctrl) {
    if (!ctrl) return;
    if (ctrl->IsWindow()) ctrl->DestroyWindow();
    delete ctrl;
    ctrl = nullptr;
}

}  // namespace vynimg
