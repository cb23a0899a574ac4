#pragma once

#include <QBuffer>
#include <QHash>
#include <QImage>
#include <QStringList>

#include "platform/images/image_cache.h"

namespace vornex::kit_testing {

// Serves the pictures it was given by address, records every address asked
// for, and fails on any other.
class RecordingImageCache final : public platform::ImageCache {
public:
    QStringList asked;
    QHash<QString, QByteArray> pictures;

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
        co_return QImage::fromData(co_await loadData(std::move(url)));
    }

    QCoro::Task<QByteArray> loadData(QUrl url) override {
        asked << url.toString();
        const auto it = pictures.constFind(url.toString());
        if (it == pictures.constEnd()) throw platform::ImageLoadError("No such picture");
        co_return *it;
    }
};

}  // namespace vornex::kit_testing
