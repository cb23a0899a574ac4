#pragma once

#include <QString>
#include <utility>

class QUrl;

namespace vornex::platform {

// What became of a request to open an address outside the app.
struct LaunchResult {
    enum class Outcome { launched, notLaunched, failed };

    Outcome outcome = Outcome::notLaunched;
    QString failure;  // why, when the launcher failed

    static LaunchResult launched() { return {Outcome::launched, {}}; }
    static LaunchResult notLaunched() { return {Outcome::notLaunched, {}}; }
    static LaunchResult failed(QString failure) { return {Outcome::failed, std::move(failure)}; }
};

// Opens web pages and mail links in the user's own application for them (the
// external browser, the mail program).
class UrlLauncher {
public:
    virtual ~UrlLauncher() = default;

    virtual LaunchResult launchUrl(const QUrl& url) = 0;

    // The desktop's launcher, shared by the whole process.
    static UrlLauncher& system();
};

}  // namespace vornex::platform
