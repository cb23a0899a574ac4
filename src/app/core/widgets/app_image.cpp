#include "core/widgets/app_image.h"

#include <qcoro/qcorotask.h>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QThreadPool>
#include <QUrl>
#include <atomic>
#include <cmath>

#include "core/services/image_url_transformer.h"
#include "core/theme/app_theme.h"
#include "core/theme/theme_host.h"
#include "core/widgets/zuva/zuva_icons.h"
#include "core/widgets/zuva/zuva_loaders.h"
#include "core/widgets/zuva/zuva_motion.h"
#include "platform/images/image_cache.h"
#include "platform/images/picture_gate.h"
#include "platform/images/picture_pool.h"

namespace vornex {

namespace {

constexpr std::chrono::milliseconds fadeDuration(80);
constexpr qreal errorIconSize = 24;

// The picture in a regular file, through the gate; null when refused. Only
// regular files: a FIFO or a device would never end.
QImage decodeFile(const QString& path, QSize box) {
    const platform::PictureBounds bounds;
    QFile file(path);
    if (!QFileInfo(path).isFile() || file.size() > bounds.maxBytes ||
        !file.open(QIODevice::ReadOnly))
        return {};
    return platform::decodePicture(file.readAll(), bounds, box).image;
}

// The file a local request reads: the user's own file as it is; a file://
// address only when it is one of the Storage's own files, read at its real
// path; nothing for any other address, a bare path included.
std::optional<QString> localFile(const AppImageRequest& request) {
    if (request.remote) return std::nullopt;
    if (request.ownFile) return request.location;
    if (!request.location.startsWith(QLatin1String("file:"), Qt::CaseInsensitive))
        return std::nullopt;
    return platform::ImageCache::storedFile(QUrl(request.location));
}

QSize decodeSizeOf(QSize target, qreal dpr) {
    return {int(std::lround(target.width() * dpr)), int(std::lround(target.height() * dpr))};
}

QString keyOf(const QString& source, QSize decode) {
    return source + QLatin1Char('@') + QString::number(decode.width()) + QLatin1Char('x') +
           QString::number(decode.height());
}

}  // namespace

std::optional<AppImageRequest> AppImageRequest::of(const QString& source, QSize target, qreal dpr,
                                                   bool resized) {
    if (source.isEmpty()) return std::nullopt;
    const QSize decode = decodeSizeOf(target, dpr);
    const bool remote = source.startsWith(QLatin1String("http://"), Qt::CaseInsensitive) ||
                        source.startsWith(QLatin1String("https://"), Qt::CaseInsensitive);
    QString key = keyOf(source, decode);
    QString location = source;
    if (remote && resized) {
        location = ImageUrlTransformer::transform(source, decode.width(), decode.height());
    } else if (remote) {
        // Still only from addresses that pictures are loaded from.
        if (!platform::ImageCache::accepts(QUrl(source))) location.clear();
        key += QLatin1String("@stored");
    }
    return AppImageRequest{remote, false, key, location, decode};
}

std::optional<AppImageRequest> AppImageRequest::ofOwnFile(const QString& path, QSize target,
                                                          qreal dpr) {
    if (path.isEmpty()) return std::nullopt;
    const QSize decode = decodeSizeOf(target, dpr);
    // Kept apart from the same text met as an outside address, which is refused.
    return AppImageRequest{false, true, keyOf(path, decode) + QLatin1String("@own"), path, decode};
}

AppImageColors AppImageColors::of(bool dark) {
    if (dark) return {0xFF1A1F26, 0xFF242A33, 0xFF11151D, 0xFF757575};
    return {0xFFE8ECF1, 0xFFF5F7FA, 0xFFE8ECF1, 0xFF9E9E9E};
}

struct AppImageMemoryCache::State : std::enable_shared_from_this<State> {
    State(platform::ImageCache& network, int maxCount, qint64 maxBytes)
        : network(network), maxCount(maxCount), maxBytes(maxBytes) {}

    struct Waiter {
        QPointer<QObject> receiver;
        Done done;
        QMetaObject::Connection gone;
    };
    // The receivers waiting for a key's picture, and whether anybody still
    // wants it, which the decoding thread reads before it starts.
    using Wanted = std::shared_ptr<std::atomic<bool>>;
    struct Pending {
        QList<Waiter> waiters;
        Wanted wanted = std::make_shared<std::atomic<bool>>(true);
    };
    using Entry = std::pair<QString, QImage>;

    platform::ImageCache& network;
    int maxCount;
    qint64 maxBytes;
    std::list<Entry> recent;  // most recent first
    QHash<QString, std::list<Entry>::iterator> index;
    qint64 bytes = 0;
    QHash<QString, Pending> pending;

    void insert(const QString& key, const QImage& image) {
        remove(key);
        const qint64 size = image.sizeInBytes();
        if (image.isNull() || size > maxBytes || maxCount <= 0) return;
        recent.emplace_front(key, image);
        index.insert(key, recent.begin());
        bytes += size;
        trim();
    }

    void remove(const QString& key) {
        const auto it = index.constFind(key);
        if (it == index.constEnd()) return;
        bytes -= (*it)->second.sizeInBytes();
        recent.erase(*it);
        index.erase(it);
    }

    void trim() {
        while (!recent.empty() && (int(recent.size()) > maxCount || bytes > maxBytes))
            remove(recent.back().first);
    }

    // Only the load `wanted` belongs to answers: a cancelled one is dropped,
    // and a later request of the key has a load of its own.
    void finish(const QString& key, const QImage& image, const Wanted& wanted) {
        const auto it = pending.find(key);
        if (it == pending.end() || it->wanted != wanted) return;
        const QList<Waiter> waiters = std::move(it->waiters);
        pending.erase(it);
        insert(key, image);
        for (const Waiter& waiter : waiters) {
            QObject::disconnect(waiter.gone);
            if (waiter.receiver) waiter.done(key, image);
        }
    }

    void cancel(const QString& key, QObject* receiver) {
        const auto it = pending.find(key);
        if (it == pending.end()) return;
        it->waiters.removeIf([receiver](const Waiter& waiter) {
            if (waiter.receiver && waiter.receiver != receiver) return false;
            QObject::disconnect(waiter.gone);
            return true;
        });
        if (!it->waiters.isEmpty()) return;
        it->wanted->store(false);
        pending.erase(it);
    }

    // Reads and decodes on the decoding pool, unless nobody wants the picture
    // by the time a thread is free; the result comes back on the UI thread,
    // unless the cache is gone by then.
    void decodeOffThread(const QString& key, QByteArray data, QString path, QSize box,
                         Wanted wanted) {
        std::weak_ptr<State> weak = weak_from_this();
        platform::pictureDecodePool().start(
            [weak, key, data = std::move(data), path = std::move(path), box, wanted] {
                if (!wanted->load()) return;
                const QImage image = path.isEmpty() ? platform::decodePicture(data, {}, box).image
                                                    : decodeFile(path, box);
                QCoreApplication* app = QCoreApplication::instance();
                if (!app || !wanted->load()) return;
                QMetaObject::invokeMethod(
                    app,
                    [weak, key, image, wanted] {
                        if (const auto state = weak.lock()) state->finish(key, image, wanted);
                    },
                    Qt::QueuedConnection);
            });
    }

    static QCoro::Task<> fetch(std::weak_ptr<State> weak, platform::ImageCache* network,
                               AppImageRequest request, Wanted wanted) {
        QByteArray data;
        try {
            data = co_await network->loadData(QUrl(request.location));
        } catch (const std::exception&) {
            // Shown as the error view.
        }
        const auto state = weak.lock();
        if (!state || !wanted->load()) co_return;
        if (data.isEmpty()) {
            state->finish(request.key, {}, wanted);
        } else {
            state->decodeOffThread(request.key, std::move(data), {}, request.decodeSize,
                                   std::move(wanted));
        }
    }
};

AppImageMemoryCache::AppImageMemoryCache(platform::ImageCache& network, int maxCount,
                                         qint64 maxBytes)
    : _state(std::make_shared<State>(network, maxCount, maxBytes)) {}

AppImageMemoryCache::~AppImageMemoryCache() = default;

AppImageMemoryCache& AppImageMemoryCache::shared() {
    // Never destroyed, like the network cache under it.
    static auto* cache = new AppImageMemoryCache(platform::ImageCache::shared());
    return *cache;
}

void AppImageMemoryCache::setLimits(int maxCount, qint64 maxBytes) {
    _state->maxCount = maxCount;
    _state->maxBytes = maxBytes;
    _state->trim();
}

int AppImageMemoryCache::count() const {
    return int(_state->recent.size());
}
qint64 AppImageMemoryCache::bytes() const {
    return _state->bytes;
}

std::optional<QImage> AppImageMemoryCache::find(const QString& key) {
    const auto it = _state->index.constFind(key);
    if (it == _state->index.constEnd()) return std::nullopt;
    _state->recent.splice(_state->recent.begin(), _state->recent, *it);
    return _state->recent.front().second;
}

void AppImageMemoryCache::insert(const QString& key, const QImage& image) {
    _state->insert(key, image);
}

void AppImageMemoryCache::request(const AppImageRequest& request, QObject* receiver, Done done) {
    State::Pending& pending = _state->pending[request.key];
    std::weak_ptr<State> weak = _state;
    // A receiver that goes without cancelling stops wanting the picture too.
    const QMetaObject::Connection gone =
        QObject::connect(receiver, &QObject::destroyed, [weak, key = request.key, receiver] {
            if (const auto state = weak.lock()) state->cancel(key, receiver);
        });
    pending.waiters.append({receiver, std::move(done), gone});
    if (pending.waiters.size() > 1) return;  // already on its way
    const State::Wanted wanted = pending.wanted;
    const std::optional<QString> file = localFile(request);
    if (file) {
        _state->decodeOffThread(request.key, {}, *file, request.decodeSize, wanted);
    } else if (!request.remote || request.location.isEmpty()) {
        // An address pictures are never loaded from; answered after the
        // caller returns, like every other outcome.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [weak, key = request.key, wanted] {
                if (const auto state = weak.lock()) state->finish(key, {}, wanted);
            },
            Qt::QueuedConnection);
    } else {
        QCoro::connect(State::fetch(_state, &_state->network, request, wanted),
                       QCoreApplication::instance(), [] {});
    }
}

void AppImageMemoryCache::cancel(const QString& key, QObject* receiver) {
    _state->cancel(key, receiver);
}

namespace AppImagePainting {

qreal pixelRatio(const QPainter& painter) {
    const QPaintEngine* engine = painter.paintEngine();
    const QPaintDevice* device =
        engine && engine->paintDevice() ? engine->paintDevice() : painter.device();
    return device ? device->devicePixelRatioF() : 1;
}

void paintImage(QPainter& painter, const QRectF& box, const QImage& image, qreal opacity) {
    if (image.isNull() || box.isEmpty()) return;
    const QSizeF size = image.deviceIndependentSize();
    const qreal scale = std::max(box.width() / size.width(), box.height() / size.height());
    const QSizeF covered = size * scale;
    const QRectF target(box.center().x() - covered.width() / 2,
                        box.center().y() - covered.height() / 2, covered.width(), covered.height());
    painter.save();
    painter.setClipRect(box, Qt::IntersectClip);
    painter.setOpacity(painter.opacity() * opacity);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(target, image);
    painter.restore();
}

void paintPlaceholder(QPainter& painter, const QRectF& box, bool dark) {
    const AppImageColors colors = AppImageColors::of(dark);
    paintShimmer(painter, box, 0, colors.shimmerBase, colors.shimmerHighlight);
}

void paintError(QPainter& painter, const QRectF& box, bool dark) {
    const AppImageColors colors = AppImageColors::of(dark);
    painter.fillRect(box, colors.errorFill.color());
    paintZuvaIcon(painter, box, ZuvaIcons::brokenImage, errorIconSize, colors.errorIcon.color());
}

}  // namespace AppImagePainting

AppImage::AppImage(const QString& source, QSize target, std::optional<QSizeF> display,
                   QWidget* parent)
    : QWidget(parent),
      _source(source),
      _target(target),
      _display(display),
      _fade(new ZuvaTween(this, fadeDuration, 1)) {
    const bool fills =
        !display || !std::isfinite(display->width()) || !std::isfinite(display->height());
    setSizePolicy(fills ? QSizePolicy::Expanding : QSizePolicy::Fixed,
                  fills ? QSizePolicy::Expanding : QSizePolicy::Fixed);
}

void AppImage::setPlaceholderBuilder(std::function<QWidget*()> build) {
    _placeholderBuilder = std::move(build);
}

void AppImage::setErrorBuilder(std::function<QWidget*(const QString&)> build) {
    _errorBuilder = std::move(build);
}

QSize AppImage::placeholderSize() const {
    const auto pick = [](std::optional<qreal> shown, int target) {
        return shown && std::isfinite(*shown) ? *shown : qreal(target);
    };
    return QSizeF(
               pick(_display ? std::optional(_display->width()) : std::nullopt, _target.width()),
               pick(_display ? std::optional(_display->height()) : std::nullopt, _target.height()))
        .toSize();
}

QSize AppImage::sizeHint() const {
    return placeholderSize();
}

bool AppImage::isDark() const {
    return appTheme(this).isDark();
}

void AppImage::setPhase(Phase phase) {
    if (_phase == phase && _built) return;
    _phase = phase;
    delete _built;
    _built = nullptr;
    if (phase == Phase::placeholder || (phase == Phase::loading && _request->remote)) {
        if (_placeholderBuilder) showBuilt(_placeholderBuilder());
    } else if (phase == Phase::failed && _errorBuilder) {
        showBuilt(_errorBuilder(QStringLiteral("The picture could not be loaded")));
    }
    emit phaseChanged();
    update();
}

void AppImage::showBuilt(QWidget* view) {
    _built = view;
    view->setParent(this);
    view->setGeometry(rect());
    view->show();
}

void AppImage::resolve(qreal dpr) {
    std::optional<AppImageRequest> request = AppImageRequest::of(_source, _target, dpr, _resized);
    if (request && _request && request->key == _request->key) return;
    if (!request && !_request && (_built || !_placeholderBuilder)) return;
    AppImageMemoryCache& cache = _cache ? *_cache : AppImageMemoryCache::shared();
    if (_request && _phase == Phase::loading) cache.cancel(_request->key, this);
    _request = std::move(request);
    _image = {};
    if (!_request) return setPhase(Phase::placeholder);
    if (std::optional<QImage> hit = cache.find(_request->key)) {
        _image = *hit;
        _fade->jumpTo(1);
        return setPhase(Phase::loaded);
    }
    setPhase(Phase::loading);
    cache.request(*_request, this,
                  [this](const QString& key, const QImage& image) { arrived(key, image); });
}

void AppImage::arrived(const QString& key, const QImage& image) {
    if (!_request || key != _request->key) return;
    if (image.isNull()) return setPhase(Phase::failed);
    _image = image;
    if (_request->remote) {
        _fade->jumpTo(0);
        _fade->animateTo(1);
    } else {
        _fade->jumpTo(1);
    }
    setPhase(Phase::loaded);
}

void AppImage::paintEvent(QPaintEvent*) {
    QPainter p(this);
    resolve(AppImagePainting::pixelRatio(p));
    if (_built) {
        _built->setGeometry(rect());
        return;
    }
    const bool dark = isDark();
    const QRectF box = rect();
    switch (_phase) {
        case Phase::placeholder:
            AppImagePainting::paintPlaceholder(p, QRectF(QPointF(), placeholderSize()), dark);
            break;
        case Phase::loading:
            if (_request->remote)
                AppImagePainting::paintPlaceholder(p, QRectF(QPointF(), placeholderSize()), dark);
            break;
        case Phase::loaded:
            if (_fade->value() < 1 && !_placeholderBuilder)
                AppImagePainting::paintPlaceholder(p, box, dark);
            AppImagePainting::paintImage(p, box, _image, _fade->value());
            break;
        case Phase::failed:
            AppImagePainting::paintError(p, box, dark);
            break;
    }
}

}  // namespace vornex
