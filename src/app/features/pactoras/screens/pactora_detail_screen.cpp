/*
 * Each change of the deal, the user's role or the administrator claim runs one function, _refresh,
 * which reads the current values and picks the page of a stacked layout to show. The deal page is
 * built on first need and then only updated: _showDeal works out _controls from deal, role and
 * claim, then hands them to the header, banner and chat. Data counts as live when it does not come
 * from the cache, and only live data starts celebrations, gives the user the turn or marks
 * arrivals read. Read marks run on timers of the container's clock, started by show events and
 * live updates and held back by a few flags.
 */
#include "features/pactoras/screens/pactora_detail_screen.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QScrollArea>
#include <QStackedLayout>
#include <QVBoxLayout>
#include <cmath>

#include "core/navigation/navigator.h"
#include "core/theme/app_theme.h"
#include "core/theme/theme_host.h"
#include "core/theme/zuva_tokens.h"
#include "core/utils/future_extensions.h"
#include "core/utils/keyboard_utils.h"
#include "core/utils/logger_service.h"
#include "core/utils/number_format.h"
#include "core/widgets/zuva/zuva_button.h"
#include "core/widgets/zuva/zuva_deal_text.h"
#include "core/widgets/zuva/zuva_error_state.h"
#include "core/widgets/zuva/zuva_icons.h"
#include "core/widgets/zuva/zuva_popup.h"
#include "core/widgets/zuva/zuva_scroll_area.h"
#include "core/widgets/zuva/zuva_text.h"
#include "features/auth/providers/auth_provider.h"
#include "features/pactoras/pactoras_compact_style.h"
#include "features/pactoras/pactoras_style.h"
#include "features/pactoras/providers/pactora_detail_providers.h"
#include "features/pactoras/providers/pactoras_provider.h"
#include "features/pactoras/widgets/chat_tab_view.h"
#include "features/pactoras/widgets/room/admin_controls.h"
#include "features/pactoras/widgets/room/collapsible_pactora_header.h"
#include "features/pactoras/widgets/room/deal_closing.h"
#include "features/pactoras/widgets/room/deal_step_handlers.h"
#include "features/pactoras/widgets/room/pactora_mute_button.h"
#include "platform/state/provider_container.h"
#include "platform/state/widget_watch.h"

namespace vornex {

namespace st = pactoras_style;

namespace {

// A centred text of the not-found view, wrapping within its width.
ZuvaText* roomText(const QString& text, double size, int weight, double opacity) {
    // The style is a function of the widget, not a fixed value, so colours and fonts come from the
    // theme found through that widget. Size, weight and opacity are captured by value because the
    // function outlives this call.
    auto* label = new ZuvaText(text, [size, weight, opacity](const QWidget* w) {
        return zuvaSansText(zuvaText(w), size, weight, zuva(w).ink.withOpacity(opacity));
    });
    label->setAlignment(Qt::AlignHCenter);
    return label;
}

// The error icon in the theme's error colour.
class NotFoundIcon final : public QWidget {
public:
    NotFoundIcon() {
        // Rounded up so that a fractional icon size is not clipped: 47.2 would give a box of 48.
        const int side = int(std::ceil(st::notFoundIconSize));
        setFixedSize(side, side);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        paintZuvaIcon(painter, rect(), ZuvaIcons::failure, st::notFoundIconSize,
                      appTheme(this).colorScheme.error.color());
    }
};

QWidget* buildNotFoundView() {
    auto* view = new QWidget;
    view->setObjectName(QStringLiteral("deal_room_not_found"));
    auto* column = new QVBoxLayout(view);
    column->setContentsMargins(st::statePadding);
    column->setSpacing(st::notFoundGap);
    // This stretch and the equal one at the end keep the icon and the two texts in the vertical
    // middle.
    column->addStretch(1);
    column->addWidget(new NotFoundIcon, 0, Qt::AlignHCenter);
    auto* title = roomText(QStringLiteral("Pactora not found"), st::notFoundTitleSize, 600, 1);
    title->setObjectName(QStringLiteral("deal_room_not_found_title"));
    auto* body = roomText(QStringLiteral("This transaction may have been deleted."),
                          st::notFoundBodySize, 400, st::notFoundOpacity);
    body->setObjectName(QStringLiteral("deal_room_not_found_body"));
    column->addWidget(title);
    column->addWidget(body);
    column->addStretch(1);
    return view;
}

// Tells a loaded deal from the placeholder, which sets neither of these ids. One id is enough, so
// a deal with only one party known still counts as real.
bool isRealDeal(const PactoraGroup& deal) {
    return !deal.buyerMongoId.isEmpty() || !deal.sellerMongoId.isEmpty();
}

}  // namespace

// Fills in just enough for the room's widgets to be built before the deal is there. The buyer and
// seller Mongo ids are left unset, and that is what makes isRealDeal false and the room report
// loading.
PactoraGroup PactoraDetailScreen::placeholderDeal(const QString& paID, const QDateTime& now) {
    PactoraGroup deal;
    deal.id = paID;
    bool parsed = false;
    const qint64 number = paID.toLongLong(&parsed);
    // An id that is not a whole number gives 0: "42" becomes 42, "abc" becomes 0.
    deal.paID = parsed ? number : 0;
    const QString loading = QStringLiteral("Loading...");
    deal.buyerCallSign = loading;
    deal.sellerCallSign = loading;
    deal.productTitle = loading;
    deal.status = QStringLiteral("active");
    deal.createdAt = now;
    deal.updatedAt = now;
    deal.lastMessageAt = now;
    return deal;
}

PactoraDetailScreen::PactoraDetailScreen(ProviderContainer& container, const QString& paID,
                                         bool embedded, QWidget* parent)
    : QWidget(parent),
      _container(container),
      _paID(paID),
      _embedded(embedded),
      _stack(new QStackedLayout(this)) {
    setObjectName(QStringLiteral("PactoraDetailScreen"));
    KeyboardUtils::keepFocusOnPress(this);
    setProperty("paID", paID);
    setProperty("embedded", embedded);
    (new WidgetWatch(this, container, [this] { _refresh(); }))
        ->watch(pactoraGroupProvider(paID))
        .watch(userRoleInPactoraProvider(paID))
        .watch(isAdminProvider);
    // The watch reports changes, so the first state is shown by hand; the room has a page before
    // it is first shown.
    _refresh();
}

PactoraDetailScreen::~PactoraDetailScreen() {
    // By the time the QWidget destructor runs, this class's hideEvent can no longer be reached, so
    // a room destroyed while on screen has to sign off here. If it was hidden before, the guard in
    // _setOnScreen makes this do nothing. The container must therefore outlive the room.
    _setOnScreen(false);
}

void PactoraDetailScreen::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    _setOnScreen(true);
    if (_markedShown) {
        // Back from under another page: what arrived meanwhile is read now.
        const auto group = _container.read(pactoraGroupProvider(_paID));
        // A cached copy is passed over because its unread count may be out of date; the live deal
        // comes through _showDeal, which makes the same check.
        if (group.hasValue() && group.value() && !group.value()->fromCache)
            _markArrivalsRead(*group.value());
        return;
    }
    _markedShown = true;
    // Read once the room has been on screen a moment; never after it closed.
    _markRead = _container.clock().schedule(st::markReadDelay, [this] {
        // Set before the mark is sent. Until then _markArrivalsRead does nothing, so the opening
        // has a single mark even if updates come in during the delay.
        _openingMarked = true;
        _markReadNow();
    });
}

void PactoraDetailScreen::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    _setOnScreen(false);
}

void PactoraDetailScreen::_setOnScreen(bool onScreen) {
    // Show, hide and destruction all end up here; reacting only to a real change keeps the
    // roomShown and roomHidden calls strictly in pairs.
    if (onScreen == _onScreen) return;
    _onScreen = onScreen;
    auto& rooms = _container.notifier(shownPactoraRoomsProvider);
    if (onScreen) {
        rooms.roomShown(_paID);
    } else {
        rooms.roomHidden(_paID);
    }
}

void PactoraDetailScreen::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    _applyCompact();
}

void PactoraDetailScreen::_applyCompact() {
    // Resize events can come before any deal has been shown, when the header, chat and menu do not
    // exist yet. _showDeal calls this again once they do.
    if (!_content) return;
    // The limit itself is not compact: a room exactly compactRoomHeight tall keeps its full
    // layout.
    _compact = height() < st::compactRoomHeight;
    _header->setCompact(_compact);
    _chat->setCompact(_compact);
    _foldedMenu->setVisible(_compact && _controls.agreedPriceBar);
}

QCoro::Task<> PactoraDetailScreen::_showFoldedMenu() {
    if (!_chat) co_return;
    // The room can be destroyed while the menu is open. After the co_await, members are reached
    // only through this pointer, once it is known not to be null.
    const QPointer<PactoraDetailScreen> self(this);
    const DealControls controls = _controls;
    QList<ZuvaPopupMenuItem> items;
    items.append({.icon = ZuvaIcons::wallet,
                  .label = QStringLiteral("Agreed Total %1")
                               .arg(numbers::total(_chat->context().deal().totalAgreedPrice())),
                  .disabled = !controls.agreedPriceEditable});
    const std::optional<int> chosen = co_await ZuvaPopupMenu::show(_foldedMenu, items);
    if (!self || !chosen || !self->_chat) co_return;
    // The index 0 is the menu's single entry. The right to edit is checked again on the current
    // _controls, not on the copy taken before the menu opened, since the deal may have changed
    // meanwhile.
    if (*chosen == 0 && self->_controls.agreedPriceEditable)
        co_await self->_chat->stepHandlers()->showAgreedPriceBottomSheet();
}

void PactoraDetailScreen::_markReadNow() {
    PactoraRepository* repository = _container.read(pactoraRepositoryProvider);
    FutureExtensions::logIgnored(repository->markAsRead(_paID), QStringLiteral("markPactoraRead"),
                                 LoggerService());
}

void PactoraDetailScreen::_markArrivalsRead(const PactoraGroup& deal) {
    // What arrives while the user reads the room is read: the deal's count
    // for them goes back to 0 a moment later, as at the opening. A room kept
    // off screen leaves it to count.
    if (!_openingMarked || _arrivalMarkDue || !isVisible()) return;
    const AuthState auth = _container.read(authProvider);
    // Without a signed-in user there is no count to look up, and with nothing unread no write is
    // sent. The second test also ends the cycle: once the count is back at 0, the update that
    // brings it schedules nothing more.
    if (!auth.user || deal.getUnreadCountFor(auth.user->id) <= 0) return;
    // Several messages within one delay share a single mark, because later calls return while this
    // is set.
    _arrivalMarkDue = true;
    _arrivalMark = _container.clock().schedule(st::markReadDelay, [this] {
        // If the room was covered during the delay, the mark is skipped but the flag is still
        // cleared, so the next show event can schedule a new one.
        if (isVisible()) _markReadNow();
        _arrivalMarkDue = false;
    });
}

// Chooses the page. A value is tested before an error, so a deal that is at hand wins over a
// failure, and with neither the placeholder is shown as not live.
void PactoraDetailScreen::_refresh() {
    const auto group = _container.read(pactoraGroupProvider(_paID));
    const auto role = _container.read(userRoleInPactoraProvider(_paID));
    // The first role that is known stays for the room's life.
    if (!_roleResolved) {
        // There are two levels here: a null pointer means the role has not been loaded, an empty
        // optional means it loaded without a role. Neither settles _role, so a later refresh can
        // still do so.
        if (const std::optional<QString>* known = role.valueOrNull(); known && *known) {
            _role = *known;
            _roleResolved = true;
        }
    }
    if (group.hasValue()) {
        const std::optional<PactoraGroup>& deal = group.value();
        if (!deal) return _showNotFound();
        return _showDeal(*deal, !deal->fromCache);
    }
    if (group.hasError()) return _showFailure(group.error());
    _showDeal(placeholderDeal(_paID, _container.clock().now()), false);
}

void PactoraDetailScreen::_showDeal(const PactoraGroup& deal, bool live) {
    // A placeholder takes the same path as a real deal, and only this value tells them apart from
    // outside.
    _shown = isRealDeal(deal) ? Shown::deal : Shown::loading;
    _shownError = nullptr;
    // Celebrated only on the live document: a cached copy may be behind what
    // had happened before the room opened.
    if (live && isRealDeal(deal)) {
        if (const std::optional<ZuvaMilestone> reached = _milestones.evaluate(deal)) {
            const ZuvaMilestone milestone = *reached;
            // Queued so that the celebration starts after this function has built and updated the
            // content it lies on. The milestone is copied into the call, and Qt drops the call if
            // the room is destroyed first.
            QMetaObject::invokeMethod(
                this, [this, milestone] { _celebrate(milestone); }, Qt::QueuedConnection);
        }
    }
    const auto roleNow = _container.read(userRoleInPactoraProvider(_paID));
    const std::optional<QString>* current = roleNow.valueOrNull();
    // Administrator rights follow the current role as well as the first known one. If the role
    // becomes "admin" later, the rules below use it at once, while the header and chat are still
    // given the first role.
    const bool administrator =
        _role == QLatin1String("admin") || (current && *current == QLatin1String("admin"));
    const std::optional<QString> rulesRole =
        administrator ? std::optional(QStringLiteral("admin")) : _role;
    const auto claim = _container.read(isAdminProvider);
    // A claim that is still loading or has failed counts as false.
    _controls = dealControls(deal, rulesRole, claim.hasValue() && claim.value(), live);
    const bool userTurn = live && isUserTurn(deal.step, _role, deal);
    const QString whoseTurn = calculateWhoseTurn(deal.step, deal);

    // Must come before the setDeal calls, which use the widgets made there, and after _controls is
    // set, which the chat view is constructed with.
    if (!_content) _buildContent(deal);
    _header->setDeal(deal, _role);
    _mute->setDeal(deal);
    _adminMenu->setDeal(deal);
    _adminMenu->setVisible(_controls.adminMenu);
    _participantDelete->setDeal(deal);
    // The administrator menu takes precedence: when both controls hold, the party's delete button
    // stays hidden.
    _participantDelete->setVisible(!_controls.adminMenu && _controls.participantDelete);
    _underDeletion->setDeal(deal, _role, _controls.resume);
    _deletionBanner->setVisible(_controls.underDeletionBanner);
    _chat->setDeal(deal, _role, userTurn, whoseTurn, _controls);
    // Run again on each update, not only on resize, because the folded menu also depends on
    // _controls.agreedPriceBar, which may just have changed.
    _applyCompact();
    _stack->setCurrentWidget(_content);
    if (live) _markArrivalsRead(deal);
}

// Runs once per room, with whatever deal is at hand, often the placeholder. The optional parts
// start hidden, and _showDeal sets their visibility right afterwards.
void PactoraDetailScreen::_buildContent(const PactoraGroup& deal) {
    _content = new QWidget;
    _content->setObjectName(QStringLiteral("deal_room_content"));
    auto* column = new QVBoxLayout(_content);
    column->setContentsMargins({});
    column->setSpacing(0);

    auto* actions = new QWidget;
    actions->setObjectName(QStringLiteral("deal_header_actions"));
    auto* row = new QHBoxLayout(actions);
    row->setContentsMargins({});
    row->setSpacing(0);
    _mute = new PactoraMuteButton(_container, deal);
    row->addWidget(_mute);
    _adminMenu = new AdminActionsMenu(_container, deal, [this] { onAfterDelete(); });
    _adminMenu->hide();
    row->addWidget(_adminMenu);
    _participantDelete = new ParticipantDeleteButton(_container, deal, [this] { onAfterDelete(); });
    _participantDelete->hide();
    row->addWidget(_participantDelete);
    _foldedMenu = new ZuvaIconButton(
        ZuvaIcons::moreVertical,
        [this] {
            FutureExtensions::logIgnored(_showFoldedMenu(), QStringLiteral("roomMenu"),
                                         LoggerService());
        },
        st::muteBox, st::muteIconSize, ZuvaIconTone::mute, QStringLiteral("More"));
    _foldedMenu->setObjectName(QStringLiteral("deal_room_folded_menu"));
    _foldedMenu->hide();
    row->addWidget(_foldedMenu);

    // Stays empty in an embedded room, so the header gets no back action there.
    std::function<void()> onBack;
    if (!_embedded)
        onBack = [this] {
            if (Navigator* navigator = Navigator::of(this)) navigator->requestBack();
        };
    _header = new CollapsiblePactoraHeader(deal, _role, std::move(onBack), _embedded, actions,
                                           [this] { openStepList(); });
    column->addWidget(_header);

    _deletionBanner = new QWidget;
    _deletionBanner->setObjectName(QStringLiteral("deal_room_deletion_banner"));
    auto* banner = new QVBoxLayout(_deletionBanner);
    banner->setContentsMargins({});
    _underDeletion = new UnderDeletionBanner(_container);
    banner->addWidget(_underDeletion);
    _deletionBanner->hide();
    column->addWidget(_deletionBanner);

    _chat = new ChatTabView(_container, deal, _role, false, calculateWhoseTurn(deal.step, deal),
                            _controls);
    // The only part of the column with a stretch: the chat takes the height that the header and
    // banner leave.
    column->addWidget(_chat, 1);
    _stack->addWidget(_content);
}

void PactoraDetailScreen::_showFailure(const std::exception_ptr& error) {
    _shown = Shown::failure;
    // Refreshes with the same error keep the existing page. The other pages reset _shownError, so
    // an error that returns after one of them gets a new page.
    if (!_error || error != _shownError) {
        // Deleting the page also takes it out of the stack and clears _error, which is a guarded
        // pointer to a widget inside it. The first time the pointer is null and this does nothing.
        delete _errorPage;
        _shownError = error;
        _error = ZuvaErrorState::from(
            error, [this] { _container.invalidate(pactoraGroupProvider(_paID)); });
        _error->setObjectName(QStringLiteral("deal_room_error"));
        auto* scroll = new QScrollArea;
        scroll->setObjectName(QStringLiteral("deal_room_error_page"));
        auto* centre = new QWidget;
        auto* column = new QVBoxLayout(centre);
        column->setContentsMargins(st::statePadding);
        column->addStretch(1);
        column->addWidget(_error);
        column->addStretch(1);
        // Under the room first: the catalogue is found through the parents.
        _errorPage = scroll;
        _stack->addWidget(_errorPage);
        setUpZuvaScrollArea(scroll, centre, Qt::ScrollBarAsNeeded);
    }
    _stack->setCurrentWidget(_errorPage);
}

void PactoraDetailScreen::_showNotFound() {
    _shown = Shown::notFound;
    _shownError = nullptr;
    // The text does not depend on the deal, so the view is made once and reused.
    if (!_notFound) {
        _notFound = buildNotFoundView();
        _stack->addWidget(_notFound);
    }
    _stack->setCurrentWidget(_notFound);
}

void PactoraDetailScreen::_celebrate(const ZuvaMilestone& milestone) {
    if (!_content) return;
    // A new milestone replaces the one showing, under a new key.
    delete _celebration.data();
    // Order matters here: the old celebration is gone before the number moves on, and the new one
    // captures the new number.
    _milestone = milestone;
    ++_milestoneSeq;
    const int seq = _milestoneSeq;
    _celebration = new ZuvaMilestoneCelebration(
        milestone,
        [this, seq] {
            // A late finish from a replaced celebration must not end its successor. If number 1 is
            // replaced by number 2, a finish from 1 finds 1 against 2 and returns.
            if (seq != _milestoneSeq) return;
            _milestone.reset();
            // Deferred because this can be called from within the celebration's own code, which
            // must be able to return first.
            if (_celebration) _celebration->deleteLater();
        },
        _content);
    _celebration->setObjectName(QStringLiteral("milestone_%1").arg(seq));
    _celebration->show();
    _celebration->raise();
}

void PactoraDetailScreen::openStepList() {
    // The chat view holds the deal that the list is made from, so nothing opens before the content
    // has been built.
    if (!_chat) return;
    FutureExtensions::logIgnored(showAdminStepPickerSheet(this, _container, _chat->context().deal(),
                                                          _controls.adminStepList),
                                 QStringLiteral("stepList"), LoggerService());
}

void PactoraDetailScreen::onAfterDelete() {
    if (_embedded) {
        const PactorasState list = _container.read(pactorasProvider);
        _container.notifier(selectedPactoraIdProvider)
            .setState(pickNextSelectedPaID(list.pactoras, _paID));
        return;
    }
    Navigator* navigator = Navigator::of(this);
    // A page that is the only one on its navigator cannot be popped and stays open.
    if (navigator && navigator->canPop()) navigator->pop();
}

}  // namespace vornex
