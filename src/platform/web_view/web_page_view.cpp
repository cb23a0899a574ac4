/*
 * Makes web page views through a function looked up in the module "webview", turning a failed
 * lookup into the std::runtime_error that WebPageFactory promises.
 */
#include "platform/web_view/web_page_view.h"

#include <exception>
#include <stdexcept>

#include "platform/modules/platform_module.h"
#include "platform/plugins/channels.h"

namespace vornex::platform {

QString WebViewPlugin::channel() const {
    return QString::fromLatin1(channels::webView);
}

WebPageView* WebViewPlugin::createPageView(QWidget* parent) {
    using Create = WebPageView* (*)(QWidget*);
    Create create = nullptr;
    try {
        create = reinterpret_cast<Create>(moduleFunction("webview", "vornexWebPageView"));
    } catch (const std::exception& e) {
        throw std::runtime_error(std::string("No web view: ") + e.what());
    }
    // Outside the try block, so an error from building the view itself passes on unchanged.
    return create(parent);
}

}  // namespace vornex::platform
