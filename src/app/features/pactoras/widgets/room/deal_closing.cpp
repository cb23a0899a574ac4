/*
 * Runs the ways a deal can end: it asks in a dialog, sends the delete or close call and reports
 * the result in a snack bar, with a "Retry" after a failure. The flows are coroutines that take
 * the deal by value and watch the calling widget through a QPointer, because the room may change
 * or vanish during each wait. The buttons start a flow without waiting for it and leave its
 * failures to the log. The banner for a deal under deletion offers the way back and reports in the
 * same manner, but without a retry.
 */
#include "features/pactoras/widgets/room/deal_closing.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>
#include <cmath>

#include "core/navigation/navigator.h"
#include "core/navigation/overlay_host.h"
#include "core/providers/app_services_provider.h"
#include "core/services/vorn_api_service.h"
#include "core/theme/app_theme.h"
#include "core/theme/text_ink.h"
#include "core/theme/theme_host.h"
#include "core/theme/zuva_contrast.h"
#include "core/theme/zuva_text_layout.h"
#include "core/utils/app_exception.h"
#include "core/utils/future_extensions.h"
#include "core/utils/logger_service.h"
#include "core/widgets/zuva/zuva_button.h"
#include "core/widgets/zuva/zuva_deal_text.h"
#include "core/widgets/zuva/zuva_sheet.h"
#include "core/widgets/zuva/zuva_text.h"
#include "data/repositories/pactora_repository.h"
#include "features/auth/providers/auth_provider.h"
#include "features/pactoras/providers/pactora_detail_providers.h"
#include "features/pactoras/widgets/deal_action_button.h"
#include "features/pactoras/widgets/room/sheet_parts.h"
#include "platform/state/provider_container.h"

namespace vornex {

namespace {

constexpr int dialogGap = 12;
constexpr int detailsGap = 4;
constexpr double titleSize = 18;
constexpr double detailSize = 13;
constexpr double messageSize = 14;
constexpr qreal titleIconSize = 22;
constexpr int headerButtonBox = 36;
constexpr qreal headerIconSize = 20;
constexpr int textButtonHeight = 36;
constexpr int textButtonPadding = 8;
constexpr qreal textButtonIconSize = 18;
constexpr int textButtonIconGap = 6;
constexpr double textButtonSize = 13.5;
constexpr double bannerRadius = 12;
// Used both to paint the banner and to work out the "Resume" ink in resumeInk; the two have to
// agree, or the ink is matched to a ground that isn't there.
constexpr double bannerFill = 0.12;
constexpr double bannerBorder = 0.5;
// The padding lies inside the painted box and the margins below lie outside it. The layout needs
// the sum of both, while paintEvent takes off the margins alone.
constexpr QMargins bannerPadding{12, 8, 6, 8};
constexpr QMargins bannerMargins{12, 8, 12, 0};
constexpr qreal bannerIconSize = 18;
constexpr double bannerTextSize = 12.5;

const LoggerService& logger() {
    static const LoggerService instance;
    return instance;
}

// Shown when the call comes back false without an exception; an exception brings its own text.
const QString& deleteFailed() {
    static const QString text = QStringLiteral("Could not delete — try again.");
    return text;
}

const QString& closeFailed() {
    static const QString text = QStringLiteral("Could not close — try again.");
    return text;
}

QString dealTitle(const PactoraGroup& deal) {
    return QStringLiteral("Pactora #") + QString::number(deal.paID);
}

// With no widget or no overlay host there is nowhere to show the message, and it is dropped.
void toast(QWidget* context, const QString& text) {
    OverlayHost* host = context ? OverlayHost::of(context) : nullptr;
    if (!host) return;
    (void)host->showSnackBar(
        {.message = text, .background = appTheme(context).colorScheme.primary});
}

// Stays until it is dismissed or its "Retry" is used.
void toastError(QWidget* context, const QString& text, std::function<void()> retry) {
    OverlayHost* host = context ? OverlayHost::of(context) : nullptr;
    if (!host) return;
    (void)host->showSnackBar({.message = text,
                              .actionLabel = QStringLiteral("Retry"),
                              .onAction = std::move(retry),
                              .background = appTheme(context).colorScheme.error,
                              .persistent = true});
}

// Without a host nobody can be asked, and that counts as a no.
QCoro::Task<bool> ask(QWidget* context, DealEnding ending, const PactoraGroup& deal) {
    OverlayHost* host = context ? OverlayHost::of(context) : nullptr;
    if (!host) co_return false;
    auto asking = host->showDialog(confirmDialog(ending, deal));
    const QVariant answer = co_await std::move(asking);
    // An invalid answer means no button gave one, and it counts as a no. Only the confirm button's
    // explicit true lets the flow go on.
    co_return answer.isValid() && answer.toBool();
}

// A text button of the deal's controls: an optional icon and the label, in
// the colour the theme gives.
void paintTextButton(QPainter& p, const ZuvaInkWell& button, ZuvaIcon icon, const QString& label,
                     Argb colour, const std::function<void(QPainter&)>& ink) {
    p.setRenderHint(QPainter::Antialiasing);
    // The ink goes first so that it lies under the icon and the label.
    ink(p);
    double left = textButtonPadding;
    if (!icon.isNull()) {
        // With an icon the label starts at 8 + 18 + 6 = 32 pixels; without one it starts right
        // after the padding, at 8.
        const QRectF box(left, (button.height() - textButtonIconSize) / 2, textButtonIconSize,
                         textButtonIconSize);
        paintZuvaIcon(p, box, icon, textButtonIconSize, colour.color());
        left = box.right() + textButtonIconGap;
    }
    drawText(p, QRectF(left, 0, button.width() - left, button.height()), label,
             zuvaSansText(zuvaText(&button), textButtonSize, 600, colour),
             Qt::AlignLeft | Qt::AlignVCenter, 1);
}

// Measures with the same size and weight that paintTextButton draws with; if they differ, the
// label is cut or the button too wide. The ink passed here has no effect on the width.
QSize textButtonHint(const QWidget* button, ZuvaIcon icon, const QString& label) {
    const QSizeF text =
        measureText(label, zuvaSansText(zuvaText(button), textButtonSize, 600, zuva(button).ink));
    const double iconWidth = icon.isNull() ? 0 : textButtonIconSize + textButtonIconGap;
    // Rounded up so that the label never loses a fraction of a pixel: with an icon and a text 90.2
    // wide, 16 + 24 + 90.2 makes 131.
    return {int(std::ceil(2 * textButtonPadding + iconWidth + text.width())), textButtonHeight};
}

// "Resume" in the kit's voltage colour, as an ink that reads on the banner.
class ResumeButton final : public ZuvaInkWell {
public:
    ResumeButton() {
        setObjectName(QStringLiteral("deletion_banner_resume"));
        setAccessibleName(label);
        setCursor(Qt::PointingHandCursor);
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    }
    QSize sizeHint() const override { return textButtonHint(this, {}, label); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        // The ink is worked out from the current theme at each paint, so it follows a theme change
        // on the next repaint.
        paintTextButton(p, *this, {}, label, UnderDeletionBanner::resumeInk(appTheme(this)),
                        [this](QPainter& painter) { paintInk(painter, rect(), 8); });
    }

private:
    // Initialised here so that it is set before the constructor's body uses it as the accessible
    // name.
    const QString label = QStringLiteral("Resume");
};

}  // namespace

// The last value tells whether the ending is destructive. It picks the alert icon and the error
// colours in confirmDialog; marking complete is the only ending without it.
DealConfirmation dealConfirmation(DealEnding ending) {
    switch (ending) {
        case DealEnding::adminDelete:
            return {QStringLiteral("Delete Pactora?"),
                    QStringLiteral("Permanently deletes this Pactora immediately. The WhatsApp "
                                   "group will be renamed and removed. This cannot be undone."),
                    QStringLiteral("Delete"), true};
        case DealEnding::participantDelete:
            return {QStringLiteral("Delete this Pactora?"),
                    QStringLiteral("The other party will be notified on WhatsApp. Either party "
                                   "has 6 hours to respond before this Pactora is permanently "
                                   "removed. Only available before payment is confirmed."),
                    QStringLiteral("Delete"), true};
        case DealEnding::markComplete:
            return {QStringLiteral("Mark Complete?"),
                    QStringLiteral("This locks the transaction as a successful close. Both "
                                   "parties and the WhatsApp group will be notified."),
                    QStringLiteral("Mark Complete"), false};
        // Leaves the switch for the return below, which also gives the function a result for a
        // value outside the enumeration.
        case DealEnding::close:
            break;
    }
    return {QStringLiteral("Close Pactora?"),
            QStringLiteral("This closes the transaction without marking it complete. The "
                           "WhatsApp group will be notified and removed."),
            QStringLiteral("Close"), true};
}

// Builds the card only; showing it and reading the answer is up to ask. The deal's number, title
// and both parties are listed so that the user can check which deal is meant before agreeing.
ZuvaDialogCard* confirmDialog(DealEnding ending, const PactoraGroup& deal) {
    const DealConfirmation c = dealConfirmation(ending);
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins({});
    column->setSpacing(dialogGap);

    auto* heading = new QHBoxLayout;
    heading->setSpacing(10);
    auto* icon = new sheet_parts::SchemeGlyph(
        c.destructive ? ZuvaIcons::alert : ZuvaIcons::info, titleIconSize,
        c.destructive ? &ColorScheme::error : &ColorScheme::primary);
    icon->setObjectName(QStringLiteral("confirm_icon"));
    heading->addWidget(icon, 0, Qt::AlignVCenter);
    auto* title = sheet_parts::label(c.title, titleSize, 700);
    title->setObjectName(QStringLiteral("confirm_title"));
    heading->addWidget(title, 1, Qt::AlignVCenter);
    column->addLayout(heading);

    auto* details = new QVBoxLayout;
    details->setSpacing(detailsGap);
    const QString lines[] = {QStringLiteral("PA ID: #") + QString::number(deal.paID),
                             QStringLiteral("Product: ") + deal.productTitle,
                             QStringLiteral("Buyer: ") + deal.buyerCallSign,
                             QStringLiteral("Seller: ") + deal.sellerCallSign};
    // Runs parallel to the lines above: both arrays need the same order and the same four entries
    // that the loop counts.
    const char* names[] = {"confirm_pa", "confirm_product", "confirm_buyer", "confirm_seller"};
    for (int i = 0; i < 4; ++i) {
        auto* line =
            sheet_parts::label(lines[i], detailSize, 500, std::nullopt, &ZuvaTokens::inkMute);
        line->setObjectName(QString::fromLatin1(names[i]));
        details->addWidget(line);
    }
    column->addLayout(details);
    auto* message = sheet_parts::label(c.message, messageSize, 400);
    message->setObjectName(QStringLiteral("confirm_message"));
    column->addWidget(message);

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    buttons->addStretch(1);
    auto* cancel = new ZuvaButton(QStringLiteral("Cancel"), {}, ZuvaButtonVariant::ghost);
    cancel->setObjectName(QStringLiteral("confirm_cancel"));
    // Set after construction because the handler needs the button itself, from which
    // popCurrentRoute finds the dialog to close. The false is the answer that ask receives.
    cancel->setOnPressed([cancel] { popCurrentRoute(cancel, false); });
    auto* confirm = new DealActionButton(
        c.confirmLabel, {},
        c.destructive ? DealActionButton::Tone::error : DealActionButton::Tone::primary);
    confirm->setObjectName(QStringLiteral("confirm_yes"));
    // The true popped here is the only answer that ask takes as consent.
    confirm->setOnTap([confirm] { popCurrentRoute(confirm, true); });
    buttons->addWidget(cancel);
    buttons->addWidget(confirm);
    column->addLayout(buttons);

    auto* card = new ZuvaDialogCard(content);
    card->setObjectName(QStringLiteral("ConfirmDialog"));
    card->setProperty("destructive", c.destructive);
    return card;
}

// Sends the delete without asking, so the confirmation has to come first; confirmThenDelete does
// that. The retry calls this function directly, and so the user isn't asked a second time.
QCoro::Task<> runDelete(QWidget* context, ProviderContainer& container, PactoraGroup deal,
                        std::function<void()> onAfterDelete) {
    // The widget can be destroyed while the call is under way, so after the wait only this pointer
    // may be used, never the raw context.
    const QPointer<QWidget> alive(context);
    // The host outlives the control: a retry may come after the room changed.
    const QPointer<OverlayHost> host(context ? OverlayHost::of(context) : nullptr);
    PactoraRepository* repository = container.read(pactoraRepositoryProvider);
    bool deleted = false;
    std::optional<QString> error;
    try {
        deleted = co_await repository->deletePactora(deal.id);
    } catch (...) {
        // Keeps the failure as text, so that a thrown error and a plain false share the one error
        // path below. The current exception can be read only inside the handler.
        error = describeFailure(std::current_exception());
    }
    // With the widget gone there is no place for a message and no page to leave, so the result is
    // dropped, whether it was a success or a failure.
    if (!alive) co_return;
    if (deleted) {
        // Shown before leaving the page, because the host is found through the widget and leaving
        // may take the widget away.
        toast(alive, dealTitle(deal) + QStringLiteral(" deleted"));
        // A given callback replaces the default of leaving the page. Without one the page is
        // popped, and only if there is something beneath it.
        if (onAfterDelete) {
            onAfterDelete();
        } else if (Navigator* navigator = Navigator::of(alive); navigator && navigator->canPop()) {
            navigator->pop();
        }
        co_return;
    }
    // Captured as a plain pointer, since the retry runs long after this coroutine has ended. The
    // container therefore has to live as long as the error message can be used.
    ProviderContainer* owner = &container;
    // The deal and the callback are copied into the retry, so it sends the same deal even if the
    // room shows another one by then.
    toastError(alive, error.value_or(deleteFailed()), [alive, owner, deal, onAfterDelete] {
        FutureExtensions::logIgnored(runDelete(alive, *owner, deal, onAfterDelete),
                                     QStringLiteral("deletePactora"), logger());
    });
}

namespace {

// Shared by both ways of deleting; the ending only selects the dialog's texts.
QCoro::Task<> confirmThenDelete(DealEnding ending, QWidget* context, ProviderContainer& container,
                                PactoraGroup deal, std::function<void()> onAfterDelete) {
    const QPointer<QWidget> alive(context);
    auto asking = ask(context, ending, deal);
    const bool yes = co_await std::move(asking);
    // Nothing is sent unless the user agreed and the widget that asked is still there.
    if (!yes || !alive) co_return;
    auto running = runDelete(alive, container, deal, std::move(onAfterDelete));
    co_await std::move(running);
}

}  // namespace

QCoro::Task<> confirmAndDelete(QWidget* context, ProviderContainer& container, PactoraGroup deal,
                               std::function<void()> onAfterDelete) {
    // This is no coroutine itself. The deal and the callback are moved into the parameters of
    // confirmThenDelete, whose frame keeps them across its waits.
    return confirmThenDelete(DealEnding::adminDelete, context, container, std::move(deal),
                             std::move(onAfterDelete));
}

QCoro::Task<> confirmAndParticipantDelete(QWidget* context, ProviderContainer& container,
                                          PactoraGroup deal, std::function<void()> onAfterDelete) {
    // Differs from the administrator's delete in the question only; the repository call that
    // follows is the same.
    return confirmThenDelete(DealEnding::participantDelete, context, container, std::move(deal),
                             std::move(onAfterDelete));
}

// The flag runs through the whole flow: it picks the question, goes along with the repository call
// and words the final message.
QCoro::Task<> confirmAndClose(QWidget* context, ProviderContainer& container, PactoraGroup deal,
                              bool complete) {
    const QPointer<QWidget> alive(context);
    auto asking = ask(context, complete ? DealEnding::markComplete : DealEnding::close, deal);
    const bool yes = co_await std::move(asking);
    // Like the delete, a close is sent only after a yes and with the widget still alive.
    if (!yes || !alive) co_return;
    PactoraRepository* repository = container.read(pactoraRepositoryProvider);
    bool closed = false;
    std::optional<QString> error;
    try {
        // The deal goes by its id, and the flag tells the backend whether the close is a
        // completion.
        closed = co_await repository->closePactora(deal.id, complete);
    } catch (...) {
        error = describeFailure(std::current_exception());
    }
    if (!alive) co_return;
    if (closed) {
        // A close only reports its success. The page stays open, unlike after a delete.
        toast(alive, dealTitle(deal) + (complete ? QStringLiteral(" marked complete")
                                                 : QStringLiteral(" closed")));
        co_return;
    }
    ProviderContainer* owner = &container;
    // The retry starts the whole flow anew, question included, whereas a retried delete goes
    // straight to the call.
    toastError(alive, error.value_or(closeFailed()), [alive, owner, deal, complete] {
        FutureExtensions::logIgnored(confirmAndClose(alive, *owner, deal, complete),
                                     QStringLiteral("closePactora"), logger());
    });
}

// --- ErrorIconButton ---------------------------------------------------------

ErrorIconButton::ErrorIconButton(ZuvaIcon icon, const QString& tooltip, QWidget* parent)
    : ZuvaInkWell(parent), _icon(icon) {
    // The button shows only an icon, so the tooltip's text also serves as its name for assistive
    // technology.
    setToolTip(tooltip);
    setAccessibleName(tooltip);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

// The size policy is fixed, so this square is the size a layout gives the button.
QSize ErrorIconButton::sizeHint() const {
    return {headerButtonBox, headerButtonBox};
}

void ErrorIconButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box = rect();
    // Half the width as the radius makes the ink, and the focus ring after it, a circle around the
    // square button.
    paintInk(p, box, box.width() / 2);
    paintFocusRing(p, box, box.width() / 2, zuva(this).paper);
    // Centres the icon: in the 36 pixel box the 20 pixel icon runs from 8 to 28 on both axes.
    const QRectF icon(box.center().x() - headerIconSize / 2, box.center().y() - headerIconSize / 2,
                      headerIconSize, headerIconSize);
    paintZuvaIcon(p, icon, _icon, headerIconSize, appTheme(this).colorScheme.error.color());
}

// --- ParticipantDeleteButton -------------------------------------------------

ParticipantDeleteButton::ParticipantDeleteButton(ProviderContainer& container,
                                                 const PactoraGroup& deal,
                                                 std::function<void()> onAfterDelete,
                                                 QWidget* parent)
    : ErrorIconButton(ZuvaIcons::remove, QStringLiteral("Delete Pactora"), parent),
      _container(container),
      _deal(deal),
      _onAfterDelete(std::move(onAfterDelete)) {
    setObjectName(QStringLiteral("ParticipantDeleteButton"));
    // The handler reads _deal at the tap and the flow takes its own copy, so a later change of the
    // button's deal doesn't reach a question already open.
    setOnTap([this] {
        FutureExtensions::logIgnored(
            confirmAndParticipantDelete(this, _container, _deal, _onAfterDelete),
            QStringLiteral("participantDelete"), logger());
    });
}

// --- ChatDeleteButton --------------------------------------------------------

ChatDeleteButton::ChatDeleteButton(ProviderContainer& container, const PactoraGroup& deal,
                                   QWidget* parent)
    : ZuvaInkWell(parent), _container(container), _deal(deal) {
    setObjectName(QStringLiteral("chat_delete_pactora"));
    setAccessibleName(QStringLiteral("Delete Pactora"));
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // Takes the participant's path with its question and notice, and leaves what happens after the
    // delete to that flow's default.
    setOnTap([this] {
        FutureExtensions::logIgnored(confirmAndParticipantDelete(this, _container, _deal),
                                     QStringLiteral("participantDelete"), logger());
    });
}

// The icon and the label must be the ones paintEvent draws, as the width is measured from them.
QSize ChatDeleteButton::sizeHint() const {
    return textButtonHint(this, ZuvaIcons::remove, QStringLiteral("Delete Pactora"));
}

void ChatDeleteButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    paintTextButton(p, *this, ZuvaIcons::remove, QStringLiteral("Delete Pactora"),
                    appTheme(this).colorScheme.error,
                    [this](QPainter& painter) { paintInk(painter, rect(), 8); });
}

// --- UnderDeletionBanner -----------------------------------------------------

UnderDeletionBanner::UnderDeletionBanner(ProviderContainer& container, QWidget* parent)
    : QWidget(parent), _container(container) {
    setObjectName(QStringLiteral("UnderDeletionBanner"));
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto* outer = new QVBoxLayout(this);
    // The sums are 24 on the left, 16 on top, 18 on the right and 8 at the bottom, which keeps the
    // row within the box that paintEvent draws.
    outer->setContentsMargins(bannerMargins + bannerPadding);
    auto* row = new QHBoxLayout;
    row->setSpacing(10);
    row->addWidget(new ZuvaIconView(ZuvaIcons::alert, bannerIconSize, &ZuvaTokens::magma), 0,
                   Qt::AlignVCenter);
    // Empty until setDeal fills it, so the room has to call that before the banner says anything.
    _text = new ZuvaText(
        QString(),
        [](const QWidget* w) {
            return zuvaSansText(zuvaText(w), bannerTextSize, 500, zuva(w).magma);
        },
        &ZuvaTokens::magma);
    _text->setObjectName(QStringLiteral("deletion_banner_text"));
    row->addWidget(_text, 1, Qt::AlignVCenter);
    auto* button = new ResumeButton;
    // The tap doesn't wait for the answer; resume reports it by itself.
    button->setOnTap([this] {
        FutureExtensions::logIgnored(resume(), QStringLiteral("resumePactora"), logger());
    });
    _resume = button;
    row->addWidget(_resume, 0, Qt::AlignVCenter);
    outer->addLayout(row);
}

// Names whom the reader should contact, so a buyer gets the seller and a seller the buyer. With
// any other role, or none, both are named with a slash between them.
QString UnderDeletionBanner::contactOf(const PactoraGroup& deal,
                                       const std::optional<QString>& role) {
    if (role == QLatin1String("buyer")) return deal.sellerCallSign;
    if (role == QLatin1String("seller")) return deal.buyerCallSign;
    return deal.buyerCallSign + QStringLiteral(" / ") + deal.sellerCallSign;
}

QString UnderDeletionBanner::textOf(const PactoraGroup& deal, const std::optional<QString>& role) {
    return QStringLiteral("This Pactora is under deletion. Contact ") + contactOf(deal, role) +
           QStringLiteral(" to resume it before it is permanently removed.");
}

void UnderDeletionBanner::setDeal(const PactoraGroup& deal, const std::optional<QString>& role,
                                  bool canResume) {
    // Kept because resume takes the deal's id from here when the button is tapped.
    _deal = deal;
    _role = role;
    _text->setText(textOf(deal, role));
    // The caller decides who may resume. The text stays the same either way; only the button goes.
    _resume->setVisible(canResume);
}

QString UnderDeletionBanner::text() const {
    return _text->text();
}

QCoro::Task<> UnderDeletionBanner::resume() {
    const AuthState auth = _container.read(authProvider);
    // A signed-out user and a user without an id both end up as none.
    const std::optional<QString> userId = auth.user ? auth.user->mongoUserId : std::nullopt;
    bool numeric = false;
    // The deal keeps its id as text while this call takes a number. An id such as "12a" leaves
    // numeric false, and the method then ends without a call or a message, as it does without a
    // user id.
    const qint64 number = _deal.id.toLongLong(&numeric);
    if (!userId || userId->isEmpty() || !numeric) co_return;
    // The banner itself may be destroyed during the call, so no member may be touched after the
    // wait until this pointer has been checked.
    const QPointer<QWidget> alive(this);
    VornApiService* api = _container.read(vornApiServiceProvider);
    bool resumed = false;
    try {
        resumed = co_await api->resumePactora(number, *userId);
    } catch (const std::exception&) {
        // A failed call is treated like a refusal, and both end in the same "Could not resume"
        // message.
        resumed = false;
    }
    if (!alive) co_return;
    // Reports the result only. The banner doesn't hide itself after a success; it stays as it is
    // until its owner changes it.
    if (OverlayHost* host = OverlayHost::of(alive))
        (void)host->showSnackBar({.message = resumed ? QStringLiteral("Pactora resumed")
                                                     : QStringLiteral("Could not resume")});
}

// The ground under the label is no plain theme colour but the banner's thin magma over the page,
// so that mix is computed first and the voltage ink is then matched to it.
Argb UnderDeletionBanner::resumeInk(const AppTheme& theme) {
    const ZuvaTokens& t = theme.tokens;
    const Argb wash =
        zuva_contrast::over(t.magma.withOpacity(bannerFill), zuva_contrast::pageGround(theme));
    return zuva_contrast::textInk(t.voltage, wash);
}

void UnderDeletionBanner::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const Argb magma = zuva(this).magma;
    // The half pixel on each side puts the one pixel border on whole pixels, which keeps its
    // straight edges sharp.
    const QRectF box = QRectF(rect()).marginsRemoved(bannerMargins).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath shape;
    shape.addRoundedRect(box, bannerRadius, bannerRadius);
    p.fillPath(shape, magma.withOpacity(bannerFill).color());
    // The border is drawn after the fill and along the same path, so the fill can't cover its
    // inner half.
    p.setPen(QPen(magma.withOpacity(bannerBorder).color(), 1));
    p.drawPath(shape);
}

}  // namespace vornex
