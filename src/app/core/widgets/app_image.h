#pragma once

#include <QHash>
#include <QImage>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <list>
#include <memory>
#include <optional>

#include "core/theme/argb.h"

namespace vornex {

namespace platform {
class ImageCache;
class PictureCancel;
struct GatedPicture;
}  // namespace platform

class ZuvaTween;

// What to load for a source shown at a target size: remote when the source
// starts with http:// or https:// in any case, else local: a file:// address,
// read only when it is one of the Storage's own files
// (platform::ImageCache::storedFile). Sources come from outside data, so a
// bare file path is no picture; a file of this computer that the user chose
// is asked for with ofOwnFile. The decode size is the target times the device
// pixel ratio, rounded.
struct AppImageRequest {
    bool remote = false;
    bool ownFile = false;
    QString key;       // source + "@" + width + "x" + height
    QString location;  // the address to fetch (resized by the CDN) or the file path
    QSize decodeSize;

    // None for a missing or empty source. Not resized, a remote picture is
    // fetched from its address as it is (and kept under a key of its own).
    static std::optional<AppImageRequest> of(const QString& source, QSize target, qreal dpr,
                                             bool resized = true);
    // A file at `path` that the user picked on this computer (never a source
    // read from outside data).
    static std::optional<AppImageRequest> ofOwnFile(const QString& path, QSize target, qreal dpr);
};

// The theme's placeholder and error colours.
struct AppImageColors {
    Argb shimmerBase;
    Argb shimmerHighlight;
    Argb errorFill;
    Argb errorIcon;

    static AppImageColors of(bool dark);
};

// Decoded pictures kept in memory, least recently used first out, within a
// count and a byte limit. A key's picture is fetched and decoded once however
// often it is asked for meanwhile; decoding runs off the UI thread at the
// decode size, and a decode nobody wants any more is dropped or cancelled, its
// fetched bytes kept a while for whoever asks again. The addresses of pictures that proved broken
// (refused by the picture gate, undecodable, or refused for good by their server) are kept for the
// session, least recently used first out within a count, and never fetched again. Lives on the UI
// thread.
class AppImageMemoryCache {
public:
    static constexpr int defaultMaxCount = 240;
    static constexpr qint64 defaultMaxBytes = 157286400;
    static constexpr int defaultMaxBroken = 1024;

    explicit AppImageMemoryCache(platform::ImageCache& network, int maxCount = defaultMaxCount,
                                 qint64 maxBytes = defaultMaxBytes,
                                 int maxBroken = defaultMaxBroken);
    ~AppImageMemoryCache();

    // The app's, over the app's network image cache.
    static AppImageMemoryCache& shared();

    void setLimits(int maxCount, qint64 maxBytes);
    // Decodes fetched bytes at a box on a decoding thread, ending as cancelled
    // once `cancel` is set: the picture gate's decodePicture unless told
    // (tests count decodes through it).
    using Decoder = std::function<platform::GatedPicture(const QByteArray& bytes, QSize box,
                                                         const platform::PictureCancel& cancel)>;
    void setDecoder(Decoder decoder);
    int count() const;
    qint64 bytes() const;

    // The decoded picture under `key`, now; a hit becomes the most recent.
    std::optional<QImage> find(const QString& key);
    void insert(const QString& key, const QImage& image);

    // Whether the request's address is known to give a broken picture.
    bool isBroken(const AppImageRequest& request);

    // Loads the request unless it is on its way already (then it joins that
    // load, fetching or decoding), then calls `done` on the UI thread with the
    // key and the picture, null when it failed. Nothing is called once
    // `receiver` is gone. Outside pictures pass the picture gate
    // (platform/images/picture_gate.h): a refused one arrives null, and so
    // does a known broken one, unfetched.
    using Done = std::function<void(const QString& key, const QImage& image)>;
    void request(const AppImageRequest& request, QObject* receiver, Done done);
    // `receiver` no longer wants the key's picture. Once nobody does (every
    // receiver cancelled or gone), a picture still waiting for a decoding
    // thread is dropped from its queue and one being decoded is cancelled;
    // their fetched bytes are kept a while, so that asked for again the
    // picture is decoded from them, not fetched again. Nothing is kept
    // decoded unless somebody asks for it again meanwhile.
    void cancel(const QString& key, QObject* receiver);

private:
    struct State;
    std::shared_ptr<State> _state;
};

// For list delegates, which draw pictures without a widget per row.
namespace AppImagePainting {

// The pixel ratio the painter really draws at: that of the image or screen
// underneath, also while a widget is rendered into an image.
qreal pixelRatio(const QPainter& painter);

// The picture drawn to cover `box` (cut to the box), at `opacity`.
void paintImage(QPainter& painter, const QRectF& box, const QImage& image, qreal opacity = 1);
// The default placeholder: a still shimmer.
void paintPlaceholder(QPainter& painter, const QRectF& box, bool dark);
// The default error view: a box with a centred broken-image icon.
void paintError(QPainter& painter, const QRectF& box, bool dark);

}  // namespace AppImagePainting

// The one image view for remote and local pictures, drawn to cover its box.
// The decode size follows the device pixel ratio it is painted at. A remote
// picture shows the placeholder while it loads and fades in over 80 ms; a
// local one (a regular file only) shows nothing until it is read. Either
// shows the error view when it fails or its address is refused.
class AppImage : public QWidget {
    Q_OBJECT

public:
    // A display size that is missing or not finite fills what the layout
    // gives, and the placeholder then takes the target size.
    AppImage(const QString& source, QSize target, std::optional<QSizeF> display = std::nullopt,
             QWidget* parent = nullptr);

    enum class Phase { placeholder, loading, loaded, failed };

    // Replace the default views; the error builder gets the error text.
    void setPlaceholderBuilder(std::function<QWidget*()> build);
    void setErrorBuilder(std::function<QWidget*(const QString& error)> build);
    void setMemoryCache(AppImageMemoryCache* cache) { _cache = cache; }
    // Loads a remote picture from its address unchanged, without the CDN's
    // resizing (set before it is shown).
    void setResized(bool resized) { _resized = resized; }

    QString source() const { return _source; }
    Phase phase() const { return _phase; }
    std::optional<AppImageRequest> currentRequest() const { return _request; }
    QSize placeholderSize() const;
    ZuvaTween& fadeTween() const { return *_fade; }

    QSize sizeHint() const override;

signals:
    void phaseChanged();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void resolve(qreal dpr);
    void arrived(const QString& key, const QImage& image);
    void setPhase(Phase phase);
    bool isDark() const;
    void showBuilt(QWidget* view);

    QString _source;
    QSize _target;
    std::optional<QSizeF> _display;
    AppImageMemoryCache* _cache = nullptr;
    bool _resized = true;
    std::function<QWidget*()> _placeholderBuilder;
    std::function<QWidget*(const QString&)> _errorBuilder;
    std::optional<AppImageRequest> _request;
    Phase _phase = Phase::placeholder;
    QImage _image;
    ZuvaTween* _fade;
    QWidget* _built = nullptr;
};

}  // namespace vornex
