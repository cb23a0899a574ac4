/*
 * Loads one post, likes it and comments on it, holding the raw JSON and a typed view that setPost
 * replaces together. Each action sends a request, suspends, and after resuming tests a QPointer
 * before touching members, then changes the state and calls changed(). load has to succeed first,
 * since toggleLike and submitComment do nothing without a view. Those two share _busy, so one ends
 * before the other can start.
 */
#include "features/newsfeed/providers/newsfeed_post_controller.h"

#include <QPointer>

#include "core/providers/app_services_provider.h"
#include "core/utils/iso_date.h"
#include "data/models/model_reading.h"
#include "features/auth/providers/auth_provider.h"
#include "features/newsfeed/models/newsfeed_sender.h"

namespace vornex {

namespace {

// Fallback when the reply has no error text, also for a successful reply whose data is not an
// object.
const QString notFoundText = QStringLiteral("Post not found");
const QString commentFailedText = QStringLiteral("Could not post comment");

}  // namespace

NewsfeedPostController::NewsfeedPostController(ProviderContainer& container, QString postId,
                                               QObject* parent)
    : QObject(parent), _container(container), _postId(std::move(postId)) {}

QString NewsfeedPostController::senderId() const {
    const std::optional<NewsfeedSender> sender =
        NewsfeedSender::of(_container.read(authProvider).user);
    return sender ? sender->id : QString();
}

void NewsfeedPostController::changed() {
    if (_changed) _changed();
}

void NewsfeedPostController::setPost(Json post) {
    // The view is built before the move, which leaves post without its content.
    _view = NewsfeedPostView::of(post);
    _post = std::move(post);
}

Json NewsfeedPostController::merged(Json held, const Json& reply) {
    if (!held.is_object()) held = Json::object();
    // The merge is shallow: {"a":1,"b":2} with reply {"b":null,"c":3} gives {"a":1,"b":2,"c":3},
    // and a nested object or list is replaced whole.
    for (auto it = reply.begin(); it != reply.end(); ++it)
        if (!it.value().is_null()) held[it.key()] = it.value();
    return held;
}

Json NewsfeedPostController::withComment(Json post, const NewsfeedSender& sender,
                                         const QString& text, const QDateTime& now) {
    Json comment{{"author", toStd(sender.id)}, {"callSign", toStd(sender.callSign)}};
    if (!sender.photo.isEmpty()) comment["dpURL"] = toStd(sender.photo);
    comment["comment"] = toStd(text);
    comment["date"] = toStd(isodate::write(now.toUTC()));
    // operator[] adds a null entry when "comments" is absent; that, like any other non-array,
    // becomes an empty list so that push_back has an array to extend.
    Json& comments = post["comments"];
    if (!comments.is_array()) comments = Json::array();
    comments.push_back(std::move(comment));
    return post;
}

QCoro::Task<> NewsfeedPostController::load() {
    const QPointer<NewsfeedPostController> self(this);
    VornApiService* api = _container.read(vornApiServiceProvider);
    const ApiResponse reply = co_await api->getNewsfeedPost(_postId, senderId());
    if (!self) co_return;
    _loading = false;
    if (reply.success && reply.data && reply.data->is_object()) {
        setPost(*reply.data);
        _error.reset();
    } else {
        // A post held from an earlier load stays, since setPost is not called here.
        _error = reply.error.value_or(notFoundText);
    }
    changed();
}

QCoro::Task<> NewsfeedPostController::toggleLike() {
    if (!_view || _busy) co_return;
    const QString uid = senderId();
    const bool liked = _view->likedBy(uid);
    // Raised before the wait so that a second tap returns at the guard above.
    _busy = true;
    changed();
    const QPointer<NewsfeedPostController> self(this);
    VornApiService* api = _container.read(vornApiServiceProvider);
    const ApiResponse reply = co_await api->likeNewsfeedPost(!liked, _postId, uid);
    if (!self) co_return;
    _busy = false;
    // A reply that is part of the post only updates what it carries.
    if (reply.success && reply.data && reply.data->is_object())
        setPost(merged(*_post, *reply.data));
    changed();
}

QCoro::Task<NewsfeedPostController::CommentOutcome> NewsfeedPostController::submitComment(
    QString text) {
    text = text.trimmed();
    const std::optional<NewsfeedSender> sender =
        NewsfeedSender::of(_container.read(authProvider).user);
    if (text.isEmpty() || _busy || !_view || !sender) co_return {};
    _busy = true;
    changed();
    const QPointer<NewsfeedPostController> self(this);
    VornApiService* api = _container.read(vornApiServiceProvider);
    const ApiResponse reply = co_await api->commentOnNewsfeedPost(
        sender->callSign, text, sender->photo, _view->author, _postId, sender->id);
    if (!self) co_return {};
    _busy = false;
    if (!reply.success) {
        changed();
        co_return {false, reply.error.value_or(commentFailedText)};
    }
    Json post = *_post;
    const Json* replyComments = nullptr;
    if (reply.data && reply.data->is_object()) {
        post = merged(std::move(post), *reply.data);
        // Points into reply, which merged only reads, so it stays valid below. If the list is
        // there, merged has already put it into post, and adding the sent comment as well could
        // show it twice.
        replyComments = modelread::present(*reply.data, "comments");
    }
    // The service need not send the comments back: the sent one shows anyway.
    if (!replyComments || !replyComments->is_array())
        post = withComment(std::move(post), *sender, text, _container.clock().now());
    setPost(std::move(post));
    changed();
    co_return {true, std::nullopt};
}

}  // namespace vornex
