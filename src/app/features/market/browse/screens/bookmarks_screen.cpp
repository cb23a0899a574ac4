#include "features/market/browse/screens/bookmarks_screen.h"

#include <QKeyEvent>
#include <QListView>
#include <QPointer>
#include <QSet>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "core/theme/zuva_tokens.h"
#include "core/utils/future_extensions.h"
#include "core/utils/logger_service.h"
#include "core/widgets/zuva/zuva_app_bar.h"
#include "core/widgets/zuva/zuva_error_state.h"
#include "core/widgets/zuva/zuva_icons.h"
#include "core/widgets/zuva/zuva_loaders.h"
#include "core/widgets/zuva/zuva_text.h"
#include "features/auth/providers/auth_provider.h"
#include "features/market/market_style.h"
#include "features/market/providers/bookmarks_provider.h"
#include "features/market/widgets/card_row_list.h"
#include "features/market/widgets/search_style.h"
#include "platform/state/provider_container.h"

namespace vornex {

namespace st = search_style;

namespace {

const QString bottomKey = QStringLiteral("#bottom");

void ignored(QCoro::Task<>&& task, const char* what) {
    FutureExtensions::logIgnored(std::move(task), QString::fromLatin1(what), LoggerService());
}

// Nothing saved yet: the outlined bookmark, the title and the hint, centred.
QWidget* makeEmptyView() {
    auto* view = new QWidget;
    view->setObjectName(QStringLiteral("bookmarks_empty"));
    auto* column = new QVBoxLayout(view);
    column->setContentsMargins(st::emptyMargins);
    column->setSpacing(0);
    column->addStretch(1);
    column->addWidget(
        new ZuvaIconView(ZuvaIcons::bookmark, st::emptyIconSize, &ZuvaTokens::inkMute), 0,
        Qt::AlignHCenter);
    column->addSpacing(st::emptyTitleGap);
    auto* title = new ZuvaText(QStringLiteral("No saved listings yet"), &ZuvaTextStyles::title);
    title->setObjectName(QStringLiteral("bookmarks_empty_title"));
    title->setAlignment(Qt::AlignHCenter);
    column->addWidget(title);
    column->addSpacing(st::emptyHintGap);
    auto* hint = new ZuvaText(QStringLiteral("Tap the bookmark icon on a listing to save it here."),
                              &ZuvaTextStyles::body, &ZuvaTokens::inkMute);
    hint->setObjectName(QStringLiteral("bookmarks_empty_hint"));
    hint->setAlignment(Qt::AlignHCenter);
    column->addWidget(hint);
    column->addStretch(1);
    return view;
}

// The row under the last card while a further page loads.
QWidget* loadingMoreRow() {
    auto* row = new QWidget;
    row->setObjectName(QStringLiteral("bookmarks_loading_more"));
    row->setFixedHeight(st::loadingMoreRow);
    auto* layout = new QVBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new ZuvaDroneLoader(st::loadingMoreLoader), 0, Qt::AlignCenter);
    return row;
}

}  // namespace

BookmarksScreen::BookmarksScreen(ProviderContainer& container, QWidget* parent)
    : ZuvaPageFrame(QStringLiteral("Bookmarks"), new QStackedWidget, parent),
      _container(container),
      _stack(static_cast<QStackedWidget*>(body())),
      _loader(new ZuvaDroneLoaderCentered(market_style::pageLoaderSize)),
      _errorPlace(new QWidget),
      _empty(makeEmptyView()),
      _list(new CardRowList(container,
                            [](const QString& key) -> QWidget* {
                                if (key == QLatin1String(loadingMoreKey)) return loadingMoreRow();
                                return new QWidget;
                            })),
      _refresh(new ZuvaAppBarIcon(ZuvaIcons::refresh, {}, st::refreshBox, st::refreshIconSize,
                                  ZuvaIconTone::mute, QStringLiteral("Refresh"))) {
    setObjectName(QStringLiteral("BookmarksScreen"));
    _loader->setObjectName(QStringLiteral("bookmarks_loader"));
    _errorPlace->setObjectName(QStringLiteral("bookmarks_error"));
    auto* errorColumn = new QVBoxLayout(_errorPlace);
    errorColumn->setContentsMargins(0, 0, 0, 0);
    _list->setObjectName(QStringLiteral("bookmarks_list"));
    _list->setOnNearEnd(st::loadMoreDistance, [this] { _onScroll(); });
    _refresh->setObjectName(QStringLiteral("bookmarks_refresh"));
    _refresh->setOnTap([this] { ignored(refresh(), "Bookmarks refresh"); });
    addAction(_refresh);
    setFocusPolicy(Qt::StrongFocus);
    for (QWidget* page : {_loader, _errorPlace, _empty, static_cast<QWidget*>(_list)})
        _stack->addWidget(page);

    _watch = container.watch(bookmarksProvider, [this](const BookmarksState& state) {
        // A reset holder has no user id: page 1 again, for the signed-in user.
        if (_started && !_container.notifier(bookmarksProvider).userId)
            QMetaObject::invokeMethod(
                this, [this] { _load(); }, Qt::QueuedConnection);
        apply(state);
    });
    apply(container.read(bookmarksProvider));
    // Once the screen and its first build are done.
    QMetaObject::invokeMethod(
        this,
        [this] {
            _started = true;
            _load();
        },
        Qt::QueuedConnection);
}

BookmarksScreen::~BookmarksScreen() = default;

QWidget* BookmarksScreen::currentBody() const {
    return _stack->currentWidget() == _errorPlace ? _error : _stack->currentWidget();
}

void BookmarksScreen::_load() {
    ignored(refresh(), "Bookmarks load");
}

QCoro::Task<> BookmarksScreen::refresh() {
    const AuthState auth = _container.read(authProvider);
    if (!auth.user) co_return;
    BookmarksNotifier& bookmarks = _container.notifier(bookmarksProvider);
    bookmarks.userId = auth.user->id;
    co_await bookmarks.load();
}

void BookmarksScreen::_onScroll() {
    ignored(_container.notifier(bookmarksProvider).loadMore(), "Bookmarks next page");
}

void BookmarksScreen::apply(const BookmarksState& state) {
    _list->followPages(state.isLoadingMore, state.listings.size());
    if (state.listings.isEmpty()) {
        // Page 1 comes back at the top of the list.
        _list->setRows({});
        _list->list()->scrollToTop();
    }
    if (state.isLoading && state.listings.isEmpty()) {
        _stack->setCurrentWidget(_loader);
    } else if (state.error && state.listings.isEmpty()) {
        if (!_error || _errorShown != *state.error) {
            // Its Retry may be what runs now.
            if (_error) {
                _error->hide();
                _error->deleteLater();
            }
            _error = ZuvaErrorState::from(*state.error, [this] { _load(); });
            _error->setObjectName(QStringLiteral("bookmarks_error_state"));
            _errorPlace->layout()->addWidget(_error);
            _errorShown = *state.error;
        }
        _stack->setCurrentWidget(_errorPlace);
    } else if (state.listings.isEmpty()) {
        _stack->setCurrentWidget(_empty);
    } else {
        QList<FeedRow> rows;
        QSet<QString> keys;
        for (const MarketListingItem& listing : state.listings) {
            MarketCardRow card = MarketCardRow::listing(listing);
            // A listing on two pages shows once.
            if (keys.contains(card.key)) continue;
            keys.insert(card.key);
            rows << FeedRow::ofCard(std::move(card));
        }
        if (state.isLoadingMore)
            rows << FeedRow::part(QString::fromLatin1(loadingMoreKey), FeedRowKind::loadingMore);
        rows << FeedRow::part(bottomKey, FeedRowKind::space, st::listBottomSpace);
        _list->setRows(std::move(rows));
        _stack->setCurrentWidget(_list);
    }
}

void BookmarksScreen::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_F5) {
        ignored(refresh(), "Bookmarks refresh");
        return event->accept();
    }
    ZuvaPageFrame::keyPressEvent(event);
}

}  // namespace vornex
