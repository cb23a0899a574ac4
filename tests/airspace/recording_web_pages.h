/*
 * Replaces the web engine in tests with page views that store what they are given, and a factory
 * that remembers the pages it made. Tests read the stored HTML, rule and callbacks from the public
 * fields; nothing is loaded or run.
 */
#pragma once

#include <QPointer>
#include <QStringList>
#include <stdexcept>
#include <vector>

#include "platform/web_view/web_page_view.h"

namespace vornex::test {

// A page view that keeps what it was given instead of running it.
class RecordingWebPage final : public platform::WebPageView {
public:
    using WebPageView::WebPageView;

    void setHtml(const QString& text, const QUrl& base) override {
        html = text;
        baseUrl = base;
        ++loads;
    }
    // The result callback is dropped, so code waiting for a script's result gets no answer here.
    void runJavaScript(const QString& script, std::function<void(const QVariant&)>) override {
        scripts << script;
    }
    void setLoadFinished(std::function<void(bool)> loaded) override {
        onLoaded = std::move(loaded);
    }
    void setConsoleSink(ConsoleSink sink) override { console = std::move(sink); }
    void setBearerRule(const QUrl& url, TokenSource token) override {
        ruleUrl = url;
        ruleToken = std::move(token);
    }

    QString html;
    QUrl baseUrl;
    int loads = 0;
    QStringList scripts;
    std::function<void(bool)> onLoaded;
    ConsoleSink console;
    QUrl ruleUrl;
    TokenSource ruleToken;
};

// Makes recording pages, or fails as a missing engine would.
class RecordingWebPages final : public platform::WebPageFactory {
public:
    platform::WebPageView* createPageView(QWidget* parent) override {
        // Thrown before a page exists, so the list of made pages does not grow.
        if (failing) throw std::runtime_error("The module vornex_webview could not be loaded");
        auto* page = new RecordingWebPage(parent);
        made.emplace_back(page);
        return page;
    }

    RecordingWebPage* last() const { return made.empty() ? nullptr : made.back().data(); }

    bool failing = false;
    // These pointers do not own the pages. They turn null when a page is deleted, which lets tests
    // see that it is gone.
    std::vector<QPointer<RecordingWebPage>> made;
};

}  // namespace vornex::test
