/*
 * Sets up a run of the app against a sample service inside the same process. The command line
 * gives a data folder, which is applied to the process before the plug-ins are registered. The
 * service then writes its world through a commit function, which leads either to the local
 * Firestore or, through an ordered queue, to an emulator. Only after that are the app's services
 * composed, with the service's address and the folder's paths in their environment, and sign-ins
 * followed.
 */
#include "sample/program/sample_program.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>
#include <deque>
#include <stdexcept>

#include "core/config/app_config.h"
#include "platform/files/file_dialog.h"
#include "platform/firebase/local_firebase_auth.h"
#include "platform/firebase/local_firebase_storage.h"
#include "platform/firebase/local_firestore.h"
#include "platform/firebase/module_firestore.h"
#include "platform/plugins/channels.h"
#include "platform/secure_storage/in_memory_secure_storage.h"
#include "platform/sql/database.h"
#include "platform/sql/statement.h"
#include "sample/sample_backend.h"
#include "sample/sample_files.h"

namespace vornex::sample {
namespace {

const QString dataOption = QStringLiteral("--data");

// Puts the in-memory store behind the plug-in interface under the secure storage channel, so that
// samplePluginReplacements can offer it in place of the usual one. What it holds does not carry
// over to the next run.
class ProcessSecureStorage : public platform::Plugin, public platform::InMemorySecureStorage {
public:
    QString channel() const override {
        return QString::fromLatin1(platform::channels::secureStorage);
    }
};

// The service's writes into a remote store, one commit after the other so
// that they land in the order given; a failure is reported and the next goes on.
class OrderedCommits : public std::enable_shared_from_this<OrderedCommits> {
public:
    explicit OrderedCommits(std::shared_ptr<firestore::FirebaseFirestore> store)
        : _store(std::move(store)) {}

    // Starts a run only when none is going. A QCoro task runs at once up to its first suspension,
    // so _running is already set when a further call comes: with A being committed, B and C just
    // join the queue and the same run takes them in that order. The object must be owned by a
    // shared_ptr, or shared_from_this throws.
    void add(std::vector<firestore::Write> writes) {
        _queue.push_back(std::move(writes));
        if (!_running) (void)run(shared_from_this());
    }

    // Runs the event loop until every write given so far has landed or
    // failed, or the time is up.
    void waitUntilWritten(std::chrono::milliseconds limit) {
        // A run ends only with an empty queue, so not running means nothing is left to write.
        // Without this return no run would call _onIdle, and the loop would last for the whole
        // limit.
        if (!_running) return;
        QEventLoop loop;
        _onIdle = [&loop] { loop.quit(); };
        // The loop is the timer's context object, so a shot still pending when the loop is
        // destroyed is not delivered.
        QTimer::singleShot(limit, &loop, &QEventLoop::quit);
        loop.exec();
        // After a timeout the run is still going and calls _onIdle later; left in place, it would
        // reach a loop that no longer exists.
        _onIdle = nullptr;
    }

private:
    // Static, with the owner passed as a shared pointer: the coroutine frame then keeps the queue
    // alive across each await, even when every other holder has let go.
    static QCoro::Task<> run(std::shared_ptr<OrderedCommits> self) {
        self->_running = true;
        while (!self->_queue.empty()) {
            // Taken out before the await, since add may append while the commit is under way. A
            // batch that fails is therefore logged and not tried again.
            std::vector<firestore::Write> writes = std::move(self->_queue.front());
            self->_queue.pop_front();
            try {
                co_await self->_store->commit(std::move(writes));
            } catch (const std::exception& e) {
                qWarning().noquote()
                    << "[SampleService] A write into Cloud Firestore failed:" << e.what();
            }
        }
        self->_running = false;
        if (self->_onIdle) self->_onIdle();
    }

    std::shared_ptr<firestore::FirebaseFirestore> _store;
    std::deque<std::vector<firestore::Write>> _queue;
    bool _running = false;
    std::function<void()> _onIdle;
};

// The sample world is made anew on every run, its deals and messages under
// the same ids as the last run's: deals cached from another run's world would
// show beside this one's, or be replaced by this run's messages of the same id.
void forgetCachedDeals(const QString& storeFile) {
    if (!QFileInfo::exists(storeFile)) return;
    try {
        platform::Database db(storeFile);
        // The tables are looked up first because a store file may lack them, and a DELETE from a
        // missing table is an SQL error. The inner block ends the reading statement before the
        // transaction starts.
        QStringList tables;
        {
            platform::Statement found = db.query(
                QStringLiteral("SELECT name FROM sqlite_master WHERE type='table' AND name IN "
                               "('pactora_groups', 'pactora_messages')"));
            while (found.step()) tables << found.columnText(0);
        }
        db.transaction([&] {
            for (const char* table : {"pactora_messages", "pactora_groups"})
                if (tables.contains(QLatin1String(table)))
                    db.exec(QStringLiteral("DELETE FROM ") + QLatin1String(table));
        });
    } catch (const std::exception& e) {
        // A failure is only logged: the start goes on, with the old deals still in the store.
        qWarning().noquote() << "[SampleService] Could not forget the last run's deals:"
                             << e.what();
    }
}

}  // namespace

// Reading stops at the first error, but not at --help, so "--help --nonsense" ends with both help
// and error set, and main reports the error. An argument without a leading "-" is passed over
// here.
SampleProgramOptions parseSampleArguments(const QStringList& arguments) {
    SampleProgramOptions options;
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        if (argument == QLatin1String("-h") || argument == QLatin1String("--help")) {
            options.help = true;
        } else if (argument == dataOption || argument.startsWith(dataOption + '=')) {
            const bool inline_ = argument != dataOption;
            if (!inline_ && i + 1 == arguments.size()) {
                options.error = QStringLiteral("--data needs a folder");
                break;
            }
            // "--data=/tmp/a" is cut after 6 + 1 = 7 characters, which leaves "/tmp/a"; with
            // "--data /tmp/a" the next argument is taken and the index moves past it.
            const QString folder = inline_ ? argument.mid(dataOption.size() + 1) : arguments[++i];
            // An empty name must not pass: SampleDataFolder reads it as a wish for a temporary
            // folder. It also lets the test below take a non-empty dataFolder as proof of an
            // earlier --data.
            if (folder.isEmpty()) {
                options.error = QStringLiteral("--data needs a folder");
                break;
            }
            if (!options.dataFolder.isEmpty()) {
                options.error = QStringLiteral("--data is given twice");
                break;
            }
            options.dataFolder = folder;
        } else if (argument.startsWith('-')) {
            options.error = QStringLiteral("Unknown option: %1").arg(argument);
            break;
        }
    }
    return options;
}

QString sampleUsage() {
    return QStringLiteral(
        "Usage: vornex-sample [--data DIR] [LINK]\n"
        "Runs Vornex against the sample service, in this process, with its sample pilots,\n"
        "deals and messages. It prints the sample accounts and this run's passwords.\n"
        "\n"
        "  --data DIR  keep the app's files (local store, preferences, pictures, uploads)\n"
        "              in DIR; without it a fresh temporary folder is used and removed\n"
        "              when the window closes\n"
        "  LINK        an app link to open once signed in\n"
        "  -h, --help  show this text\n");
}

// An empty name makes a temporary folder, which lasts as long as this object; any other name is
// made absolute, created if missing and kept afterwards. Throws std::runtime_error when the folder
// cannot be made or used.
SampleDataFolder::SampleDataFolder(const QString& given) {
    if (given.isEmpty()) {
        _temporary = std::make_unique<QTemporaryDir>(
            QDir::temp().filePath(QStringLiteral("vornex-sample-XXXXXX")));
        if (!_temporary->isValid())
            throw std::runtime_error("Cannot make a temporary folder: " +
                                     _temporary->errorString().toStdString());
        _path = _temporary->path();
        return;
    }
    // Absolute, so that a later change of the working directory does not move it: "x/../run" given
    // in /home/a becomes /home/a/run.
    _path = QDir::cleanPath(QDir(given).absolutePath());
    const QFileInfo info(_path);
    if (info.exists() && !info.isDir())
        throw std::runtime_error("Not a folder: " + _path.toStdString());
    if (!info.exists()) {
        if (!QDir().mkpath(_path))
            throw std::runtime_error("Cannot make the folder " + _path.toStdString());
        // Sessions and messages of the run go in it: for its owner only.
        QFile::setPermissions(_path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    // A new QFileInfo, because info may have cached its answers from before the folder was made.
    if (!QFileInfo(_path).isWritable())
        throw std::runtime_error("Cannot write in the folder " + _path.toStdString());
}

SampleDataFolder::~SampleDataFolder() = default;

// Makes the subfolder on demand; asking again for one that exists is harmless, so callers need no
// order among themselves.
QString SampleDataFolder::folder(const QString& name) const {
    const QString path = QDir(_path).filePath(name);
    QDir().mkpath(path);
    return path;
}

// Changes settings of the whole process, so it has to run before anything looks up these paths:
// QSettings::setPath, for one, does not reach QSettings objects that already exist.
void SampleDataFolder::applyToProcess() const {
    qputenv("XDG_DATA_HOME", QFile::encodeName(folder(QStringLiteral("data"))));
    qputenv("XDG_CACHE_HOME", QFile::encodeName(folder(QStringLiteral("cache"))));
    // Something for the pickers to offer: photos, a clip and a PDF.
    const QDir files(folder(QStringLiteral("files")));
    sample::writeSampleFiles(files.filePath(QStringLiteral("Pictures")),
                             files.filePath(QStringLiteral("Videos")),
                             files.filePath(QStringLiteral("Documents")));
    // The pickers open where they are.
    platform::setStartFolder(QStandardPaths::PicturesLocation,
                             files.filePath(QStringLiteral("Pictures")));
    platform::setStartFolder(QStandardPaths::MoviesLocation,
                             files.filePath(QStringLiteral("Videos")));
    platform::setStartFolder(QStandardPaths::DocumentsLocation,
                             files.filePath(QStringLiteral("Documents")));
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope,
                       folder(QStringLiteral("preferences")));
}

std::map<QString, PluginFactory> samplePluginReplacements(const SampleDataFolder& folder) {
    namespace ch = platform::channels;
    // Worked out here and copied into the factory below, which may run after this function has
    // returned.
    const QString uploads = folder.folder(QStringLiteral("uploads"));
    return {
        {QString::fromLatin1(ch::secureStorage),
         [](platform::PluginRegistry&) { return std::make_unique<ProcessSecureStorage>(); }},
        {QString::fromLatin1(ch::firebaseStorage),
         [uploads](platform::PluginRegistry&) {
             return std::make_unique<firebase::LocalFirebaseStorage>(uploads);
         }},
    };
}

// The order of the steps matters: the folder before the plug-ins, the plug-ins before the lookups
// in the registry, the service before its address is read, and both the service and the app's
// services before _followSignIns.
SampleApp::SampleApp(const QString& dataFolder) : _folder(dataFolder) {
    _folder.applyToProcess();
    registerPlugins(_registry, samplePluginReplacements(_folder));
    AppEnvironment environment;
    // The local Firebase stand-ins take any options; the installed app's are
    // not this run's business. Emulators named in the environment are used.
    environment.firebaseOptions = AppConfig::defaults().firebase;
    environment.firebaseEmulators = AppConfig::instance().firebaseEmulators;
    environment.firestoreEmulatorHost = qEnvironmentVariable("FIRESTORE_EMULATOR_HOST").trimmed();
    // Drawn without the map vendor's servers, on any machine.
    environment.airspaceMap.kind = AirspaceMapLibrary::Kind::offline;

    ServerCommit commit;
    std::shared_ptr<OrderedCommits> remote;
    std::chrono::milliseconds remoteLimit{};
    if (auto endpoint = environment.firestoreEndpoint()) {
        endpoint->asEmulatorOwner = true;
        remoteLimit = endpoint->callTimeout;
        remote = std::make_shared<OrderedCommits>(
            std::make_shared<firestore::ModuleFirestore>(*endpoint, nullptr, Clock::system()));
        // The lambda shares ownership of the queue, so it lives as long as any copy of commit,
        // also after the local variable remote is gone.
        commit = [ordered = remote](std::vector<firestore::Write> writes) {
            ordered->add(std::move(writes));
        };
    } else {
        auto* store = _registry.get<firestore::LocalFirestore>(
            QString::fromLatin1(platform::channels::firestore));
        if (!store) throw std::runtime_error("The host registered no local Cloud Firestore");
        commit = commitInto(*store);
    }
    const bool authEmulator = !environment.firebaseEmulators.auth.isEmpty();
    // Copied before commit is moved into the service; _seedDirectChat writes through this copy
    // later.
    _commit = commit;
    _service = std::make_unique<SampleService>(
        std::move(commit),
        SampleService::Options{.imagesFolder = _folder.folder(QStringLiteral("pictures")),
                               .unsignedIdTokens = authEmulator});
    // The app starts listening only once the world is in the emulator: a
    // listen target added while the emulator applies the seeding commits may
    // never be reported current, and its listener would wait for ever.
    if (remote) remote->waitUntilWritten(remoteLimit);
    if (!authEmulator) {
        auto* auth = _registry.get<firebase::LocalFirebaseAuth>(
            QString::fromLatin1(platform::channels::firebaseAuth));
        if (!auth) throw std::runtime_error("The host registered no local Firebase Authentication");
        _service->signIdTokensOf(*auth);
    }
    environment.baseUrl = _service->baseUrl();
    // Card payments continue on the sample service's own checkout page.
    environment.checkoutUrl =
        _service->baseUrl() + QString::fromLatin1(SampleBackend::checkoutPath);
    environment.dataFolder = _folder.folder(QStringLiteral("data"));
    // Before composeApp, so that the app's services do not start on the last run's deals.
    forgetCachedDeals(environment.databaseLocation().file);
    environment.preferencesFile = QDir(_folder.path()).filePath(QStringLiteral("preferences.ini"));
    environment.windowTitle += QString::fromUtf8(titleSuffix);
    _services = composeApp(_registry, std::move(environment));
    _followSignIns();
}

SampleApp::~SampleApp() = default;

void printSampleAccounts(QTextStream& out, const SampleService& service,
                         const SampleDataFolder& folder) {
    out << "Vornex runs against the sample service at " << service.baseUrl() << '\n';
    out << "Its files are in " << QDir::toNativeSeparators(folder.path())
        << (folder.isTemporary() ? " (removed when the window closes)" : "") << '\n';
    out << "Photos, a clip and a PDF to attach are in "
        << QDir::toNativeSeparators(QDir(folder.path()).filePath(QStringLiteral("files"))) << '\n';
    out << "Sign in with a sample account (the passwords are new on every run):\n";
    const QList<SampleAccount> accounts = service.accounts();
    // A first pass finds the longest address, so that the passwords line up: with 20 characters as
    // the longest, each address is padded to 22.
    qsizetype emailWidth = 0;
    for (const SampleAccount& account : accounts)
        emailWidth = std::max(emailWidth, account.email.size());
    for (const SampleAccount& account : accounts) {
        out << "  " << account.role.leftJustified(7) << account.email.leftJustified(emailWidth + 2)
            << account.password << "   " << account.displayName << " (" << account.callSign
            << ")\n";
    }
    // The stream buffers, and main goes on into the event loop with it still open; without the
    // flush the accounts could stay unseen until the program ends.
    out.flush();
}

}  // namespace vornex::sample
