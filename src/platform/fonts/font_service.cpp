#include "platform/fonts/font_service.h"

#include <QDir>
#include <QFile>
#include <QFont>
#include <QFontDatabase>
#include <QPointer>
#include <QTimer>

#include "platform/async/awaitables.h"
#include "platform/async/clock.h"

namespace vornex::platform {

namespace {

FontService*& installedInstance() {
    static FontService* installed = nullptr;
    return installed;
}

}  // namespace

FontService::FontService(Clock& clock, std::chrono::milliseconds loadTimeLimit, QObject* parent)
    : QObject(parent), _clock(clock), _loadTimeLimit(loadTimeLimit) {}

FontService::~FontService() {
    if (installedInstance() == this) installedInstance() = nullptr;
}

FontService& FontService::instance() {
    if (FontService* installed = installedInstance()) return *installed;
    static FontService* processWide = new FontService(Clock::system());
    return *processWide;
}

void FontService::setInstance(FontService* service) {
    installedInstance() = service;
}

void FontService::addBundledFamilies(const QString& root) {
    const QDir dir(root);
    for (const QString& family : dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
        QStringList files;
        const QDir folder(dir.filePath(family));
        for (const QString& file :
             folder.entryList({"*.ttf", "*.otf", "*.woff", "*.woff2"}, QDir::Files, QDir::Name))
            files << folder.filePath(file);
        if (!files.isEmpty()) addBundledFamily(family, files);
    }
}

void FontService::addBundledFamily(const QString& family, const QStringList& files) {
    _bundled.insert(family, files);
}

bool FontService::loadNow(const QString& family) {
    if (!_bundled.contains(family) || status(family) == Status::available) {
        lookup(family);
        return status(family) == Status::available;
    }
    const bool loaded = registerFiles(family);
    if (_pending.remove(family)) emit loadFinished(family, loaded);
    if (loaded) emit familyLoaded(family);
    return loaded;
}

QString FontService::lookup(const QString& family) {
    if (_status.value(family, Status::notRequested) != Status::notRequested) return family;
    if (_bundled.contains(family)) {
        startLoading(family);
    } else if (QFontDatabase::hasFamily(family)) {
        _status.insert(family, Status::available);
    } else {
        _status.insert(family, Status::unavailable);
        qInfo().noquote() << QStringLiteral(
                                 "[Fonts] No font family \"%1\" is available; text in it "
                                 "falls back to the system's fonts.")
                                 .arg(family);
    }
    return family;
}

FontService::Status FontService::status(const QString& family) const {
    return _status.value(family, Status::notRequested);
}

void FontService::startLoading(const QString& family) {
    _status.insert(family, Status::loading);
    _pending.insert(family);
    // A later turn, so that a theme build asking for several families never
    // waits for their files.
    QTimer::singleShot(0, this, [this, family] {
        if (!_pending.contains(family)) return;  // loaded meanwhile by loadNow
        const bool loaded = registerFiles(family);
        _pending.remove(family);
        emit loadFinished(family, loaded);
        if (loaded) emit familyLoaded(family);
    });
}

bool FontService::registerFiles(const QString& family) {
    QString inside;
    for (const QString& path : _bundled.value(family)) {
        QFile file(path);
        const int id = file.open(QIODevice::ReadOnly)
                           ? QFontDatabase::addApplicationFontFromData(file.readAll())
                           : -1;
        if (id < 0) {
            qWarning().noquote() << "[Fonts] Could not load the font file" << path;
            continue;
        }
        const QStringList names = QFontDatabase::applicationFontFamilies(id);
        if (inside.isEmpty() && !names.isEmpty()) inside = names.first();
    }
    const bool loaded = !inside.isEmpty();
    if (loaded && inside != family) QFont::insertSubstitution(family, inside);
    _status.insert(family, loaded ? Status::available : Status::unavailable);
    return loaded;
}

QCoro::Task<bool> FontService::load(QString family) {
    lookup(family);
    if (status(family) != Status::loading) co_return status(family) == Status::available;
    auto outcome = std::make_shared<detail::Outcome<bool>>();
    const std::weak_ptr<detail::Outcome<bool>> weak = outcome;
    QObject context;
    connect(this, &FontService::loadFinished, &context,
            [weak, family](const QString& finished, bool loaded) {
                if (auto o = weak.lock(); o && finished == family) o->settle(loaded);
            });
    const Subscription timer = _clock.schedule(_loadTimeLimit, [weak] {
        if (auto o = weak.lock()) o->settle(false);
    });
    co_return co_await *outcome;
}

QCoro::Task<> FontService::allPendingLoadsFinished() {
    if (_pending.isEmpty()) co_return;
    auto outcome = std::make_shared<detail::Outcome<bool>>();
    const std::weak_ptr<detail::Outcome<bool>> weak = outcome;
    QObject context;
    connect(this, &FontService::loadFinished, &context, [this, weak] {
        if (auto o = weak.lock(); o && _pending.isEmpty()) o->settle(true);
    });
    const Subscription timer = _clock.schedule(_loadTimeLimit, [weak] {
        if (auto o = weak.lock()) o->settle(false);
    });
    co_await *outcome;
}

}  // namespace vornex::platform
