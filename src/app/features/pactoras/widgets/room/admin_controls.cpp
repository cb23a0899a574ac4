/*
 * Gives an admin of a deal a menu of actions and a sheet of the deal's steps from which its step
 * can be set by hand. The menu button opens a popup, waits for the chosen entry's index, reads it
 * as an Action and awaits the matching flow: the step sheet, the settlement sheet, closing or
 * deletion. In the step sheet a row's button runs onSet, which asks for confirmation, sends the
 * override to the API, then closes the sheet or reports a failure. The sheet's _settingStep marks
 * a request under way, locks the rows and blocks a second one. The flows are coroutines, so open
 * and onSet check a QPointer to their widget after a wait before they touch it again.
 */
#include "features/pactoras/widgets/room/admin_controls.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "core/navigation/overlay_host.h"
#include "core/providers/app_services_provider.h"
#include "core/services/vorn_api_service.h"
#include "core/theme/app_theme.h"
#include "core/theme/text_ink.h"
#include "core/theme/theme_host.h"
#include "core/theme/zuva_text_layout.h"
#include "core/utils/future_extensions.h"
#include "core/utils/logger_service.h"
#include "core/widgets/zuva/zuva_deal_text.h"
#include "core/widgets/zuva/zuva_hairline.h"
#include "core/widgets/zuva/zuva_loaders.h"
#include "core/widgets/zuva/zuva_sheet.h"
#include "core/widgets/zuva/zuva_sheet_close_button.h"
#include "core/widgets/zuva/zuva_text.h"
#include "features/pactoras/providers/realtime_providers.h"
#include "features/pactoras/widgets/deal_action_button.h"
#include "features/pactoras/widgets/room/deal_closing.h"
#include "features/pactoras/widgets/room/settlement_sheet.h"
#include "features/pactoras/widgets/room/sheet_parts.h"
#include "platform/state/provider_container.h"

namespace vornex {

namespace {

using namespace std::chrono_literals;

constexpr int menuButtonBox = 36;
constexpr qreal menuIconSize = 20;
constexpr double sheetShare = 0.85;
constexpr int badgeSize = 28;
constexpr double badgeBorder = 1.5;
// Used both to paint the badge's fill and, in badgeInk, to work out the ground its number is read
// against, so the two stay in step when it changes.
constexpr double badgeTint = 0.18;
constexpr int setButtonHeight = 32;
constexpr int loaderSize = 22;
constexpr double descriptionOpacity = 0.72;
constexpr double actionOpacity = 0.55;
constexpr QMargins rowPadding{16, 10, 16, 10};
constexpr QMargins headerPadding{20, 4, 12, 8};
constexpr auto failureShown = 4s;

const LoggerService& logger() {
    static const LoggerService instance;
    return instance;
}

// The rows are built from this list and onSet looks its target up in it again, so an index taken
// from a row means the same step in both places.
const QList<PactoraStepInfo>& stepsOf(const PactoraGroup& deal) {
    return deal.isExchange ? pactoraExchangeSteps() : pactoraSteps();
}

// The menu card moves its focus with the arrows, among the entries that may be chosen.
class MenuKeys final : public QObject {
public:
    // The card is the parent as well as the subject, so the filter is destroyed with the card and
    // needs no owner of its own.
    explicit MenuKeys(QWidget* card) : QObject(card), _card(card) {}

    // Collected afresh on each call, so a row that has gained or lost its tap handler is judged as
    // it stands now. Rows without a handler are left out, which is how the arrows skip them.
    std::vector<QWidget*> rows() const {
        std::vector<QWidget*> rows;
        for (auto* row : _card->findChildren<ZuvaInkWell*>())
            if (row->objectName().startsWith(QLatin1String("popupMenuRow")) && row->hasOnTap())
                rows.push_back(row);
        // findChildren gives no promise of visual order, so the rows are sorted by height on the
        // card. y() is relative to a row's parent, so this order needs the rows to share one. The
        // address only breaks ties, to keep the comparison a strict ordering.
        std::sort(rows.begin(), rows.end(), [](QWidget* a, QWidget* b) {
            return a->y() < b->y() || (a->y() == b->y() && a < b);
        });
        return rows;
    }

    void focusFirst() {
        const auto all = rows();
        if (!all.empty()) all.front()->setFocus(Qt::PopupFocusReason);
    }

protected:
    // Takes just the Up and Down presses and lets every other event through. A handled press
    // returns true, so it goes no further to the focused widget or on to its parents, where the
    // same filter would move the focus a second time.
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() != QEvent::KeyPress) return false;
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key != Qt::Key_Down && key != Qt::Key_Up) return false;
        const auto all = rows();
        // With no row to choose the arrow is still swallowed, and the modulo below never divides
        // by zero.
        if (all.empty()) return true;
        const auto at = std::find(all.begin(), all.end(), QApplication::focusWidget());
        qsizetype index = at == all.end() ? -1 : at - all.begin();
        const auto count = qsizetype(all.size());
        // Wraps at both ends, and -1 stands for focus outside the rows. With three rows, Down goes
        // from 2 to (2 + 1) % 3 = 0 and from -1 to 0; Up goes from 0, and from -1, to 2.
        index = key == Qt::Key_Down ? (index + 1) % count : (index <= 0 ? count - 1 : index - 1);
        all[std::size_t(index)]->setFocus(Qt::TabFocusReason);
        return true;
    }

private:
    QWidget* _card;
};

// The focused widget gets the key first, so the filter sits on every descendant and not just on
// the card. The children are listed once, here: call this after the card has been filled, as
// widgets added later would not be filtered.
void installMenuKeys(QWidget* card, MenuKeys* keys) {
    card->installEventFilter(keys);
    for (auto* child : card->findChildren<QWidget*>()) child->installEventFilter(keys);
}

// The step's 0-based number in a ring, tinted for past and current steps.
class StepBadge final : public QWidget {
public:
    StepBadge(int number, bool reached) : _number(number), _reached(reached) {
        setFixedSize(badgeSize, badgeSize);
        setObjectName(QStringLiteral("step_badge"));
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const ColorScheme& scheme = appTheme(this).colorScheme;
        const Argb accent = _reached ? scheme.primary : scheme.outline;
        // A pen is drawn centred on its path, so the ellipse is drawn in by half the pen's width
        // to keep the ring whole within the widget: 28 wide with a 1.5 border gives a path from
        // 0.75 to 27.25.
        const QRectF box = QRectF(rect()).adjusted(badgeBorder / 2, badgeBorder / 2,
                                                   -badgeBorder / 2, -badgeBorder / 2);
        if (_reached) {
            p.setPen(Qt::NoPen);
            p.setBrush(accent.withOpacity(badgeTint).color());
            p.drawEllipse(box);
        }
        p.setPen(QPen(accent.color(), badgeBorder));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(box);
        drawText(
            p, rect(), QString::number(_number),
            zuvaSansText(zuvaText(this), 12, 700, AdminStepRow::badgeInk(appTheme(this), _reached)),
            Qt::AlignCenter, 1);
    }

private:
    int _number;
    bool _reached;
};

// "CURRENT" on the primary container colour.
class CurrentTag final : public QWidget {
public:
    CurrentTag() {
        setObjectName(QStringLiteral("step_current"));
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    }
    // Measured with the same style paintEvent draws with, then rounded up so that a fractional
    // width never clips the text. The additions leave 8 at each side and 3 above and below, since
    // the label is drawn centred.
    QSize sizeHint() const override {
        const QSizeF text = measureText(label, style());
        return {int(std::ceil(text.width())) + 16, int(std::ceil(text.height())) + 6};
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(appTheme(this).colorScheme.primaryContainer.color());
        p.drawRoundedRect(rect(), 10, 10);
        drawText(p, rect(), label, style(), Qt::AlignCenter, 1);
    }

private:
    ZuvaTextStyle style() const {
        return zuvaSansText(zuvaText(this), 10.5, 700, AdminStepRow::currentTagInk(appTheme(this)),
                            0.6);
    }
    const QString label = QStringLiteral("CURRENT");
};

// The style is a function of the widget and not a fixed value, so colours and fonts are taken from
// the theme in force when it is called. The other arguments are captured by value because the
// label outlives this call.
ZuvaText* opacityText(const QString& text, double size, int weight, double opacity, bool italic,
                      const char* name) {
    auto* label = new ZuvaText(text, [size, weight, opacity, italic](const QWidget* w) {
        ZuvaTextStyle style = zuvaSansText(zuvaText(w), size, weight,
                                           appTheme(w).colorScheme.onSurface.withOpacity(opacity));
        style.italic = italic;
        return style;
    });
    label->setObjectName(QString::fromLatin1(name));
    // Lets presses on the text fall through to the widget beneath it.
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    return label;
}

}  // namespace

// --- AdminActionsMenu --------------------------------------------------------

AdminActionsMenu::AdminActionsMenu(ProviderContainer& container, const PactoraGroup& deal,
                                   std::function<void()> onAfterDelete, QWidget* parent)
    : ZuvaIconButton(ZuvaIcons::moreVertical, {}, menuButtonBox, menuIconSize, ZuvaIconTone::mute,
                     QStringLiteral("Admin actions"), parent),
      _container(container),
      _deal(deal),
      _onAfterDelete(std::move(onAfterDelete)) {
    setObjectName(QStringLiteral("AdminActionsMenu"));
    // A tap handler cannot await, so the coroutine's task is handed to logIgnored together with a
    // name and the logger.
    setOnTap(
        [this] { FutureExtensions::logIgnored(open(), QStringLiteral("adminActions"), logger()); });
}

// The order of the entries is a contract: open casts the chosen index straight to Action, so an
// entry added, removed or moved here needs the same change in that enum. A closed deal disables
// completing and cancelling, while setting the step, settlement and deletion stay open to it.
QList<ZuvaPopupMenuItem> AdminActionsMenu::items(const PactoraGroup& deal) {
    return {
        {.icon = ZuvaIcons::exchange, .label = QStringLiteral("Set Step…")},
        {.icon = ZuvaIcons::money, .label = QStringLiteral("Refund / Settlement…")},
        {.icon = ZuvaIcons::checkCircle,
         .label = QStringLiteral("Mark Complete"),
         .disabled = deal.closed,
         .dividerAbove = true},
        {.icon = ZuvaIcons::cancelCircle,
         .label = QStringLiteral("Cancel & Close"),
         .color = &ZuvaTokens::magma,
         .disabled = deal.closed},
        {.icon = ZuvaIcons::remove,
         .label = QStringLiteral("Delete"),
         .color = &ZuvaTokens::magma,
         .dividerAbove = true},
    };
}

// Shows the popup and runs the action chosen in it. The entries are kept in a local so that the
// answer is checked against the very list that was shown, even if the deal has changed while the
// menu was open.
QCoro::Task<> AdminActionsMenu::open() {
    OverlayHost* host = OverlayHost::of(this);
    if (!host) co_return;
    const QPointer<AdminActionsMenu> alive(this);
    const QList<ZuvaPopupMenuItem> entries = items(_deal);
    ZuvaPopupCard* card = ZuvaPopupMenu::card(entries);
    card->setObjectName(QStringLiteral("admin_actions_menu"));
    auto* keys = new MenuKeys(card);
    installMenuKeys(card, keys);
    auto showing = host->showPopup(this, card);
    // The focus is set before the co_await, since whatever follows that runs only once the popup
    // has given its result. The arrow keys then have a row to start from.
    keys->focusFirst();
    const QVariant chosen = co_await std::move(showing);
    bool ok = false;
    const int index = chosen.toInt(&ok);
    // The button may have been destroyed while the menu was open, so `alive` is tested before
    // anything else. A result that is empty, not a number, out of range or that of a disabled
    // entry ends here without an action.
    if (!alive || !chosen.isValid() || !ok || index < 0 || index >= entries.size() ||
        entries[index].disabled)
        co_return;
    auto handling = handle(Action(index));
    co_await std::move(handling);
}

QCoro::Task<> AdminActionsMenu::handle(Action action) {
    // A copy in the coroutine's frame: the flows below can wait for a long time on the user, and
    // the copy stays valid even if the button and its _deal are gone by then.
    const PactoraGroup deal = _deal;
    switch (action) {
        case Action::setStep: {
            auto showing = showAdminStepPickerSheet(this, _container, deal, true);
            co_await std::move(showing);
            break;
        }
        case Action::settlement: {
            auto showing = showSettlementSheet(this, _container, deal);
            co_await std::move(showing);
            break;
        }
        case Action::markComplete: {
            auto closing = confirmAndClose(this, _container, deal, true);
            co_await std::move(closing);
            break;
        }
        case Action::cancelClose: {
            auto closing = confirmAndClose(this, _container, deal, false);
            co_await std::move(closing);
            break;
        }
        case Action::remove: {
            auto deleting = confirmAndDelete(this, _container, deal, _onAfterDelete);
            co_await std::move(deleting);
            break;
        }
    }
}

// --- AdminStepRow ------------------------------------------------------------

Argb AdminStepRow::badgeInk(const AppTheme& theme, bool reached) {
    using zuva_contrast::over;
    const ColorScheme& scheme = theme.colorScheme;
    const Argb card = zuva_contrast::cardGround(theme.tokens);
    // The number's ink is chosen against what lies behind it: for a reached step the primary tint
    // laid over the card, as paintEvent fills it, and for a later step the bare card, as no fill
    // is painted there.
    return reached ? zuva_contrast::textInk(scheme.primary,
                                            over(scheme.primary.withOpacity(badgeTint), card))
                   : zuva_contrast::textInk(scheme.outline, card);
}

// The container colour is first laid over the card, so the ink is matched to the colour seen on
// screen even where the container is translucent.
Argb AdminStepRow::currentTagInk(const AppTheme& theme) {
    const ColorScheme& scheme = theme.colorScheme;
    return zuva_contrast::textInk(
        scheme.onPrimaryContainer,
        zuva_contrast::over(scheme.primaryContainer, zuva_contrast::cardGround(theme.tokens)));
}

// Past and current are settled once, from the deal as given, and the row does not follow later
// changes. With the deal at step 3, rows 0 to 2 are past, row 3 carries the tag and the rest are
// still to come. For an admin every row but the current one gets a button, so a deal can be moved
// back as well as forward.
AdminStepRow::AdminStepRow(const PactoraStepInfo& step, const PactoraGroup& deal, bool isAdmin,
                           std::function<void()> onSet, QWidget* parent)
    : QWidget(parent), _step(step), _current(step.step == deal.step), _past(step.step < deal.step) {
    setObjectName(QStringLiteral("step_row_%1").arg(step.step));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(rowPadding);
    row->setSpacing(12);
    row->addWidget(new StepBadge(step.step, _past || _current), 0, Qt::AlignTop);

    auto* column = new QVBoxLayout;
    column->setSpacing(3);
    auto* top = new QHBoxLayout;
    top->setSpacing(8);
    auto* title = opacityText(step.title, 14, _current ? 700 : 600, 1, false, "step_title");
    top->addWidget(title, 1, Qt::AlignVCenter);
    if (_current) {
        _tag = new CurrentTag;
        top->addWidget(_tag, 0, Qt::AlignVCenter);
    } else if (isAdmin) {
        _set = new ZuvaButton(QStringLiteral("Set →"), std::move(onSet), ZuvaButtonVariant::ghost,
                              ZuvaButtonSize::sm);
        _set->setObjectName(QStringLiteral("step_set"));
        _set->setFixedHeight(setButtonHeight);
        top->addWidget(_set, 0, Qt::AlignVCenter);
        _loader = new ZuvaDroneLoader(loaderSize);
        _loader->setObjectName(QStringLiteral("step_set_loader"));
        // Hidden explicitly before it is ever shown; otherwise Qt would show the loader along with
        // its parent, beside the button it is meant to replace.
        _loader->hide();
        top->addWidget(_loader, 0, Qt::AlignVCenter);
    }
    column->addLayout(top);
    _description = opacityText(step.getDisplayDescription(deal.buyerCallSign, deal.sellerCallSign,
                                                          QStringLiteral("admin"), deal.isExchange),
                               12.5, 400, descriptionOpacity, false, "step_description");
    column->addWidget(_description);
    if (step.action) {
        _actionLine = opacityText(
            QStringLiteral("Action: ") + step.action->label + QStringLiteral(" · ") + step.actor,
            12, 400, actionOpacity, true, "step_action");
        column->addWidget(_actionLine);
    }
    row->addLayout(column, 1);
}

// Swaps the button for the loader on the row being set and disables the buttons of the others.
// While row 4 is being set it gets (true, true) and the others (false, true); (false, false)
// brings every button back.
void AdminStepRow::setSetting(bool isSetting, bool anySetting) {
    // The current step's row, and every row shown to someone who is not an admin, has neither
    // button nor loader.
    if (!_set) return;
    _set->setVisible(!isSetting);
    _loader->setVisible(isSetting);
    _set->setEnabled(!anySetting);
}

// --- AdminStepPickerSheet ----------------------------------------------------

AdminStepPickerSheet::AdminStepPickerSheet(ProviderContainer& container, const PactoraGroup& deal,
                                           bool isAdmin, QWidget* parent)
    : QWidget(parent), _container(container), _deal(deal), _isAdmin(isAdmin) {
    setObjectName(QStringLiteral("AdminStepPickerSheet"));
    auto* heading = new QWidget;
    auto* headingColumn = new QVBoxLayout(heading);
    headingColumn->setContentsMargins({});
    headingColumn->setSpacing(0);
    auto* titleRow = new QHBoxLayout;
    titleRow->setContentsMargins(headerPadding);
    _title =
        sheet_parts::label(isAdmin ? QStringLiteral("Set Step · PA ") + QString::number(deal.paID)
                                   : QStringLiteral("Pactora Steps"),
                           16, 600);
    _title->setObjectName(QStringLiteral("step_sheet_title"));
    titleRow->addWidget(_title, 1, Qt::AlignVCenter);
    auto* close = new ZuvaSheetCloseButton;
    close->setObjectName(QStringLiteral("step_sheet_close"));
    close->setToolTip(QStringLiteral("Close"));
    titleRow->addWidget(close, 0, Qt::AlignVCenter);
    headingColumn->addLayout(titleRow);
    headingColumn->addWidget(new ZuvaHairline);

    auto* body = new QWidget;
    auto* list = new QVBoxLayout(body);
    list->setContentsMargins(0, 4, 0, 8);
    list->setSpacing(0);
    // The position in this list and the step's own number must agree: the rows compare step.step
    // with the deal's step, while onSet compares the index with it and sends the index to the API.
    const QList<PactoraStepInfo>& steps = stepsOf(deal);
    for (int index = 0; index < steps.size(); ++index) {
        std::function<void()> set;
        if (isAdmin)
            set = [this, index] {
                FutureExtensions::logIgnored(onSet(index), QStringLiteral("adminSetStep"),
                                             logger());
            };
        auto* row = new AdminStepRow(steps[index], deal, isAdmin, std::move(set));
        _rows.push_back(row);
        list->addWidget(row);
    }
    _card = new ZuvaSheetCard(body, heading);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins({});
    layout->addWidget(_card);
}

QString AdminStepPickerSheet::title() const {
    return _title->text();
}

// At most 85 % of the window: the list scrolls inside.
int AdminStepPickerSheet::_capped(int height) const {
    // The limit follows the parent's height, so it is found again on each call. In a parent 1000
    // high a card wanting 1200 gets 850 and one wanting 600 keeps 600. Without a parent there is
    // nothing to measure against and the height is left as it is.
    const QWidget* over = parentWidget();
    return over ? std::min(height, int(over->height() * sheetShare)) : height;
}

QSize AdminStepPickerSheet::sizeHint() const {
    const QSize wanted = _card->sizeHint();
    return {wanted.width(), _capped(wanted.height())};
}

bool AdminStepPickerSheet::hasHeightForWidth() const {
    return true;
}

// Capped just like sizeHint, so that a layout asking either way gets the same limit. The card's
// plain hint stands in when the card does not tie its height to its width.
int AdminStepPickerSheet::heightForWidth(int width) const {
    const int wanted =
        _card->hasHeightForWidth() ? _card->heightForWidth(width) : _card->sizeHint().height();
    return _capped(wanted);
}

// Records the step being set and passes it on to every row; nullopt ends the busy state. As onSet
// refuses to start while _settingStep holds a value, each call with an index has to be followed by
// one without.
void AdminStepPickerSheet::showSetting(std::optional<int> index) {
    _settingStep = index;
    for (std::size_t i = 0; i < _rows.size(); ++i)
        _rows[i]->setSetting(index && int(i) == *index, index.has_value());
}

// Builds the question alone; the buttons answer by popping the dialog's route with true or false,
// which onSet receives as the dialog's result.
ZuvaDialogCard* AdminStepPickerSheet::confirmJumpDialog(const PactoraGroup& deal,
                                                        const PactoraStepInfo& target) {
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins({});
    column->setSpacing(12);
    auto* title = sheet_parts::label(QStringLiteral("Set Pactora step?"), 18, 700);
    title->setObjectName(QStringLiteral("set_step_title"));
    column->addWidget(title);
    // The title is filled in last, so a "%1" within it is not taken for a placeholder by a later
    // arg. For PA 12 and step 4 the text begins "Move PA 12 to step 4: ".
    auto* text = sheet_parts::label(QStringLiteral("Move PA %1 to step %2: %3. This is logged as "
                                                   "an admin override.")
                                        .arg(deal.paID)
                                        .arg(target.step)
                                        .arg(target.title),
                                    14, 400);
    text->setObjectName(QStringLiteral("set_step_text"));
    column->addWidget(text);
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    buttons->addStretch(1);
    auto* cancel = new ZuvaButton(QStringLiteral("Cancel"), {}, ZuvaButtonVariant::ghost);
    cancel->setObjectName(QStringLiteral("set_step_cancel"));
    // Set after construction because the handler captures the button itself, which it needs to
    // find the route to pop.
    cancel->setOnPressed([cancel] { popCurrentRoute(cancel, false); });
    auto* confirm =
        new DealActionButton(QStringLiteral("Set step"), {}, DealActionButton::Tone::primary);
    confirm->setObjectName(QStringLiteral("set_step_confirm"));
    confirm->setOnTap([confirm] { popCurrentRoute(confirm, true); });
    buttons->addWidget(cancel);
    buttons->addWidget(confirm);
    column->addLayout(buttons);
    auto* card = new ZuvaDialogCard(content);
    card->setObjectName(QStringLiteral("set_step_dialog"));
    return card;
}

QCoro::Task<> AdminStepPickerSheet::onSet(int index) {
    // Nothing to do for the step the deal is already at, and no second change while one is under
    // way.
    if (index == _deal.step || _settingStep) co_return;
    const QList<PactoraStepInfo>& steps = stepsOf(_deal);
    if (index < 0 || index >= steps.size()) co_return;
    // Copied, as it is still needed for the message after both waits.
    const PactoraStepInfo target = steps[index];
    OverlayHost* host = OverlayHost::of(this);
    if (!host) co_return;
    const QPointer<AdminStepPickerSheet> alive(this);
    auto asking = host->showDialog(confirmJumpDialog(_deal, target));
    const QVariant answer = co_await std::move(asking);
    // A dialog closed without an answer gives an invalid result and counts as a refusal, just like
    // Cancel.
    if (!alive || !answer.isValid() || !answer.toBool()) co_return;

    // The rows are locked only after the user has agreed, so a refused dialog leaves nothing to
    // undo.
    showSetting(index);
    // What the request needs is held in locals, so nothing is read through the sheet while the
    // request is awaited and the sheet may be destroyed.
    ProviderContainer& container = _container;
    const QString dealId = _deal.id;
    const std::optional<QString> uid = container.read(currentUserIdProvider);
    bool set = false;
    // Without a signed-in user no request is sent; `set` stays false and the user gets the same
    // message as for a failed one.
    if (uid && !uid->isEmpty()) {
        try {
            VornApiService* api = container.read(vornApiServiceProvider);
            auto setting = api->setPactoraStep(dealId, index, *uid,
                                               PactoraStepOptions{.isAdminOverride = true});
            set = co_await std::move(setting);
        } catch (const std::exception& e) {
            // An exception is logged and then treated like a false answer from the API, so the
            // code below still runs and unlocks the rows.
            logger().warning(QStringLiteral("Step override failed: ") +
                             QString::fromUtf8(e.what()));
            set = false;
        }
    }
    // If the sheet went away during the request there are no rows to unlock and no message is
    // shown, whatever the outcome was.
    if (!alive) co_return;
    showSetting(std::nullopt);
    // The host is looked up again after the wait and may be gone by now, so the pointer from
    // before the dialog is not reused.
    OverlayHost* shownOn = OverlayHost::of(this);
    if (!shownOn) co_return;
    if (set) {
        const QString text =
            QStringLiteral("Set to step %1: %2").arg(target.step).arg(target.title);
        // The text is ready and the host is held in a local before the sheet is closed, so nothing
        // after this line touches the sheet. On failure the sheet stays open instead, with its
        // buttons enabled again for another try.
        shownOn->close(this);
        (void)shownOn->showSnackBar({.message = text});
        co_return;
    }
    (void)shownOn->showSnackBar(
        {.message = QStringLiteral("Failed to update step. Check connection and retry."),
         .duration = failureShown});
}

// Finishes when the sheet has been closed, and at once when there is no context or no overlay
// host. The deal is taken by value so that the coroutine owns its copy. With isAdmin false the
// same sheet is a plain list of the steps, without buttons.
QCoro::Task<> showAdminStepPickerSheet(QWidget* context, ProviderContainer& container,
                                       PactoraGroup deal, bool isAdmin) {
    OverlayHost* host = context ? OverlayHost::of(context) : nullptr;
    if (!host) co_return;
    auto* sheet = new AdminStepPickerSheet(container, deal, isAdmin);
    auto showing = host->showModalBottomSheet(sheet, {.scrollControlled = true});
    co_await std::move(showing);
}

}  // namespace vornex
