#pragma once

#include <QString>
#include <QUrl>
#include <QVariant>
#include <QWidget>
#include <functional>
#include <optional>

#include "platform/plugins/plugin_registry.h"

namespace vornex::platform {

// A web page inside a widget: the embedded web view's page (the host's
// plug-in kind "the embedded web view"). Its engine lives in the module
// "webview" (platform/modules), so no signal of its own: what the page says
// comes back through the callbacks given here.
class WebPageView : public QWidget {
public:
    enum class ConsoleLevel { info, warning, error };
    using ConsoleSink = std::function<void(ConsoleLevel level, const QString& message, int line,
                                           const QString& source)>;
    // The token of the moment; none sends the request without the header.
    using TokenSource = std::function<std::optional<QString>()>;

    using QWidget::QWidget;
    ~WebPageView() override = default;

    // Shows the page text, encoded as UTF-8, as a page of `baseUrl`'s origin.
    virtual void setHtml(const QString& html, const QUrl& baseUrl) = 0;
    // Runs the script in the page; `result` (when given) gets its value once
    // it is known, or an invalid value when the script failed.
    virtual void runJavaScript(const QString& script,
                               std::function<void(const QVariant&)> result = {}) = 0;
    // Called with true when the page has loaded, false when it failed to.
    virtual void setLoadFinished(std::function<void(bool ok)> loaded) = 0;
    // The page's console lines.
    virtual void setConsoleSink(ConsoleSink sink) = 0;
    // GET requests of the page whose scheme, host, port and path are those of
    // `url` carry "Authorization: Bearer " + the token `token` gives at that
    // moment; the page's scripts never see it. One rule per view: a second
    // replaces the first.
    virtual void setBearerRule(const QUrl& url, TokenSource token) = 0;
};

// Makes page views.
class WebPageFactory {
public:
    virtual ~WebPageFactory() = default;
    // A new view under `parent`. Throws std::runtime_error when no web engine
    // can be had.
    virtual WebPageView* createPageView(QWidget* parent) = 0;
};

// The host's plug-in: its views come from the module "webview" (Qt WebEngine),
// loaded when the first view is made. Each view has an off-the-record profile
// of its own.
class WebViewPlugin final : public Plugin, public WebPageFactory {
public:
    QString channel() const override;
    WebPageView* createPageView(QWidget* parent) override;
};

// Whether a request is for the address of a bearer rule: scheme, host, port
// (a scheme's default one when none is written) and path alike; the query and
// fragment are not looked at.
inline bool sameResource(const QUrl& request, const QUrl& rule) {
    const auto port = [](const QUrl& url) {
        const QString scheme = url.scheme().toLower();
        return url.port(scheme == QLatin1String("https")  ? 443
                        : scheme == QLatin1String("http") ? 80
                                                          : -1);
    };
    return request.isValid() && rule.isValid() && !rule.host().isEmpty() &&
           request.scheme().compare(rule.scheme(), Qt::CaseInsensitive) == 0 &&
           request.host().compare(rule.host(), Qt::CaseInsensitive) == 0 &&
           port(request) == port(rule) &&
           request.path(QUrl::FullyEncoded) == rule.path(QUrl::FullyEncoded);
}

}  // namespace vornex::platform
