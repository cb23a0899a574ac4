/*
 * Shows avatars, brand marks and images without reaching a network. picture() paints a photo,
 * filledCache() stores it under the keys that the views' own requests produce, and the views that
 * may need a photo are pointed at that cache. An address missing from the cache falls through to
 * NoNetwork, whose load throws, and that is how the failed photos come about.
 */
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>
#include <cmath>
#include <limits>

#include "core/widgets/app_image.h"
#include "core/widgets/zuva/zuva_avatar.h"
#include "core/widgets/zuva/zuva_brand_mark.h"
#include "core/widgets/zuva/zuva_eyebrow.h"
#include "gallery.h"
#include "no_network.h"

namespace vornex::gallery {
namespace {

// Only photoUrl is put in the cache. brokenUrl must stay out of it, or the error views would show
// a picture.
const QString photoUrl = QStringLiteral("https://img.example/pilot.png");
const QString brokenUrl = QStringLiteral("https://img.example/broken.png");

// Shapes are placed by fractions of the size, so each size shows the same motif. At 40 × 40 the
// head is centred at (20, 15.2) with radius 7.2; the shoulders are centred at (20, 30) with a
// vertical radius of 12, so they run 2 pixels past the bottom edge and are cut there.
QImage picture(QSize size) {
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    QPainter p(&image);
    QLinearGradient sky(0, 0, size.width(), size.height());
    sky.setColorAt(0, QColor(0x3A7BD5));
    sky.setColorAt(1, QColor(0xF0A35E));
    // A new QImage holds uninitialised pixels, so the gradient has to cover the whole rectangle
    // before the shapes are drawn.
    p.fillRect(image.rect(), sky);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(QColor(0x1B1F2A));
    p.setPen(Qt::NoPen);
    p.drawEllipse(QPointF(size.width() / 2.0, size.height() * 0.75), size.width() * 0.35,
                  size.height() * 0.3);
    p.drawEllipse(QPointF(size.width() / 2.0, size.height() * 0.38), size.width() * 0.18,
                  size.height() * 0.18);
    return image;
}

// A memory cache holding the photo at the sizes the scenes show it, at the
// pixel ratios the gallery renders at.
AppImageMemoryCache& filledCache() {
    // Declared before the cache, which is built on it.
    static NoNetwork network;
    static AppImageMemoryCache* cache = [] {
        auto* c = new AppImageMemoryCache(network);
        // Four sides at two ratios make eight entries. The photo avatars use 56 and the image
        // scene 120. A scene that shows the photo at another size needs that side added here, or
        // the lookup misses and the photo shows as failed.
        for (int side : {40, 56, 96, 120})
            for (qreal dpr : {1.0, 2.0}) {
                const auto request = AppImageRequest::of(photoUrl, {side, side}, dpr);
                c->insert(request->key, picture(request->decodeSize));
            }
        return c;
    }();
    return *cache;
}

// Adds the title and an empty line below it, and returns the line for the caller to fill. The
// column owns the line. The title is read as Latin-1, so it cannot hold other characters.
QHBoxLayout* row(QVBoxLayout* column, const char* title) {
    column->addWidget(new ZuvaEyebrow(QString::fromLatin1(title)));
    auto* line = new QHBoxLayout;
    line->setSpacing(24);
    column->addLayout(line);
    return line;
}

QVBoxLayout* sceneColumn(QWidget* scene) {
    auto* column = new QVBoxLayout(scene);
    column->setContentsMargins(0, 4, 12, 12);
    column->setSpacing(12);
    return column;
}

// Initials, a photo, the online dot and a photo that failed.
QWidget* buildAvatars() {
    auto* scene = new QWidget;
    QVBoxLayout* column = sceneColumn(scene);
    const auto avatar = [](const QString& initials, const QString& url, qreal d, bool online) {
        auto* view = new ZuvaAvatar(initials, url, d, online);
        // Set on avatars without an address too, so that none is left with its default cache.
        view->setMemoryCache(&filledCache());
        return view;
    };
    QHBoxLayout* initials = row(column, "Initials, 24 to 96");
    for (qreal d : {24.0, 40.0, 56.0, 96.0})
        initials->addWidget(avatar(QStringLiteral("k"), {}, d, false), 0, Qt::AlignBottom);
    initials->addStretch();
    QHBoxLayout* photos = row(column, "Photo, online dot, failed photo");
    photos->addWidget(avatar(QStringLiteral("m"), photoUrl, 56, false), 0, Qt::AlignBottom);
    photos->addWidget(avatar(QStringLiteral("m"), photoUrl, 56, true), 0, Qt::AlignBottom);
    // No address here, so the dot is also seen beside initials.
    photos->addWidget(avatar(QStringLiteral("r"), {}, 40, true), 0, Qt::AlignBottom);
    photos->addWidget(avatar(QStringLiteral("b"), brokenUrl, 56, false), 0, Qt::AlignBottom);
    photos->addStretch();
    column->addStretch();
    return scene;
}

// Sizes 22, 68 and 84 in the theme's colour and in given ones.
QWidget* buildBrand() {
    auto* scene = new QWidget;
    QVBoxLayout* column = sceneColumn(scene);
    QHBoxLayout* defaults = row(column, "Default colour");
    for (int size : {22, 68, 84}) defaults->addWidget(new ZuvaBrandMark(size), 0, Qt::AlignBottom);
    defaults->addStretch();
    QHBoxLayout* given = row(column, "Given colours: ink, magma, voltageInk");
    // Names a token of the theme and not a fixed colour value.
    given->addWidget(new ZuvaBrandMark(22, &ZuvaTokens::ink), 0, Qt::AlignBottom);
    given->addWidget(new ZuvaBrandMark(68, &ZuvaTokens::magma), 0, Qt::AlignBottom);
    given->addWidget(new ZuvaBrandMark(84, &ZuvaTokens::voltageInk), 0, Qt::AlignBottom);
    given->addStretch();
    column->addStretch();
    return scene;
}

// The placeholder, a picture from a filled cache and the error view.
QWidget* buildImages() {
    auto* scene = new QWidget;
    QVBoxLayout* column = sceneColumn(scene);
    QHBoxLayout* views = row(column, "Placeholder, loaded, error");
    const auto image = [](const QString& source) {
        // The side of 120 must match one that filledCache() holds.
        auto* view = new AppImage(source, {120, 120}, QSizeF(120, 120));
        view->setMemoryCache(&filledCache());
        return view;
    };
    views->addWidget(image(QString()));
    views->addWidget(image(photoUrl));
    views->addWidget(image(brokenUrl));
    views->addStretch();
    // The source is empty, so there is no photo to look up and this view is given no cache. Only
    // the display width is infinite; the size before it stays 96 × 40.
    QHBoxLayout* wide = row(column, "Placeholder of infinite display width");
    wide->addWidget(
        new AppImage(QString(), {96, 40}, QSizeF(std::numeric_limits<double>::infinity(), 40)));
    column->addStretch();
    return scene;
}

const SceneRegistration avatars{"avatars", 480, buildAvatars};
const SceneRegistration brand{"brand", 480, buildBrand};
const SceneRegistration images{"images", 480, buildImages};

}  // namespace
}  // namespace vornex::gallery
