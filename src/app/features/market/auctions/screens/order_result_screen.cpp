#include "features/market/auctions/screens/order_result_screen.h"

#include <QPointer>
#include <QStackedWidget>
#include <QUrl>
#include <QVBoxLayout>

#include "core/config/app_config.h"
#include "core/navigation/navigator.h"
#include "core/providers/app_services_provider.h"
#include "core/providers/shell_services_provider.h"
#include "core/services/app_lifecycle.h"
#include "core/services/vorn_api_service.h"
#include "core/theme/app_theme.h"
#include "core/theme/text_ink.h"
#include "core/theme/zuva_contrast.h"
#include "core/theme/zuva_text_styles.h"
#include "core/utils/future_extensions.h"
#include "core/utils/logger_service.h"
#include "core/widgets/zuva/zuva_button.h"
#include "core/widgets/zuva/zuva_deal_text.h"
#include "core/widgets/zuva/zuva_icons.h"
#include "core/widgets/zuva/zuva_loaders.h"
#include "core/widgets/zuva/zuva_text.h"
#include "data/models/model_reading.h"
#include "features/market/auctions/screens/buy_now_style.h"
#include "features/market/market_style.h"
#include "platform/state/provider_container.h"
#include "platform/url_launcher/url_launcher.h"

namespace vornex {

namespace st = order_result_style;

namespace {

void ignored(QCoro::Task<>&& task, const char* what) {
    FutureExtensions::logIgnored(std::move(task), QString::fromLatin1(what), LoggerService());
}

ZuvaText* line(const QString& content, double size, int weight, ZuvaColor colour) {
    auto* text = new ZuvaText(
        content,
        [size, weight](const QWidget* w) {
            return zuvaSansText(zuvaText(w), size, weight, zuva(w).ink);
        },
        colour);
    text->setObjectName(QStringLiteral("orderLine"));
    text->setAlignment(Qt::AlignHCenter);
    return text;
}

// "Success!" in the theme's primary colour.
ZuvaText* successTitle() {
    auto* text = new ZuvaText(QStringLiteral("Success!"), [](const QWidget* w) {
        const AppTheme& theme = appTheme(w);
        return zuvaSansText(zuvaText(w), st::titleSize, 700,
                            zuva_contrast::textInk(theme.colorScheme.primary,
                                                   zuva_contrast::hardestGround(theme.tokens)));
    });
    text->setObjectName(QStringLiteral("orderLine"));
    text->setAlignment(Qt::AlignHCenter);
    return text;
}

const Json* objectAt(const Json& parent, std::string_view key) {
    const Json* value = jsonMember(parent, key);
    return value && value->is_object() ? value : nullptr;
}

}  // namespace

OrderResultScreen::OrderResultScreen(ProviderContainer& container, QString orderId, QWidget* parent)
    : ZuvaPageFrame(QStringLiteral("Order Result"), new QStackedWidget, parent),
      _container(container),
      _orderId(std::move(orderId)),
      _stack(static_cast<QStackedWidget*>(body())),
      _loader(new ZuvaDroneLoaderCentered(market_style::pageLoaderSize)) {
    setObjectName(QStringLiteral("OrderResultScreen"));
    _loader->setObjectName(QStringLiteral("orderLoader"));
    _stack->addWidget(_loader);
    // The buyer pays in the browser; coming back to the app reads the order again.
    AppLifecycle* lifecycle = _container.read(appLifecycleProvider);
    connect(lifecycle, &AppLifecycle::stateChanged, this, [this](AppLifecycleState state) {
        if (state == AppLifecycleState::resumed && !_loading && !isPaid()) _reload();
    });
    _show();
    ignored(_loadOrder(), "Order load");
}

OrderResultScreen::~OrderResultScreen() = default;

QString OrderResultScreen::itemName(const std::optional<Json>& reply) {
    const Json* order = reply ? objectAt(*reply, "order") : nullptr;
    const Json* item = order ? objectAt(*order, "item") : nullptr;
    const Json* name = item ? modelread::present(*item, "name") : nullptr;
    const std::optional<QString> text = name ? modelread::textForm(*name) : std::nullopt;
    return text.value_or(QStringLiteral("your purchase"));
}

bool OrderResultScreen::isPaid() const {
    const Json* order = _order ? objectAt(*_order, "order") : nullptr;
    const Json* status = order ? jsonMember(*order, "status") : nullptr;
    return status && status->is_string() && status->get<std::string>() == "paid";
}

QStringList OrderResultScreen::texts() const {
    QStringList found;
    if (!_content) return found;
    for (ZuvaText* text : _content->findChildren<ZuvaText*>(QStringLiteral("orderLine")))
        found << text->text();
    return found;
}

void OrderResultScreen::_reload() {
    ignored(_loadOrder(), "Order reload");
}

QCoro::Task<> OrderResultScreen::_loadOrder() {
    const quint64 generation = ++_generation;
    const bool first = !_content;
    if (first) {
        _loading = true;
        _show();
    }
    const QPointer<OrderResultScreen> self(this);
    VornApiService* api = _container.read(vornApiServiceProvider);
    const QString orderId = _orderId;
    ApiResponse reply;
    try {
        reply = co_await api->getOrder(orderId);
    } catch (const std::exception& e) {
        reply = ApiResponse::failed(QString::fromUtf8(e.what()));
    }
    if (!self || generation != _generation) co_return;
    // A failed read again keeps what was shown: it does not unsay a payment.
    if (reply.success && reply.data) {
        _order = reply.data;
    } else if (first) {
        _order.reset();
    }
    _loading = false;
    _show();
}

void OrderResultScreen::_show() {
    if (_loading) {
        _stack->setCurrentWidget(_loader);
        return;
    }
    QWidget* previous = _content;
    _content = _buildContent();
    _stack->addWidget(_content);
    _stack->setCurrentWidget(_content);
    if (previous) previous->deleteLater();
}

QWidget* OrderResultScreen::_buildContent() {
    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("orderContent"));
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(st::padding);
    column->setSpacing(st::lineGap);
    column->addStretch(1);
    const bool paid = isPaid();
    auto* icon = new ZuvaIconView(paid ? ZuvaIcons::checkCircle : ZuvaIcons::info, st::iconSize,
                                  paid ? &ZuvaTokens::voltageDeep : &ZuvaTokens::inkMute);
    column->addWidget(icon, 0, Qt::AlignHCenter);
    if (paid) column->addWidget(successTitle());
    column->addWidget(
        line(QStringLiteral("Order #") + _orderId, st::orderSize, 500, &ZuvaTokens::inkMute));
    column->addSpacing(st::blockGap - st::lineGap);
    if (paid) {
        column->addWidget(line(QStringLiteral("Thank you for your purchase of:"), st::lineSize, 400,
                               &ZuvaTokens::ink));
        column->addWidget(line(itemName(_order), st::itemSize, 700, &ZuvaTokens::ink));
        column->addWidget(line(QStringLiteral("An order confirmation email has been sent to you."),
                               st::lineSize, 400, &ZuvaTokens::inkMute));
    } else {
        column->addWidget(line(QStringLiteral("Complete the payment in your browser. The app will "
                                              "update when payment is confirmed."),
                               st::lineSize, 400, &ZuvaTokens::ink));
    }
    column->addSpacing(st::blockGap - st::lineGap);
    column->addWidget(
        line(QStringLiteral("For order queries, email:"), st::lineSize, 400, &ZuvaTokens::inkMute));
    const QString address = AppConfig::instance().supportEmail;
    _support = new ZuvaButton(
        address,
        [this, address] {
            _container.read(urlLauncherProvider)
                ->launchUrl(QUrl(QStringLiteral("mailto:") + address));
        },
        ZuvaButtonVariant::ghost);
    _support->setObjectName(QStringLiteral("orderSupport"));
    column->addWidget(_support, 0, Qt::AlignHCenter);
    _retry = nullptr;
    if (!paid) {
        _retry = new ZuvaButton(
            QStringLiteral("Retry"), [this] { _reload(); }, ZuvaButtonVariant::secondary);
        _retry->setObjectName(QStringLiteral("orderRetry"));
        column->addWidget(_retry, 0, Qt::AlignHCenter);
    }
    column->addStretch(1);
    _done = new ZuvaButton(QStringLiteral("Done"), [this] {
        if (Navigator* navigator = Navigator::of(this);
            navigator && navigator->currentPage() == this)
            navigator->pop();
    });
    _done->setObjectName(QStringLiteral("orderDone"));
    _done->setFullWidth(true);
    column->addWidget(_done);
    return content;
}

}  // namespace vornex
