#include "core/widgets/zuva/zuva_sheet.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QTextCharFormat>
#include <QVBoxLayout>

#include "core/navigation/pop_current_route.h"
#include "core/theme/app_theme.h"
#include "core/theme/theme_host.h"
#include "core/theme/zuva_contrast.h"
#include "core/theme/zuva_text_layout.h"
#include "core/theme/zuva_text_styles.h"
#include "core/theme/zuva_tokens.h"
#include "core/widgets/zuva/zuva_button.h"
#include "core/widgets/zuva/zuva_calendar.h"
#include "core/widgets/zuva/zuva_icons.h"
#include "core/widgets/zuva/zuva_ink.h"
#include "core/widgets/zuva/zuva_scroll_area.h"

namespace vornex {
namespace {

constexpr QSize handleSize{36, 4};
constexpr int handleAbove = 8;
constexpr int handleBelow = 4;
constexpr int dialogPadding = 24;
constexpr QMargins snackPadding{16, 14, 8, 14};
constexpr int snackActionGap = 8;
constexpr int snackCloseBox = 32;
constexpr qreal snackCloseIcon = 18;

void paintCard(QPainter& painter, const QRectF& box, qreal radius, Argb fill, Argb border) {
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF inner = box.adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setPen(QPen(border.color(), 1));
    painter.setBrush(fill.color());
    painter.drawRoundedRect(inner, radius, radius);
}

class GrabHandle : public QWidget {
public:
    explicit GrabHandle(QWidget* parent) : QWidget(parent) {
        setFixedHeight(handleAbove + handleSize.height() + handleBelow);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(zuva(this).line.color());
        const QRectF bar((width() - handleSize.width()) / 2.0, handleAbove, handleSize.width(),
                         handleSize.height());
        painter.drawRoundedRect(bar, 2, 2);
    }
};

class SnackAction : public ZuvaInkWell {
public:
    SnackAction(const QString& label, ZuvaSnackBar* bar)
        : ZuvaInkWell(bar), _label(label), _bar(bar) {
        setObjectName(QStringLiteral("snackBarAction"));
    }
    ZuvaTextStyle style() const {
        auto style = appTheme(this).snackBarTheme.contentStyle.withColor(_bar->colors().action);
        style.weight = 600;
        return style;
    }
    QSize sizeHint() const override {
        const QSizeF text = measureText(_label, style());
        return {qCeil(text.width()) + 16, qCeil(text.height()) + 12};
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        paintInk(painter, rect(), 6);
        drawText(painter, rect(), _label, style(), Qt::AlignCenter);
    }

private:
    QString _label;
    ZuvaSnackBar* _bar;
};

// The bar's close control: a cross in the bar's text colour.
class SnackClose : public ZuvaInkWell {
public:
    explicit SnackClose(ZuvaSnackBar* bar) : ZuvaInkWell(bar), _bar(bar) {
        setObjectName(QStringLiteral("snackBarClose"));
        setToolTip(QStringLiteral("Dismiss"));
        setAccessibleName(QStringLiteral("Dismiss"));
    }
    QSize sizeHint() const override { return {snackCloseBox, snackCloseBox}; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const ZuvaSnackBarColors colours = _bar->colors();
        paintInk(painter, rect(), 6);
        paintFocusRing(painter, rect(), 6, colours.background);
        paintZuvaIcon(painter, rect(), ZuvaIcons::close, snackCloseIcon, colours.text.color());
    }

private:
    ZuvaSnackBar* _bar;
};

// Asks for its content's whole height; the host gives it less when the
// window is short, and it scrolls. When the content asks for another size
// (more rows, another state), so does the card.
class FitScrollArea : public QScrollArea {
public:
    using QScrollArea::QScrollArea;
    QSize sizeHint() const override {
        return widget() ? widget()->sizeHint() : QScrollArea::sizeHint();
    }
    QSize minimumSizeHint() const override { return {0, 0}; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == widget() && event->type() == QEvent::LayoutRequest) updateGeometry();
        return QScrollArea::eventFilter(watched, event);
    }
};

}  // namespace

ZuvaSheetCard::ZuvaSheetCard(QWidget* body, QWidget* heading, QWidget* parent)
    : QWidget(parent), _heading(heading), _body(body), _scroll(new FitScrollArea(this)) {
    auto* column = new QVBoxLayout(this);
    // The 1-px border sits inside the card; content starts past it.
    column->setContentsMargins(outerMargin + 1, 1, outerMargin + 1, outerMargin + 1);
    column->setSpacing(0);
    column->addWidget(new GrabHandle(this));
    if (_heading) column->addWidget(_heading);
    _scroll->setObjectName(QStringLiteral("sheetScroll"));
    // Not a stop of its own for Tab: the overlay scrolls it by keyboard.
    _scroll->setFocusPolicy(Qt::NoFocus);
    _scroll->setAutoFillBackground(false);
    setUpZuvaScrollArea(_scroll, _body);
    column->addWidget(_scroll, 1);
}

QRect ZuvaSheetCard::cardRect() const {
    return rect().adjusted(outerMargin, 0, -outerMargin, -outerMargin);
}

void ZuvaSheetCard::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const auto& tokens = zuva(this);
    paintCard(painter, cardRect(), radius, tokens.panel, tokens.line);
}

ZuvaDialogCard::ZuvaDialogCard(QWidget* content, QWidget* parent)
    : QWidget(parent), _content(content) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(dialogPadding, dialogPadding, dialogPadding, dialogPadding);
    layout->addWidget(content);
}

void ZuvaDialogCard::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const auto& theme = appTheme(this).dialogTheme;
    paintCard(painter, rect(), theme.radius, theme.background, theme.side.color);
}

ZuvaDatePicker::ZuvaDatePicker(QDate initial, QDate first, QDate last, QDate today, QWidget* parent)
    : QWidget(parent), _calendar(new ZuvaCalendar(this)) {
    _calendar->setDateRange(first, last);
    _calendar->setToday(today);
    _calendar->setSelectedDate(std::clamp(initial, first, last));
    _cancel = new ZuvaButton(
        tr("Cancel"), [this] { popCurrentRoute(this); }, ZuvaButtonVariant::ghost,
        ZuvaButtonSize::md, this);
    _cancel->setObjectName(QStringLiteral("datePickerCancel"));
    _ok = new ZuvaButton(
        tr("OK"), [this] { popCurrentRoute(this, _calendar->selectedDate()); },
        ZuvaButtonVariant::primary, ZuvaButtonSize::md, this);
    _ok->setObjectName(QStringLiteral("datePickerOk"));
    // A double click on a day chooses it, as OK does.
    connect(_calendar, &ZuvaCalendar::activated, this,
            [this](QDate date) { popCurrentRoute(this, date); });

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 3);
    column->setSpacing(16);
    column->addWidget(_calendar, 0, Qt::AlignHCenter);
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    buttons->addStretch();
    buttons->addWidget(_cancel);
    buttons->addWidget(_ok);
    column->addLayout(buttons);
}

namespace {

// Two digits, as a clock shows them.
class ClockField : public QSpinBox {
public:
    ClockField(int maximum, int value, QWidget* parent) : QSpinBox(parent) {
        setRange(0, maximum);
        setWrapping(true);
        setValue(value);
        setAlignment(Qt::AlignCenter);
        setButtonSymbols(QAbstractSpinBox::UpDownArrows);
    }

protected:
    QString textFromValue(int value) const override {
        return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
    }
};

}  // namespace

ZuvaTimePicker::ZuvaTimePicker(QTime initial, QWidget* parent) : QWidget(parent) {
    const QTime start = initial.isValid() ? initial : QTime(0, 0);
    _hour = new ClockField(23, start.hour(), this);
    _hour->setObjectName(QStringLiteral("timePickerHour"));
    _hour->setAccessibleName(tr("Hour"));
    _minute = new ClockField(59, start.minute(), this);
    _minute->setObjectName(QStringLiteral("timePickerMinute"));
    _minute->setAccessibleName(tr("Minute"));
    _cancel = new ZuvaButton(
        tr("Cancel"), [this] { popCurrentRoute(this); }, ZuvaButtonVariant::ghost,
        ZuvaButtonSize::md, this);
    _cancel->setObjectName(QStringLiteral("timePickerCancel"));
    _ok = new ZuvaButton(
        tr("OK"), [this] { popCurrentRoute(this, time()); }, ZuvaButtonVariant::primary,
        ZuvaButtonSize::md, this);
    _ok->setObjectName(QStringLiteral("timePickerOk"));

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 3);
    column->setSpacing(16);
    auto* fields = new QHBoxLayout;
    fields->setSpacing(8);
    fields->addStretch();
    fields->addWidget(_hour);
    auto* colon = new QLabel(QStringLiteral(":"), this);
    colon->setObjectName(QStringLiteral("timePickerColon"));
    fields->addWidget(colon);
    fields->addWidget(_minute);
    fields->addStretch();
    column->addLayout(fields);
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    buttons->addStretch();
    buttons->addWidget(_cancel);
    buttons->addWidget(_ok);
    column->addLayout(buttons);
    restyle();
}

QTime ZuvaTimePicker::time() const {
    return QTime(_hour->value(), _minute->value());
}

bool ZuvaTimePicker::event(QEvent* event) {
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::Polish) restyle();
    return QWidget::event(event);
}

// The fields hand Enter on after taking the typed value.
void ZuvaTimePicker::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        popCurrentRoute(this, time());
        return;
    }
    QWidget::keyPressEvent(event);
}

void ZuvaTimePicker::restyle() {
    const ZuvaTokens& tokens = zuva(this);
    const ZuvaTextStyle style = zuvaText(this).numLg;
    for (QWidget* part : {static_cast<QWidget*>(_hour), static_cast<QWidget*>(_minute),
                          findChild<QWidget*>(QStringLiteral("timePickerColon"))}) {
        part->setFont(style.font());
        QPalette palette = part->palette();
        palette.setColor(QPalette::Text, tokens.ink.color());
        palette.setColor(QPalette::WindowText, tokens.ink.color());
        palette.setColor(QPalette::Base, tokens.panel2.color());
        part->setPalette(palette);
    }
}

ZuvaSnackBarColors ZuvaSnackBarColors::of(const AppTheme& theme, SnackBarTone tone,
                                          std::optional<Argb> background) {
    namespace contrast = zuva_contrast;
    const ZuvaTokens& t = theme.tokens;
    const bool error = tone == SnackBarTone::error;
    const Argb fill = contrast::over(
        background.value_or(error ? t.magma : theme.snackBarTheme.background), t.paper);
    // The role's own foreground first, then the page's ink or paper,
    // whichever reads better; made readable when none reaches the ratio.
    const Argb own = error ? t.magmaInk : theme.snackBarTheme.contentStyle.color;
    Argb text = own;
    if (contrast::ratio(own, fill) < contrast::textRatio) {
        const Argb other =
            contrast::ratio(t.ink, fill) >= contrast::ratio(t.paper, fill) ? t.ink : t.paper;
        text = contrast::readable(contrast::ratio(other, fill) >= contrast::textRatio ? other : own,
                                  fill);
    }
    // The action is the accent on the record's own background, else the text's colour.
    const Argb action = !error && !background ? contrast::accentText(t, fill) : text;
    return {fill, text, action};
}

ZuvaSnackBar::ZuvaSnackBar(const QString& message, const QString& actionLabel, SnackBarTone tone,
                           std::optional<Argb> background, std::function<void()> onAction,
                           QWidget* parent)
    : QWidget(parent), _message(message), _tone(tone), _background(background) {
    setObjectName(QStringLiteral("snackBar"));
    if (!actionLabel.isEmpty()) {
        auto* action = new SnackAction(actionLabel, this);
        action->setOnTap(std::move(onAction));
        _action = action;
    }
}

void ZuvaSnackBar::setOnClose(std::function<void()> onClose) {
    if (!_close) {
        auto* close = new SnackClose(this);
        _close = close;
        close->show();
    }
    static_cast<SnackClose*>(_close)->setOnTap(std::move(onClose));
    placeControls();
    updateGeometry();
}

int ZuvaSnackBar::trailingWidth() const {
    return (_action ? _action->sizeHint().width() : 0) + (_close ? _close->sizeHint().width() : 0);
}

QRectF ZuvaSnackBar::textRect() const {
    return QRectF(rect()).adjusted(snackPadding.left(), snackPadding.top(),
                                   -(snackPadding.right() + trailingWidth()),
                                   -snackPadding.bottom());
}

int ZuvaSnackBar::heightForWidth(int width) const {
    const qreal textWidth = width - snackPadding.left() - snackPadding.right() - trailingWidth();
    const auto style = appTheme(this).snackBarTheme.contentStyle;
    int height = qCeil(measureText(_message, style, textWidth).height()) + snackPadding.top() +
                 snackPadding.bottom();
    for (const QWidget* control : {_action, _close})
        if (control) height = std::max(height, control->sizeHint().height() + 12);
    return height;
}

QSize ZuvaSnackBar::sizeHint() const {
    return {ZuvaDialogCard::maxWidth, heightForWidth(ZuvaDialogCard::maxWidth)};
}

// The close control at the end, the action before it.
void ZuvaSnackBar::placeControls() {
    int right = width() - snackPadding.right();
    for (QWidget* control : {_close, _action}) {
        if (!control) continue;
        const QSize size = control->sizeHint();
        right -= size.width();
        control->setGeometry(right, (height() - size.height()) / 2, size.width(), size.height());
    }
}

bool ZuvaSnackBar::event(QEvent* event) {
    if (event->type() == QEvent::Resize) placeControls();
    if (event->type() == themeChangeEvent()) updateGeometry();
    return QWidget::event(event);
}

ZuvaSnackBarColors ZuvaSnackBar::colors() const {
    return ZuvaSnackBarColors::of(appTheme(this), _tone, _background);
}

void ZuvaSnackBar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const auto& theme = appTheme(this).snackBarTheme;
    const ZuvaSnackBarColors colours = colors();
    paintCard(painter, rect(), theme.radius, colours.background, theme.side.color);
    drawText(painter, textRect(), _message, theme.contentStyle.withColor(colours.text),
             Qt::AlignLeft | Qt::AlignVCenter);
}

}  // namespace vornex
