#pragma once

#include <qcoro/qcorotask.h>
#include <QDateTime>
#include <QVariant>
#include <QVariantMap>
#include <functional>
#include <memory>

namespace vornex {

class AppDatabase;
class Clock;

// Writes a deal message that arrives as a push while the app is in the
// background into the local cache, so the deal chat and the deal lists show it
// before their live listeners deliver it. It works through a connection of
// its own, opened for the one push and closed after it; the app's own
// connection sees the rows on its next read.
class BackgroundPaSync {
public:
    using DatabaseOpener = std::function<std::unique_ptr<AppDatabase>()>;

    // Handles "new_message" and "new_mention" pushes that name a deal
    // ("paID") and a message ("messageId"); ignores every other push.
    // Completes normally whatever the push holds: a failure is only reported
    // on the debug console.
    static QCoro::Task<> handle(QVariantMap data);
    // The same with the connection and "now" of the caller's choice.
    static QCoro::Task<> handle(QVariantMap data, DatabaseOpener open, Clock& clock);

private:
    // The push's time: ISO 8601 text, or whole seconds or milliseconds since
    // the epoch; now when missing or unreadable.
    static QDateTime _parseTimestamp(const QVariant& value, const Clock& clock);
};

}  // namespace vornex
