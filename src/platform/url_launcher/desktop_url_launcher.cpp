#include <QDesktopServices>
#include <QUrl>

#include "platform/url_launcher/url_launcher.h"

namespace vornex::platform {
namespace {

class DesktopUrlLauncher final : public UrlLauncher {
public:
    LaunchResult launchUrl(const QUrl& url) override {
        // The desktop only answers "not opened" for a malformed address; saying
        // why helps whoever configured it.
        if (!url.isValid())
            return LaunchResult::failed(QStringLiteral("Invalid URL: ") + url.errorString());
        return QDesktopServices::openUrl(url) ? LaunchResult::launched()
                                              : LaunchResult::notLaunched();
    }
};

}  // namespace

UrlLauncher& UrlLauncher::system() {
    static DesktopUrlLauncher launcher;
    return launcher;
}

}  // namespace vornex::platform
