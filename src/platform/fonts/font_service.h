#pragma once

#include <qcoro/qcorotask.h>
#include <QHash>
#include <QObject>
#include <QSet>
#include <QStringList>
#include <chrono>

namespace vornex {
class Clock;
}

namespace vornex::platform {

// Font families by name: the families the app ships (font files in its
// resources, registered with the font database on first use) and then the
// system's. A family whose name differs from the one inside its files (the
// folder "GeistMono" holding "Geist Mono") answers to both names.
//
// Nothing here blocks: lookup() answers at once and loads a shipped family on
// a later turn of the event loop; familyLoaded() then tells views drawn in a
// fallback face to repaint. load() and allPendingLoadsFinished() always
// complete, at the latest when the time limit passes on the clock.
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
    void startLoading(const QString& family);
    bool registerFiles(const QString& family);

    Clock& _clock;
    std::chrono::milliseconds _loadTimeLimit;
    QHash<QString, QStringList> _bundled;
    QHash<QString, Status> _status;
    QSet<QString> _pending;
};

}  // namespace vornex::platform
