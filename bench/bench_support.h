#pragma once
// What the benchmarks share: running a task or the event loop to an end, a
// signed-in user, and the cached deals of that user.

#include <qcoro/qcorotask.h>
#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QListView>
#include <QScrollBar>
#include <algorithm>
#include <exception>
#include <functional>
#include <optional>
#include <vector>

#include "data/database/app_database.h"
#include "platform/firebase/firebase_auth.h"

namespace vornex::bench {

// The bench user's backend id and Firebase uid.
inline const QString benchUser = QStringLiteral("m-bench");
inline const QString benchUid = QStringLiteral("uid-bench");

// Runs the event loop until the task ends; its failure is rethrown.
template <typename T>
T wait(QCoro::Task<T> task) {
    std::optional<T> result;
    std::exception_ptr failure;
    QEventLoop loop;
    auto runner = [&]() -> QCoro::Task<> {
        try {
            result.emplace(co_await std::move(task));
        } catch (...) {
            failure = std::current_exception();
        }
        loop.quit();
    };
    auto running = runner();
    if (!result && !failure) loop.exec();
    if (failure) std::rethrow_exception(failure);
    return std::move(*result);
}

inline void wait(QCoro::Task<> task) {
    wait([&]() -> QCoro::Task<bool> {
        co_await std::move(task);
        co_return true;
    }());
}

// Runs the event loop until done() holds.
inline void spinUntil(const std::function<bool()>& done) {
    while (!done()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

// Delivers posted calls (a stream's events) until done() holds, and runs the
// event loop only when they are not enough. The repaints a change asks for
// stay pending, so a bench that then repaints counts one paint, as the window
// makes one.
inline void deliverUntil(const std::function<bool()>& done) {
    while (!done()) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
        if (!done()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
}

inline double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// Each of `steps` scroll steps timed in milliseconds: a row's height down,
// then the viewport repainted; `between` runs after each, untimed.
inline std::vector<double> timeScrollSteps(QListView& list, int steps,
                                           const std::function<void()>& between = {}) {
    QScrollBar* bar = list.verticalScrollBar();
    const int rowStep = list.visualRect(list.model()->index(0, 0)).height();
    std::vector<double> times;
    for (int s = 0; s < steps; ++s) {
        QElapsedTimer timer;
        timer.start();
        bar->setValue(bar->value() + rowStep);
        list.viewport()->repaint();
        times.push_back(timer.nsecsElapsed() / 1e6);
        if (between) between();
    }
    return times;
}

// A signed-in user whose ID token carries the backend id and no other right.
class SignedIn final : public firebase::FirebaseAuth {
public:
    std::optional<firebase::AuthUser> user = firebase::AuthUser{benchUid};

    std::optional<firebase::AuthUser> currentUser() const override { return user; }
    QCoro::Task<firebase::AuthUser> signInWithCustomToken(QString) override { co_return *user; }
    QCoro::Task<QString> getIdToken(bool) override { co_return QStringLiteral("id-token"); }
    QCoro::Task<firebase::IdTokenResult> getIdTokenResult(bool) override {
        firebase::IdTokenResult result{QStringLiteral("id-token"),
                                       {{QStringLiteral("mongoUserId"), benchUser},
                                        {QStringLiteral("callSign"), QStringLiteral("KITE")}}};
        co_return result;
    }
    QCoro::Task<> updateDisplayName(QString) override { co_return; }
    QCoro::Task<> updatePhotoURL(QString) override { co_return; }
    QCoro::Task<> reload() override { co_return; }
    QCoro::Task<> signOut() override { co_return; }
    Stream<std::optional<firebase::AuthUser>> authStateChanges() override {
        return StreamController<std::optional<firebase::AuthUser>>::seeded(user).stream();
    }
};

// The bench user's i-th cached deal: bought when i is odd, sold otherwise, a
// minute later than the one before.
inline db::PactoraGroupsCompanion cachedDeal(int i, const QDateTime& start, bool closed) {
    const QString id = QString::number(10'000 + i);
    auto g = db::PactoraGroupsCompanion::insert(
        id, id, i % 2 ? benchUser : QStringLiteral("m-buyer-%1").arg(i),
        i % 2 ? QStringLiteral("m-seller-%1").arg(i) : benchUser, QStringLiteral("KITE"),
        QStringLiteral("FALCON"), QStringLiteral("p%1").arg(i),
        QStringLiteral("Racing quad frame %1").arg(i), 15000.0 + i, i % 11,
        QStringLiteral("active"), QStringLiteral(R"(["uid-bench","uid-other"])"),
        QStringLiteral(R"({"uid-bench":2,"uid-other":0})"));
    g.updatedAt = start.addSecs(i * 60);
    g.createdAt = start;
    g.closed = closed;
    g.lastMessageContent = QStringLiteral("Shipped today, tracking to follow");
    g.lastMessageSenderType = QStringLiteral("seller");
    g.lastMessageAt = start.addSecs(i * 60);
    return g;
}

}  // namespace vornex::bench
