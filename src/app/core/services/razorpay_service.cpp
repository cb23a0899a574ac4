#include "core/services/razorpay_service.h"

#include <QUrl>
#include <exception>
#include <utility>

#include "core/config/app_config.h"
#include "core/services/vorn_api_request.h"
#include "platform/url_launcher/url_launcher.h"

namespace vornex {

RazorpayCheckoutConfig RazorpayCheckoutConfig::fromAppConfig() {
    const AppConfig& app = AppConfig::instance();
    return {app.razorpayKeyIdTest, app.razorpayKeyIdLive, app.razorpayCheckoutUrl};
}

RazorpayService::RazorpayService(bool isTestMode)
    : RazorpayService(isTestMode, RazorpayCheckoutConfig::fromAppConfig(),
                      platform::UrlLauncher::system()) {}

RazorpayService::RazorpayService(bool isTestMode, RazorpayCheckoutConfig config,
                                 platform::UrlLauncher& launcher)
    : _isTestMode(isTestMode), _config(std::move(config)), _launcher(launcher) {}

void RazorpayService::setTestMode(bool isTestMode) {
    _isTestMode = isTestMode;
    _logger.info(QStringLiteral("Payment test mode set"),
                 {{QStringLiteral("isTestMode"), isTestMode}});
}

RazorpayPaymentResult RazorpayService::openCheckout(qint64 amount, const QString& email,
                                                    const QString& name, const QString& contact,
                                                    const QString& orderId,
                                                    const QString& description,
                                                    const QString& checkoutName) {
    return _openCheckoutViaBrowser(amount, email, name, contact, orderId, description,
                                   checkoutName);
}

RazorpayPaymentResult RazorpayService::_openCheckoutViaBrowser(
    qint64 amount, const QString& email, const QString& name, const QString& contact,
    const QString& orderId, const QString& description, const QString& checkoutName) {
    const QString query = api::query({
        {QStringLiteral("key_id"), _isTestMode ? _config.keyIdTest : _config.keyIdLive},
        {QStringLiteral("order_id"), orderId},
        {QStringLiteral("amount"), QString::number(amount)},
        {QStringLiteral("currency"), QStringLiteral("INR")},
        {QStringLiteral("name"), checkoutName},
        {QStringLiteral("description"), description},
        {QStringLiteral("prefill[name]"), name},
        {QStringLiteral("prefill[email]"), email},
        {QStringLiteral("prefill[contact]"), contact},
    });
    const QUrl url = QUrl::fromEncoded((_config.checkoutUrl + query).toUtf8(), QUrl::StrictMode);
    _logger.info(
        QStringLiteral("Opening checkout in browser"),
        {{QStringLiteral("orderId"), orderId},
         {QStringLiteral("amount"), amount},
         {QStringLiteral("mode"), _isTestMode ? QStringLiteral("TEST") : QStringLiteral("LIVE")}});

    platform::LaunchResult launch;
    try {
        launch = _launcher.launchUrl(url);
    } catch (const std::exception& failure) {
        launch = platform::LaunchResult::failed(QString::fromUtf8(failure.what()));
    }
    switch (launch.outcome) {
        case platform::LaunchResult::Outcome::launched:
            return {false, orderId,
                    QStringLiteral("Complete the payment in your browser. The app will update "
                                   "when payment is confirmed.")};
        case platform::LaunchResult::Outcome::notLaunched:
            return {false, std::nullopt, QStringLiteral("Could not open browser for payment.")};
        case platform::LaunchResult::Outcome::failed:
            break;
    }
    _logger.error(QStringLiteral("Could not open checkout in browser"),
                  {{QStringLiteral("error"), launch.failure}});
    return {false, std::nullopt, QStringLiteral("Failed to open browser: ") + launch.failure};
}

}  // namespace vornex
