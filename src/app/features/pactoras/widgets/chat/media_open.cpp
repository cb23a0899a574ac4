#include "features/pactoras/widgets/chat/media_open.h"

#include <QUrl>
#include <QWidget>

#include "core/navigation/navigator.h"
#include "core/navigation/overlay_host.h"
#include "data/models/pactora_message.h"
#include "features/pactoras/widgets/chat/image_viewer_screen.h"
#include "features/pactoras/widgets/chat/pactora_message_bubble.h"
#include "features/pactoras/widgets/chat/pactora_video_player_screen.h"
#include "l10n/app_localizations.h"
#include "platform/firebase/firebase_storage.h"
#include "platform/url_launcher/url_launcher.h"

namespace vornex {

bool isOpenableFileAddress(const QUrl& url) {
    if (!url.isValid()) return false;
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
        return !url.host().isEmpty();
    if (scheme == QLatin1String("file"))
        return firebase::FirebaseStorage::installedOwnFile(url).has_value();
    return false;
}

void openMessageFile(const PactoraMessage& message, platform::UrlLauncher& launcher,
                     QWidget* context) {
    if (!message.mediaUrls.isEmpty()) {
        const QUrl url(message.mediaUrls.first());
        if (isOpenableFileAddress(url) &&
            launcher.launchUrl(url).outcome == platform::LaunchResult::Outcome::launched)
            return;
    }
    if (!context || !context->isVisible()) return;
    if (OverlayHost* host = OverlayHost::of(context))
        (void)host->showSnackBar({.message = AppLocalizations::of(context).chatUnableToOpenFile()});
}

void openMessageMedia(QWidget* context, ProviderContainer& container, const PactoraMessage& message,
                      const QStringList& urls, int index, const QString& paID,
                      const QString& productTitle, MediaSources sources, const QRectF& from) {
    if (urls.isEmpty() || index < 0 || index >= urls.size()) return;
    if (!PactoraMessageBubble::mediaOpens(message, urls)) return;
    Navigator* navigator = context ? Navigator::of(context) : nullptr;
    if (!navigator) return;
    if (urls.size() == 1 && message.type == QLatin1String("video")) {
        navigator->push(new PactoraVideoPlayerScreen(urls.first(), sources.players));
        return;
    }
    auto* viewer = new ImageViewerScreen(container, urls, index, paID, productTitle,
                                         PactoraMessageBubble::heroTagPrefix(paID, message.id),
                                         sources.images);
    viewer->setHeroOrigin(from);
    navigator->push(viewer);
}

}  // namespace vornex
