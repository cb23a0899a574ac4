/*
 * Fills a bare widget with the texts, navigator and overlay host that a scene of whole pages
 * needs; one overload lets the caller choose the language, the other the clock.
 */
#include "navigator_stage.h"

#include <QVBoxLayout>

#include "core/navigation/navigator.h"
#include "core/navigation/overlay_host.h"
#include "l10n/app_localizations.h"
#include "platform/async/clock.h"

namespace vornex::gallery {

namespace {

NavigatorStage fill(QWidget* root, const QString& language, Clock& clock) {
    // The texts go in first, so they are there before a page is pushed.
    AppLocalizations::install(*root, lookupAppLocalizations(language));
    auto* layout = new QVBoxLayout(root);
    layout->setContentsMargins({});
    auto* navigator = new Navigator(root);
    layout->addWidget(navigator);
    return {navigator, new OverlayHost(root, navigator, clock)};
}

}  // namespace

NavigatorStage fillStage(QWidget* root, const QString& language) {
    return fill(root, language, Clock::system());
}

NavigatorStage fillStage(QWidget* root, Clock& clock) {
    return fill(root, QStringLiteral("en"), clock);
}

}  // namespace vornex::gallery
