#pragma once

#include <QStringList>
#include <vector>

#include "platform/app_links/app_links.h"
#include "platform/plugins/plugin_registry.h"

namespace vornex::platform {

// App links on the desktop: the launching link is the first command-line
// argument (after the program) that is an absolute URL; later links arrive as
// the system's file-open events that carry a URL other than a local file (how
// macOS hands over a URL of the app's scheme), or through deliver().
class DesktopAppLinks : public Plugin, public AppLinks {
public:
    explicit DesktopAppLinks(const QStringList& arguments, QObject* parent = nullptr);

    QString channel() const override;

    QCoro::Task<std::optional<QUrl>> getInitialLink() override;
    Stream<QUrl> uriLinkStream() override { return _links.stream(); }

    // A link arriving while the application runs.
    void deliver(const QUrl& link);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::optional<QUrl> _initial;
    std::vector<QUrl> _early;  // arrived before the first listener
    StreamController<QUrl> _links = StreamController<QUrl>::broadcast();
};

}  // namespace vornex::platform
