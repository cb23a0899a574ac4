#include "features/market/listings/widgets/courier_picker_field.h"

#include <QKeyEvent>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

#include "core/constants/courier_list.h"
#include "core/navigation/overlay_host.h"
#include "core/theme/zuva_text_layout.h"
#include "core/theme/zuva_text_styles.h"
#include "core/theme/zuva_tokens.h"
#include "core/utils/future_extensions.h"
#include "core/utils/logger_service.h"
#include "core/widgets/zuva/zuva_icons.h"
#include "core/widgets/zuva/zuva_ink.h"
#include "core/widgets/zuva/zuva_motion.h"
#include "core/widgets/zuva/zuva_scroll_area.h"
#include "core/widgets/zuva/zuva_sheet.h"
#include "core/widgets/zuva/zuva_text.h"
#include "features/market/market_style.h"

namespace vornex {

namespace st = market_style;

namespace {

// One courier of the dialog: its name and, when it is the current one, a
// check mark; a thin line under it unless it is the last.
class CourierRow : public ZuvaInkWell {
public:
    CourierRow(QString name, bool current, bool last)
        : _name(std::move(name)), _current(current), _last(last) {
        setObjectName(QStringLiteral("courierRow"));
        setProperty("courier", _name);
        setProperty("checked", _current);
        setFixedHeight(st::courierRowHeight);
        setOnTap([this] {
            if (OverlayHost* host = OverlayHost::of(this)) host->close(this, _name);
        });
    }

    QSize sizeHint() const override { return {st::courierRowMinWidth, st::courierRowHeight}; }

protected:
    void paintEvent(QPaintEvent*) override {
        const ZuvaTokens& t = zuva(this);
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF box = rect();
        paintInk(p, box, 0);
        const qreal checkRoom = _current ? st::courierCheckSize + st::courierRowPadding : 0;
        drawText(p, box.adjusted(st::courierRowPadding, 0, -st::courierRowPadding - checkRoom, 0),
                 _name, zuvaText(this).body.withColor(t.ink), Qt::AlignLeft | Qt::AlignVCenter, 1);
        if (_current)
            paintZuvaIcon(p,
                          QRectF(box.right() - st::courierRowPadding - st::courierCheckSize, 0,
                                 st::courierCheckSize, box.height()),
                          ZuvaIcons::check, st::courierCheckSize, t.voltage.color());
        if (!_last) {
            p.setPen(Qt::NoPen);
            p.fillRect(QRectF(0, box.bottom() - 0.5, box.width(), 0.5), t.line.color());
        }
    }

private:
    QString _name;
    bool _current;
    bool _last;
};

// "Cancel" in inkMute: closes the dialog with nothing.
class CancelAction : public ZuvaInkWell {
public:
    CancelAction() {
        setObjectName(QStringLiteral("courierCancel"));
        setOnTap([this] {
            if (OverlayHost* host = OverlayHost::of(this)) host->close(this);
        });
    }

    static QString label() { return QStringLiteral("Cancel"); }

    QSize sizeHint() const override {
        const QSizeF text = measureText(label(), zuvaText(this).label);
        return {int(std::ceil(text.width())) + 2 * st::courierRowPadding, st::courierCancelHeight};
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        paintInk(p, rect(), st::courierCancelRadius);
        drawText(p, rect(), label(), zuvaText(this).label.withColor(zuva(this).inkMute),
                 Qt::AlignCenter, 1);
    }
};

// The rows in a scroll area that asks for all of their height: the dialog
// shows every row when the window has room, and scrolls them otherwise.
class CourierList : public QScrollArea {
public:
    QSize sizeHint() const override {
        return widget() ? widget()->sizeHint() : QScrollArea::sizeHint();
    }
};

}  // namespace

CourierPickerDialog::CourierPickerDialog(const QString& current, QWidget* parent)
    : QWidget(parent), _current(current) {
    setObjectName(QStringLiteral("courierPicker"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins({});
    column->setSpacing(st::courierDialogGap);
    auto* title = new ZuvaText(QStringLiteral("Select courier"), &ZuvaTextStyles::title);
    title->setObjectName(QStringLiteral("courierPickerTitle"));
    column->addWidget(title);

    auto* rows = new QWidget;
    auto* rowColumn = new QVBoxLayout(rows);
    rowColumn->setContentsMargins({});
    rowColumn->setSpacing(0);
    const QList<CourierOption>& couriers = courierList();
    for (qsizetype i = 0; i < couriers.size(); ++i)
        rowColumn->addWidget(new CourierRow(couriers[i].name, couriers[i].name == current,
                                            i == couriers.size() - 1));
    auto* scroll = new CourierList;
    scroll->setObjectName(QStringLiteral("courierPickerList"));
    setUpZuvaScrollArea(scroll, rows);
    scroll->setMinimumHeight(st::courierListMinHeight);
    column->addWidget(scroll, 1);

    auto* footer = new QHBoxLayout;
    footer->addStretch(1);
    footer->addWidget(new CancelAction);
    column->addLayout(footer);
}

QStringList CourierPickerDialog::names() const {
    QStringList names;
    for (const QWidget* row : findChildren<QWidget*>(QStringLiteral("courierRow")))
        names << row->property("courier").toString();
    return names;
}

CourierPickerField::CourierPickerField(const QString& courier,
                                       std::function<void(const QString&)> onSelected,
                                       QWidget* parent)
    : ZuvaInput(new TextEditingController(courier),
                {.hint = QStringLiteral("Select courier"),
                 .leadingIcon = new ZuvaIconView(ZuvaIcons::courier, st::courierIconSize,
                                                 &ZuvaTokens::inkMute),
                 .readOnly = true,
                 .density = ZuvaInputDensity::compact},
                parent),
      _onSelected(std::move(onSelected)) {
    controller()->setParent(this);
    setObjectName(QStringLiteral("courierPickerField"));
    // Reached by Tab for the keyboard, never focused by a click; the editor
    // only shows the text, and clicks on it reach the field.
    setFocusProxy(nullptr);
    setFocusPolicy(Qt::TabFocus);
    setCursor(Qt::PointingHandCursor);
    for (QWidget* child : findChildren<QWidget*>()) {
        child->setFocusPolicy(Qt::NoFocus);
        child->setCursor(Qt::PointingHandCursor);
        child->installEventFilter(this);
    }
}

QString CourierPickerField::courier() const {
    return controller()->text();
}

void CourierPickerField::setCourier(const QString& courier) {
    if (controller()->text() != courier) controller()->setText(courier);
}

bool CourierPickerField::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
            return true;
        case QEvent::MouseButtonRelease:
            if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) open();
            return true;
        default:
            return ZuvaInput::eventFilter(watched, event);
    }
}

void CourierPickerField::mousePressEvent(QMouseEvent* event) {
    event->accept();
}

void CourierPickerField::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && boxRect().contains(event->position().toPoint()))
        open();
}

void CourierPickerField::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Space:
            open();
            return;
        default:
            ZuvaInput::keyPressEvent(event);
    }
}

// Reached by Tab, the field shows the focus ring its editor would.
void CourierPickerField::focusInEvent(QFocusEvent* event) {
    ZuvaInput::focusInEvent(event);
    focusTween().animateTo(1);
}

void CourierPickerField::focusOutEvent(QFocusEvent* event) {
    ZuvaInput::focusOutEvent(event);
    focusTween().animateTo(0);
}

void CourierPickerField::open() {
    // The dialog is modal: while it is open no click or key reaches the field.
    FutureExtensions::logIgnored(_openPicker(), QStringLiteral("courier picker"), LoggerService());
}

QCoro::Task<> CourierPickerField::_openPicker() {
    OverlayHost* host = OverlayHost::of(this);
    if (!host) co_return;
    const QPointer<CourierPickerField> self(this);
    auto* card = new ZuvaDialogCard(new CourierPickerDialog(courier()));
    card->setObjectName(QStringLiteral("courierPickerDialog"));
    const QVariant chosen = co_await host->showDialog(card);
    if (!self) co_return;
    if (chosen.isValid() && _onSelected) _onSelected(chosen.toString());
}

}  // namespace vornex
