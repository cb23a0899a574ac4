#pragma once

#include <QList>
#include <QUrl>

#include "platform/url_launcher/url_launcher.h"

namespace vornex::test {

// Opens nothing: records every address and answers with `next`.
class RecordingUrlLauncher : public platform::UrlLauncher {
public:
    platform::LaunchResult next = platform::LaunchResult::launched();
    QList<QUrl> urls;

    platform::LaunchResult launchUrl(const QUrl& url) override {
        urls << url;
        return next;
    }
};

}  // namespace vornex::test
