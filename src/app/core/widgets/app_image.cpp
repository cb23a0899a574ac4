#include "core/widgets/app_image.h"

#include <qcoro/qcorotask.h>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QRunnable>
#include <QThreadPool>
#include <QUrl>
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

// The picture in a regular file, through the gate. Only regular files: a
// FIFO or a device would never end.
platform::GatedPicture decodeFile(const QString& path, QSize box,
                                  const platform::PictureCancel& cancel) {
    const platform::PictureBounds bounds;
    QFile file(path);
    if (!QFileInfo(path).isFile() || file.size() > bounds.maxBytes ||
        !file.open(QIODevice::ReadOnly))
        return {};
    return platform::decodePicture(file.readAll(), bounds, box, &cancel);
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

namespace {

// A decode waiting for, or on, a thread of the decoding pool. While it waits
// in the pool's queue it keeps itself, so that the load it belongs to may go
// (taking it out of the queue, or with the cache); it lets go of itself when
// a thread takes it or it is taken out.
class PoolDecode final : public QRunnable {
public:
    explicit PoolDecode(std::function<void()> work) : _work(std::move(work)) {
        setAutoDelete(false);
    }

    static void start(const std::shared_ptr<PoolDecode>& decode) {
        decode->_self = decode;
        platform::pictureDecodePool().start(decode.get());
    }

    // True when it was still waiting: it never runs.
    bool takeBack() {
        if (!platform::pictureDecodePool().tryTake(this)) return false;
        _self.reset();
        return true;
    }

    void run() override {
        const std::shared_ptr<PoolDecode> self = std::move(_self);
        _work();
    }

private:
    std::function<void()> _work;
    std::shared_ptr<PoolDecode> _self;
};

}  // namespace

struct AppImageMemoryCache::State : std::enable_shared_from_this<State> {
    State(platform::ImageCache& network, int maxCount, qint64 maxBytes, int maxBroken)
        : network(network), maxCount(maxCount), maxBytes(maxBytes), maxBroken(maxBroken) {}

    // Fetched bytes whose picture nobody wants for now (its decode dropped or
    // cancelled), kept for whoever asks again: the most loads and bytes.
    static constexpr int maxParked = 32;
    static constexpr qint64 maxParkedBytes = qint64(64) << 20;

    struct Waiter {
        QPointer<QObject> receiver;
        Done done;
        QMetaObject::Connection gone;
    };
    // One key's load: fetching, then decoding; or parked with its fetched
    // bytes once nobody wants it before it is decoded. It stays while it is
    // under way, wanted or not, so that a request meanwhile joins it rather
    // than fetching and decoding the picture a second time.
    struct Load {
        QList<Waiter> waiters;
        QString address;  // a remote picture's, remembered when it proves broken
        QByteArray data;  // a remote picture's bytes once fetched
        QString path;     // a local picture's file
        QSize box;
        std::shared_ptr<PoolDecode> decode;  // queued or running
        std::shared_ptr<platform::PictureCancel> cancel;
        std::optional<std::list<QString>::iterator> parked;
    };
    using Entry = std::pair<QString, QImage>;

    platform::ImageCache& network;
    int maxCount;
    qint64 maxBytes;
    int maxBroken;
    Decoder decoder = [](const QByteArray& bytes, QSize box,
                         const platform::PictureCancel& cancel) {
        return platform::decodePicture(bytes, {}, box, &cancel);
    };
    std::list<Entry> recent;  // most recent first
    QHash<QString, std::list<Entry>::iterator> index;
    qint64 bytes = 0;
    QHash<QString, std::shared_ptr<Load>> loads;
    std::list<QString> parked;  // keys of parked loads, most recent first
    qint64 parkedBytes = 0;
    // Addresses whose picture is refused or gone for good, most recent first.
    std::list<QString> broken;
    QHash<QString, std::list<QString>::iterator> brokenIndex;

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

    bool isBroken(const QString& address) {
        const auto it = brokenIndex.constFind(address);
        if (it == brokenIndex.constEnd()) return false;
        broken.splice(broken.begin(), broken, *it);
        return true;
    }

    void rememberBroken(const QString& address) {
        if (address.isEmpty() || isBroken(address) || maxBroken <= 0) return;
        broken.push_front(address);
        brokenIndex.insert(address, broken.begin());
        while (int(broken.size()) > maxBroken) {
            brokenIndex.remove(broken.back());
            broken.pop_back();
        }
    }

    // Nobody wants the load's picture before it is decoded: its bytes wait for
    // whoever asks again, within the parked bounds; a file is simply read again.
    void park(const QString& key, Load& load) {
        if (load.data.isEmpty()) {
            loads.remove(key);
            return;
        }
        parked.push_front(key);
        load.parked = parked.begin();
        parkedBytes += load.data.size();
        while (!parked.empty() &&
               (int(parked.size()) > maxParked || parkedBytes > maxParkedBytes)) {
            const QString oldest = parked.back();
            const std::shared_ptr<Load> gone = loads.take(oldest);
            unpark(*gone);
        }
    }

    void unpark(Load& load) {
        if (!load.parked) return;
        parkedBytes -= load.data.size();
        parked.erase(*load.parked);
        load.parked.reset();
    }

    // Only the load that is still the key's answers. A picture nobody waits
    // for any more is not kept; a broken one's address is remembered anyway.
    void finish(const QString& key, const std::shared_ptr<Load>& load, const QImage& image,
                bool isBrokenPicture) {
        const auto it = loads.find(key);
        if (it == loads.end() || *it != load) return;
        unpark(*load);
        const QList<Waiter> waiters = std::move(load->waiters);
        loads.erase(it);
        if (isBrokenPicture) rememberBroken(load->address);
        if (waiters.isEmpty()) return;
        insert(key, image);
        for (const Waiter& waiter : waiters) {
            QObject::disconnect(waiter.gone);
            if (waiter.receiver) waiter.done(key, image);
        }
    }

    // Once nobody wants the key's picture, a decode still waiting for a
    // thread is dropped and one under way is cancelled, its bytes parked for
    // whoever asks again; a fetch under way goes on, for the same.
    void cancel(const QString& key, QObject* receiver) {
        const auto it = loads.find(key);
        if (it == loads.end()) return;
        const std::shared_ptr<Load> load = *it;
        load->waiters.removeIf([receiver](const Waiter& waiter) {
            if (waiter.receiver && waiter.receiver != receiver) return false;
            QObject::disconnect(waiter.gone);
            return true;
        });
        if (!load->waiters.isEmpty() || !load->decode) return;
        if (load->decode->takeBack()) {
            load->decode.reset();
            park(key, *load);
        } else {
            load->cancel->cancel();
        }
    }

    // Asked for again: a parked load is decoded from its bytes, and a decode
    // being cancelled goes on unless it has stopped already.
    void rejoin(const QString& key, Load& load) {
        if (load.decode) {
            load.cancel->resume();
        } else if (load.parked) {
            unpark(load);
            decodeOffThread(key, loads.value(key));
        }
    }

    // Decodes the load's bytes or file on the decoding pool; the result comes
    // back on the UI thread, unless the cache is gone by then.
    void decodeOffThread(const QString& key, const std::shared_ptr<Load>& load) {
        std::weak_ptr<State> weak = weak_from_this();
        std::weak_ptr<Load> weakLoad = load;
        load->cancel = std::make_shared<platform::PictureCancel>();
        load->decode = std::make_shared<PoolDecode>([weak, weakLoad, key, decode = decoder,
                                                     data = load->data, path = load->path,
                                                     box = load->box, cancel = load->cancel] {
            if (weak.expired()) return;
            platform::GatedPicture picture =
                path.isEmpty() ? decode(data, box, *cancel) : decodeFile(path, box, *cancel);
            QCoreApplication* app = QCoreApplication::instance();
            if (!app) return;
            QMetaObject::invokeMethod(
                app,
                [weak, weakLoad, key, picture = std::move(picture)] {
                    const auto state = weak.lock();
                    const auto load = weakLoad.lock();
                    if (state && load) state->decoded(key, load, picture);
                },
                Qt::QueuedConnection);
        });
        PoolDecode::start(load->decode);
    }

    void decoded(const QString& key, const std::shared_ptr<Load>& load,
                 const platform::GatedPicture& picture) {
        if (loads.value(key) != load) return;
        load->decode.reset();
        if (picture.verdict != platform::PictureVerdict::cancelled) {
            finish(key, load, picture.image, picture.image.isNull() && load->path.isEmpty());
        } else if (load->waiters.isEmpty()) {
            park(key, *load);
        } else {
            decodeOffThread(key, load);  // asked for again after it had stopped
        }
    }

    static QCoro::Task<> fetch(std::weak_ptr<State> weak, platform::ImageCache* network,
                               AppImageRequest request, std::shared_ptr<Load> load) {
        QByteArray data;
        // No bytes without a failure is no picture either.
        bool isBrokenPicture = true;
        try {
            data = co_await network->loadData(QUrl(request.location));
        } catch (const platform::ImageLoadError& e) {
            isBrokenPicture = e.kind() == platform::ImageLoadError::Kind::broken;
        } catch (const std::exception&) {
            isBrokenPicture = false;  // shown as the error view, asked again next time
        }
        const auto state = weak.lock();
        if (!state || state->loads.value(request.key) != load) co_return;
        if (data.isEmpty()) {
            state->finish(request.key, load, {}, isBrokenPicture);
            co_return;
        }
        load->data = std::move(data);
        if (load->waiters.isEmpty())
            state->park(request.key, *load);
        else
            state->decodeOffThread(request.key, load);
    }
};

AppImageMemoryCache::AppImageMemoryCache(platform::ImageCache& network, int maxCount,
                                         qint64 maxBytes, int maxBroken)
    : _state(std::make_shared<State>(network, maxCount, maxBytes, maxBroken)) {}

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

void AppImageMemoryCache::setDecoder(Decoder decoder) {
    _state->decoder = std::move(decoder);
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

bool AppImageMemoryCache::isBroken(const AppImageRequest& request) {
    return request.remote && _state->isBroken(request.location);
}

void AppImageMemoryCache::request(const AppImageRequest& request, QObject* receiver, Done done) {
    std::shared_ptr<State::Load>& slot = _state->loads[request.key];
    const bool joining = slot != nullptr;
    if (!joining) slot = std::make_shared<State::Load>();
    const std::shared_ptr<State::Load> load = slot;
    std::weak_ptr<State> weak = _state;
    // A receiver that goes without cancelling stops wanting the picture too.
    const QMetaObject::Connection gone =
        QObject::connect(receiver, &QObject::destroyed, [weak, key = request.key, receiver] {
            if (const auto state = weak.lock()) state->cancel(key, receiver);
        });
    load->waiters.append({receiver, std::move(done), gone});
    if (joining) {
        _state->rejoin(request.key, *load);  // on its way already, or its bytes parked
        return;
    }
    load->box = request.decodeSize;
    const std::optional<QString> file = localFile(request);
    if (file) {
        load->path = *file;
        _state->decodeOffThread(request.key, load);
    } else if (!request.remote || request.location.isEmpty() || isBroken(request)) {
        // An address pictures are never loaded from, or one whose picture is
        // known to be broken; answered after the caller returns, like every
        // other outcome.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [weak, key = request.key, load] {
                if (const auto state = weak.lock()) state->finish(key, load, {}, false);
            },
            Qt::QueuedConnection);
    } else {
        load->address = request.location;
        QCoro::connect(State::fetch(_state, &_state->network, request, load),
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
    // Known to be broken: neither fetched nor decoded again this session.
    if (cache.isBroken(*_request)) return setPhase(Phase::failed);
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
