/*
 * Keeps the list of feed posts and changes it by page loads, likes and comment counts, publishing
 * each change as a copy made with copyWith. Every page load passes through _loadPage, which turns
 * the service's JSON into posts with readPage and joins them to the list with mergePosts. _page
 * and _inFlight sit outside the published state: one page request runs at a time, and _page is the
 * page it asks for. After a request returns, an alive token is tested before members are used.
 */
#include "features/newsfeed/providers/newsfeed_provider.h"

#include <QCoreApplication>
#include <QSet>
#include <QtDebug>
#include <algorithm>

#include "core/providers/app_services_provider.h"
#include "core/utils/future_extensions.h"
#include "features/auth/providers/auth_provider.h"

namespace vornex {

namespace {

const QString loadFailedText = QStringLiteral("Could not load the feed");

qint64 clampedCount(qint64 count) {
    return std::clamp<qint64>(count, 0, NewsfeedNotifier::maxCount);
}

}  // namespace

NewsfeedState NewsfeedState::copyWith(const Changes& changes) const {
    NewsfeedState next = *this;
    if (changes.posts) next.posts = *changes.posts;
    if (changes.isLoading) next.isLoading = *changes.isLoading;
    if (changes.isLoadingMore) next.isLoadingMore = *changes.isLoadingMore;
    if (changes.hasMore) next.hasMore = *changes.hasMore;
    if (changes.error) next.error = *changes.error;
    return next;
}

QString NewsfeedNotifier::feedUserId(const std::optional<UserModel>& user) {
    return user && user->mongoUserId ? *user->mongoUserId : QString();
}

QList<NewsfeedPost> NewsfeedNotifier::readPage(const std::vector<Json>& items, const Clock& clock) {
    QList<NewsfeedPost> posts;
    posts.reserve(qsizetype(items.size()));
    for (const Json& item : items) {
        try {
            posts << NewsfeedPost::fromJson(item, clock);
        } catch (const ModelReadError& error) {
            qDebug().noquote() << "[Newsfeed] skipped a post:" << error.what();
        }
    }
    return posts;
}

QList<NewsfeedPost> NewsfeedNotifier::mergePosts(const QList<NewsfeedPost>& posts,
                                                 const QList<NewsfeedPost>& page, bool replace) {
    QList<NewsfeedPost> kept;
    QSet<QString> ids;
    const qsizetype count = page.size() + (replace ? 0 : posts.size());
    kept.reserve(count);
    ids.reserve(count);
    // With posts [A, B] and page [B, C] the result is [A, B, C], or [B, C] when replacing. The
    // held B wins, so its likes and counts are not refreshed by the page's copy.
    const auto keep = [&](const NewsfeedPost& post) {
        if (post.id.isEmpty() || ids.contains(post.id)) return;
        ids.insert(post.id);
        kept << post;
    };
    if (!replace) std::for_each(posts.begin(), posts.end(), keep);
    std::for_each(page.begin(), page.end(), keep);
    return kept;
}

NewsfeedState NewsfeedNotifier::build() {
    // Not inside build: the first load publishes states of its own.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [this, alive = aliveToken()] {
            // The call is queued and may run after the notifier has gone, so the token is tested
            // before _loadPage uses members.
            if (alive)
                FutureExtensions::logIgnored(_loadPage(true), QStringLiteral("newsfeed page 1"),
                                             {});
        },
        Qt::QueuedConnection);
    return {};
}

QString NewsfeedNotifier::_uid() {
    return feedUserId(ref().read(authProvider).user);
}

QCoro::Task<> NewsfeedNotifier::refresh() {
    // Publishes nothing until the reply arrives: the old posts stay and isLoading is not raised.
    return _loadPage(true);
}

QCoro::Task<> NewsfeedNotifier::loadMore() {
    const NewsfeedState& current = state();
    if (_inFlight || !current.hasMore || current.isLoadingMore) co_return;
    // Advanced first because _loadPage asks for whatever _page holds. After page 1, a failure goes
    // 1, 2, 1 and the next call asks for 2 again.
    ++_page;
    setState(current.copyWith({.isLoadingMore = true}));
    co_await _loadPage(false);
}

QCoro::Task<> NewsfeedNotifier::_loadPage(bool replace) {
    if (_inFlight) co_return;
    _inFlight = true;
    if (replace) _page = 1;
    const AliveToken alive = aliveToken();
    VornApiService* api = ref().read(vornApiServiceProvider);
    const Clock& clock = ref().clock();
    const std::optional<std::vector<Json>> items = co_await api->getNewsfeedPage(_page, _uid());
    if (!alive) co_return;
    _inFlight = false;

    // Read after the wait, so likes and comment counts changed meanwhile are in the state being
    // copied.
    const NewsfeedState& current = state();
    if (!items) {
        // The same page again on the next loadMore: a passing failure loses no post.
        if (!replace) --_page;
        // Only an empty feed gets an error; with posts on hand the failure clears error and the
        // posts stay.
        const std::optional<QString> error =
            current.posts.isEmpty() ? std::optional(loadFailedText) : std::nullopt;
        setState(current.copyWith({.isLoading = false, .isLoadingMore = false, .error = error}));
        co_return;
    }
    // hasMore below looks at the readable items of this page, before repeats are dropped: a page
    // of nothing but repeats keeps it true, while an empty or wholly unreadable one ends paging.
    const QList<NewsfeedPost> page = readPage(*items, clock);
    setState(current.copyWith({.posts = mergePosts(current.posts, page, replace),
                               .isLoading = false,
                               .isLoadingMore = false,
                               .hasMore = !page.isEmpty(),
                               .error = std::optional<QString>()}));
}

QList<NewsfeedPost> NewsfeedNotifier::_withLike(QList<NewsfeedPost> posts, const QString& postId,
                                                const QString& userId, bool like) {
    for (NewsfeedPost& post : posts) {
        if (post.id != postId) continue;
        QStringList likers = post.likers;
        if (like) {
            if (!likers.contains(userId)) likers << userId;
        } else {
            likers.removeOne(userId);
        }
        post = post.copyWith(
            {.likeCount = clampedCount(post.likeCount + (like ? 1 : -1)), .likers = likers});
    }
    return posts;
}

QCoro::Task<> NewsfeedNotifier::toggleLike(NewsfeedPost post) {
    const QString userId = _uid();
    if (userId.isEmpty()) co_return;
    const bool likedBefore = post.likedBy(userId);
    const bool like = !likedBefore;
    // Shown before the service answers. An unliked post at 4 goes to 5 with the user among its
    // likers; a refusal calls _withLike with the old value, false, which brings it back to 4.
    setState(state().copyWith({.posts = _withLike(state().posts, post.id, userId, like)}));

    const AliveToken alive = aliveToken();
    VornApiService* api = ref().read(vornApiServiceProvider);
    const ApiResponse reply = co_await api->likeNewsfeedPost(like, post.id, userId);
    if (!alive || reply.success) co_return;
    // Undone silently, on whatever the posts are by now.
    setState(state().copyWith({.posts = _withLike(state().posts, post.id, userId, likedBefore)}));
}

void NewsfeedNotifier::incrementCommentCount(const QString& id) {
    // Works on a copy, as the state changes only through setState; an id the feed does not hold
    // leaves the posts as they were.
    QList<NewsfeedPost> posts = state().posts;
    for (NewsfeedPost& post : posts)
        if (post.id == id)
            post = post.copyWith({.commentCount = clampedCount(post.commentCount + 1)});
    setState(state().copyWith({.posts = posts}));
}

}  // namespace vornex
