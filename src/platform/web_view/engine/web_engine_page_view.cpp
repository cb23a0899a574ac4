// The module "webview": page views on Qt WebEngine (platform/modules).

#include <QChildEvent>
#include <QLabel>
#include <QPointer>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineUrlRequestInfo>
#include <QWebEngineUrlRequestInterceptor>
#include <QWebEngineView>
#include <exception>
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

// The view is a window of its own, held in this widget by a window container.
// The engine draws through a render-to-texture child, and a top-level widget
// that has once held one composes every later frame of the whole window
// through OpenGL (software OpenGL on many machines), long after the child is
// gone; contained, only the view's own window does. Being a window, it would
// hide what the host window draws over it (sheets, dialogs, snack bars): while
// anything overlaps it from above, a still of the page stands in for it.
class WebEnginePageView final : public WebPageView {
public:
    explicit WebEnginePageView(QWidget* parent)
        : WebPageView(parent),
          _interceptor(std::make_unique<BearerInterceptor>()),
          // No storage name: off the record, nothing kept on disk.
          _profile(std::make_unique<QWebEngineProfile>()),
          _page(new ConsolePage(_profile.get())),
          _view(new QWebEngineView),
          _still(new QLabel(this)) {
        _profile->setUrlRequestInterceptor(_interceptor.get());
        _view->setPage(_page);
        _view->setWindowFlag(Qt::FramelessWindowHint);
        _still->setObjectName(QStringLiteral("webPageStill"));
        _still->hide();
        _coverCheck.setSingleShot(true);
        _coverCheck.setInterval(0);
        QObject::connect(&_coverCheck, &QTimer::timeout, this, [this] { _updateCover(); });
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
    }

    void setHtml(const QString& html, const QUrl& baseUrl) override {
        _page->setHtml(html, baseUrl);
        _embed();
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
        if (_container) _container->setGeometry(rect());
        _still->setGeometry(rect());
        _coverCheck.start();
    }

    void showEvent(QShowEvent* event) override {
        WebPageView::showEvent(event);
        _coverCheck.start();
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
    QWebEngineView* _view;
    QPointer<QWidget> _container;
    QLabel* _still;
    QTimer _coverCheck;
    std::function<void(bool)> _loaded;
};

}  // namespace
}  // namespace vornex::platform

// The module's entry point (platform/modules/platform_module.h).
extern "C" Q_DECL_EXPORT vornex::platform::WebPageView* vornexWebPageView(QWidget* parent) {
    return new vornex::platform::WebEnginePageView(parent);
}
