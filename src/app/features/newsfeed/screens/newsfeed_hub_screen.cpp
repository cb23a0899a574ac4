/*
 * Shows the news feed page and keeps it in step with the feed and auth providers. The constructor
 * builds the header and a stack of four pages (loader, error, empty text, list); refresh() then
 * reads the whole state and picks the page, so provider changes need no incremental handling. It
 * does nothing until the Polish event has arrived. User actions go to the feed's notifier or open
 * a sheet, and their effect on the feed comes back through the watched provider. Scrolling feeds
 * checkNearEnd(), which asks for further pages, and reselecting the tab animates the list back to
 * the top.
 */
#include "features/newsfeed/screens/newsfeed_hub_screen.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QScrollBar>
#include <QStackedLayout>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include "core/navigation/navigator.h"
#include "core/navigation/screen_table.h"
#include "core/providers/tab_reselect_provider.h"
#include "core/theme/zuva_text_styles.h"
#include "core/theme/zuva_tokens.h"
#include "core/utils/future_extensions.h"
#include "core/widgets/near_end_guard.h"
#include "core/widgets/pull_to_refresh.h"
#include "core/widgets/scroll_to_top_button.h"
#include "core/widgets/zuva/zuva_button.h"
#include "core/widgets/zuva/zuva_error_state.h"
#include "core/widgets/zuva/zuva_loaders.h"
#include "core/widgets/zuva/zuva_motion.h"
#include "core/widgets/zuva/zuva_text.h"
#include "features/auth/providers/auth_provider.h"
#include "features/newsfeed/newsfeed_style.h"
#include "features/newsfeed/providers/newsfeed_provider.h"
#include "features/newsfeed/screens/newsfeed_comments_sheet.h"
#include "features/newsfeed/screens/newsfeed_compose_sheet.h"
#include "features/newsfeed/widgets/newsfeed_feed_list.h"
#include "platform/state/widget_watch.h"

namespace vornex {

namespace st = newsfeed_style;

namespace {

// The index that tab reselect events carry for this screen.
constexpr int newsfeedTab = 4;

ZuvaTextStyle titleStyle(const QWidget* w) {
    return zuvaText(w).title.withSize(st::headerTitleSize).withWeight(st::boldWeight);
}

}  // namespace

NewsfeedHubScreen::NewsfeedHubScreen(ProviderContainer& container, QWidget* parent)
    : QWidget(parent),
      _container(container),
      _stack(new QStackedLayout),
      _list(new NewsfeedFeedList(container.clock())),
      _scroll(new QVariantAnimation(this)) {
    setObjectName(QStringLiteral("NewsfeedHubScreen"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins({});
    column->setSpacing(0);

    auto* header = new QWidget;
    header->setObjectName(QStringLiteral("newsfeedHeader"));
    header->setFixedHeight(st::headerHeight);
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(st::headerMargins);
    row->setSpacing(0);
    _back = new ZuvaIconButton(
        ZuvaIcons::back,
        [this] {
            if (auto* navigator = Navigator::of(this)) navigator->pop();
        },
        st::headerButton, st::headerIcon);
    _back->setObjectName(QStringLiteral("newsfeedBack"));
    // Hidden until updateBack() has found a navigator with something to go back to.
    _back->hide();
    row->addWidget(_back);
    row->addSpacing(st::headerTitleGap);
    _title = new ZuvaText(QStringLiteral("Newsfeed"), titleStyle, &ZuvaTokens::ink);
    _title->setObjectName(QStringLiteral("newsfeedTitle"));
    row->addWidget(_title, 1, Qt::AlignVCenter);
    _newPost = new ZuvaIconButton(
        ZuvaIcons::plus,
        [this] {
            FutureExtensions::logIgnored(showNewsfeedComposeSheet(this, _container),
                                         QStringLiteral("newsfeed compose"), {});
        },
        st::headerButton, st::headerIcon, ZuvaIconTone::voltage, QStringLiteral("New post"));
    _newPost->setObjectName(QStringLiteral("newsfeedNewPost"));
    row->addWidget(_newPost);
    column->addWidget(header);

    auto* body = new QWidget;
    body->setLayout(_stack);
    _stack->setContentsMargins({});
    column->addWidget(body, 1);

    _loader = new ZuvaDroneLoaderCentered(st::feedLoader);
    _loader->setObjectName(QStringLiteral("newsfeedLoader"));
    _stack->addWidget(_loader);

    _errorArea = new QWidget;
    _errorArea->setObjectName(QStringLiteral("newsfeedErrorArea"));
    auto* centred = new QVBoxLayout(_errorArea);
    centred->setContentsMargins({});
    _stack->addWidget(_errorArea);

    _empty =
        new ZuvaText(QStringLiteral("No posts yet."), &ZuvaTextStyles::body, &ZuvaTokens::inkMute);
    _empty->setObjectName(QStringLiteral("newsfeedEmpty"));
    _empty->setAlignment(Qt::AlignCenter);
    _stack->addWidget(_empty);

    _list->setObjectName(QStringLiteral("newsfeedList"));
    _stack->addWidget(_list);
    _toTop = new ScrollToTopButton(_list, body);

    NewsfeedCardDelegate::Handlers handlers;
    handlers.like = [this](const NewsfeedPost& post) {
        FutureExtensions::logIgnored(_container.notifier(newsfeedProvider).toggleLike(post),
                                     QStringLiteral("newsfeed like"), {});
    };
    handlers.comment = [this](const NewsfeedPost& post) {
        FutureExtensions::logIgnored(showNewsfeedCommentsSheet(this, _container, post),
                                     QStringLiteral("newsfeed comments"), {});
    };
    handlers.image = [this](const NewsfeedPost& post, int index) { openImage(post, index); };
    _list->delegate()->setHandlers(std::move(handlers));

    _scroll->setDuration(st::reselectScrollMs);
    _scroll->setEasingCurve(ZuvaCurves::easeOutCubic());
    // The animation does not move the list itself; each step is written to the scroll bar, which
    // scrolls it.
    connect(_scroll, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& value) { _list->verticalScrollBar()->setValue(value.toInt()); });
    _guard = new NearEndGuard(_list, [this] { checkNearEnd(); });
    new PullToRefresh(_list, [this] {
        FutureExtensions::logIgnored(_container.notifier(newsfeedProvider).refresh(),
                                     QStringLiteral("newsfeed refresh"), {});
    });

    // Taken before listening, so that a choice made before the screen existed is not mistaken for
    // a new one. If the counter stands at 3 here, an event with 3 is ignored and one with 4
    // counts.
    _lastCounter = _container.read(tabReselectProvider).counter;
    _reselect = _container.listen(tabReselectProvider, [this](const auto*, const auto& event) {
        reselected(event.tab, event.counter);
    });
    auto* watch = new WidgetWatch(this, _container, [this] { refresh(); });
    // Both are watched because refresh() reads both: the posts from one, the viewer whose likes
    // are marked from the other.
    watch->watch(newsfeedProvider).watch(authProvider);
    // The body follows the feed once the screen is polished: the error view
    // reads its texts from the window's catalogue.
}

NewsfeedHubScreen::~NewsfeedHubScreen() = default;

// Maps the feed's state to one page of the stack. Posts win over everything else: while there are
// some, a running load or an error does not replace the list. Without posts the order is loader,
// then error, then "No posts yet."
void NewsfeedHubScreen::refresh() {
    // Changes that arrive earlier are not lost, since the call made on polishing reads the
    // complete current state.
    if (!_polished) return;
    const NewsfeedState state = _container.read(newsfeedProvider);
    const QString viewer = NewsfeedNotifier::feedUserId(_container.read(authProvider).user);
    // An empty id means no viewer and is passed on as none rather than as an id that could be
    // compared.
    _list->delegate()->setViewerId(viewer.isEmpty() ? std::nullopt : std::optional(viewer));
    // Before the rows change: a further page that failed takes its loader row
    // away, and the shorter list must not ask again by itself.
    _guard->follow(state.isLoadingMore, state.posts.size());
    if (state.posts.isEmpty()) {
        // Drops the old rows even though another page is shown, so the list does not come back
        // with stale posts.
        _list->setPosts({}, false);
        if (state.isLoading) {
            _stack->setCurrentWidget(_loader);
        } else if (state.error) {
            showError(*state.error);
            _stack->setCurrentWidget(_errorArea);
        } else {
            _stack->setCurrentWidget(_empty);
        }
        return;
    }
    // The second argument asks for the loader row at the end, wanted only while a further page is
    // loading and more is to be had.
    _list->setPosts(state.posts, state.isLoadingMore && state.hasMore);
    _stack->setCurrentWidget(_list);
}

// Puts an error view for `error` into the error area, and keeps the present one when the text is
// the same, so that repeated refreshes do not rebuild it.
void NewsfeedHubScreen::showError(const QString& error) {
    if (_error && _error->property("error").toString() == error) return;
    if (_error) {
        // Later: its Retry may be the click that got here.
        _error->hide();
        // Until the event loop deletes it, the old view is still in the layout next to the new
        // one; being hidden, it takes no room there.
        _error->deleteLater();
    }
    _error = new ZuvaErrorState(ZuvaErrorState::looksOffline(error), {}, [this] {
        FutureExtensions::logIgnored(_container.notifier(newsfeedProvider).refresh(),
                                     QStringLiteral("newsfeed refresh"), {});
    });
    _error->setObjectName(QStringLiteral("newsfeedError"));
    // Kept on the widget for the comparison at the top, which decides whether the view can stay.
    _error->setProperty("error", error);
    _errorArea->layout()->addWidget(_error);
    _errorArea->layout()->setAlignment(_error, Qt::AlignCenter);
}

// Called by the guard to ask for the next page once the list is close to its end. While another
// page of the stack is shown, or the guard has stalled after a failed page, it does nothing.
void NewsfeedHubScreen::checkNearEnd() {
    if (_stack->currentWidget() != _list || _guard->stalled()) return;
    const QScrollBar* bar = _list->verticalScrollBar();
    // True within pageAhead of the bottom: were that 600, a maximum of 3000 would ask from 2400
    // on. A list too short to scroll has maximum 0 and value 0, so it asks as well.
    if (bar->value() >= bar->maximum() - st::pageAhead) {
        FutureExtensions::logIgnored(_container.notifier(newsfeedProvider).loadMore(),
                                     QStringLiteral("newsfeed next page"), {});
    }
}

void NewsfeedHubScreen::reselected(int tab, int counter) {
    const bool again = counter != _lastCounter;
    // Stored before the tab is looked at, so choices of other tabs move the mark too and the next
    // event is compared with the latest counter.
    _lastCounter = counter;
    if (tab != newsfeedTab || !again || _stack->currentWidget() != _list) return;
    // A second choice during the animation starts over from where the list is now, not from the
    // old start value.
    _scroll->stop();
    QScrollBar* bar = _list->verticalScrollBar();
    _scroll->setStartValue(bar->value());
    _scroll->setEndValue(0);
    _scroll->start();
}

void NewsfeedHubScreen::openImage(const NewsfeedPost& post, int index) {
    auto* navigator = Navigator::of(this);
    if (!navigator) return;
    // The prefix is derived from the post's id, which keeps the hero tags of different posts
    // apart.
    navigator->push(ScreenTable::shared().imageViewer(_container, post.images, index,
                                                      NewsfeedCard::heroPrefix(post.id)));
}

// Shows the back button only if the navigator can pop and this screen is not its root page.
// Without a navigator it stays hidden.
void NewsfeedHubScreen::updateBack() {
    auto* navigator = Navigator::of(this);
    // Connects once, to the first navigator found; later calls, including those made by the signal
    // itself, only update the button.
    if (navigator && !_watchingNavigator) {
        _watchingNavigator = true;
        connect(navigator, &Navigator::stackChanged, this, &NewsfeedHubScreen::updateBack);
    }
    _back->setVisible(navigator && navigator->canPop() && navigator->rootPage() != this);
}

bool NewsfeedHubScreen::event(QEvent* event) {
    // The constructor does not look for a navigator, so the button is first settled by these
    // events and afterwards by stackChanged.
    if (event->type() == QEvent::Show || event->type() == QEvent::ParentChange) updateBack();
    if (event->type() == QEvent::Polish && !_polished) {
        // Set before the call, because refresh() returns early while it is false.
        _polished = true;
        refresh();
    }
    return QWidget::event(event);
}

}  // namespace vornex
