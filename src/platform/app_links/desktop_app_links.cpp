/*
 * Collects the URLs meant for the application: the constructor looks for the launching one in the
 * arguments, while an event filter on the application passes later ones to deliver(), which
 * streams them or stores them until someone listens.
 */
#include "platform/app_links/desktop_app_links.h"

#include <QCoreApplication>
#include <QFileOpenEvent>

#include "platform/plugins/channels.h"

namespace vornex::platform {

DesktopAppLinks::DesktopAppLinks(const QStringList& arguments, QObject* parent) : Plugin(parent) {
    for (const QString& argument : arguments.mid(1)) {
        const QUrl url(argument, QUrl::StrictMode);
        if (url.isValid() && !url.isRelative()) {
            _initial = url;
            break;
        }
    }
    _links.setOnListen([this] {
        // The exchange empties _early before the first link goes out, so no link is replayed twice
        // and the loop walks a list that deliver() cannot change under it.
        for (const QUrl& link : std::exchange(_early, {})) _links.add(link);
    });
    if (QCoreApplication* app = QCoreApplication::instance()) app->installEventFilter(this);
}

QString DesktopAppLinks::channel() const {
    return QString::fromLatin1(channels::appLinks);
}

QCoro::Task<std::optional<QUrl>> DesktopAppLinks::getInitialLink() {
    co_return std::optional<QUrl>(_initial);  // a copy: QCoro moves a returned lvalue
}

void DesktopAppLinks::deliver(const QUrl& link) {
    if (_links.hasListener())
        _links.add(link);
    else
        _early.push_back(link);
}

bool DesktopAppLinks::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::FileOpen || watched != QCoreApplication::instance()) return false;
    const QUrl url = static_cast<QFileOpenEvent*>(event)->url();
    // A document handed to the application is no link.
    if (!url.isValid() || url.isRelative() || url.isLocalFile()) return false;
    deliver(url);
    return true;
}

}  // namespace vornex::platform
