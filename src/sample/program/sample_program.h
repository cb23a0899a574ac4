#pragma once

#include <qcoro/qcorotask.h>
#include <QString>
#include <QStringList>
#include <map>
#include <memory>

#include "composition_root.h"
#include "platform/async/alive_token.h"
#include "platform/async/subscription.h"
#include "platform/plugins/plugin_registry.h"
#include "plugins.h"
#include "sample/sample_service.h"

class QMainWindow;
class QTemporaryDir;
class QTextStream;

namespace vornex::sample {

// The window title's ending, so that nobody mistakes a sample run for a real session.
inline constexpr auto titleSuffix = " — sample service";

// What the command line asks of the sample program.
struct SampleProgramOptions {
    QString dataFolder;  // empty: a fresh temporary folder for this run
    bool help = false;
    QString error;  // a command line it cannot follow, said as the user should read it
};

// Reads the program's own options from the arguments (the program's name
// first). Links to open (as the app reads them) pass through untouched.
SampleProgramOptions parseSampleArguments(const QStringList& arguments);
QString sampleUsage();

// Where one run keeps the app's files: the folder given, kept afterwards, or a
// temporary one removed when the run ends.
class SampleDataFolder {
public:
    // Throws std::runtime_error when the folder cannot be made or written.
    explicit SampleDataFolder(const QString& given = {});
    ~SampleDataFolder();
    SampleDataFolder(const SampleDataFolder&) = delete;
    SampleDataFolder& operator=(const SampleDataFolder&) = delete;

    QString path() const { return _path; }
    bool isTemporary() const { return _temporary != nullptr; }
    // A folder inside it, made on first use.
    QString folder(const QString& name) const;

    // Points the app's data, cache and preferences locations of this process
    // into the folder, so the sample never touches the files of a real session.
    void applyToProcess() const;

private:
    std::unique_ptr<QTemporaryDir> _temporary;
    QString _path;
};

// The plug-ins the sample program puts in place of the host's stand-ins: a
// secure store that lives as long as the process, since the session's tokens
// are signed with this run's key and must never reach the user's keychain,
// where the real app keeps its own under the same names; and uploads kept in
// the data folder.
std::map<QString, PluginFactory> samplePluginReplacements(const SampleDataFolder& folder);

// The sample program's composition: its data folder, the host's plug-ins with
// the sample's replacements, the sample service seeded into their Cloud
// Firestore, and the app's services against that service. The program and the
// end-to-end tests build it alike; a window then runs the app on services().
class SampleApp {
public:
    // Throws std::runtime_error (SampleDataError for a fault in the sample
    // data) when any part cannot start.
    explicit SampleApp(const QString& dataFolder = {});
    ~SampleApp();
    SampleApp(const SampleApp&) = delete;
    SampleApp& operator=(const SampleApp&) = delete;

    const SampleDataFolder& folder() const { return _folder; }
    platform::PluginRegistry& registry() { return _registry; }
    SampleService& service() { return *_service; }
    AppServices& services() { return *_services; }

    // Whether the buyer's direct conversation and calls are in place: they
    // are seeded (sample_direct_chat.h) at each sign-in of the buyer, as the
    // app's store is emptied at each sign-out; a chat already in the store
    // is left as it is.
    bool directChatSeeded() const { return _directChatSeeded; }

private:
    void _followSignIns();
    QCoro::Task<> _seedDirectChat();

    SampleDataFolder _folder;
    platform::PluginRegistry _registry;
    ServerCommit _commit;
    std::unique_ptr<SampleService> _service;
    std::unique_ptr<AppServices> _services;
    Subscription _signIns;
    bool _directChatSeeding = false;
    bool _seedAgain = false;  // the buyer signed in again while seeding
    bool _directChatSeeded = false;
    AliveGuard _alive;
};

// The sample program's own "Sample" menu in the window's menu bar: "Open
// direct chat with …" for each sample pilot other than the signed-in one,
// which opens (or first creates) the direct chat and shows its screen. The
// home list shows only deals, so this is the way into a direct chat.
void addSampleMenu(QMainWindow& window, SampleApp& app);

// The service's address, the data folder and each account with its password,
// for the user's terminal only.
void printSampleAccounts(QTextStream& out, const SampleService& service,
                         const SampleDataFolder& folder);

}  // namespace vornex::sample
