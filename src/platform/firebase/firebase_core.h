#pragma once

#include <qcoro/qcorotask.h>
#include <QString>

namespace vornex::firebase {

// The Firebase project's options for this platform.
struct FirebaseOptions {
    QString apiKey;
    QString appId;
    QString messagingSenderId;
    QString projectId;
    QString storageBucket;
    QString bundleId;
};

// Firebase project initialisation.
class FirebaseCore {
public:
    virtual ~FirebaseCore() = default;

    // Idempotent: later calls, also while the first one runs, complete once the
    // first has; the options of the first call stay. Fails with FirebaseException.
    virtual QCoro::Task<> initializeApp(FirebaseOptions options) = 0;
};

}  // namespace vornex::firebase
