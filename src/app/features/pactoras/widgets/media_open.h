#pragma once

class QUrl;
class QWidget;

namespace vornex {

struct PactoraMessage;

namespace platform {
class UrlLauncher;
}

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

}  // namespace vornex
