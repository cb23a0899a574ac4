#include "core/services/app_update_service.h"

namespace vornex {

AppUpdateService& AppUpdateService::instance() {
    static AppUpdateService service;
    return service;
}

QCoro::Task<> AppUpdateService::checkForUpdate() {
    co_return;
}

}  // namespace vornex
