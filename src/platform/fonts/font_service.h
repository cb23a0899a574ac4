#pragma once

#include <qcoro/qcorotask.h>
#include <QHash>
#include <QObject>
#include <QSet>
#include <QStringList>
#include <chrono>
#include <future>

namespace vornex {
class Clock;
}

namespace vornex::platform {

// Starts reading the system's font configuration on a worker thread, where the
// platform draws text through fontconfig: the first use of the font database
// then finds it read. Call it first thing in main, before the application
// object; elsewhere it does nothing.
void warmUpSystemFonts();

// Font families by name: the families the app ships (font files in its
// resources, registered with the font database on first use) and then the
// system's. A family whose name differs from the one inside its files (the
// folder "GeistMono" holding "Geist Mono") answers to both names.
//
// lookup() answers at once and loads a shipped family on a later turn of the
// event loop; familyLoaded() then tells views drawn in a fallback face to
// repaint. load() and allPendingLoadsFinished() always complete, at the latest
// when the time limit passes on the clock. Families handed to preload() make
// a caller wait, until the worker registering them is done, only where it
// asks for them to be drawable (loadNow, load, finishPreload).
class FontService final : public QObject {
    Q_OBJECT

public:
    enum class Status { notRequested, loading, available, unavailable };

    explicit FontService(Clock& clock,
                         std::chrono::milliseconds loadTimeLimit = std::chrono::seconds(10),
                         QObject* parent = nullptr);
    ~FontService() override;

    // The process-wide service; setInstance swaps it (tests), nullptr restores it.
    static FontService& instance();
    static void setInstance(FontService* service);

    // Every folder under `root` is one family, named after the folder, made of
    // the font files (.ttf, .otf, .woff) in it.
    void addBundledFamilies(const QString& root);
    void addBundledFamily(const QString& family, const QStringList& files);
    // Registers a shipped family now: for the faces the first frame draws with.
    bool loadNow(const QString& family);
    // Registers shipped families on a worker thread: the font database's first
    // use reads the system's font configuration and every system font, which
    // then overlaps the caller's own start-up work. lookup() of one of them
    // answers at once; any other use of the service waits for the worker and
    // publishes its families first. Text in them must wait for that too.
    void preload(const QStringList& families);
    void finishPreload();

    // The family name to draw with; starts loading a shipped family that is
    // not loaded yet. An unknown family is reported once and left to the
    // platform's fallback.
    QString lookup(const QString& family);
    Status status(const QString& family) const;

    // True once the family can be drawn; false when it is unknown, fails to
    // load or does not arrive within the time limit.
    QCoro::Task<bool> load(QString family);
    QCoro::Task<> allPendingLoadsFinished();

signals:
    void familyLoaded(const QString& family);
    // Every load that ends, loaded or not.
    void loadFinished(const QString& family, bool loaded);

private:
    // What registering a family's files gave: the family name inside the first
    // file that registered (empty when none did) and the files that did not.
    struct Registered {
        QString inside;
        QStringList failed;
    };
    // Safe on any thread: the font database serialises its callers.
    static Registered registerFontFiles(const QStringList& paths);

    void startLoading(const QString& family);
    bool registerFiles(const QString& family);
    bool publish(const QString& family, const Registered& registered);

    using Preloaded = QHash<QString, Registered>;

    Clock& _clock;
    std::chrono::milliseconds _loadTimeLimit;
    QHash<QString, QStringList> _bundled;
    QHash<QString, Status> _status;
    QSet<QString> _pending;
    std::future<Preloaded> _preload;
};

}  // namespace vornex::platform
