/*
 * Shows the signed-in user's own listings in an active and an inactive tab, and lets the user
 * open, edit, add and delete them. Data goes one way: taps, swipes and keys call the store
 * notifier, and each state it publishes comes back through apply, which picks one page of the
 * stack: loader, error, empty view or list. Until the first showEvent, apply does nothing. Work
 * that waits for a page, a sheet, a dialog or the service runs as coroutines, which check that the
 * screen still exists before they touch it again. A listing being deleted is kept out of the rows
 * by its id in _gone.
 */
#include "features/market/listings/screens/my_store_screen.h"

#include <QKeyEvent>
#include <QListView>
#include <QPainter>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "core/navigation/navigator.h"
#include "core/navigation/overlay_host.h"
#include "core/navigation/screen_table.h"
#include "core/theme/app_theme.h"
#include "core/theme/theme_host.h"
#include "core/theme/zuva_text_layout.h"
#include "core/theme/zuva_tokens.h"
#include "core/utils/future_extensions.h"
#include "core/utils/logger_service.h"
#include "core/widgets/zuva/zuva_app_bar.h"
#include "core/widgets/zuva/zuva_button.h"
#include "core/widgets/zuva/zuva_create_fab.h"
#include "core/widgets/zuva/zuva_error_state.h"
#include "core/widgets/zuva/zuva_icons.h"
#include "core/widgets/zuva/zuva_loaders.h"
#include "core/widgets/zuva/zuva_menu_sheet.h"
#include "core/widgets/zuva/zuva_sheet.h"
#include "core/widgets/zuva/zuva_text.h"
#include "features/auth/providers/auth_provider.h"
#include "features/market/listings/providers/my_store_provider.h"
#include "features/market/listings/store_style.h"
#include "features/market/listings/widgets/store_row_gestures.h"
#include "features/market/listings/widgets/store_tab_switch.h"
#include "features/market/market_navigation.h"
#include "features/market/market_style.h"
#include "features/market/widgets/card_row_list.h"
#include "features/market/widgets/feed_body_delegate.h"
#include "features/market/widgets/search_style.h"
#include "platform/state/provider_container.h"

namespace vornex {

namespace st = store_style;
namespace sst = search_style;

namespace {

// Key of the blank row that apply puts after the last card.
const QString bottomKey = QStringLiteral("#bottom");
constexpr int dialogGap = 12;
constexpr int dialogButtonGap = 8;

// Lets callbacks that cannot await start a coroutine: the task is moved into logIgnored, with a
// name for the log, and the caller goes on without its result.
void ignored(QCoro::Task<>&& task, const char* what) {
    FutureExtensions::logIgnored(std::move(task), QString::fromLatin1(what), LoggerService());
}

// A text button in the theme's error colour.
class ErrorTextButton : public ZuvaInkWell {
public:
    // The label is painted by hand, so it is also set as the accessible name. The fixed size
    // policy makes sizeHint the size a layout gives the button.
    ErrorTextButton(QString label, std::function<void()> onTap) : _label(std::move(label)) {
        setOnTap(std::move(onTap));
        setAccessibleName(_label);
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    }
    QString label() const { return _label; }
    QSize sizeHint() const override {
        const ZuvaButtonMetrics m = ZuvaButtonMetrics::of(ZuvaButtonSize::md);
        // The cast to int cuts the fraction off the text width and the 1 makes up for it: a text
        // 41.6 wide counts as 41 + 1 = 42, plus the padding on both sides.
        return {int(measureText(_label, style()).width()) + 2 * m.padding + 1, m.height};
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        paintInk(painter, rect(), 8);
        drawText(painter, rect(), _label, style(), Qt::AlignCenter, 1);
    }

private:
    // Built anew for each measuring and painting, so both use the same font and follow the theme
    // in force at that moment.
    ZuvaTextStyle style() const {
        ZuvaTextStyle s = zuvaText(this).label;
        s.color = appTheme(this).colorScheme.error;
        s.weight = 600;
        return s;
    }
    QString _label;
};

// Builds the page of a tab without listings, with no parent; the caller places it. Equal stretches
// above and below keep the content in the middle. The action may be null, and then its gap is left
// out too; otherwise the view takes it over as a child.
QWidget* emptyView(const char* name, ZuvaIcon icon, const QString& text, QWidget* action) {
    auto* view = new QWidget;
    view->setObjectName(QString::fromLatin1(name));
    auto* column = new QVBoxLayout(view);
    column->setContentsMargins(sst::emptyMargins);
    column->addStretch(1);
    column->addWidget(new ZuvaIconView(icon, st::emptyIconSize, &ZuvaTokens::inkMute), 0,
                      Qt::AlignHCenter);
    column->addSpacing(st::emptyGap);
    auto* title = new ZuvaText(text, &ZuvaTextStyles::title, &ZuvaTokens::inkMute);
    title->setObjectName(QString::fromLatin1(name) + QStringLiteral("_text"));
    title->setAlignment(Qt::AlignHCenter);
    column->addWidget(title);
    if (action) {
        column->addSpacing(st::emptyGap);
        column->addWidget(action, 0, Qt::AlignHCenter);
    }
    column->addStretch(1);
    return view;
}

}  // namespace

// The members that depend on others start as null and are made in the body: _activeEmpty needs the
// create button, and _gestures needs the list.
MyStoreScreen::MyStoreScreen(ProviderContainer& container, QWidget* parent)
    : ZuvaPageFrame(QStringLiteral("My Store"), new QWidget, parent),
      _container(container),
      _tabs(new StoreTabSwitch([this](int index) {
          // A tap on a tab only writes the choice to the notifier; the selection and the rows
          // follow when the new state reaches apply.
          _container.notifier(myStoreProvider)
              .setTab(index == 0 ? MyStoreTab::active : MyStoreTab::inactive);
      })),
      _stack(new QStackedWidget),
      _loader(new ZuvaDroneLoaderCentered(market_style::pageLoaderSize)),
      _errorPlace(new QWidget),
      _activeEmpty(nullptr),
      _inactiveEmpty(emptyView("store_inactive_empty", ZuvaIcons::product,
                               QStringLiteral("No inactive listings"), nullptr)),
      _list(new CardRowList(container, [](const QString&) { return new QWidget; })),
      _gestures(nullptr),
      _bookmarks(new ZuvaAppBarIcon(ZuvaIcons::bookmark, {}, sst::refreshBox, sst::refreshIconSize,
                                    ZuvaIconTone::mute, QStringLiteral("Bookmarks"))),
      _add(new ZuvaAppBarIcon(ZuvaIcons::plus, {}, sst::refreshBox, sst::refreshIconSize,
                              ZuvaIconTone::mute)),
      _refresh(new ZuvaAppBarIcon(ZuvaIcons::refresh, {}, sst::refreshBox, sst::refreshIconSize,
                                  ZuvaIconTone::mute, QStringLiteral("Refresh"))),
      _fab(new ZuvaCreateFab(ZuvaIcons::plus, [this] { openNewListing(); })) {
    setObjectName(QStringLiteral("MyStoreScreen"));
    // Lets the screen take keyboard focus, which it needs for F5 to reach keyPressEvent.
    setFocusPolicy(Qt::StrongFocus);
    _createListing = new ZuvaButton(QStringLiteral("Create Listing"), [this] { openNewListing(); });
    _createListing->setObjectName(QStringLiteral("store_create_listing"));
    _createListing->setLeadingIcon(ZuvaIcons::plus);
    _activeEmpty = emptyView("store_active_empty", ZuvaIcons::myStore,
                             QStringLiteral("No active listings"), _createListing);

    auto* column = new QVBoxLayout(body());
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(_tabs);
    column->addWidget(_stack, 1);
    _loader->setObjectName(QStringLiteral("store_loader"));
    _errorPlace->setObjectName(QStringLiteral("store_error"));
    (new QVBoxLayout(_errorPlace))->setContentsMargins(0, 0, 0, 0);
    _list->setObjectName(QStringLiteral("store_list"));
    // The create button stays over the lower right corner while the list
    // scrolls: the rows keep clear of its column, so no card's Share or More
    // passes under it. Its box, shadow included, takes presses, so the
    // column is the whole box. The cards keep their own end margin within
    // the rows.
    static_cast<FeedListView*>(_list->list())
        ->setEndRoom(std::max(0, st::fabMargin + ZuvaCreateFab::side + 2 * ZuvaCreateFab::overflow -
                                     market_style::rowMargins.right()));
    // The stack becomes the parent of all five pages, and apply switches between them without
    // building them again.
    for (QWidget* page :
         {_loader, _errorPlace, _activeEmpty, _inactiveEmpty, static_cast<QWidget*>(_list)})
        _stack->addWidget(page);
    // The gestures know rows only by their key, so both callbacks look the listing up again in the
    // current state.
    _gestures = new StoreRowGestures(
        _list,
        {.onDelete = [this](const QString& key) { ignored(_swipeDelete(key), "Store delete"); },
         .onActions =
             [this](const QString& key) {
                 // The listing may have left the store since its row was drawn; then no sheet
                 // opens.
                 if (const auto item = itemOf(key))
                     ignored(_showRowActions(*item), "Store row actions");
             }});

    _bookmarks->setObjectName(QStringLiteral("store_bookmarks"));
    _bookmarks->setOnTap([this] {
        if (Navigator* navigator = Navigator::of(this))
            navigator->push(ScreenTable::shared().bookmarks(_container));
    });
    _add->setObjectName(QStringLiteral("store_add"));
    _add->setOnTap([this] { openNewListing(); });
    _refresh->setObjectName(QStringLiteral("store_refresh"));
    _refresh->setOnTap([this] { ignored(refresh(), "Store refresh"); });
    addAction(_bookmarks);
    addAction(_add);
    addAction(_refresh);
    _fab->setObjectName(QStringLiteral("store_create_fab"));
    // The button is a child of the body but not in its column, so it floats over the list. No
    // layout moves it: placeFab does, now and at each resize seen by the event filter.
    _fab->setParent(body());
    body()->installEventFilter(this);
    placeFab();

    // The watch brings later states; the one already there is applied by hand.
    _watch = container.watch(myStoreProvider, [this](const MyStoreState& s) { apply(s); });
    apply(container.read(myStoreProvider));
    // Once the screen and its first build are done.
    QMetaObject::invokeMethod(
        this, [this] { ignored(refresh(), "Store load"); }, Qt::QueuedConnection);
}

MyStoreScreen::~MyStoreScreen() = default;

// For the error page this gives the error widget itself, not the holder around it.
QWidget* MyStoreScreen::currentBody() const {
    return _stack->currentWidget() == _errorPlace ? _error : _stack->currentWidget();
}

// Shared by the first load, the refresh icon, Retry and F5. Without a signed-in user it ends at
// once and leaves the state as it is. The user id is set before loadAll starts; _openAndReload
// calls loadAll without setting it again.
QCoro::Task<> MyStoreScreen::refresh() {
    const AuthState auth = _container.read(authProvider);
    if (!auth.user) co_return;
    MyStoreNotifier& store = _container.notifier(myStoreProvider);
    store.userId = auth.user->id;
    co_await store.loadAll();
}

// Brings tabs and page in line with a state. The order of the cases matters: loading hides
// everything else, an error takes the page only when no row is left to show, and emptiness counts
// after the ids in _gone are taken out. So a failed reload with two listings still held keeps
// showing the two cards.
void MyStoreScreen::apply(const MyStoreState& state) {
    if (!_placed) return;
    const bool active = state.activeTab == MyStoreTab::active;
    _tabs->setSelected(active ? 0 : 1);
    _tabs->setCounts(int(state.activeListings.size()), int(state.inactiveListings.size()));
    QList<MarketListingItem> listings = active ? state.activeListings : state.inactiveListings;
    listings.removeIf([this](const MarketListingItem& item) { return _gone.contains(item.id); });
    if (state.isLoading) {
        _stack->setCurrentWidget(_loader);
    } else if (state.error && listings.isEmpty()) {
        // The error widget is kept while the message stays the same and replaced when it changes.
        if (!_error || _errorShown != *state.error) {
            // Its Retry may be what runs now.
            if (_error) {
                // Deletion waits for the event loop, so the old widget is hidden first and does
                // not show beside the new one.
                _error->hide();
                _error->deleteLater();
            }
            _error =
                ZuvaErrorState::from(*state.error, [this] { ignored(refresh(), "Store retry"); });
            _error->setObjectName(QStringLiteral("store_error_state"));
            _errorPlace->layout()->addWidget(_error);
            _errorShown = *state.error;
        }
        _stack->setCurrentWidget(_errorPlace);
    } else if (listings.isEmpty()) {
        _stack->setCurrentWidget(active ? _activeEmpty : _inactiveEmpty);
    } else {
        QList<FeedRow> rows;
        QSet<QString> keys;
        for (const MarketListingItem& listing : listings) {
            MarketCardRow card = MarketCardRow::listing(listing, true);
            // Row keys stay unique: of listings with the same key only the first gets a card, so
            // A, B, A gives the rows A, B.
            if (keys.contains(card.key)) continue;
            keys.insert(card.key);
            rows << FeedRow::ofCard(std::move(card));
        }
        // Lets the last card scroll clear of the bottom edge.
        rows << FeedRow::part(bottomKey, FeedRowKind::space, st::listBottomRoom);
        _list->setRows(std::move(rows));
        _stack->setCurrentWidget(_list);
    }
    // A row whose listing has left both lists can no longer be acted on, so its gesture is
    // dropped.
    if (!_gestures->draggedKey().isEmpty() && !itemOf(_gestures->draggedKey())) _gestures->clear();
}

// Finds a listing by the key of the card row built from it, active ones first, whichever tab is
// open. It returns a copy, which callers can hold across a co_await while the state changes; an
// unknown key gives nothing.
std::optional<MarketListingItem> MyStoreScreen::itemOf(const QString& key) const {
    const MyStoreState state = _container.read(myStoreProvider);
    for (const auto* list : {&state.activeListings, &state.inactiveListings})
        for (const MarketListingItem& item : *list)
            if (MarketCardRow::listing(item).key == key) return item;
    return std::nullopt;
}

// Shared by the floating button, the plus icon and the button of the empty active tab.
void MyStoreScreen::openNewListing() {
    ignored(_openAndReload(ScreenTable::shared().newListing(_container, true, false)),
            "Store new listing");
}

// Opens a page, waits until it is closed and then reloads both lists, whatever the page returned.
QCoro::Task<> MyStoreScreen::_openAndReload(QWidget* page) {
    QPointer<MyStoreScreen> self(this);
    Navigator* navigator = Navigator::of(this);
    if (!navigator) {
        // With no navigator to take the page, it would have no owner, so it is deleted here.
        delete page;
        co_return;
    }
    co_await navigator->pushForResult(page);
    // The screen may have been destroyed while the page was open, and _container is reached
    // through it.
    if (!self) co_return;
    co_await _container.notifier(myStoreProvider).loadAll();
}

// Builds the question without showing it; _confirmDelete hands it to the overlay host. The dialog
// closes with true on Delete and false on Cancel.
QWidget* MyStoreScreen::deleteDialog(const QString& name) {
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins({});
    column->setSpacing(dialogGap);
    auto* title = new ZuvaText(QStringLiteral("Delete Listing"), &ZuvaTextStyles::title);
    title->setObjectName(QStringLiteral("storeDeleteTitle"));
    auto* text = new ZuvaText(
        QStringLiteral("Are you sure you want to delete \"") + name + QStringLiteral("\"?"),
        &ZuvaTextStyles::body, &ZuvaTokens::inkMute);
    text->setObjectName(QStringLiteral("storeDeleteText"));
    column->addWidget(title);
    column->addWidget(text);
    // Makes the tap handler for one answer. The host is looked up at the tap, because the content
    // is not yet in an overlay while the dialog is being built.
    const auto closeWith = [content](bool confirmed) {
        return [content, confirmed] {
            if (OverlayHost* host = OverlayHost::of(content)) host->close(content, confirmed);
        };
    };
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(dialogButtonGap);
    buttons->addStretch(1);
    auto* cancel =
        new ZuvaButton(QStringLiteral("Cancel"), closeWith(false), ZuvaButtonVariant::ghost);
    cancel->setObjectName(QStringLiteral("storeDeleteCancel"));
    auto* confirm = new ErrorTextButton(QStringLiteral("Delete"), closeWith(true));
    confirm->setObjectName(QStringLiteral("storeDeleteConfirm"));
    buttons->addWidget(cancel);
    buttons->addWidget(confirm);
    column->addLayout(buttons);
    auto* dialog = new ZuvaDialogCard(content);
    dialog->setObjectName(QStringLiteral("storeDeleteDialog"));
    return dialog;
}

// The name is taken by value, so the coroutine keeps its own copy while the dialog is open.
// Without an overlay host nothing can be asked, and the answer is no.
QCoro::Task<bool> MyStoreScreen::_confirmDelete(QString name) {
    OverlayHost* host = OverlayHost::of(this);
    if (!host) co_return false;
    const QVariant answer = co_await host->showDialog(deleteDialog(name));
    // A dismissal gives no answer: not confirmed.
    co_return answer.typeId() == QMetaType::Bool&& answer.toBool();
}

// The row stays as the swipe left it while the question is open. The listing is copied before the
// wait, so a reload in the meantime cannot change which one is deleted.
QCoro::Task<> MyStoreScreen::_swipeDelete(QString key) {
    QPointer<MyStoreScreen> self(this);
    const std::optional<MarketListingItem> item = itemOf(key);
    if (!item) {
        _gestures->clear();
        co_return;
    }
    const bool confirmed = co_await _confirmDelete(item->name);
    if (!self) co_return;
    // Done for both answers: after a no the row goes back, after a yes the gesture is over before
    // _delete takes the row out.
    _gestures->clear();
    if (confirmed) co_await _delete(*item);
}

// With listings 1, 2 and 3, deleting 2 puts its id in _gone and the rows become 1 and 3 before the
// service is asked. Once the call is over the id is taken out again, and the second apply shows
// what the state then holds.
QCoro::Task<> MyStoreScreen::_delete(MarketListingItem item) {
    QPointer<MyStoreScreen> self(this);
    // The row leaves at once; it comes back if the service keeps the listing.
    _gone.insert(item.id);
    apply(_container.read(myStoreProvider));
    co_await _container.notifier(myStoreProvider).deleteListing(item.id);
    if (!self) co_return;
    _gone.remove(item.id);
    apply(_container.read(myStoreProvider));
}

// The menu options only note the choice; the action starts after the sheet has closed. Dismissing
// the sheet leaves none, and nothing happens. The captured choice lives in the coroutine frame, so
// the references stay valid during the wait.
QCoro::Task<> MyStoreScreen::_showRowActions(MarketListingItem item) {
    QPointer<MyStoreScreen> self(this);
    enum class Choice { none, edit, remove } choice = Choice::none;
    QList<ZuvaMenuOption> options{
        {ZuvaIcons::edit, QStringLiteral("Edit listing"), [&choice] { choice = Choice::edit; }},
        {ZuvaIcons::remove, QStringLiteral("Delete listing"),
         [&choice] { choice = Choice::remove; }, &ZuvaTokens::magma},
    };
    co_await ZuvaMenuSheet::show(this, std::move(options));
    if (!self) co_return;
    if (choice == Choice::edit) {
        // The edit page takes a MarketListing in a QVariant, so the item is converted first. It is
        // built only once editing is chosen.
        QWidget* page = ScreenTable::shared().editListing(
            _container, QVariant::fromValue(_itemToListing(item)));
        co_await _openAndReload(page);
    } else if (choice == Choice::remove) {
        const bool confirmed = co_await _confirmDelete(item.name);
        // A yes is also dropped when the screen is no longer visible by the time it comes.
        if (!self || !confirmed || !isVisible()) co_return;
        co_await _delete(item);
    }
}

// Copies field by field, so a field added to both types must be added here too, or the edit page
// gets its default value.
MarketListing MyStoreScreen::_itemToListing(const MarketListingItem& item) {
    MarketListing listing;
    listing.id = item.id;
    listing.author = item.author;
    listing.callSign = item.callSign;
    listing.slug = item.slug;
    listing.dpURL = item.dpURL;
    listing.type = item.type;
    listing.isExchange = item.isExchange;
    listing.vezazAzev = item.vezazAzev;
    listing.name = item.name;
    listing.desc = item.desc;
    listing.imgURL = item.imgURL;
    listing.images = item.images;
    listing.price = item.price;
    listing.qty = item.qty;
    listing.category = item.category;
    listing.condition = item.condition;
    listing.location = item.location;
    listing.shipping = item.shipping;
    listing.sold = item.sold;
    listing.bookmarked = item.bookmarked;
    listing.wa = item.wa;
    listing.phone = item.phone;
    listing.sellerLevel = item.sellerLevel;
    listing.allowDirectContact = item.allowDirectContact;
    listing.test = item.test;
    // The one field that changes its name on the way.
    listing.date = item.createdAt;
    listing.updatedAt = item.updatedAt;
    return listing;
}

// Keeps the button at its preferred size, fabMargin from the right and bottom edges: in a body 400
// wide, a button 70 wide with a margin of 16 starts at x = 314. Raising it keeps it above the
// list, its sibling.
void MyStoreScreen::placeFab() {
    const QSize side = _fab->sizeHint();
    _fab->setGeometry(body()->width() - side.width() - st::fabMargin,
                      body()->height() - side.height() - st::fabMargin, side.width(),
                      side.height());
    _fab->raise();
}

// Only looks at the resize and passes the event on, so the body still handles it.
bool MyStoreScreen::eventFilter(QObject* watched, QEvent* event) {
    if (watched == body() && event->type() == QEvent::Resize) placeFab();
    return ZuvaPageFrame::eventFilter(watched, event);
}

// Only the first show fills the page; afterwards the watch keeps it current, even while hidden.
// _placed must be set before apply, which would otherwise return at once.
void MyStoreScreen::showEvent(QShowEvent* event) {
    ZuvaPageFrame::showEvent(event);
    if (_placed) return;
    _placed = true;
    apply(_container.read(myStoreProvider));
}

void MyStoreScreen::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_F5) {
        ignored(refresh(), "Store refresh");
        // Accepting the event keeps F5 from going on to the parent widget.
        return event->accept();
    }
    ZuvaPageFrame::keyPressEvent(event);
}

}  // namespace vornex
