#pragma once

#include <QImage>
#include <QScrollArea>
#include <QStringList>
#include <functional>

class QHBoxLayout;

namespace vornex {

class AppImageMemoryCache;
class ZuvaInkWell;

// One picked picture: the local file decoded off the UI thread at 200 × 200,
// drawn to fill 84 × 84 with rounded corners, with a round "×" badge at its
// top right for removing it.
class NewsfeedThumbnail : public QWidget {
public:
    explicit NewsfeedThumbnail(const QString& file, QWidget* parent = nullptr);

    QString file() const { return _file; }
    ZuvaInkWell* removeBadge() const { return _remove; }
    bool hasPicture() const { return !_image.isNull(); }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString _file;
    ZuvaInkWell* _remove;
    QImage _image;
    bool _failed = false;
};

// The picked pictures in a row 84 high, 8 apart, scrolled sideways by the
// wheel when they do not fit. Removing one reports its index.
class NewsfeedThumbnailStrip : public QScrollArea {
public:
    explicit NewsfeedThumbnailStrip(std::function<void(int index)> onRemove,
                                    QWidget* parent = nullptr);

    void setFiles(const QStringList& files);
    // Whether the badges take clicks.
    void setRemovable(bool removable);
    QList<NewsfeedThumbnail*> thumbnails() const { return _thumbnails; }

    QSize sizeHint() const override;

protected:
    void wheelEvent(QWheelEvent* event) override;

private:
    std::function<void(int)> _onRemove;
    QHBoxLayout* _row;
    QList<NewsfeedThumbnail*> _thumbnails;
    bool _removable = true;
};

}  // namespace vornex
