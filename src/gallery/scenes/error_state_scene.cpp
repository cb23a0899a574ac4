#include <QGridLayout>
#include <stdexcept>

#include "core/widgets/zuva/zuva_error_state.h"
#include "core/widgets/zuva/zuva_eyebrow.h"
#include "gallery.h"
#include "l10n/app_localizations.h"

namespace vornex::gallery {
namespace {

const auto noop = [] {};

// Offline, not offline, compact, without retry and with a message.
QWidget* buildErrorStates() {
    auto* scene = new QWidget;
    AppLocalizations::install(*scene, lookupAppLocalizations(QStringLiteral("en")));
    auto* grid = new QGridLayout(scene);
    grid->setContentsMargins(0, 4, 0, 4);
    grid->setSpacing(12);
    const std::pair<const char*, ZuvaErrorState*> states[] = {
        {"Offline", ZuvaErrorState::from(std::runtime_error("SocketException"), noop)},
        {"Not offline", ZuvaErrorState::from(std::runtime_error("Bad state"), noop)},
        {"Compact", ZuvaErrorState::from(std::runtime_error("Bad state"), noop, true)},
        {"Without retry", new ZuvaErrorState(false, {}, {}, true)},
        {"With a message",
         new ZuvaErrorState(false, QStringLiteral("This deal was removed."), noop, true)},
    };
    int i = 0;
    for (const auto& [name, state] : states) {
        grid->addWidget(new ZuvaEyebrow(QString::fromLatin1(name)), i / 2 * 2, i % 2);
        grid->addWidget(state, i / 2 * 2 + 1, i % 2, Qt::AlignTop);
        ++i;
    }
    return scene;
}

const SceneRegistration errorStates{"error-state", 640, buildErrorStates};

}  // namespace
}  // namespace vornex::gallery
