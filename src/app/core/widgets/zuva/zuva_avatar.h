#pragma once

#include <QFrame>
#include <QImage>
#include <optional>

#include "core/theme/zuva_text_style.h"

namespace vornex {

class AppImageMemoryCache;
class ZuvaTween;

// A circular user picture with initials as fallback and an optional online
// dot. The photo loads through the image view's memory cache; while it loads,
// and when it fails, the initials disc shows. The dot hangs 1 px past the
// diameter box and glows; the widget reaches that far past its box (see
// setLayoutOverflow).
class ZuvaAvatar : public QFrame {
public:
    ZuvaAvatar(const QString& initials, const QString& photoUrl, qreal diameter,
               bool online = false, QWidget* parent = nullptr);

    void setMemoryCache(AppImageMemoryCache* cache) { _cache = cache; }

    QString initials() const { return _initials; }
    qreal diameter() const { return _diameter; }
    // Whether the photo is what is shown (faded in or fading).
    bool showsPhoto() const { return !_photo.isNull(); }
    // In widget coordinates.
    QRectF box() const;
    std::optional<QRectF> dotRect() const;
    ZuvaTextStyle initialsStyle() const;
    ZuvaTween& fadeTween() const { return *_fade; }

    // For list delegates: the disc with the initials in `box`, the photo over
    // it at `photoOpacity` when there is one; colours from `themeSource`.
    static void paint(QPainter& painter, const QRectF& box, const QString& initials,
                      const QImage& photo, qreal photoOpacity, const QWidget* themeSource);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString _initials;
    QString _photoUrl;
    qreal _diameter;
    bool _online;
    AppImageMemoryCache* _cache = nullptr;
    QString _requestedKey;
    QImage _photo;
    ZuvaTween* _fade;
};

}  // namespace vornex
