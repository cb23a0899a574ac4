/*
 * Keeps a status per requested family and brings shipped fonts into Qt's font database, either on
 * the calling thread or on a worker started by preload(). Both ways end in publish(), which writes
 * the outcome to _status; the worker itself handles only copies. _pending holds the families whose
 * load lookup() has queued, and loadFinished is emitted for those alone: load() and
 * allPendingLoadsFinished() wait for it. Methods that need a settled state call finishPreload()
 * first, so that the worker's results are published before anything else is decided.
 */
#include "platform/fonts/font_service.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFont>
#include <QFontDatabase>
#include <QPointer>
#include <QTimer>

#if defined(Q_OS_UNIX) && !defined(Q_OS_DARWIN)
#include <dlfcn.h>
#define VORNEX_FONTCONFIG_WARM_UP 1
#endif

#include "platform/async/awaitables.h"
#include "platform/async/clock.h"

namespace vornex::platform {

namespace {

FontService*& installedInstance() {
    static FontService* installed = nullptr;
    return installed;
}

// Held for the whole process because the last future of a std::async task blocks when it is
// destroyed: a local one would make warmUpSystemFonts() wait for the very work it hands off.
std::shared_future<void>& systemFontsWarmUp() {
    static std::shared_future<void> warmUp;
    return warmUp;
}

}  // namespace

void warmUpSystemFonts() {
#ifdef VORNEX_FONTCONFIG_WARM_UP
    // Looked up rather than linked: Qt's own copy of fontconfig, if it has one.
    using Init = int (*)();
    const auto init = reinterpret_cast<Init>(::dlsym(RTLD_DEFAULT, "FcInit"));
    if (!init || systemFontsWarmUp().valid()) return;
    systemFontsWarmUp() = std::async(std::launch::async, [init] { init(); }).share();
#endif
}

FontService::FontService(Clock& clock, std::chrono::milliseconds loadTimeLimit, QObject* parent)
    : QObject(parent), _clock(clock), _loadTimeLimit(loadTimeLimit) {}

FontService::~FontService() {
    // Waits without publishing, so that no signal leaves a service that is being destroyed.
    if (_preload.valid()) _preload.wait();
    if (installedInstance() == this) installedInstance() = nullptr;
}

FontService& FontService::instance() {
    if (FontService* installed = installedInstance()) return *installed;
    // A static pointer, not a static object, so no destructor runs on it at exit. The service
    // belongs to the thread of the first caller, and queued loads run on that thread's event loop.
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
        // A folder without font files is not recorded, so lookup() still tries its name among the
        // system's families.
        if (!files.isEmpty()) addBundledFamily(family, files);
    }
}

void FontService::addBundledFamily(const QString& family, const QStringList& files) {
    // Replaces the files of a known family but leaves its status alone: a name that lookup() has
    // already marked unavailable stays so there. Add families before they are first looked up.
    _bundled.insert(family, files);
}

bool FontService::loadNow(const QString& family) {
    finishPreload();
    // Only a shipped family that is not yet available goes on to the files, so one that failed
    // before is tried again here.
    if (!_bundled.contains(family) || status(family) == Status::available) {
        lookup(family);
        return status(family) == Status::available;
    }
    const bool loaded = registerFiles(family);
    // Taking the family out of _pending turns its queued timer into a no-op, and the signal wakes
    // those waiting in load().
    if (_pending.remove(family)) emit loadFinished(family, loaded);
    if (loaded) emit familyLoaded(family);
    return loaded;
}

void FontService::preload(const QStringList& families) {
    // One worker at a time: assigning over a running _preload would block and lose its results.
    finishPreload();
    QHash<QString, QStringList> work;
    for (const QString& family : families) {
        if (!_bundled.contains(family) || status(family) != Status::notRequested) continue;
        // Marked before the worker starts, so lookup() can answer at once; a name listed twice is
        // also skipped the second time, being no longer notRequested.
        _status.insert(family, Status::loading);
        work.insert(family, _bundled.value(family));
    }
    if (work.isEmpty()) return;
    // The worker needs the application object until it is done.
    if (auto* app = QCoreApplication::instance())
        connect(app, &QCoreApplication::aboutToQuit, this, &FontService::finishPreload,
                Qt::UniqueConnection);
    _preload = std::async(std::launch::async, [work, warmUp = systemFontsWarmUp()] {
        if (warmUp.valid()) warmUp.wait();  // two first uses would each read it all
        QFontDatabase::families();          // the database's first use, the slow part
        Preloaded registered;
        for (auto it = work.cbegin(); it != work.cend(); ++it)
            registered.insert(it.key(), registerFontFiles(it.value()));
        return registered;
    });
}

void FontService::finishPreload() {
    if (!_preload.valid()) return;
    // get() leaves _preload invalid before any signal goes out, so a slot that calls back into the
    // service does not enter this loop again.
    const Preloaded preloaded = _preload.get();
    for (auto it = preloaded.cbegin(); it != preloaded.cend(); ++it) {
        const bool loaded = publish(it.key(), it.value());
        if (_pending.remove(it.key())) emit loadFinished(it.key(), loaded);
        if (loaded) emit familyLoaded(it.key());
    }
}

QString FontService::lookup(const QString& family) {
    // A family still on the worker is named at once, as one loading.
    if (_preload.valid() && status(family) == Status::loading && !_pending.contains(family))
        return family;
    // Any other family waits for the worker here, since the checks below may use the font
    // database.
    finishPreload();
    // A family is decided once; later calls stop here, which also keeps the message below to one
    // per family.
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
        // Removed before the signal, because the slot in allPendingLoadsFinished() tests whether
        // _pending is empty.
        _pending.remove(family);
        emit loadFinished(family, loaded);
        if (loaded) emit familyLoaded(family);
    });
}

FontService::Registered FontService::registerFontFiles(const QStringList& paths) {
    Registered registered;
    for (const QString& path : paths) {
        QFile file(path);
        // A file that cannot be opened and one the database rejects both give -1; either is noted
        // and the rest are still tried.
        const int id = file.open(QIODevice::ReadOnly)
                           ? QFontDatabase::addApplicationFontFromData(file.readAll())
                           : -1;
        if (id < 0) {
            registered.failed << path;
            continue;
        }
        const QStringList names = QFontDatabase::applicationFontFamilies(id);
        // The first registered file that has a name decides, in the order of the list;
        // addBundledFamilies() sorts by file name, so the choice is repeatable.
        if (registered.inside.isEmpty() && !names.isEmpty()) registered.inside = names.first();
    }
    return registered;
}

bool FontService::registerFiles(const QString& family) {
    return publish(family, registerFontFiles(_bundled.value(family)));
}

bool FontService::publish(const QString& family, const Registered& registered) {
    for (const QString& path : registered.failed)
        qWarning().noquote() << "[Fonts] Could not load the font file" << path;
    const QString& inside = registered.inside;
    // One usable file is enough: with one file failing and another registering as "Geist Mono",
    // the family is available and the failure is only logged.
    const bool loaded = !inside.isEmpty();
    if (loaded && inside != family) QFont::insertSubstitution(family, inside);
    _status.insert(family, loaded ? Status::available : Status::unavailable);
    return loaded;
}

QCoro::Task<bool> FontService::load(QString family) {
    finishPreload();
    lookup(family);
    // With the preload finished, loading can only mean a queued timer, so a loadFinished for this
    // family is still to come.
    if (status(family) != Status::loading) co_return status(family) == Status::available;
    auto outcome = std::make_shared<detail::Outcome<bool>>();
    // The callbacks hold the outcome weakly, so one that runs after this coroutine has ended finds
    // nothing to settle.
    const std::weak_ptr<detail::Outcome<bool>> weak = outcome;
    QObject context;
    connect(this, &FontService::loadFinished, &context,
            [weak, family](const QString& finished, bool loaded) {
                if (auto o = weak.lock(); o && finished == family) o->settle(loaded);
            });
    // The time limit ends only the wait: the load stays queued, and familyLoaded can still follow
    // a false result.
    const Subscription timer = _clock.schedule(_loadTimeLimit, [weak] {
        if (auto o = weak.lock()) o->settle(false);
    });
    co_return co_await *outcome;
}

QCoro::Task<> FontService::allPendingLoadsFinished() {
    finishPreload();
    if (_pending.isEmpty()) co_return;
    auto outcome = std::make_shared<detail::Outcome<bool>>();
    const std::weak_ptr<detail::Outcome<bool>> weak = outcome;
    QObject context;
    connect(this, &FontService::loadFinished, &context, [this, weak] {
        // With A and B pending, A's signal still sees B in the set and B's sees it empty. A family
        // queued during the wait prolongs it.
        if (auto o = weak.lock(); o && _pending.isEmpty()) o->settle(true);
    });
    const Subscription timer = _clock.schedule(_loadTimeLimit, [weak] {
        if (auto o = weak.lock()) o->settle(false);
    });
    co_await *outcome;
}

}  // namespace vornex::platform
