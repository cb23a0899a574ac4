#pragma once

#include <qcoro/qcorotask.h>

namespace vornex {

// The hook of an in-app update check; the desktop has none.
class AppUpdateService {
public:
    static AppUpdateService& instance();

    // Completes at once.
    QCoro::Task<> checkForUpdate();
};

}  // namespace vornex
