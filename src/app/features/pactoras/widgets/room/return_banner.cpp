/*
 * Turns a deal's return status, return step and the viewer's role into a banner with a status
 * pill, texts and buttons, and runs the actions behind those buttons. ReturnBannerModel::of
 * decides what is shown, and _refresh puts it on the widgets together with the busy flag and error
 * held by returnActionsProvider for that deal. A tapped button starts a coroutine that first asks
 * for a text where one is needed, then calls the provider's notifier and reports success in a
 * snack bar. The banner or button may be destroyed during those waits, so each coroutine takes a
 * QPointer to it before the first one. The text questions share one form, which closes its route
 * with a string for an answer and with false for Cancel.
 */
#include "features/pactoras/widgets/room/return_banner.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>
#include <cmath>

#include "core/navigation/overlay_host.h"
#include "core/theme/app_theme.h"
#include "core/theme/text_ink.h"
#include "core/theme/theme_host.h"
#include "core/theme/zuva_text_layout.h"
#include "core/utils/future_extensions.h"
#include "core/utils/logger_service.h"
#include "core/widgets/zuva/text_editing_controller.h"
#include "core/widgets/zuva/zuva_button.h"
#include "core/widgets/zuva/zuva_deal_text.h"
#include "core/widgets/zuva/zuva_input.h"
#include "core/widgets/zuva/zuva_loaders.h"
#include "core/widgets/zuva/zuva_sheet.h"
#include "core/widgets/zuva/zuva_text.h"
#include "features/pactoras/pactoras_style.h"
#include "features/pactoras/providers/return_actions_provider.h"
#include "features/pactoras/widgets/deal_action_button.h"
#include "features/pactoras/widgets/room/sheet_parts.h"
#include "features/pactoras/widgets/room/step_sheets.h"
#include "platform/state/provider_container.h"

namespace vornex {

namespace st = pactoras_style;

namespace {

using namespace std::chrono_literals;

// ReturnButton measures and paints with the same figures, so a change to one of them moves both
// the size hint and the drawing. The loader is as large as the icon because it takes the icon's
// place.
constexpr int buttonHeight = 36;
constexpr int buttonPadding = 14;
constexpr qreal buttonIconSize = 16;
constexpr int buttonIconGap = 6;
constexpr double buttonTextSize = 13.5;
constexpr double buttonRadius = 10;
constexpr int loaderSize = 16;
constexpr QMargins bannerPadding{16, 10, 16, 10};
constexpr double pillSize = 10.5;
constexpr double pillTint = 0.15;
constexpr double headlineSize = 14;
constexpr double sublineSize = 12.5;
constexpr auto requestShown = 4s;
// The total in the "STEP n/5" pill. Return steps count from 0, so steps 0 to 4 are shown as 1 to
// 5.
constexpr qint64 returnSteps = 5;
// Compared with the deal's own step, not its return step: from here on a buyer whose return was
// rejected may ask again.
constexpr qint64 returnableStep = 8;

const LoggerService& logger() {
    static const LoggerService instance;
    return instance;
}

// Treats a missing text and an empty one alike. A true result also means the optional may be
// dereferenced, which the model relies on.
bool given(const std::optional<QString>& text) {
    return text && !text->isEmpty();
}

// The base colour from which the pill's border, tint and text ink are derived. The neutral tone
// leaves the switch and gets the muted ink below it.
Argb pillColour(const AppTheme& theme, ReturnPillTone tone) {
    switch (tone) {
        case ReturnPillTone::amber:
            return st::confidenceAmber;
        case ReturnPillTone::primary:
            return theme.colorScheme.primary;
        case ReturnPillTone::green:
            return st::successGreen;
        case ReturnPillTone::error:
            return theme.colorScheme.error;
        case ReturnPillTone::neutral:
            break;
    }
    return theme.tokens.inkMute;
}

// The status in a tinted capsule.
class StatusPill final : public QWidget {
public:
    StatusPill() {
        setObjectName(QStringLiteral("return_pill"));
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    }
    // The new text may need another width, so the layout is told; the repaint is asked for
    // separately because a change of tone alone leaves the size as it was.
    void set(const QString& text, ReturnPillTone tone) {
        _text = text;
        _tone = tone;
        updateGeometry();
        update();
    }
    const QString& text() const { return _text; }
    // Rounds the measured text up and leaves 7 pixels at each side and 3 above and below. A text
    // of 40.2 by 12.6 gives 41 + 14 = 55 by 13 + 6 = 19.
    QSize sizeHint() const override {
        const QSizeF text = measureText(_text, style());
        return {int(std::ceil(text.width())) + 14, int(std::ceil(text.height())) + 6};
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const Argb colour = pillColour(appTheme(this), _tone);
        p.setPen(QPen(colour.withOpacity(0.5).color(), 1));
        p.setBrush(colour.withOpacity(pillTint).color());
        // Half a pixel is taken off each side so that the one-pixel border falls inside the widget
        // and is not clipped. Half the remaining height as radius makes the ends round: 19 high
        // leaves 18, so the radius is 9.
        const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        p.drawRoundedRect(box, box.height() / 2, box.height() / 2);
        drawText(p, rect(), _text, style(), Qt::AlignCenter, 1);
    }

private:
    // Used for measuring and for painting, so the hint fits what is drawn. The ink comes from
    // pillInk rather than the plain tone colour, since the text has to read on the tint.
    ZuvaTextStyle style() const {
        return zuvaSansText(zuvaText(this), pillSize, 700,
                            ReturnActionBanner::pillInk(appTheme(this), _tone), 0.6);
    }
    QString _text;
    ReturnPillTone _tone = ReturnPillTone::neutral;
};

// The step tells what has been done already, and the headline adds what comes next where there is
// something to do. Any number outside 0 to 4 gets the general text.
QString headlineOfStep(qint64 step) {
    switch (step) {
        case 0:
            return QStringLiteral("Return approved — pack the product");
        case 1:
            return QStringLiteral("Pack confirmed — ship the return");
        case 2:
            return QStringLiteral("Return shipped");
        case 3:
            return QStringLiteral("Return received — awaiting refund");
        case 4:
            return QStringLiteral("Refund queued");
        default:
            return QStringLiteral("Return in progress");
    }
}

void focusField(ReturnTextForm* form) {
    if (QWidget* editor = form->field()->editor()) editor->setFocus(Qt::PopupFocusReason);
}

// Opens the form for the kind and waits for its route to close. The result is none when there is
// no context or overlay host, when the route closes without a string, and when the string is
// blank, so callers need just one check for "no answer". The context is used before the wait
// alone.
QCoro::Task<std::optional<QString>> askText(QWidget* context, ReturnTextKind kind) {
    OverlayHost* host = context ? OverlayHost::of(context) : nullptr;
    if (!host) co_return std::nullopt;
    auto* form = new ReturnTextForm(kind);
    QWidget* framed = ReturnTextForm::framed(form);
    QVariant answer;
    // The keyboard goes to the field at once.
    if (kind == ReturnTextKind::request) {
        // The sheet is opened first, then the field focused, and the wait comes last: awaiting the
        // call directly would hold the focus back until the sheet had closed.
        auto asking = host->showModalBottomSheet(framed, {.scrollControlled = true});
        focusField(form);
        answer = co_await std::move(asking);
    } else {
        auto asking = host->showDialog(framed);
        focusField(form);
        answer = co_await std::move(asking);
    }
    // Cancel closes the route with false. That is a valid QVariant and would read as the text
    // "false", so the type is checked as well.
    if (!answer.isValid() || answer.typeId() != QMetaType::QString) co_return std::nullopt;
    const QString text = answer.toString().trimmed();
    if (text.isEmpty()) co_return std::nullopt;
    co_return text;
}

}  // namespace

// --- ReturnBannerModel -------------------------------------------------------

ReturnBannerModel ReturnBannerModel::of(const PactoraGroup& deal,
                                        const std::optional<QString>& role) {
    // Works from its arguments alone, so the same deal and role give the same banner. Each known
    // status fills in the model and returns; what a branch does not set keeps the model's default.
    ReturnBannerModel m;
    const QString status = deal.returnStatus.value_or(QString());
    // No status, an empty one and "none" all mean there is no return, and the model goes back
    // before it is marked as shown.
    if (status.isEmpty() || status == QLatin1String("none")) return m;
    m.shown = true;
    // A missing or unknown role matches none of the three: such a viewer sees the texts but gets
    // no action in any status.
    const bool buyer = role == QLatin1String("buyer");
    const bool seller = role == QLatin1String("seller");
    const bool admin = role == QLatin1String("admin");
    // A return without a step counts as being at step 0.
    const qint64 step = deal.returnStep.value_or(0);

    if (status == QLatin1String("pending_approval")) {
        m.pill = QStringLiteral("PENDING");
        m.tone = ReturnPillTone::amber;
        m.headline = buyer ? QStringLiteral("Return request submitted")
                           : QStringLiteral("Buyer requested a return");
        // With a reason given, the buyer reads that approval is awaited and everyone else reads
        // the reason. Without one, all but the admin read that approval is awaited; the admin, who
        // is the one to decide, gets no second line.
        if (given(deal.returnReason))
            m.subline = buyer ? QStringLiteral("Awaiting admin approval")
                              : QStringLiteral("Reason: ") + *deal.returnReason;
        else if (!admin)
            m.subline = QStringLiteral("Awaiting admin approval");
        if (admin) m.actions = ReturnActions::approveReject;
        return m;
    }
    if (status == QLatin1String("initiated") || status == QLatin1String("in_progress")) {
        // At return step 2 this reads "STEP 3/5".
        m.pill = QStringLiteral("STEP %1/%2").arg(step + 1).arg(returnSteps);
        m.tone = ReturnPillTone::primary;
        m.headline = headlineOfStep(step);
        if (given(deal.returnTracking))
            m.subline = QStringLiteral("Tracking: ") + *deal.returnTracking;
        // Who may move the return on depends on the step: the buyer packs and ships, the seller
        // confirms receipt and the admin starts the refund. The admin may do each of them. At step
        // 4 no action is offered.
        if (step == 0 && (buyer || admin)) m.actions = ReturnActions::packed;
        if (step == 1 && (buyer || admin)) m.actions = ReturnActions::addTracking;
        if (step == 2 && (seller || admin)) m.actions = ReturnActions::received;
        if (step == 3 && admin) m.actions = ReturnActions::refund;
        return m;
    }
    if (status == QLatin1String("completed")) {
        m.pill = QStringLiteral("COMPLETED");
        m.tone = ReturnPillTone::green;
        m.headline = QStringLiteral("Refund completed");
        return m;
    }
    if (status == QLatin1String("rejected")) {
        m.pill = QStringLiteral("REJECTED");
        m.tone = ReturnPillTone::error;
        m.headline = QStringLiteral("Return rejected");
        if (given(deal.returnRejectReason))
            m.subline = QStringLiteral("Reason: ") + *deal.returnRejectReason;
        // All three conditions are needed: a buyer at deal step 8 may ask again while the deal is
        // open, but not at step 7 or once it is closed.
        if (buyer && deal.step >= returnableStep && !deal.closed)
            m.actions = ReturnActions::requestAgain;
        return m;
    }
    // A status not handled above is still shown, in its raw form and without actions, rather than
    // hiding the banner.
    m.pill = status.toUpper();
    m.headline = QStringLiteral("Return status: ") + status;
    return m;
}

// --- ReturnButton ------------------------------------------------------------

ReturnButton::ReturnButton(const QString& label, ZuvaIcon icon, bool filled, QWidget* parent)
    : ZuvaInkWell(parent),
      _label(label),
      _icon(icon),
      _filled(filled),
      _loader(new ZuvaDroneLoader(loaderSize, this)) {
    // The label is painted and not held by a child widget, so assistive tools get it from here.
    setAccessibleName(label);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // A child would otherwise appear together with the button; setLoading shows it when an action
    // runs.
    _loader->hide();
}

// The label's ink for each state. The first colour given to textInk is the wanted one and the
// second is the ground it stands on; a disabled label takes the soft ink as it is.
Argb ReturnButton::labelInk(const AppTheme& theme, bool filled, bool enabled) {
    const ColorScheme& scheme = theme.colorScheme;
    if (!enabled) return theme.tokens.inkSoft;
    // The outlined button has no fill: its label stands on the deal's page.
    return filled ? zuva_contrast::textInk(scheme.onPrimary, scheme.primary)
                  : zuva_contrast::textInk(scheme.primary, zuva_contrast::pageGround(theme));
}

// Besides showing the loader this has to repaint, because paintEvent leaves out the icon while
// loading.
void ReturnButton::setLoading(bool loading) {
    if (_loading == loading) return;
    _loading = loading;
    _loader->setVisible(loading);
    update();
}

// Padding at both sides, the icon with its gap, and the text, rounded up. A text 80.4 wide with an
// icon gives 28 + 22 + 80.4 = 130.4, so 131 by 36. Loading plays no part, so the button keeps its
// width while an action runs.
QSize ReturnButton::sizeHint() const {
    const QSizeF text =
        measureText(_label, zuvaSansText(zuvaText(this), buttonTextSize, 600, zuva(this).ink));
    const double icon = _icon.isNull() ? 0 : buttonIconSize + buttonIconGap;
    return {int(std::ceil(2 * buttonPadding + icon + text.width())), buttonHeight};
}

// Puts the loader exactly where paintEvent draws the icon: 14 from the left and, at a height of
// 36, 10 from the top.
void ReturnButton::resizeEvent(QResizeEvent*) {
    _loader->move(buttonPadding, (height() - loaderSize) / 2);
}

void ReturnButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const ColorScheme& scheme = appTheme(this).colorScheme;
    const bool on = isEnabled();
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath shape;
    shape.addRoundedRect(box, buttonRadius, buttonRadius);
    const Argb ink = labelInk(appTheme(this), _filled, on);
    // The icon keeps the design's colour; only the label is made to read.
    const Argb iconColour = !on ? zuva(this).inkSoft : _filled ? scheme.onPrimary : scheme.primary;
    // The ground is painted first, then the ink and focus ring, then icon and label, so that the
    // effects do not cover the text.
    if (_filled) {
        const Argb fill = on ? scheme.primary : zuva(this).line;
        p.fillPath(shape, fill.color());
    } else {
        p.setPen(QPen((on ? scheme.outline : zuva(this).line).color(), 1));
        p.drawPath(shape);
    }
    paintInk(p, box, buttonRadius);
    paintFocusRing(p, box, buttonRadius, _filled ? scheme.primary : zuva(this).paper);
    double left = buttonPadding;
    if (!_icon.isNull()) {
        if (!_loading)
            paintZuvaIcon(
                p, QRectF(left, (height() - buttonIconSize) / 2, buttonIconSize, buttonIconSize),
                _icon, buttonIconSize, iconColour.color());
        // The place is kept even when the loader stands in for the icon; otherwise the label would
        // jump to the left whenever an action started.
        left += buttonIconSize + buttonIconGap;
    }
    drawText(p, QRectF(left, 0, width() - left, height()), _label,
             zuvaSansText(zuvaText(this), buttonTextSize, 600, ink),
             Qt::AlignLeft | Qt::AlignVCenter, 1);
}

// --- ReturnActionBanner ------------------------------------------------------

ReturnActionBanner::ReturnActionBanner(ProviderContainer& container, const PactoraGroup& deal,
                                       const std::optional<QString>& role, QWidget* parent)
    : QWidget(parent), _container(container), _deal(deal), _role(role) {
    setObjectName(QStringLiteral("ReturnActionBanner"));
    // Never shorter than its rows: its texts wrap and its buttons keep their height.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(bannerPadding);
    column->setSpacing(6);
    auto* top = new QHBoxLayout;
    top->setSpacing(8);
    _pill = new StatusPill;
    top->addWidget(_pill, 0, Qt::AlignVCenter);
    _headline = sheet_parts::label(QString(), headlineSize, 700);
    _headline->setObjectName(QStringLiteral("return_headline"));
    top->addWidget(_headline, 1, Qt::AlignVCenter);
    column->addLayout(top);
    _subline = sheet_parts::label(QString(), sublineSize, 400, std::nullopt, &ZuvaTokens::inkMute);
    _subline->setObjectName(QStringLiteral("return_subline"));
    column->addWidget(_subline);
    _error = new ZuvaText(QString(), [](const QWidget* w) {
        return zuvaSansText(zuvaText(w), sublineSize, 500, appTheme(w).colorScheme.error);
    });
    _error->setObjectName(QStringLiteral("return_error"));
    column->addWidget(_error);
    _buttonRow = new QWidget;
    auto* row = new QHBoxLayout(_buttonRow);
    row->setContentsMargins(0, 4, 0, 0);
    row->setSpacing(8);
    // The stretch stays the last item: buttons are inserted before it, which keeps them together
    // at the left.
    row->addStretch(1);
    column->addWidget(_buttonRow);
    // Each change of the deal's action state, such as busy or an error, leads to a refresh. The
    // call after it fills the widgets, which were made with empty texts, for the first time.
    _state = _container.watch(returnActionsProvider(deal.id),
                              [this](const ReturnActionState&) { _refresh(); });
    _refresh();
}

// The deal and role are both replaced before the refresh, so the model is not worked out from a
// new deal and an old role.
void ReturnActionBanner::setDeal(const PactoraGroup& deal, const std::optional<QString>& role) {
    _deal = deal;
    _role = role;
    _refresh();
}

ReturnActionsNotifier& ReturnActionBanner::_notifier() {
    return _container.notifier(returnActionsProvider(_deal.id));
}

// The text stands on the translucent tint, so the ground to read against is that tint laid over
// the page. Measuring against the tint's full colour would give a wrong contrast.
Argb ReturnActionBanner::pillInk(const AppTheme& theme, ReturnPillTone tone) {
    using zuva_contrast::over;
    const Argb colour = pillColour(theme, tone);
    return zuva_contrast::textInk(
        colour, over(colour.withOpacity(pillTint), zuva_contrast::pageGround(theme)));
}

// The cast holds because the constructor puts nothing but a StatusPill in this member.
QString ReturnActionBanner::pillText() const {
    return static_cast<StatusPill*>(_pill)->text();
}
QString ReturnActionBanner::headline() const {
    return _headline->text();
}
// Asks for the line's own hidden flag and not isVisible(), so the text is reported even while the
// banner's window is not on screen. errorText does the same.
QString ReturnActionBanner::subline() const {
    return _subline->isHidden() ? QString() : _subline->text();
}
QString ReturnActionBanner::errorText() const {
    return _error->isHidden() ? QString() : _error->text();
}

ReturnButton* ReturnActionBanner::button(const QString& label) const {
    for (ReturnButton* b : _buttons)
        if (b->label() == label) return b;
    return nullptr;
}

// Brings every widget in line with the deal, the role and the action state. It may run at any time
// and as often as needed, since it works everything out again and keeps nothing from the last run
// but the buttons.
void ReturnActionBanner::_refresh() {
    _model = ReturnBannerModel::of(_deal, _role);
    // Shown only inside its place: shown on its own it would open as a window.
    if (!_model.shown)
        hide();
    else if (parentWidget())
        show();
    static_cast<StatusPill*>(_pill)->set(_model.pill, _model.tone);
    _headline->setText(_model.headline);
    _subline->setText(_model.subline.value_or(QString()));
    _subline->setVisible(_model.subline.has_value());
    const ReturnActionState state = _container.read(returnActionsProvider(_deal.id));
    _error->setText(state.error.value_or(QString()));
    _error->setVisible(given(state.error));
    // Buttons are made anew on the first run and when the set of actions differs; a mere busy
    // change keeps them. This has to come before the loop below, so that new buttons get the
    // current busy state too.
    if (!_built || _builtFor != _model.actions) _rebuildButtons();
    for (ReturnButton* b : _buttons) {
        b->setEnabled(!state.busy);
        // While an action runs all buttons are disabled, but just a filled one shows the loader.
        // Of Approve and Reject that is Approve, whichever was tapped; "Request again" is outlined
        // and is merely disabled.
        b->setLoading(state.busy && b->isFilled());
    }
    _buttonRow->setVisible(!_buttons.empty());
}

void ReturnActionBanner::_rebuildButtons() {
    _built = true;
    _builtFor = _model.actions;
    // Deleting a widget also takes it out of its layout, so after this the row holds the stretch
    // alone. The list is cleared at once because its pointers are now dangling.
    for (ReturnButton* b : _buttons) delete b;
    _buttons.clear();
    auto* row = static_cast<QHBoxLayout*>(_buttonRow->layout());
    const auto add = [&](const QString& label, ZuvaIcon icon, bool filled,
                         std::function<QCoro::Task<>()> action, const char* name) {
        auto* b = new ReturnButton(label, icon, filled);
        b->setObjectName(QString::fromLatin1(name));
        // The actions are plain lambdas that return the task of a member coroutine. The running
        // action therefore needs nothing captured in the button, which may be replaced before it
        // ends.
        b->setOnTap([action = std::move(action)] {
            FutureExtensions::logIgnored(action(), QStringLiteral("returnAction"), logger());
        });
        // Inserts before the stretch: with the stretch alone the index is 0, with one button
        // already there it is 1. Buttons thus appear in the order they are added.
        row->insertWidget(row->count() - 1, b);
        _buttons.push_back(b);
    };
    switch (_model.actions) {
        case ReturnActions::none:
            break;
        case ReturnActions::approveReject:
            add(
                QStringLiteral("Approve"), ZuvaIcons::check, true, [this] { return approve(); },
                "return_approve");
            add(
                QStringLiteral("Reject"), ZuvaIcons::close, false, [this] { return reject(); },
                "return_reject");
            break;
        case ReturnActions::packed:
            // advance takes the step to reach, not the present one: packing is offered at step 0
            // and asks for step 1. The three cases after it follow the same pattern.
            add(
                QStringLiteral("I have packed it"), ZuvaIcons::product, true,
                [this] { return advance(1); }, "return_packed");
            break;
        case ReturnActions::addTracking:
            add(
                QStringLiteral("Add tracking number"), ZuvaIcons::courier, true,
                [this] { return advance(2); }, "return_tracking");
            break;
        case ReturnActions::received:
            add(
                QStringLiteral("Mark as received"), ZuvaIcons::checkCircle, true,
                [this] { return advance(3); }, "return_received");
            break;
        case ReturnActions::refund:
            add(
                QStringLiteral("Process refund"), ZuvaIcons::money, true,
                [this] { return advance(4); }, "return_refund");
            break;
        case ReturnActions::requestAgain:
            add(
                QStringLiteral("Request again"), ZuvaIcons::retry, false,
                [this] { return requestAgain(); }, "return_request_again");
            break;
    }
}

// Does nothing once the banner is gone. The host is looked up after the action, from where the
// banner stands by then.
void ReturnActionBanner::_tell(const QPointer<ReturnActionBanner>& alive, const QString& text) {
    if (!alive) return;
    if (OverlayHost* host = OverlayHost::of(alive)) (void)host->showSnackBar({.message = text});
}

// Runs without asking first. The notifier is fetched before the wait, and the message afterwards
// goes through the guarded pointer.
QCoro::Task<> ReturnActionBanner::approve() {
    const QPointer<ReturnActionBanner> alive(this);
    // The deal's return state stays while its action runs, whatever the banner does.
    const Subscription keep =
        _container.watch(returnActionsProvider(_deal.id), [](const ReturnActionState&) {});
    auto approving = _notifier().approve();
    const bool done = co_await std::move(approving);
    if (done) _tell(alive, QStringLiteral("Return approved"));
}

QCoro::Task<> ReturnActionBanner::reject() {
    const QPointer<ReturnActionBanner> alive(this);
    auto asking = showReturnRejectDialog(this);
    const std::optional<QString> reason = co_await std::move(asking);
    // The banner may have been destroyed while the dialog was open, so this check has to come
    // before its container and deal are used again. Without a reason nothing is sent.
    if (!reason || !alive) co_return;
    const Subscription keep =
        _container.watch(returnActionsProvider(_deal.id), [](const ReturnActionState&) {});
    auto rejecting = _notifier().reject(*reason);
    const bool done = co_await std::move(rejecting);
    if (done) _tell(alive, QStringLiteral("Return rejected"));
}

// Moves the return to the given step. Step 2, the shipping, first asks for the tracking number;
// the other steps pass none.
QCoro::Task<> ReturnActionBanner::advance(qint64 step) {
    const QPointer<ReturnActionBanner> alive(this);
    std::optional<QString> tracking;
    if (step == 2) {
        auto asking = showReturnTrackingDialog(this);
        tracking = co_await std::move(asking);
        // Closing the dialog without a number leaves the return at its present step.
        if (!tracking || !alive) co_return;
    }
    const Subscription keep =
        _container.watch(returnActionsProvider(_deal.id), [](const ReturnActionState&) {});
    auto advancing = _notifier().advance(step, tracking);
    const bool done = co_await std::move(advancing);
    if (!done) co_return;
    // The empty first entry lets the step serve as the index: step 3 gives "Return received". The
    // range check below keeps other steps from reading outside the array.
    static const QString told[] = {
        QString(), QStringLiteral("Marked as packed"), QStringLiteral("Return shipped"),
        QStringLiteral("Return received"), QStringLiteral("Refund queued")};
    if (step >= 1 && step <= 4) _tell(alive, told[step]);
}

// Asks for a fresh reason in the same sheet as the first request and sends it through the same
// notifier call.
QCoro::Task<> ReturnActionBanner::requestAgain() {
    const QPointer<ReturnActionBanner> alive(this);
    auto asking = showReturnRequestSheet(this);
    const std::optional<QString> reason = co_await std::move(asking);
    if (!reason || !alive) co_return;
    const Subscription keep =
        _container.watch(returnActionsProvider(_deal.id), [](const ReturnActionState&) {});
    auto requesting = _notifier().request(*reason);
    const bool done = co_await std::move(requesting);
    if (done) _tell(alive, QStringLiteral("Return request submitted"));
}

void ReturnActionBanner::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const Argb line = zuva(this).line;
    // One-pixel lines along the top and bottom edges set the banner off from what surrounds it.
    p.fillRect(QRect(0, 0, width(), 1), line.color());
    p.fillRect(QRect(0, height() - 1, width(), 1), line.color());
}

// --- RequestReturnButton -----------------------------------------------------

RequestReturnButton::RequestReturnButton(ProviderContainer& container, const QString& dealId,
                                         QWidget* parent)
    : QWidget(parent), _container(container), _dealId(dealId) {
    setObjectName(QStringLiteral("RequestReturnButton"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(16, 4, 16, 4);
    _button = new ReturnButton(QStringLiteral("Request return"), ZuvaIcons::restore, false);
    _button->setObjectName(QStringLiteral("request_return"));
    // A tap handler cannot wait for the task, so the task is handed on together with a name for
    // the log.
    _button->setOnTap([this] {
        FutureExtensions::logIgnored(request(), QStringLiteral("requestReturn"), logger());
    });
    row->addWidget(_button);
    row->addStretch(1);
    _state = _container.watch(returnActionsProvider(dealId),
                              [this](const ReturnActionState&) { _refresh(); });
    _refresh();
}

void RequestReturnButton::_refresh() {
    const bool busy = _container.read(returnActionsProvider(_dealId)).busy;
    _button->setEnabled(!busy);
    // The outlined button shows the loader in place of its icon too.
    _button->setLoading(busy);
}

// Checks the busy state itself, since a call from code does not pass through the disabled button.
QCoro::Task<> RequestReturnButton::request() {
    if (_container.read(returnActionsProvider(_dealId)).busy) co_return;
    const QPointer<RequestReturnButton> alive(this);
    auto asking = showReturnRequestSheet(this);
    const std::optional<QString> reason = co_await std::move(asking);
    if (!reason || !alive) co_return;
    ProviderContainer& container = _container;
    const Subscription keep =
        container.watch(returnActionsProvider(_dealId), [](const ReturnActionState&) {});
    auto requesting = container.notifier(returnActionsProvider(_dealId)).request(*reason);
    const bool done = co_await std::move(requesting);
    // The host is looked up from this widget, so the message is dropped when the widget went away
    // during the request.
    if (!done || !alive) co_return;
    if (OverlayHost* host = OverlayHost::of(alive))
        (void)host->showSnackBar(
            {.message = QStringLiteral("Return request submitted"), .duration = requestShown});
}

// --- ReturnTextForm ----------------------------------------------------------

ReturnTextForm::ReturnTextForm(ReturnTextKind kind, QWidget* parent)
    : QWidget(parent), _kind(kind), _controller(new TextEditingController({}, this)) {
    setObjectName(QStringLiteral("ReturnTextForm"));
    struct Texts {
        QString title, text, hint, confirm;
        int lines;
    };
    // Title, explanation, hint, confirm label and number of lines for each kind; the last branch
    // serves the rejection.
    const Texts t =
        kind == ReturnTextKind::request
            ? Texts{QStringLiteral("Request a return"),
                    QStringLiteral("Tell us why you want to return this product. An admin will "
                                   "review your request before it proceeds."),
                    QStringLiteral("e.g. Item arrived damaged, doesn't match description, missing "
                                   "parts..."),
                    QStringLiteral("Submit request"), 4}
        : kind == ReturnTextKind::tracking
            ? Texts{QStringLiteral("Add tracking number"),
                    QStringLiteral("Enter the courier tracking number for the return shipment."),
                    QStringLiteral("e.g. AWB12345678"), QStringLiteral("Confirm shipment"), 1}
            : Texts{QStringLiteral("Reject return?"),
                    QStringLiteral("The buyer will be notified that their request was rejected "
                                   "with this reason."),
                    QStringLiteral("Reason for rejection"), QStringLiteral("Reject"), 3};
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins({});
    column->setSpacing(12);
    auto* heading = new QHBoxLayout;
    heading->setSpacing(10);
    if (kind == ReturnTextKind::reject)
        heading->addWidget(
            new sheet_parts::SchemeGlyph(ZuvaIcons::cancelCircle, 22, &ColorScheme::error), 0,
            Qt::AlignVCenter);
    auto* title = sheet_parts::label(t.title, 18, 700);
    title->setObjectName(QStringLiteral("return_form_title"));
    heading->addWidget(title, 1, Qt::AlignVCenter);
    column->addLayout(heading);
    auto* text = sheet_parts::label(t.text, 13.5, 400, std::nullopt, &ZuvaTokens::inkMute);
    text->setObjectName(QStringLiteral("return_form_text"));
    column->addWidget(text);
    ZuvaInputOptions options{.hint = t.hint, .maxLines = t.lines};
    // Fields for several lines start at their full height and get no submit handler, so they are
    // confirmed with the button. The one-line tracking field can also be submitted from the
    // keyboard.
    if (t.lines > 1) {
        options.keyboardType = ZuvaKeyboardType::multiline;
        options.minLines = t.lines;
    } else {
        options.onSubmitted = [this](const QString&) { _confirmed(); };
    }
    _field = new ZuvaInput(_controller, options);
    _field->setObjectName(QStringLiteral("return_form_field"));
    column->addWidget(_field);

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    // The place of the stretch sets the layout: before both buttons it pushes them to the right in
    // the dialogs, while between them it puts Cancel left and Submit right in the request sheet.
    if (kind != ReturnTextKind::request) buttons->addStretch(1);
    auto* cancel = new ZuvaButton(QStringLiteral("Cancel"), {}, ZuvaButtonVariant::ghost);
    cancel->setObjectName(QStringLiteral("return_form_cancel"));
    // The false is what askText recognises as no answer, as it is not a string.
    cancel->setOnPressed([cancel] { popCurrentRoute(cancel, false); });
    _cancel = cancel;
    buttons->addWidget(cancel);
    if (kind == ReturnTextKind::request) buttons->addStretch(1);
    auto* confirm = new DealActionButton(
        t.confirm, kind == ReturnTextKind::request ? ZuvaIcons::restore : ZuvaIcon{},
        kind == ReturnTextKind::reject ? DealActionButton::Tone::error
                                       : DealActionButton::Tone::primary);
    confirm->setObjectName(QStringLiteral("return_form_confirm"));
    confirm->setOnTap([this] { _confirmed(); });
    _confirm = confirm;
    buttons->addWidget(confirm);
    column->addLayout(buttons);

    // Confirm is enabled while the trimmed text is not empty, so spaces alone do not count. The
    // direct call sets the state for the empty field at the start. The method needs this-> because
    // a local label is also named text.
    const auto follow = [this] { _confirm->setEnabled(!this->text().isEmpty()); };
    connect(_controller, &TextEditingController::changed, this, follow);
    follow();
}

QString ReturnTextForm::text() const {
    return _controller->text().trimmed();
}

void ReturnTextForm::_confirmed() {
    const QString answer = text();
    // Submitting from the keyboard does not go through the confirm button, so its disabled state
    // does not stop an empty answer; this check does.
    if (answer.isEmpty()) return;
    popCurrentRoute(this, answer);
}

// Puts the form in the surface its route needs: a dialog card for tracking and rejection, a bottom
// sheet for a request. askText chooses the route by the same distinction, so the two have to
// change together.
QWidget* ReturnTextForm::framed(ReturnTextForm* form) {
    if (form->kind() != ReturnTextKind::request) {
        auto* card = new ZuvaDialogCard(form);
        card->setObjectName(form->kind() == ReturnTextKind::tracking
                                ? QStringLiteral("return_tracking_dialog")
                                : QStringLiteral("return_reject_dialog"));
        return card;
    }
    auto* sheet = new StepSheetSurface;
    sheet->setObjectName(QStringLiteral("return_request_sheet"));
    auto* column = new QVBoxLayout(sheet);
    column->setContentsMargins(20, 32, 20, 20);
    column->addWidget(form);
    return sheet;
}

// This and the two functions below differ just in the kind they pass: the request opens as a
// bottom sheet, the other two as dialogs. Each yields a trimmed, non-empty text or none.
QCoro::Task<std::optional<QString>> showReturnRequestSheet(QWidget* context) {
    return askText(context, ReturnTextKind::request);
}

QCoro::Task<std::optional<QString>> showReturnTrackingDialog(QWidget* context) {
    return askText(context, ReturnTextKind::tracking);
}

QCoro::Task<std::optional<QString>> showReturnRejectDialog(QWidget* context) {
    return askText(context, ReturnTextKind::reject);
}

}  // namespace vornex
