/*
 * Passes a reference to a global pool task, or drops it here without a pool.
 */
#include "platform/state/provider.h"

#include <QThreadPool>

namespace vornex::detail {

void freeOnPool(std::shared_ptr<const void> value) {
    if (QThreadPool* pool = QThreadPool::globalInstance())
        pool->start([value = std::move(value)]() mutable { value.reset(); });
}

}  // namespace vornex::detail
