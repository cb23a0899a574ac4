#pragma once

#include <QBuffer>
#include <QHash>
#include <QImage>
#include <QStringList>

#include "platform/images/image_cache.h"

namespace vornex::kit_testing {

// Serves the pictures it was given by address, records every address asked
// for and every one decoded, and fails on any other: for good on the
// addresses that are `gone`, as a passing fault on the rest.
class RecordingImageCache final : public platform::ImageCache {
public:
    QStringList asked;
    QStringList decoded;
    QHash<QString, QByteArray> pictures;
    QStringList gone;

    void add(const QString& url, QSize size, QColor color = Qt::red) {
        QImage image(size, QImage::Format_ARGB32);
        image.fill(color);
        QByteArray data;
        QBuffer buffer(&data);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        pictures.insert(url, data);
    }

    QCoro::Task<QImage> load(QUrl url) override {
        const QByteArray data = co_await loadData(url);
        decoded << url.toString();
        co_return QImage::fromData(data);
    }

    QCoro::Task<QByteArray> loadData(QUrl url) override {
        asked << url.toString();
        if (gone.contains(url.toString()))
            throw platform::ImageLoadError("Not found", platform::ImageLoadError::Kind::broken);
        const auto it = pictures.constFind(url.toString());
        if (it == pictures.constEnd()) throw platform::ImageLoadError("No such picture");
        co_return *it;
    }
};

}  // namespace vornex::kit_testing
