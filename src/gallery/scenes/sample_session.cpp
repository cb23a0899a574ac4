/*
 * Keeps one signed-in sample session for the gallery's scenes and provides the wait they use for
 * asynchronous results. Construction runs the program's startup without its root view, signs the
 * buyer in, watches the deal providers and returns once their data has arrived. Steps that fail or
 * take too long surface as exceptions.
 */
#include "sample_session.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QTimer>
#include <stdexcept>

#include "composition_root.h"
#include "features/auth/providers/auth_provider.h"
#include "features/pactoras/providers/pactoras_provider.h"
#include "main.h"
#include "platform/state/provider_container.h"

namespace vornex::gallery {

namespace {

constexpr std::chrono::milliseconds pollEvery{5};

}  // namespace

// A condition that already holds returns without running any events. Otherwise a nested event loop
// delivers timers and replies while the condition is tested every 5 ms, so it should be cheap and
// free of side effects. The last test after the loop decides, not the deadline. The text in what
// completes the message, as in "never loaded the reviews".
void waitUntil(const std::function<bool()>& done, const char* what,
               std::chrono::milliseconds patience) {
    if (done()) return;
    QDeadlineTimer deadline(patience);
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (done() || deadline.hasExpired()) loop.quit();
    });
    poll.start(pollEvery);
    loop.exec();
    if (!done()) throw std::runtime_error(std::string("the sample session never ") + what);
}

SampleSession& SampleSession::shared() {
    static std::unique_ptr<SampleSession> session;
    // If the constructor throws, the pointer stays null and the next call tries again.
    if (!session) {
        session = std::make_unique<SampleSession>();
        // Destroys the session while QCoreApplication is shutting down, rather than with the
        // statics after main.
        qAddPostRoutine([] { session.reset(); });
    }
    return *session;
}

SampleSession::SampleSession() {
    StartupSteps steps = startupSteps(_window, _app.services());
    // Must be replaced before the steps are moved into runStartup; scenes create their own
    // screens.
    steps.runRootView = [] {};
    QCoro::waitFor(runStartup(std::move(steps)));

    ProviderContainer& c = container();
    const sample::SampleAccount buyer = _app.service().account(QStringLiteral("buyer"));
    if (!QCoro::waitFor(c.notifier(authProvider).signInWithEmail(buyer.email, buyer.password)))
        throw std::runtime_error("the sample buyer could not sign in");

    // What the home screen starts after its first frame, and what the deals tab watches.
    _kept.push_back(c.watch(pactorasProvider, [](const auto&) {}));
    // The callbacks do nothing; what counts is the watch itself, whose handle is held in _kept.
    _kept.push_back(c.watch(activePaListProvider, [](const auto&) {}));
    _kept.push_back(c.watch(paTotalsProvider, [](const auto&) {}));
    _kept.push_back(c.watch(isAdminProvider, [](const auto&) {}));
    waitUntil(
        [&c] {
            const PaListState list = c.read(activePaListProvider);
            const auto totals = c.read(paTotalsProvider);
            if (!list.started || list.isLoading || list.isSyncing || !totals.hasValue() ||
                !totals.value() || !c.read(isAdminProvider).hasValue())
                return false;
            // The live list, which the rail's unread badge counts, holds the listed deals.
            const std::vector<PactoraGroup>& live = c.read(pactorasProvider).pactoras;
            // An empty list passes at once. With deal 1203 listed but not yet live, the wait goes
            // on.
            return std::all_of(list.items.begin(), list.items.end(), [&](const ChatModel& e) {
                return std::any_of(live.begin(), live.end(),
                                   [&](const PactoraGroup& deal) { return e.paID == deal.id; });
            });
        },
        "listed the buyer's deals with their totals");
}

SampleSession::~SampleSession() = default;

ProviderContainer& SampleSession::container() {
    return _app.services().container();
}

Clock& SampleSession::clock() {
    return _app.services().clock();
}

sample::SampleWorld& SampleSession::world() {
    return _app.service().world();
}

}  // namespace vornex::gallery
