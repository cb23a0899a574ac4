/*
 * Puts the sample service together: it loads the world, gives its accounts passwords, and starts a
 * backend over that world with a signing key. The constructor does all of this in a fixed order;
 * the other methods only read the result, handing out the base URL, the accounts and the key for
 * ID tokens.
 */
#include "sample/sample_service.h"

#include <QRandomGenerator>
#include <QTemporaryDir>
#include <stdexcept>

#include "platform/firebase/local_firebase_auth.h"
#include "sample/sample_backend.h"
#include "sample/sample_tokens.h"
#include "sample/sample_world.h"

namespace vornex::sample {
namespace {

constexpr int signingKeyBytes = 32;
// Each role is also the key of its pilot in the world, which is how account finds it.
const QStringList accountRoles{QStringLiteral("buyer"), QStringLiteral("seller"),
                               QStringLiteral("admin")};

// Easy to read back and type: no 0/o, 1/l.
QString freshPassword() {
    static const QLatin1String alphabet("abcdefghijkmnpqrstuvwxyz23456789");
    QString password;
    // Every fifth character is a dash, at 4 and 9, which gives three groups of four: 12 random
    // characters out of 32.
    for (int i = 0; i < 14; ++i)
        password += i % 5 == 4
                        ? QChar('-')
                        : QChar(alphabet[QRandomGenerator::system()->bounded(alphabet.size())]);
    return password;
}

}  // namespace

SampleService::SampleService(ServerCommit commit, Options options) {
    Clock& clock = options.clock ? *options.clock : Clock::system();
    QString imagesFolder = options.imagesFolder;
    if (imagesFolder.isEmpty()) {
        // Held as a member because the folder is removed along with the QTemporaryDir, and the
        // pictures must last as long as the service.
        _imagesDir = std::make_unique<QTemporaryDir>();
        if (!_imagesDir->isValid())
            throw std::runtime_error("no temporary folder for the sample pictures: " +
                                     _imagesDir->errorString().toStdString());
        imagesFolder = _imagesDir->path();
    }
    _world = std::make_unique<SampleWorld>(SampleWorld::load(clock.now(), imagesFolder));
    // A password from the options is shared by all accounts; otherwise each gets its own.
    for (SamplePilot& pilot : _world->pilots())
        if (pilot.hasAccount)
            pilot.password = options.password.isEmpty() ? freshPassword() : options.password;

    // Kept after the backend has its copy, since signIdTokensOf must hand out the same key.
    _signingKey = options.signingKey.isEmpty() ? randomBytes(signingKeyBytes) : options.signingKey;
    SampleBackend::Settings settings;
    settings.signingKey = _signingKey;
    settings.unsignedIdTokens = options.unsignedIdTokens;
    settings.picturesFolder = imagesFolder;
    _backend =
        std::make_unique<SampleBackend>(*_world, std::move(commit), clock, std::move(settings));
    // Needs the backend's base URL, so it cannot move above the backend's creation; seeding waits
    // until the pictures have their addresses.
    _world->servePicturesAt(imagesFolder, _backend->baseUrl() + SampleBackend::picturesPath);
    _backend->seed();
}

SampleService::~SampleService() = default;

void SampleService::signIdTokensOf(firebase::LocalFirebaseAuth& auth) const {
    auth.setIdTokenKey(_signingKey);
}

QString SampleService::baseUrl() const {
    return _backend->baseUrl();
}

QList<SampleAccount> SampleService::accounts() const {
    QList<SampleAccount> accounts;
    for (const QString& role : accountRoles) accounts << account(role);
    return accounts;
}

// Throws for a role outside accountRoles even when a pilot has that key, so accounts fails as a
// whole if one role has no account.
SampleAccount SampleService::account(const QString& role) const {
    const SamplePilot* pilot = _world->pilotByKey(role);
    if (!pilot || !pilot->hasAccount || !accountRoles.contains(role))
        throw std::invalid_argument("no sample account of the role " + role.toStdString());
    return {role,        pilot->email,    pilot->password,
            pilot->id,   pilot->callSign, pilot->displayName,
            pilot->admin};
}

}  // namespace vornex::sample
