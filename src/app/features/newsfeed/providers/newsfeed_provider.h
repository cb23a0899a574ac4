#pragma once

#include <qcoro/qcorotask.h>
#include <QList>
#include <QString>
#include <optional>
#include <vector>

#include "features/newsfeed/models/newsfeed_post.h"
#include "platform/state/notifier.h"

namespace vornex {

struct UserModel;

struct NewsfeedState {
    QList<NewsfeedPost> posts;  // in display order
    bool isLoading = true;      // the first page is still to arrive
    bool isLoadingMore = false;
    bool hasMore = true;  // the last page fetched held a readable post
    std::optional<QString> error;

    // Given fields replace the state's; an error given as none clears it,
    // one left out stays.
    struct Changes {
        std::optional<QList<NewsfeedPost>> posts;
        std::optional<bool> isLoading;
        std::optional<bool> isLoadingMore;
        std::optional<bool> hasMore;
        std::optional<std::optional<QString>> error;
    };
    NewsfeedState copyWith(const Changes& changes) const;

    bool operator==(const NewsfeedState&) const = default;
};

// The news feed, page by page. Page loads are single-flight: a refresh or a
// loadMore that comes while a page is on its way is dropped. Likes are
// applied at once and undone when the service refuses them. The user is read
// from the session at each action. Lives as long as the container: signing
// out does not reset it.
class NewsfeedNotifier : public Notifier<NewsfeedState> {
public:
    // Page 1 again, in place of the posts; completes once it has arrived (at
    // once when a page is on its way already).
    QCoro::Task<> refresh();
    // The next page, after the posts, when there may be one and none is on
    // its way.
    QCoro::Task<> loadMore();
    QCoro::Task<> toggleLike(NewsfeedPost post);
    void incrementCommentCount(const QString& id);

    // Counts never leave 0..2^30.
    static constexpr qint64 maxCount = qint64(1) << 30;

    // The id the feed acts as: the user's backend id, or "" without one.
    static QString feedUserId(const std::optional<UserModel>& user);

    // The posts of a page's items; an item that cannot be read is left out.
    static QList<NewsfeedPost> readPage(const std::vector<Json>& items, const Clock& clock);
    // `page` after `posts` (or alone, to replace them), without posts that
    // have no id and without repeats of an id: the first one stays where it is.
    static QList<NewsfeedPost> mergePosts(const QList<NewsfeedPost>& posts,
                                          const QList<NewsfeedPost>& page, bool replace);

protected:
    // Page 1 starts loading on the next turn of the event loop.
    NewsfeedState build() override;

private:
    QCoro::Task<> _loadPage(bool replace);
    QString _uid();
    // Each post of that id with the user added to or taken from its likers.
    static QList<NewsfeedPost> _withLike(QList<NewsfeedPost> posts, const QString& postId,
                                         const QString& userId, bool like);

    int _page = 1;
    bool _inFlight = false;
};

inline const NotifierProvider<NewsfeedNotifier> newsfeedProvider;

}  // namespace vornex
