#include "platform/firebase/firestore_value.h"

namespace vornex::firestore {

Timestamp Timestamp::fromDateTime(const QDateTime& value) {
    return fromMillisecondsSinceEpoch(value.toMSecsSinceEpoch());
}

Timestamp Timestamp::fromMillisecondsSinceEpoch(qint64 ms) {
    // Floor division keeps nanoseconds non-negative before the epoch.
    qint64 seconds = ms / 1000;
    qint64 rest = ms % 1000;
    if (rest < 0) {
        rest += 1000;
        --seconds;
    }
    return {seconds, static_cast<qint32>(rest * 1000000)};
}

qint64 Timestamp::toMillisecondsSinceEpoch() const {
    return seconds * 1000 + nanoseconds / 1000000;
}

QDateTime Timestamp::toDateTime() const {
    return QDateTime::fromMSecsSinceEpoch(toMillisecondsSinceEpoch(), Qt::LocalTime);
}

}  // namespace vornex::firestore
