#pragma once

#include <qcoro/qcorotask.h>
#include <QFrame>
#include <QHash>
#include <QList>
#include <QPixmap>
#include <QSet>
#include <QStringList>
#include <QUrl>
#include <functional>
#include <optional>
#include <vector>

#include "platform/async/subscription.h"

namespace vornex {

class AppImageMemoryCache;
class Clock;
class PlatformImagePicker;
class ZuvaTween;

// One photo of an image grid: a file just picked, or the address of one
// already stored. A tile shows the file when there is one.
struct ZuvaImageRef {
    std::optional<QString> file;
    std::optional<QUrl> url;

    static ZuvaImageRef local(const QString& file) { return {file, std::nullopt}; }
    static ZuvaImageRef remote(const QUrl& url) { return {std::nullopt, url}; }
    friend bool operator==(const ZuvaImageRef&, const ZuvaImageRef&) = default;
};

// A grid's list split, each in its order: the stored photos' addresses and
// the files picked since.
struct ZuvaImageRefsSplit {
    QStringList stored;
    QStringList files;
};
ZuvaImageRefsSplit splitImageRefs(const QList<ZuvaImageRef>& refs);

struct ZuvaImageGridOptions {
    int maxCount = 10;
    int imageQuality = 85;
    int maxSide = 1920;
    // The app's picker, clock and picture cache unless given.
    PlatformImagePicker* picker = nullptr;
    Clock* clock = nullptr;
    AppImageMemoryCache* pictures = nullptr;
};

// Edits an ordered photo list in three columns of square tiles, the first
// photo the cover, followed by an "Add photo" tile while there is room. It
// keeps no list of its own: it shows the list it is given and reports each
// add, removal and move once as a new list. A tile held 500 ms and then
// moved is dragged; dropping it on another photo's cell moves it there. A
// move's target past either end of the list is clamped to it; other indexes
// outside the list shown now are ignored. As tall as its rows; the
// cover's glow reaches past the box (setLayoutOverflow).
class ZuvaImageGridField : public QFrame {
    Q_OBJECT

public:
    using Images = QList<ZuvaImageRef>;

    ZuvaImageGridField(Images images, std::function<void(const Images&)> onChanged,
                       ZuvaImageGridOptions options = {}, QWidget* parent = nullptr);
    ~ZuvaImageGridField() override;

    const Images& images() const { return _images; }
    void setImages(Images images);

    // Image cells, plus the add tile while below the maximum count.
    int cellCount() const;
    bool hasAddTile() const;
    // In widget coordinates.
    QRectF cellRect(int cell) const;
    QRectF removeButtonRect(int index) const;
    std::optional<int> draggingIndex() const { return _dragging; }
    // The photo cell the dragged tile is over, when it may drop there.
    std::optional<int> dropCandidate() const { return _candidate; }
    double cellScale(int index) const;
    // Whether a photo's tile shows its picture; until then, and for good
    // when loading a remote one failed, it is a plain box.
    bool hasPicture(int index) const;
    bool pictureFailed(int index) const;
    bool isPicking() const { return _picking; }

    // Shows tile `index` grabbed at its centre and carried onto cell `over`,
    // a quarter of a tile short of its centre, the cells' animations
    // finished (previews). Kept at every size until a press.
    void pinDrag(int index, int over);

    QCoro::Task<> add();
    void remove(int index);
    void move(int from, int to);

    // The picture of `path` scaled to cover a `side`-pixel square and cut
    // to it about its centre, oriented as its metadata says; null when the
    // file cannot be read.
    static QImage decodeCovering(const QString& path, int side);

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QRectF box() const;
    qreal side() const;
    int pixelSide() const;
    std::optional<int> photoCellAt(QPointF point) const;
    bool addTileContains(QPointF point) const;
    std::optional<int> removeButtonAt(QPointF point) const;
    void report(Images images);
    void updateOverflow();
    void syncTweens();
    void setCandidate(std::optional<int> cell);
    void endDrag();
    void applyPinnedDrag();
    void requestPictures();
    void requestRemotePictures();
    std::optional<QString> remoteKey(const ZuvaImageRef& image) const;
    void paintTile(QPainter& painter, const QRectF& rect, int index, bool lifted) const;
    void paintAddTile(QPainter& painter, const QRectF& rect);

    Images _images;
    std::function<void(const Images&)> _onChanged;
    ZuvaImageGridOptions _options;
    std::vector<ZuvaTween*> _scales;

    // Pointer state: a press on a photo, armed once held long enough.
    std::optional<int> _pressed;
    QPointF _pressPoint;
    bool _armed = false;
    Subscription _longPress;
    std::optional<int> _dragging;
    std::optional<int> _candidate;
    QPointF _grabOffset;
    QPointF _pointer;
    std::optional<int> _removeDown;
    bool _addHovered = false;
    bool _addDown = false;
    bool _picking = false;
    std::optional<std::pair<int, int>> _pinnedDrag;

    // Decoded local photos at the current pixel side.
    QHash<QString, QPixmap> _pictures;
    QSet<QString> _decoding;
    int _pictureSide = 0;
    // Remote photos by their load's key (address and size).
    QHash<QString, QImage> _remotePictures;
    QSet<QString> _remoteLoading;
    QSet<QString> _remoteFailed;

    // The dashed outline of the add tile, drawn again only for a new colour
    // or size.
    QPixmap _outline;
    quint32 _outlineColour = 0;
};

}  // namespace vornex
