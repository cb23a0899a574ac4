// The module "webview": page views on Qt WebEngine (platform/modules).

#include <QVBoxLayout>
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

class WebEnginePageView final : public WebPageView {
public:
    explicit WebEnginePageView(QWidget* parent)
        : WebPageView(parent),
          _interceptor(std::make_unique<BearerInterceptor>()),
          // No storage name: off the record, nothing kept on disk.
          _profile(std::make_unique<QWebEngineProfile>()),
          _page(new ConsolePage(_profile.get())),
          _view(new QWebEngineView(this)) {
        _profile->setUrlRequestInterceptor(_interceptor.get());
        _view->setPage(_page);
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(_view);
        QObject::connect(_page, &QWebEnginePage::loadFinished, this, [this](bool ok) {
            if (_loaded) _loaded(ok);
        });
    }

    ~WebEnginePageView() override {
        // The page goes before its profile, which the engine insists on.
        delete _view;
        delete _page;
        _profile.reset();
    }

    void setHtml(const QString& html, const QUrl& baseUrl) override {
        _page->setHtml(html, baseUrl);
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

private:
    std::unique_ptr<BearerInterceptor> _interceptor;
    std::unique_ptr<QWebEngineProfile> _profile;
    ConsolePage* _page;
    QWebEngineView* _view;
    std::function<void(bool)> _loaded;
};

}  // namespace
}  // namespace vornex::platform

// The module's entry point (platform/modules/platform_module.h).
extern "C" Q_DECL_EXPORT vornex::platform::WebPageView* vornexWebPageView(QWidget* parent) {
    return new vornex::platform::WebEnginePageView(parent);
}
