#include <QDir>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QVBoxLayout>

#include "core/widgets/zuva/zuva_eyebrow.h"
#include "core/widgets/zuva/zuva_image_grid_field.h"
#include "gallery.h"

namespace vornex::gallery {
namespace {

// Ten photos, drawn once per run as files: a sky over a field, in a hue of
// their own, with a dark drone-like cross in the middle.
const QStringList& photoFiles() {
    static QTemporaryDir folder;
    static const QStringList files = [] {
        QStringList paths;
        for (int i = 0; i < 10; ++i) {
            QImage photo(480, 360, QImage::Format_RGB32);
            QPainter painter(&photo);
            QLinearGradient sky(0, 0, 0, 360);
            sky.setColorAt(0, QColor::fromHsv((i * 36) % 360, 90, 230));
            sky.setColorAt(0.65, QColor::fromHsv((i * 36 + 20) % 360, 60, 250));
            sky.setColorAt(0.66, QColor::fromHsv(100, 120, 120));
            sky.setColorAt(1, QColor::fromHsv(90, 140, 80));
            painter.fillRect(photo.rect(), sky);
            painter.setPen(QPen(QColor(30, 30, 36), 14, Qt::SolidLine, Qt::RoundCap));
            painter.drawLine(190, 130, 290, 200);
            painter.drawLine(290, 130, 190, 200);
            painter.end();
            const QString path = folder.filePath(QStringLiteral("photo-%1.jpg").arg(i));
            photo.save(path, "JPG", 85);
            paths << path;
        }
        return paths;
    }();
    return files;
}

ZuvaImageGridField::Images photos(int count) {
    ZuvaImageGridField::Images images;
    for (int i = 0; i < count; ++i) images << ZuvaImageRef::local(photoFiles()[i]);
    return images;
}

// The grid empty, with three photos, full, in the middle of a drag and with
// a remote photo that could not be loaded.
QWidget* buildImageGrid() {
    auto* scene = new QWidget;
    auto* column = new QVBoxLayout(scene);
    // The cover's glow reaches past the grid.
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(32);
    const auto add = [&](const char* name, ZuvaImageGridField::Images images) {
        column->addWidget(new ZuvaEyebrow(QString::fromLatin1(name)));
        auto* grid = new ZuvaImageGridField(std::move(images), {});
        column->addWidget(grid);
        return grid;
    };
    add("Empty", {});
    add("Three photos", photos(3));
    add("Ten photos", photos(10));
    add("Dragging the second onto the fifth", photos(6))->pinDrag(1, 4);
    add("Remote photo failed", {ZuvaImageRef::remote(QUrl(QStringLiteral("file:///nowhere.jpg"))),
                                ZuvaImageRef::local(photoFiles()[4])});
    return scene;
}

const SceneRegistration imageGrid{"image-grid", 420, &buildImageGrid};

}  // namespace
}  // namespace vornex::gallery
