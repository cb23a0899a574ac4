#pragma once

#include <qcoro/qcorotask.h>
#include <QObject>
#include <QString>
#include <functional>
#include <optional>

#include "features/newsfeed/models/newsfeed_post_view.h"
#include "platform/json/json.h"

namespace vornex {

class ProviderContainer;
struct NewsfeedSender;

// The single post screen's state: the raw post object once loaded, the
// loading flag, the busy flag that a like and a comment share, the error of
// the load, and the typed view of the post. It calls the REST service for
// the post itself and leaves the feed's state alone. A reply that arrives
// after the controller is gone is dropped.
class NewsfeedPostController : public QObject {
public:
    NewsfeedPostController(ProviderContainer& container, QString postId, QObject* parent = nullptr);

    // After every change of the state.
    void setOnChanged(std::function<void()> changed) { _changed = std::move(changed); }

    const QString& postId() const { return _postId; }
    const std::optional<Json>& post() const { return _post; }
    // Of the post held; none before it is loaded.
    const std::optional<NewsfeedPostView>& view() const { return _view; }
    bool isLoading() const { return _loading; }
    bool isBusy() const { return _busy; }
    const std::optional<QString>& error() const { return _error; }
    // The user's backend id, else the Firebase uid, else "".
    QString senderId() const;

    QCoro::Task<> load();
    // Likes or unlikes the post; a refusal changes nothing.
    QCoro::Task<> toggleLike();

    struct CommentOutcome {
        bool sent = false;
        std::optional<QString> failure;  // what to tell the user
    };
    // Nothing happens for blank text, while busy, before the post is loaded
    // or without a user.
    QCoro::Task<CommentOutcome> submitComment(QString text);

    // `held` with the reply's keys put over it; null values in the reply
    // do not blank what is held.
    static Json merged(Json held, const Json& reply);
    // `post` with a comment made here at the end of its "comments".
    static Json withComment(Json post, const NewsfeedSender& sender, const QString& text,
                            const QDateTime& now);

private:
    void setPost(Json post);
    void changed();

    ProviderContainer& _container;
    QString _postId;
    std::optional<Json> _post;
    std::optional<NewsfeedPostView> _view;
    bool _loading = true;
    bool _busy = false;
    std::optional<QString> _error;
    std::function<void()> _changed;
};

}  // namespace vornex
