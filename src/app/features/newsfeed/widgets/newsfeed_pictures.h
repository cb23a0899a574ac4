#pragma once

#include <QImage>
#include <QPointer>
#include <QSet>
#include <QSize>
#include <QString>
#include <functional>

class QObject;

namespace vornex {

// The pictures a news-feed list paints: from the image cache at once, else
// asked for once; `arrived` runs when one comes, and one that failed is not
// asked for again (its place shows the failure).
class NewsfeedPictures {
public:
    enum class Status { none, loading, loaded, failed };
    struct Picture {
        Status status = Status::none;
        QImage image;
    };

    // Loads end with `receiver`.
    NewsfeedPictures(QObject* receiver, std::function<void()> arrived);

    // None for an empty or refused address.
    Picture get(const QString& source, QSize target, qreal dpr);

private:
    QPointer<QObject> _receiver;
    std::function<void()> _arrived;
    QSet<QString> _failed;
};

}  // namespace vornex
