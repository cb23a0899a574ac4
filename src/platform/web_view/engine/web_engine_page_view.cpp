// The module "webview": page views on Qt WebEngine (platform/modules).

#include <QChildEvent>
#include <QLabel>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineUrlRequestInfo>
#include <QWebEngineUrlRequestInterceptor>
#include <QWebEngineView>
#include <exception>
#ifdef __GLIBC__
#include <malloc.h>
#endif
#include <private/qguiapplication_p.h>
#include <qpa/qplatformintegration.h>
#include <memory>

#include "platform/web_view/web_page_view.h"

namespace vornex::platform {
namespace {

// Adds the bearer of the rule to the page's requests for its address. Runs on
// the UI thread, so the token is read at the moment of the request. It sees
// the page's own data: address, which holds the whole page: it logs nothing.
class BearerInterceptor final : public QWebEngineUrlRequestInterceptor {
public:
    void setRule(const QUrl& url, WebPageView::TokenSource token) {
        _url = url;
        _token = std::move(token);
    }

    void interceptRequest(QWebEngineUrlRequestInfo& info) override {
        if (!_token || info.requestMethod() != "GET" || !sameResource(info.requestUrl(), _url))
            return;
        std::optional<QString> token;
        try {
            token = _token();
        } catch (const std::exception&) {
            return;
        }
        if (token && !token->isEmpty())
            info.setHttpHeader("Authorization", "Bearer " + token->toUtf8());
    }

private:
    QUrl _url;
    WebPageView::TokenSource _token;
};

class ConsolePage final : public QWebEnginePage {
public:
    using QWebEnginePage::QWebEnginePage;
    WebPageView::ConsoleSink sink;

protected:
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level, const QString& message,
                                  int line, const QString& source) override {
        if (!sink) return;
        const auto ours = level == ErrorMessageLevel     ? WebPageView::ConsoleLevel::error
                          : level == WarningMessageLevel ? WebPageView::ConsoleLevel::warning
                                                         : WebPageView::ConsoleLevel::info;
        sink(ours, message, line, source);
    }
};

// Gives the C library's free heap back to the system, where it keeps one.
void trimHeap() {
#ifdef __GLIBC__
    ::malloc_trim(0);
#endif
}

// The engine draws through a render-to-texture child. Where the platform can
// switch a window's composition (X11, Windows, macOS), a top-level widget that
// has once held one composes every later frame of the whole window through
// OpenGL (software OpenGL on many machines), long after the child is gone.
bool switchesComposition() {
    const QPlatformIntegration* platform = QGuiApplicationPrivate::platformIntegration();
    return platform && platform->hasCapability(QPlatformIntegration::SwitchableWidgetComposition);
}

// There the view is a window of its own, held in this widget by a window
// container, so that only the view's window is composed through OpenGL. Being
// a window, it would hide what the host window draws over it (sheets, dialogs,
// snack bars): while anything overlaps it from above, a still of the page
// stands in for it. Elsewhere (the offscreen platform of tests and the
// gallery, which cannot hold one window in another) it is an ordinary child.
class WebEnginePageView final : public WebPageView {
public:
    explicit WebEnginePageView(QWidget* parent)
        : WebPageView(parent),
          _interceptor(std::make_unique<BearerInterceptor>()),
          // No storage name: off the record, nothing kept on disk.
          _profile(std::make_unique<QWebEngineProfile>()),
          _page(new ConsolePage(_profile.get())),
          _ownWindow(switchesComposition()),
          _view(new QWebEngineView(_ownWindow ? nullptr : this)) {
        _profile->setUrlRequestInterceptor(_interceptor.get());
        _view->setPage(_page);
        if (_ownWindow) {
            _view->setWindowFlag(Qt::FramelessWindowHint);
            _still = new QLabel(this);
            _still->setObjectName(QStringLiteral("webPageStill"));
            _still->hide();
            _coverCheck.setSingleShot(true);
            _coverCheck.setInterval(0);
            QObject::connect(&_coverCheck, &QTimer::timeout, this, [this] { _updateCover(); });
        } else {
            auto* layout = new QVBoxLayout(this);
            layout->setContentsMargins(0, 0, 0, 0);
            layout->addWidget(_view);
        }
        QObject::connect(_page, &QWebEnginePage::loadFinished, this, [this](bool ok) {
            if (_loaded) _loaded(ok);
        });
    }

    ~WebEnginePageView() override {
        // The view and its window go before the container that holds it, and
        // the page before its profile, which the engine insists on.
        delete _view;
        delete _page;
        _profile.reset();
        // The engine frees the page's frames over the next moments into the C
        // library's heap, which would keep them (some 14 MiB after the map):
        // hand them back once it is done.
        QTimer::singleShot(5000, QCoreApplication::instance(), &trimHeap);
    }

    void setHtml(const QString& html, const QUrl& baseUrl) override {
        _page->setHtml(html, baseUrl);
        if (_ownWindow) _embed();
    }

    void runJavaScript(const QString& script,
                       std::function<void(const QVariant&)> result) override {
        if (result)
            _page->runJavaScript(script, std::move(result));
        else
            _page->runJavaScript(script);
    }

    void setLoadFinished(std::function<void(bool)> loaded) override { _loaded = std::move(loaded); }
    void setConsoleSink(ConsoleSink sink) override { _page->sink = std::move(sink); }
    void setBearerRule(const QUrl& url, TokenSource token) override {
        _interceptor->setRule(url, std::move(token));
    }

protected:
    void resizeEvent(QResizeEvent* event) override {
        WebPageView::resizeEvent(event);
        if (!_ownWindow) return;
        if (_container) _container->setGeometry(rect());
        _still->setGeometry(rect());
        _coverCheck.start();
    }

    void showEvent(QShowEvent* event) override {
        WebPageView::showEvent(event);
        if (_ownWindow) _coverCheck.start();
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
            case QEvent::ChildAdded:
                if (auto* child = static_cast<QChildEvent*>(event)->child(); child->isWidgetType())
                    child->installEventFilter(this);
                _coverCheck.start();
                break;
            case QEvent::ChildRemoved:
            case QEvent::Show:
            case QEvent::Hide:
            case QEvent::Move:
            case QEvent::Resize:
            case QEvent::ZOrderChange:
                _coverCheck.start();
                break;
            default:
                break;
        }
        return WebPageView::eventFilter(watched, event);
    }

private:
    void _embed() {
        if (_container) return;
        // Only now: the engine makes its render child with the first load, and
        // a window made before it would be made again when it comes, outside
        // the container.
        _view->resize(size());
        _view->winId();
        _container = QWidget::createWindowContainer(_view->windowHandle(), this);
        _container->setObjectName(QStringLiteral("webPageWindow"));
        _container->setGeometry(rect());
        _container->show();
        _still->raise();
        // Whatever may come to lie above this widget: the later siblings of
        // it and of each of its parents.
        for (QWidget* at = this; at->parentWidget() && !at->isWindow(); at = at->parentWidget()) {
            QWidget* parent = at->parentWidget();
            parent->installEventFilter(this);
            for (QObject* sibling : parent->children())
                if (sibling != at && sibling->isWidgetType()) sibling->installEventFilter(this);
        }
        _coverCheck.start();
    }

    bool _covered() const {
        if (!isVisible()) return false;
        for (const QWidget* at = this; at->parentWidget() && !at->isWindow();
             at = at->parentWidget()) {
            const QWidget* parent = at->parentWidget();
            const QRect mine(at->mapTo(parent, QPoint()), at->size());
            const QObjectList& siblings = parent->children();
            // Children are kept in stacking order: the later ones lie above.
            for (qsizetype i = siblings.indexOf(const_cast<QWidget*>(at)) + 1; i < siblings.size();
                 ++i) {
                const auto* sibling = qobject_cast<const QWidget*>(siblings[i]);
                if (sibling && !sibling->isWindow() && sibling->isVisible() &&
                    sibling->geometry().intersects(mine))
                    return true;
            }
        }
        return false;
    }

    void _updateCover() {
        if (!_container) return;
        const bool covered = _covered();
        if (covered == _still->isVisible()) return;
        if (covered) {
            _still->setPixmap(_view->grab());
            _still->setGeometry(rect());
            _still->show();
            _container->hide();
        } else {
            _container->show();
            _still->hide();
            _still->clear();
        }
    }

    std::unique_ptr<BearerInterceptor> _interceptor;
    std::unique_ptr<QWebEngineProfile> _profile;
    ConsolePage* _page;
    const bool _ownWindow;
    QWebEngineView* _view;
    QPointer<QWidget> _container;
    QLabel* _still = nullptr;
    QTimer _coverCheck;
    std::function<void(bool)> _loaded;
};

}  // namespace
}  // namespace vornex::platform

// The module's entry point (platform/modules/platform_module.h).
extern "C" Q_DECL_EXPORT vornex::platform::WebPageView* vornexWebPageView(QWidget* parent) {
    return new vornex::platform::WebEnginePageView(parent);
}
