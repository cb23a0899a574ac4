#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <map>

#include "core/config/app_config.h"
#include "data/models/airspace_models.h"
#include "platform/web_view/web_page_view.h"

namespace vornex {

// The map view: an embedded web view running the airspace page, which draws
// the zones and checks a tapped spot on the REST service. It builds its page
// once, when first shown, from the inputs it was made with. The session token
// never enters the page: the view adds it to the page's check requests, read
// from `authToken` at the moment of each request.
class AirspaceWebMap : public QWidget {
public:
    struct Inputs {
        QString mapToken;
        std::map<ZoneColor, QString> zoneUrls;
        QString baseUrl;  // the REST service's
        platform::WebPageView::TokenSource authToken;
    };

    AirspaceWebMap(Inputs inputs, platform::WebPageFactory& pages, AirspaceMapLibrary library,
                   QWidget* parent = nullptr);

    // Called once when no page view can be made, with the reason.
    void setOnFailure(std::function<void(const QString& reason)> onFailure) {
        _onFailure = std::move(onFailure);
    }

    const Inputs& inputs() const { return _inputs; }
    // None until the view is first shown.
    platform::WebPageView* page() const { return _page; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void _build();

    Inputs _inputs;
    platform::WebPageFactory& _pages;
    AirspaceMapLibrary _library;
    QPointer<platform::WebPageView> _page;
    bool _built = false;
    std::function<void(const QString&)> _onFailure;
};

}  // namespace vornex
