#include "features/market/auctions/widgets/wallet_details_modal.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QVBoxLayout>

#include "core/navigation/overlay_host.h"
#include "core/theme/app_theme.h"
#include "core/utils/future_extensions.h"
#include "core/utils/logger_service.h"
#include "core/widgets/zuva/text_editing_controller.h"
#include "core/widgets/zuva/zuva_button.h"
#include "core/widgets/zuva/zuva_deal_text.h"
#include "core/widgets/zuva/zuva_form.h"
#include "core/widgets/zuva/zuva_input.h"
#include "core/widgets/zuva/zuva_loaders.h"
#include "core/widgets/zuva/zuva_scroll_area.h"
#include "core/widgets/zuva/zuva_text.h"
#include "features/market/auctions/providers/wallet_provider.h"
#include "features/market/auctions/widgets/wallet_sheet_style.h"
#include "features/market/market_style.h"
#include "features/market/widgets/button_loader.h"
#include "platform/state/provider_container.h"

namespace vornex {

namespace st = wallet_sheet_style;

namespace {

using Member = std::optional<QString> WalletDetails::Changes::*;

constexpr std::array<Member, WalletDetailsModal::fieldCount> changeMembers{
    &WalletDetails::Changes::firstName, &WalletDetails::Changes::lastName,
    &WalletDetails::Changes::phone,     &WalletDetails::Changes::address,
    &WalletDetails::Changes::city,      &WalletDetails::Changes::pinCode,
    &WalletDetails::Changes::upiId,     &WalletDetails::Changes::acctName,
    &WalletDetails::Changes::acctNum,   &WalletDetails::Changes::ifsc,
};

enum Field { firstName, lastName, phone, address, city, pinCode, upiId, acctName, acctNum, ifsc };

// An unset field reads as empty text.
QString valueOf(const WalletDetails& d, int index) {
    const std::array<QString, WalletDetailsModal::fieldCount> values{
        d.firstName,
        d.lastName,
        d.phone,
        d.address,
        d.city,
        d.pinCode,
        d.upiId.value_or(QString()),
        d.acctName.value_or(QString()),
        d.acctNum.value_or(QString()),
        d.ifsc.value_or(QString()),
    };
    return values[size_t(index)];
}

// The fields that show their check's message.
bool showsMessage(int index) {
    return index == firstName || index == lastName || index == phone || index == upiId ||
           index == acctNum || index == ifsc;
}

std::optional<ZuvaKeyboardType> keyboardOf(int index) {
    if (index == phone) return ZuvaKeyboardType::phone;
    if (index == pinCode || index == acctNum) return ZuvaKeyboardType::number;
    return std::nullopt;
}

ZuvaText* styledText(const QString& content, double size, int weight) {
    return new ZuvaText(content, [size, weight](const QWidget* w) {
        return zuvaSansText(zuvaText(w), size, weight, zuva(w).ink);
    });
}

// The grab handle: a short bar in the muted text colour at 30 %.
class WalletGrabHandle : public QWidget {
public:
    WalletGrabHandle() {
        setObjectName(QStringLiteral("wallet_handle"));
        setFixedHeight(st::handleSize.height());
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(zuva(this).inkMute.withOpacity(st::handleOpacity).color());
        const QRectF bar((width() - st::handleSize.width()) / 2.0, 0, st::handleSize.width(),
                         st::handleSize.height());
        p.drawRoundedRect(bar, st::handleRadius, st::handleRadius);
    }
};

}  // namespace

const std::array<const char*, WalletDetailsModal::fieldCount> WalletDetailsModal::fieldKeys{
    "firstName", "lastName", "phone",    "address", "city",
    "pinCode",   "upiId",    "acctName", "acctNum", "ifsc"};

WalletDetailsModal::WalletDetailsModal(ProviderContainer& container, QWidget* parent)
    : QWidget(parent), _container(container) {
    setObjectName(QStringLiteral("WalletDetailsModal"));
    setAttribute(Qt::WA_TranslucentBackground);
    for (auto& controller : _controllers) controller = new TextEditingController({}, this);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    _loader = new ZuvaDroneLoaderCentered(market_style::pageLoaderSize);
    _loader->setObjectName(QStringLiteral("wallet_loader"));
    column->addWidget(_loader, 1);

    _scroll = newZuvaScrollArea();
    _scroll->setObjectName(QStringLiteral("wallet_form"));
    _scroll->setWidget(_buildForm());
    column->addWidget(_scroll, 1);

    _watch = container.watch(walletProvider, [this](const WalletState& state) { _apply(state); });
    _apply(container.read(walletProvider));
    // Once the sheet has shown its first frame.
    QMetaObject::invokeMethod(
        this,
        [this] {
            FutureExtensions::logIgnored(_load(), QStringLiteral("Wallet details load"),
                                         LoggerService());
        },
        Qt::QueuedConnection);
}

WalletDetailsModal::~WalletDetailsModal() = default;

QCoro::Task<std::optional<bool>> WalletDetailsModal::show(QWidget* context,
                                                          ProviderContainer& container) {
    OverlayHost* host = OverlayHost::of(context);
    if (!host) co_return std::nullopt;
    auto* sheet = new WalletDetailsModal(container);
    SheetOptions options{
        .scrollControlled = true,
        .heights =
            SheetHeights{.initial = st::initialHeight, .min = st::minHeight, .max = st::maxHeight}};
    const QVariant result = co_await host->showModalBottomSheet(sheet, options);
    if (!result.isValid()) co_return std::nullopt;
    co_return result.toBool();
}

QWidget* WalletDetailsModal::_buildForm() {
    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("wallet_content"));
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(st::inset, st::inset, st::inset, st::inset);
    column->setSpacing(0);
    column->addWidget(new WalletGrabHandle);
    column->addSpacing(st::handleBelow);
    ZuvaText* title = styledText(QStringLiteral("Wallet Details"), st::titleSize, st::titleWeight);
    title->setObjectName(QStringLiteral("wallet_title"));
    column->addWidget(title);
    column->addSpacing(st::titleBelow);

    const auto pair = [&](QWidget* left, QWidget* right) {
        auto* row = new QHBoxLayout;
        row->setSpacing(st::fieldGap);
        row->addWidget(left, 1, Qt::AlignTop);
        row->addWidget(right, 1, Qt::AlignTop);
        column->addLayout(row);
        column->addSpacing(st::fieldGap);
    };
    const auto single = [&](QWidget* field) {
        column->addWidget(field);
        column->addSpacing(st::fieldGap);
    };

    column->addWidget(_buildSectionHeader(QStringLiteral("Personal Info")));
    pair(_buildField(firstName, QStringLiteral("First Name")),
         _buildField(lastName, QStringLiteral("Last Name")));
    single(_buildField(phone, QStringLiteral("Phone")));
    single(_buildField(address, QStringLiteral("Address")));
    pair(_buildField(city, QStringLiteral("City")),
         _buildField(pinCode, QStringLiteral("PIN Code")));
    column->addWidget(_buildSectionHeader(QStringLiteral("UPI")));
    single(_buildField(upiId, QStringLiteral("UPI ID (e.g. name@upi)")));
    column->addWidget(_buildSectionHeader(QStringLiteral("Bank Details")));
    single(_buildField(acctName, QStringLiteral("Account Holder Name")));
    single(_buildField(acctNum, QStringLiteral("Account Number")));
    single(_buildField(ifsc, QStringLiteral("IFSC Code")));

    _error = new ZuvaText({}, &ZuvaTextStyles::body, &ZuvaTokens::magma);
    _error->setObjectName(QStringLiteral("wallet_error"));
    _error->setVisible(false);
    column->addSpacing(st::errorAbove);
    column->addWidget(_error);
    column->addSpacing(st::buttonAbove);

    _saveButton = new ZuvaButton(QStringLiteral("Save Details"), [this] {
        FutureExtensions::logIgnored(_save(), QStringLiteral("Wallet details save"),
                                     LoggerService());
    });
    _saveButton->setObjectName(QStringLiteral("wallet_save"));
    _saveButton->setFullWidth(true);
    _saveLoader = new ButtonLoader(_saveButton, st::buttonLoaderSize);
    column->addWidget(_saveButton);
    column->addStretch(1);
    return content;
}

QWidget* WalletDetailsModal::_buildSectionHeader(const QString& title) {
    auto* box = new QWidget;
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, st::sectionAbove, 0, st::sectionBelow);
    ZuvaText* text = styledText(title, st::sectionSize, st::sectionWeight);
    text->setObjectName(QStringLiteral("wallet_section"));
    column->addWidget(text);
    return box;
}

ZuvaFormField* WalletDetailsModal::_buildField(int index, const QString& label) {
    ZuvaInputOptions options{
        .onChanged = [this, index](const QString& text) { _onEdited(index, text); },
        .keyboardType = keyboardOf(index),
        .maxLines = 1,
        .density = ZuvaInputDensity::compact};
    auto* input = new ZuvaInput(_controllers[size_t(index)], std::move(options));
    input->setObjectName(QStringLiteral("wallet_") + QString::fromLatin1(fieldKeys[size_t(index)]));
    if (index == ifsc)
        input->editor()->setInputMethodHints(input->editor()->inputMethodHints() |
                                             Qt::ImhUppercaseOnly);
    auto* field = new ZuvaFormField(label, input, {.density = ZuvaInputDensity::compact});
    field->setObjectName(input->objectName() + QStringLiteral("_field"));
    _fields[size_t(index)] = field;
    return field;
}

ZuvaInput* WalletDetailsModal::input(const QString& key) const {
    ZuvaFormField* row = field(key);
    return row ? qobject_cast<ZuvaInput*>(row->child()) : nullptr;
}

ZuvaFormField* WalletDetailsModal::field(const QString& key) const {
    for (size_t i = 0; i < fieldKeys.size(); ++i)
        if (key == QLatin1String(fieldKeys[i])) return _fields[i];
    return nullptr;
}

bool WalletDetailsModal::isSaveLoaderShown() const {
    return _saveLoader->isBusy();
}

void WalletDetailsModal::_onEdited(int index, const QString& text) {
    WalletDetails::Changes changes;
    // The state holds the code in capitals; the field keeps what was typed.
    changes.*changeMembers[size_t(index)] = index == ifsc ? text.toUpper() : text;
    _container.notifier(walletProvider).updateField(changes);
}

void WalletDetailsModal::_apply(const WalletState& state) {
    _loader->setVisible(state.isLoading);
    _scroll->setVisible(!state.isLoading);
    for (size_t i = 0; i < _fields.size(); ++i) {
        if (!showsMessage(int(i))) continue;
        const QString message = state.validationErrors.value(QString::fromLatin1(fieldKeys[i]));
        if (_fields[i]->supportText() != message || _fields[i]->showsError() != !message.isEmpty())
            _fields[i]->setError(message);
        if (auto* in = qobject_cast<ZuvaInput*>(_fields[i]->child()))
            in->setErrorState(!message.isEmpty());
    }
    _error->setText(state.error.value_or(QString()));
    _error->setVisible(state.error.has_value());
    _saveLoader->setBusy(state.isSaving);
}

void WalletDetailsModal::_syncControllers(const WalletState& state) {
    const WalletDetails details = state.details.value_or(WalletDetails{});
    for (size_t i = 0; i < _controllers.size(); ++i)
        _controllers[i]->setText(valueOf(details, int(i)));
}

QCoro::Task<> WalletDetailsModal::_load() {
    const QPointer<WalletDetailsModal> self(this);
    co_await _container.notifier(walletProvider).loadDetails();
    if (!self) co_return;
    _syncControllers(_container.read(walletProvider));
}

QCoro::Task<> WalletDetailsModal::_save() {
    const QPointer<WalletDetailsModal> self(this);
    const bool saved = co_await _container.notifier(walletProvider).saveDetails();
    if (!saved || !self) co_return;
    if (OverlayHost* host = OverlayHost::of(this)) host->close(this, true);
}

void WalletDetailsModal::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The border sits inside the card, as the kit's sheets draw theirs.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, 0);
    const qreal r = st::cornerRadius;
    // Rounded at the top only: the sheet rises from the window's bottom edge.
    QPainterPath card;
    card.moveTo(box.bottomLeft());
    card.lineTo(box.left(), box.top() + r);
    card.quadTo(box.topLeft(), {box.left() + r, box.top()});
    card.lineTo(box.right() - r, box.top());
    card.quadTo(box.topRight(), {box.right(), box.top() + r});
    card.lineTo(box.bottomRight());
    card.closeSubpath();
    p.setPen(QPen(zuva(this).line.color(), 1));
    p.setBrush(zuva(this).panel.color());
    p.drawPath(card);
}

}  // namespace vornex
