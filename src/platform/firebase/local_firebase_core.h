#pragma once

#include <functional>
#include <optional>
#include <vector>

#include "platform/firebase/firebase_core.h"
#include "platform/plugins/plugin_registry.h"

namespace vornex::firebase {

// Initialisation in the process: runs the given start-up steps (restoring the
// persisted sign-in) once, on the first initializeApp.
class LocalFirebaseCore : public platform::Plugin, public FirebaseCore {
    Q_OBJECT
public:
    using StartupStep = std::function<QCoro::Task<>()>;

    explicit LocalFirebaseCore(std::vector<StartupStep> startupSteps = {},
                               QObject* parent = nullptr);

    QString channel() const override;

    QCoro::Task<> initializeApp(FirebaseOptions options) override;

    // The options of the first initialisation, once it has started.
    const std::optional<FirebaseOptions>& options() const { return _options; }

Q_SIGNALS:
    void settled();

private:
    enum class State { NotStarted, Starting, Ready };

    std::vector<StartupStep> _startupSteps;
    std::optional<FirebaseOptions> _options;
    State _state = State::NotStarted;
};

}  // namespace vornex::firebase
