#pragma once

#include <QRectF>
#include <QStringList>

class QUrl;
class QWidget;

namespace vornex {

class ProviderContainer;
struct PactoraMessage;

namespace platform {
class ImageCache;
class UrlLauncher;
class VideoPlayers;
}  // namespace platform

// Where the pages opened from a bubble take pictures and players from: the
// app's when null.
struct MediaSources {
    platform::ImageCache* images = nullptr;
    platform::VideoPlayers* players = nullptr;
};

// Whether a document's address from a message may be handed to the desktop:
// a web address (http or https with a host), or a "file://" address the
// Storage names as one of its own files. A message's addresses are outside
// data; any other local address could name a program the desktop would run.
bool isOpenableFileAddress(const QUrl& url);

// Opens the message's first media address in the desktop's application for
// it. When there is none, it is not an openable address or the launcher
// cannot open it, "Unable to open file" is shown in `context`'s window
// (while `context` is on screen) and nothing is launched.
void openMessageFile(const PactoraMessage& message, platform::UrlLauncher& launcher,
                     QWidget* context);

// A click on a media bubble's picture `index` (of `urls`, the run's when
// grouped) or its video tile: the image viewer at that picture, titled with
// the deal and its product, or the video player, pushed on `context`'s
// navigator; the viewer grows out of `from`, the clicked picture's rectangle
// on the screen, when given. Nothing opens while the message uploads or while
// any address is still a local pick.
void openMessageMedia(QWidget* context, ProviderContainer& container, const PactoraMessage& message,
                      const QStringList& urls, int index, const QString& paID,
                      const QString& productTitle, MediaSources sources = {},
                      const QRectF& from = {});

}  // namespace vornex
