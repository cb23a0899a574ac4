#include "features/home/widgets/pactoras_tab_parts.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>
#include <QVariantAnimation>
#include <cmath>

#include "core/navigation/overlay_host.h"
#include "core/navigation/screen_table.h"
#include "core/theme/app_theme.h"
#include "core/theme/theme_host.h"
#include "core/theme/zuva_contrast.h"
#include "core/theme/zuva_text_layout.h"
#include "core/theme/zuva_text_styles.h"
#include "core/theme/zuva_tokens.h"
#include "core/utils/number_format.h"
#include "core/widgets/zuva/zuva_deal_text.h"
#include "core/widgets/zuva/zuva_loaders.h"
#include "core/widgets/zuva/zuva_motion.h"
#include "core/widgets/zuva/zuva_sheet.h"
#include "features/home/pactoras_tab_style.h"
#include "features/pactoras/providers/pactora_detail_providers.h"
#include "l10n/app_localizations.h"
#include "platform/state/provider_container.h"

namespace vornex::pactoras_tab {

namespace {

ZuvaTextStyle sans(const QWidget* w, double size, int weight, Argb ZuvaTokens::*colour) {
    return zuvaSansText(zuvaText(w), size, weight, zuva(w).*colour);
}

ColourOf token(Argb ZuvaTokens::*colour) {
    return [colour](const QWidget* w) { return zuva(w).*colour; };
}

Argb schemeError(const QWidget* w) {
    return appTheme(w).colorScheme.error;
}

QWidget* row(QWidget* parent, const QMargins& margins, int spacing, QHBoxLayout** layout) {
    auto* widget = new QWidget(parent);
    auto* box = new QHBoxLayout(widget);
    box->setContentsMargins(margins);
    box->setSpacing(spacing);
    *layout = box;
    return widget;
}

}  // namespace

// Text.

ZuvaTextStyleOf sansStyle(double size, int weight) {
    return [=](const QWidget* w) { return zuvaSansText(zuvaText(w), size, weight, zuva(w).ink); };
}

ZuvaTextStyleOf monoStyle(double size, int weight) {
    return [=](const QWidget* w) { return zuvaMonoText(zuvaText(w), size, weight, zuva(w).ink); };
}

// Icon.

TabIcon::TabIcon(ZuvaIcon icon, qreal size, ColourOf colour, QWidget* parent)
    : QWidget(parent), _icon(icon), _size(size), _colour(std::move(colour)) {
    setFixedSize(sizeHint());
}

void TabIcon::setIcon(ZuvaIcon icon) {
    _icon = icon;
    update();
}

QSize TabIcon::sizeHint() const {
    const int side = int(std::ceil(_size));
    return {side, side};
}

void TabIcon::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    paintZuvaIcon(painter, rect(), _icon, _size, _colour(this).color());
}

// Text action.

TextAction::TextAction(const QString& label, ColourOf colour, std::function<void()> onTap,
                       QWidget* parent)
    : ZuvaInkWell(parent), _label(label), _colour(std::move(colour)) {
    setOnTap(std::move(onTap));
    setAccessibleName(label);
}

ZuvaTextStyle TextAction::style() const {
    return zuvaSansText(zuvaText(this), st::textActionSize, 600, _colour(this));
}

void TextAction::setLabel(const QString& label) {
    if (label == _label) return;
    _label = label;
    setAccessibleName(label);
    updateGeometry();
    update();
}

QSize TextAction::sizeHint() const {
    const QSizeF text = measureText(_label, style());
    const QMargins& p = st::textActionPadding;
    return {int(std::ceil(text.width())) + 1 + p.left() + p.right(),
            int(std::ceil(text.height())) + p.top() + p.bottom()};
}

bool TextAction::event(QEvent* event) {
    if (event->type() == themeChangeEvent()) updateGeometry();
    return ZuvaInkWell::event(event);
}

void TextAction::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    paintInk(painter, rect(), st::textActionRadius);
    drawText(painter, QRectF(rect()).marginsRemoved(st::textActionPadding), _label, style(),
             Qt::AlignCenter);
}

// Error banner.

PaErrorBanner::PaErrorBanner(std::function<void()> onRetry, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("paErrorBanner"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(st::bannerPadding);
    column->setSpacing(0);
    QHBoxLayout* top = nullptr;
    column->addWidget(row(this, {}, st::bannerGap, &top));
    top->addWidget(new TabIcon(ZuvaIcons::failure, st::bannerIconSize, schemeError), 0,
                   Qt::AlignTop);
    _text = new ZuvaText({}, sansStyle(st::bannerTextSize, 500), &ZuvaTokens::ink);
    _text->setMaxLines(st::bannerTextLines);
    _text->setObjectName(QStringLiteral("paErrorBannerText"));
    top->addWidget(_text, 1);
    QHBoxLayout* actions = nullptr;
    column->addWidget(row(this, {}, 0, &actions));
    actions->addStretch(1);
    _retry = new TextAction({}, token(&ZuvaTokens::voltageText), onRetry);
    _retry->setObjectName(QStringLiteral("paErrorBannerRetry"));
    _dismiss = new TextAction(QStringLiteral("Dismiss"), token(&ZuvaTokens::inkMute), onRetry);
    _dismiss->setObjectName(QStringLiteral("paErrorBannerDismiss"));
    actions->addWidget(_retry);
    actions->addWidget(_dismiss);
}

void PaErrorBanner::setError(const QString& text) {
    _text->setText(text);
}

QString PaErrorBanner::errorText() const {
    return _text->text();
}

void PaErrorBanner::retext() {
    _retry->setLabel(AppLocalizations::of(this).marketFeedPullToRetry());
}

void PaErrorBanner::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const ZuvaTokens& t = zuva(this);
    painter.fillRect(rect(), t.magmaDim.color());
    painter.fillRect(QRect(0, height() - 1, width(), 1), t.line.color());
}

// Stat card.

StatCard::StatCard(QWidget* parent) : QWidget(parent) {
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
}

void StatCard::setValue(const QString& value, const QString& label) {
    if (value == _value && label == _label) return;
    _value = value;
    _label = label;
    setAccessibleName(label + QStringLiteral(": ") + value);
    update();
}

StatCard::Colors StatCard::colors(const ZuvaTokens& t) {
    return {t.panel, zuva_contrast::readable(t.ink, t.panel),
            zuva_contrast::readable(t.inkSoft, t.panel)};
}

ZuvaTextStyle StatCard::valueStyle() const {
    ZuvaTextStyle style =
        zuvaMonoText(zuvaText(this), st::statValueSize, 700, colors(zuva(this)).value);
    style.tabular = true;
    return style;
}

ZuvaTextStyle StatCard::labelStyle() const {
    return zuvaMonoText(zuvaText(this), st::statLabelSize, 600, colors(zuva(this)).label,
                        st::statLabelSpacing);
}

QSize StatCard::sizeHint() const {
    const QMargins& p = st::statPadding;
    const qreal height = measureText(QStringLiteral("0"), valueStyle()).height() + st::statLineGap +
                         measureText(QStringLiteral("A"), labelStyle()).height();
    return {p.left() + p.right(), int(std::ceil(height)) + p.top() + p.bottom()};
}

QSize StatCard::minimumSizeHint() const {
    return sizeHint();
}

bool StatCard::event(QEvent* event) {
    if (event->type() == themeChangeEvent()) updateGeometry();
    return QWidget::event(event);
}

void StatCard::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const ZuvaTokens& t = zuva(this);
    painter.setPen(QPen(t.line.color(), 1));
    painter.setBrush(colors(t).background.color());
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), st::statRadius,
                            st::statRadius);
    const QRectF content = QRectF(rect()).marginsRemoved(st::statPadding);
    ZuvaTextStyle value = valueStyle();
    // A long amount shrinks to fit its card rather than losing digits.
    if (const qreal width = measureText(_value, value).width(); width > content.width())
        value.size = std::max(st::statValueMinSize, value.size * content.width() / width);
    const qreal valueHeight = measureText(QStringLiteral("0"), valueStyle()).height();
    drawText(painter, QRectF(content.left(), content.top(), content.width(), valueHeight), _value,
             value, Qt::AlignLeft | Qt::AlignTop, 1);
    drawText(painter, content.adjusted(0, valueHeight + st::statLineGap, 0, 0), _label.toUpper(),
             labelStyle(), Qt::AlignLeft | Qt::AlignTop, 1);
}

// Overview strip.

PaOverviewStrip::PaOverviewStrip(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("paOverviewStrip"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(st::stripPadding);
    layout->setSpacing(st::stripGap);
    for (int i = 0; i < 3; ++i) {
        _cards[i] = new StatCard(this);
        _cards[i]->setObjectName(QStringLiteral("paStat%1").arg(i));
        layout->addWidget(_cards[i], 1);
    }
}

void PaOverviewStrip::setFigures(qint64 activeCount, bool isAdmin,
                                 const std::optional<PaTotalsResponse>& totals) {
    const AppLocalizations texts = AppLocalizations::of(this);
    const auto amount = [&](double PaTotalsResponse::*field) {
        return totals ? numbers::fmtMoney((*totals).*field) : QStringLiteral("—");
    };
    _cards[0]->setValue(QString::number(activeCount), texts.homeStatActive());
    if (isAdmin) {
        _cards[1]->setValue(amount(&PaTotalsResponse::dealPaidTotal), texts.homeStatPaid());
        _cards[2]->setValue(amount(&PaTotalsResponse::profitTotal), texts.homeStatProfit());
    } else {
        _cards[1]->setValue(amount(&PaTotalsResponse::dealTotal), texts.homeStatSales());
        _cards[2]->setValue(amount(&PaTotalsResponse::dealPaidTotal), texts.homeStatPurchases());
    }
}

// Sync bar.

PaSyncBar::PaSyncBar(QWidget* parent)
    : QWidget(parent),
      _bar(new ZuvaLoadingScan(st::syncBarHeight)),
      _height(new QVariantAnimation(this)) {
    setObjectName(QStringLiteral("paSyncBar"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins({});
    layout->addWidget(_bar);
    _bar->setParent(this);
    _bar->hide();
    setFixedHeight(0);
    _height->setDuration(int(st::syncBarDuration.count()));
    _height->setEasingCurve(QEasingCurve::Linear);
    connect(_height, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& value) { setFixedHeight(int(std::lround(value.toDouble()))); });
    connect(_height, &QVariantAnimation::finished, this, [this] {
        if (!_syncing) _bar->hide();
    });
}

void PaSyncBar::setSyncing(bool syncing) {
    if (syncing == _syncing) return;
    _syncing = syncing;
    if (syncing) _bar->show();
    _height->stop();
    _height->setStartValue(double(height()));
    _height->setEndValue(double(syncing ? st::syncBarHeight : 0));
    _height->start();
}

// Detail pane.

PaDetailPane::PaDetailPane(ProviderContainer& container, QWidget* parent)
    : QWidget(parent), _container(container), _layout(new QVBoxLayout(this)) {
    setObjectName(QStringLiteral("paDetailPane"));
    _layout->setContentsMargins({});
    _layout->setSpacing(0);
    _placeholder = new QWidget(this);
    _placeholder->setObjectName(QStringLiteral("paDetailPlaceholder"));
    auto* outer = new QVBoxLayout(_placeholder);
    outer->setContentsMargins(st::emptyPadding);
    QHBoxLayout* middle = nullptr;
    outer->addStretch(1);
    outer->addWidget(row(_placeholder, {}, 0, &middle));
    outer->addStretch(1);
    auto* content = new QWidget;
    content->setMaximumWidth(st::placeholderMaxWidth);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins({});
    column->setSpacing(st::placeholderGap);
    middle->addStretch(1);
    middle->addWidget(content, 100);
    middle->addStretch(1);
    column->addWidget(
        new TabIcon(ZuvaIcons::deals, st::placeholderIconSize,
                    [](const QWidget* w) {
                        return zuva(w).inkMute.withOpacity(st::placeholderIconOpacity);
                    }),
        0, Qt::AlignHCenter);
    _title = new ZuvaText({}, sansStyle(st::placeholderTitleSize, 600), &ZuvaTokens::ink);
    _title->setAlignment(Qt::AlignHCenter);
    _title->setObjectName(QStringLiteral("paDetailTitle"));
    _body = new ZuvaText({}, sansStyle(st::placeholderBodySize, 400), &ZuvaTokens::inkMute);
    _body->setAlignment(Qt::AlignHCenter);
    _body->setObjectName(QStringLiteral("paDetailBody"));
    column->addWidget(_title);
    column->addWidget(_body);
    _layout->addWidget(_placeholder);
}

void PaDetailPane::retext() {
    const AppLocalizations texts = AppLocalizations::of(this);
    _title->setText(texts.homeDesktopSelectPaTitle());
    _body->setText(texts.homeDesktopSelectPaBody());
}

void PaDetailPane::setSelected(const std::optional<QString>& paID) {
    if (paID == _shownId) return;
    _shownId = paID;
    // A fresh deal room for each deal: the old one goes with its state.
    if (_room) {
        _layout->removeWidget(_room);
        delete _room.data();
    }
    _group = {};
    _messages = {};
    if (!paID) {
        _placeholder->show();
        return;
    }
    // The deal's live document and messages stay open while it is shown.
    _group = _container.watch(pactoraGroupProvider(*paID), [](const auto&) {});
    _messages = _container.watch(pactoraMessagesProvider(*paID), [](const auto&) {});
    const auto& build = ScreenTable::shared().pactoraDetail;
    QWidget* room = build ? build(_container, *paID, true) : nullptr;
    if (!room) {
        room = new QWidget;
        room->setObjectName(QStringLiteral("PactoraDetailScreen"));
        room->setProperty("paID", *paID);
        room->setProperty("embedded", true);
    }
    _room = room;
    _placeholder->hide();
    _layout->addWidget(room);
}

void PaDetailPane::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), appTheme(this).paneGround().color());
}

// Row actions.

namespace {

// One action of the sheet: icon, title and subtitle; a click closes the
// sheet with the action.
class SheetAction : public ZuvaInkWell {
public:
    SheetAction(ZuvaIcon icon, const QString& title, const QString& subtitle, ColourOf colour,
                PaRowAction action)
        : _icon(icon), _title(title), _subtitle(subtitle), _colour(std::move(colour)) {
        setAccessibleName(title);
        setAccessibleDescription(subtitle);
        setOnTap([this, action] {
            if (OverlayHost* host = OverlayHost::of(this)) host->close(this, int(action));
        });
    }
    QString title() const { return _title; }
    QString subtitle() const { return _subtitle; }

    QSize sizeHint() const override {
        const QMargins& p = st::sheetRowPadding;
        const qreal text = measureText(_title, titleStyle()).height() + st::sheetSubtitleGap +
                           measureText(_subtitle, subtitleStyle()).height();
        return {p.left() + p.right(), int(std::ceil(text)) + p.top() + p.bottom()};
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        paintInk(painter, rect(), 0);
        const QRectF content = QRectF(rect()).marginsRemoved(st::sheetRowPadding);
        paintZuvaIcon(painter,
                      QRectF(content.left(), content.center().y() - st::sheetIconSize / 2,
                             st::sheetIconSize, st::sheetIconSize),
                      _icon, st::sheetIconSize, _colour(this).color());
        const QRectF text = content.adjusted(st::sheetIconSize + st::sheetIconGap, 0, 0, 0);
        const qreal titleHeight = measureText(_title, titleStyle()).height();
        drawText(painter, text, _title, titleStyle(), Qt::AlignLeft | Qt::AlignTop, 1);
        drawText(painter, text.adjusted(0, titleHeight + st::sheetSubtitleGap, 0, 0), _subtitle,
                 subtitleStyle(), Qt::AlignLeft | Qt::AlignTop, 1);
    }

private:
    ZuvaTextStyle titleStyle() const {
        return zuvaSansText(zuvaText(this), st::sheetTitleSize, 600, _colour(this));
    }
    ZuvaTextStyle subtitleStyle() const {
        return sans(this, st::sheetSubtitleSize, 400, &ZuvaTokens::inkMute);
    }

    ZuvaIcon _icon;
    QString _title;
    QString _subtitle;
    ColourOf _colour;
};

}  // namespace

namespace {

// What the sheet and the pop-up menu show for an action.
struct RowActionLook {
    ZuvaIcon icon;
    QString title;
    QString subtitle;
    ZuvaColor colour;
};

RowActionLook lookOf(PaRowAction action) {
    if (action == PaRowAction::resume)
        return {ZuvaIcons::restore, QStringLiteral("Resume Pactora"),
                QStringLiteral("Cancel the pending deletion"), &ZuvaTokens::ink};
    return {ZuvaIcons::remove, QStringLiteral("Delete Pactora"),
            QStringLiteral("Requests deletion · ~6h grace to undo"), &ZuvaTokens::magma};
}

}  // namespace

PaRowAction paRowMenuAction(bool pendingDeletion) {
    return pendingDeletion ? PaRowAction::resume : PaRowAction::remove;
}

ZuvaPopupMenuItem paRowMenuItem(PaRowAction action) {
    const RowActionLook look = lookOf(action);
    return {.icon = look.icon, .label = look.title, .color = look.colour};
}

QWidget* paRowActionsSheet(const QString& header, bool pendingDeletion) {
    auto* heading = new QWidget;
    auto* headingLayout = new QVBoxLayout(heading);
    headingLayout->setContentsMargins(st::sheetHeaderPadding);
    auto* title = new ZuvaText(header, monoStyle(st::sheetHeaderSize, 700), &ZuvaTokens::inkMute);
    title->setMaxLines(1);
    title->setObjectName(QStringLiteral("paRowActionsHeader"));
    headingLayout->addWidget(title);

    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins({});
    column->setSpacing(0);
    const PaRowAction kind = paRowMenuAction(pendingDeletion);
    const RowActionLook look = lookOf(kind);
    auto* action = new SheetAction(look.icon, look.title, look.subtitle, token(look.colour), kind);
    action->setObjectName(QStringLiteral("paRowAction"));
    column->addWidget(action);
    QHBoxLayout* footer = nullptr;
    column->addWidget(row(body, st::sheetFooterPadding, 0, &footer));
    footer->addStretch(1);
    auto* cancel = new TextAction(QStringLiteral("Cancel"), token(&ZuvaTokens::inkMute), {});
    cancel->setObjectName(QStringLiteral("paRowActionsCancel"));
    cancel->setOnTap([cancel] {
        if (OverlayHost* host = OverlayHost::of(cancel)) host->close(cancel);
    });
    footer->addWidget(cancel);

    auto* card = new ZuvaSheetCard(body, heading);
    card->setObjectName(QStringLiteral("paRowActionsSheet"));
    return card;
}

QWidget* paDeleteConfirmation(qint64 number) {
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins({});
    column->setSpacing(st::dialogGap);
    auto* title = new ZuvaText(QStringLiteral("Delete Pactora?"),
                               sansStyle(st::dialogTitleSize, 700), &ZuvaTokens::ink);
    title->setObjectName(QStringLiteral("paDeleteTitle"));
    auto* text = new ZuvaText(
        QStringLiteral("PA %1 will be marked for deletion. The other party has ~6 hours to resume "
                       "it before it is permanently removed.")
            .arg(number),
        sansStyle(st::dialogTextSize, 400), &ZuvaTokens::inkMute);
    text->setObjectName(QStringLiteral("paDeleteText"));
    column->addWidget(title);
    column->addWidget(text);
    QHBoxLayout* buttons = nullptr;
    column->addWidget(row(content, {}, st::dialogButtonGap, &buttons));
    buttons->addStretch(1);
    auto* no = new TextAction(QStringLiteral("Cancel"), token(&ZuvaTokens::inkMute), {});
    no->setObjectName(QStringLiteral("paDeleteNo"));
    no->setOnTap([no] {
        if (OverlayHost* host = OverlayHost::of(no)) host->close(no, false);
    });
    auto* yes = new TextAction(QStringLiteral("Delete"), schemeError, {});
    yes->setObjectName(QStringLiteral("paDeleteYes"));
    yes->setOnTap([yes] {
        if (OverlayHost* host = OverlayHost::of(yes)) host->close(yes, true);
    });
    buttons->addWidget(no);
    buttons->addWidget(yes);
    auto* card = new ZuvaDialogCard(content);
    card->setObjectName(QStringLiteral("paDeleteConfirmation"));
    return card;
}

}  // namespace vornex::pactoras_tab
