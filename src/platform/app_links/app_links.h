#pragma once

#include <qcoro/qcorotask.h>
#include <QUrl>
#include <optional>

#include "platform/async/stream.h"

namespace vornex::platform {

// The links that open the application: the one it was launched with, and
// every later one while it runs.
class AppLinks {
public:
    virtual ~AppLinks() = default;

    // The launching link; nothing when the application was started without one.
    virtual QCoro::Task<std::optional<QUrl>> getInitialLink() = 0;
    // Later links, in arrival order. Links that arrive before anyone listens
    // are kept for the first listener.
    virtual Stream<QUrl> uriLinkStream() = 0;
};

}  // namespace vornex::platform
