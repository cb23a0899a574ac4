/*
 * Wires up the airspace providers and runs the bootstrap that makes the map ready. ensureReady()
 * waits for the session, reads the token and manifest, clears old cache folders, publishes what
 * the map needs and then fetches the zone files while reporting progress. The generation number
 * and the running flag are shared between runs and reset(): the flag admits one run at a time, and
 * the generation tells a resumed run whether the state is still its own. That question has to be
 * asked again after each suspension, before anything is written.
 */
#include "features/airspace/providers/airspace_providers.h"

#include <QtDebug>
#include <exception>

#include "core/providers/app_services_provider.h"
#include "core/providers/user_scoped_providers.h"
#include "core/utils/app_exception.h"

namespace vornex {

// The repository keeps only a reference to the service, so the service has to outlive it.
const Provider<std::shared_ptr<AirspaceRepository>> airspaceRepositoryProvider([](Ref& ref) {
    return std::make_shared<AirspaceRepository>(*ref.read(vornApiServiceProvider));
});

const Provider<MapAccessTokenSink> mapAccessTokenSinkProvider([](Ref&) {
    return MapAccessTokenSink([](const QString&) {});
});

const Provider<platform::WebPageFactory*> webPageFactoryProvider(
    [](Ref&) -> platform::WebPageFactory* { return nullptr; });

const Provider<AirspaceMapLibrary> airspaceMapLibraryProvider([](Ref&) {
    return AirspaceMapLibrary{};
});

const NotifierProvider<AirspaceBootstrapNotifier> airspaceBootstrapProvider;
const NotifierProvider<ZoneVisibilityNotifier> zoneVisibilityProvider;
const NotifierProvider<AirspaceLocationNotifier> airspaceLocationProvider;

namespace {

// Objects in one file are initialised from top to bottom, so these registrations must stay below
// the providers they refer to.
const UserScopedRegistration bootstrapRegistration(UserScopedSlot::airspaceBootstrapProvider,
                                                   airspaceBootstrapProvider);
const UserScopedRegistration locationRegistration(UserScopedSlot::airspaceLocationProvider,
                                                  airspaceLocationProvider);
const UserScopedRegistration visibilityRegistration(UserScopedSlot::zoneVisibilityProvider,
                                                    zoneVisibilityProvider);

// The text an error shows as: the REST client's failures as "Exception: " +
// their message, any other failure as its own text.
QString errorText(std::exception_ptr failure) {
    try {
        // Rethrowing is the way to learn the type behind an exception_ptr; the failure goes no
        // further than the handlers below.
        std::rethrow_exception(failure);
    } catch (const ApiException& e) {
        return e.toString();
    } catch (...) {
        return failureMessage(failure);
    }
}

}  // namespace

// A given token or manifest replaces the old one, but neither can be emptied this way; reset()
// does that with a fresh state. clearError is applied before error, so when both are given the new
// error stays.
AirspaceBootstrapState AirspaceBootstrapState::copyWith(
    const AirspaceBootstrapChanges& changes) const {
    AirspaceBootstrapState next = *this;
    if (changes.mapboxToken) next.mapboxToken = changes.mapboxToken;
    if (changes.manifest) next.manifest = changes.manifest;
    if (changes.isLoading) next.isLoading = *changes.isLoading;
    if (changes.layersLoaded) next.layersLoaded = *changes.layersLoaded;
    if (changes.totalLayers) next.totalLayers = *changes.totalLayers;
    if (changes.clearError) next.error.reset();
    if (changes.error) next.error = changes.error;
    return next;
}

// Moving the generation on, say from 0 to 1, makes current(0) false for a run still suspended.
// Lowering the flag lets a new run start at once, without waiting for the old one to wind up.
void AirspaceBootstrapNotifier::reset() {
    ++_generation;
    _running = false;
    setState({});
}

QCoro::Task<> AirspaceBootstrapNotifier::ensureReady(bool force) {
    const AirspaceBootstrapState& now = state();
    // Having a value is what counts here: an empty token from the server is held as well. Both
    // values are published before the zone files are fetched, so after a failed fetch only a
    // forced call runs again.
    if (!force && now.mapboxToken && now.manifest) co_return;
    // Single flight: also while the session settles, before isLoading is raised.
    if (now.isLoading || _running) co_return;

    const AliveToken alive = aliveToken();
    // The lambda copies the alive token and tests it first, so `this` is not touched once the
    // notifier is gone.
    const quint64 generation = _generation;
    // A disposed notifier, or a run that a reset ended, writes nothing more.
    const auto owns = [this, alive, generation] { return alive && current(generation); };
    // The local shared_ptr keeps the repository alive across the suspensions below. The sink is
    // also read now, so that ref() is not needed after the first co_await.
    const std::shared_ptr<AirspaceRepository> repository = ref().read(airspaceRepositoryProvider);
    const MapAccessTokenSink tokenSink = ref().read(mapAccessTokenSinkProvider);
    VornApiService& api = repository->api();
    _running = true;

    std::exception_ptr failure;
    try {
        auto settling = api.waitForAuthReady();
        co_await std::move(settling);
        // Leaves _running alone: a reset has already lowered it, and by now it may belong to a
        // newer run.
        if (!owns()) co_return;
        // Without a session token no request is sent. This path ends the run itself, so it lowers
        // the flag before publishing the error.
        if (!api.token() || api.token()->isEmpty()) {
            const QString error = QString::fromUtf8(notAuthenticated);
            qDebug().noquote() << QStringLiteral("[AirspaceBootstrap] ERROR: ") + error;
            _running = false;
            setState(state().copyWith({.isLoading = false, .error = error}));
            co_return;
        }
        setState(state().copyWith({.isLoading = true, .clearError = true}));

        auto reading = repository->getConfig();
        const MapboxConfig config = co_await std::move(reading);
        if (!owns()) co_return;
        // An empty token is kept from the sink but still goes into the state below.
        if (!config.mapboxToken.isEmpty()) tokenSink(config.mapboxToken);
        auto listing = repository->getManifest();
        const ZonesManifest manifest = co_await std::move(listing);
        if (!owns()) co_return;
        auto cleaning = repository->clearStaleCaches(manifest.version);
        co_await std::move(cleaning);
        if (!owns()) co_return;
        // From here the map can be shown while the zone files are fetched.
        setState(state().copyWith({.mapboxToken = config.mapboxToken,
                                   .manifest = manifest,
                                   .isLoading = true,
                                   .layersLoaded = 0}));
        // Named, not temporaries: GCC 12 destroys those inside co_await twice.
        std::function<void(int, int)> onProgress = [this, owns](int done, int total) {
            // Ownership is checked before state() is read, since a file may finish after a reset.
            // After the second of four files this writes 2 and 4.
            if (owns()) setState(state().copyWith({.layersLoaded = done, .totalLayers = total}));
        };
        // The same check serves as keepGoing, so a run that lost ownership also stops before its
        // next download.
        auto prefetch = repository->prefetchAllZones(manifest, std::move(onProgress), owns);
        co_await std::move(prefetch);
        if (!owns()) co_return;
        setState(state().copyWith({.isLoading = false}));
    } catch (...) {
        failure = std::current_exception();
    }
    // Success and failure both come through here, and an outdated run leaves without touching the
    // flag or reporting its error.
    if (!owns()) co_return;
    _running = false;
    if (failure) {
        const QString text = errorText(failure);
        qDebug().noquote() << QStringLiteral("[AirspaceBootstrap] ensureReady error: ") + text;
        setState(state().copyWith({.isLoading = false, .error = text}));
    }
}

}  // namespace vornex
