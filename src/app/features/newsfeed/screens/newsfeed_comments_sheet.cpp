/*
 * Shows a post's comments in a bottom sheet, with a box to write a new one. The sheet holds its
 * own state and asks the service directly: _load fetches the post and takes its comments, _submit
 * sends the text and then shows the reply's list or appends the sent row. Both record the outcome
 * in _loaded, _error or _sending and call refresh, which alone decides what is visible.
 * _generation settles which of two overlapping replies may fill the list. A sent comment reaches
 * the feed only as a higher comment count.
 */
#include "features/newsfeed/screens/newsfeed_comments_sheet.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QVBoxLayout>
#include <QtDebug>
#include <algorithm>

#include "core/navigation/overlay_host.h"
#include "core/providers/app_services_provider.h"
#include "core/theme/zuva_tokens.h"
#include "core/utils/future_extensions.h"
#include "core/widgets/zuva/zuva_button.h"
#include "core/widgets/zuva/zuva_error_state.h"
#include "core/widgets/zuva/zuva_hairline.h"
#include "core/widgets/zuva/zuva_input.h"
#include "core/widgets/zuva/zuva_loaders.h"
#include "core/widgets/zuva/zuva_sheet.h"
#include "core/widgets/zuva/zuva_text.h"
#include "data/models/model_reading.h"
#include "features/auth/providers/auth_provider.h"
#include "features/newsfeed/models/newsfeed_sender.h"
#include "features/newsfeed/newsfeed_style.h"
#include "features/newsfeed/providers/newsfeed_provider.h"
#include "features/newsfeed/widgets/newsfeed_comment_list.h"
#include "features/newsfeed/widgets/newsfeed_sheet_parts.h"

namespace vornex {

namespace st = newsfeed_style;

namespace {

const QString loadFailedText = QStringLiteral("Could not load comments");
const QString sendFailedText = QStringLiteral("Could not post comment.");
const QString signInText = QStringLiteral("You need to be signed in to comment.");
constexpr int maxCommentLength = 1000;
constexpr int composerMaxLines = 5;

// One comment of a post, as the post's "comments" list holds it.
struct Comment {
    std::optional<QString> author;
    QString callSign;
    std::optional<QString> dpURL;
    QString comment;
    QDateTime date;

    // "author", "callSign" and "dpURL" must be text when present; anything
    // else throws ModelReadError.
    static Comment fromJson(const Json& json, const Clock& clock) {
        modelread::requireObject(json, "comment");
        Comment c;
        c.author = modelread::optionalText(json, "author");
        const QString callSign = modelread::optionalText(json, "callSign").value_or(QString());
        // A missing or blank call sign shows as "Pilot", and " Ace " as "Ace".
        c.callSign = callSign.trimmed().isEmpty() ? QStringLiteral("Pilot") : callSign.trimmed();
        c.dpURL = modelread::optionalText(json, "dpURL");
        c.comment = modelread::textFormAt(json, "comment");
        c.date = readNewsfeedDate(modelread::present(json, "date"), clock);
        return c;
    }

    NewsfeedCommentRow row() const { return {callSign, dpURL, comment, date}; }
};

// The object items of a "comments" list, oldest first. One that cannot be
// read is left out, as the feed leaves out a post, and the rest still show.
std::vector<NewsfeedCommentRow> commentsOf(const Json* list, const Clock& clock) {
    std::vector<NewsfeedCommentRow> rows;
    // No list is not a failure: it gives no rows, and the sheet shows its empty text.
    if (!list || !list->is_array()) return rows;
    for (const Json& item : *list) {
        if (!item.is_object()) continue;
        try {
            rows.push_back(Comment::fromJson(item, clock).row());
        } catch (const ModelReadError& error) {
            qDebug().noquote() << "[NewsfeedComments] skipped a comment:" << error.what();
        }
    }
    // Stable, so comments with equal dates keep the order the service gave them.
    std::stable_sort(rows.begin(), rows.end(),
                     [](const auto& a, const auto& b) { return a.date < b.date; });
    return rows;
}

// The sheet and its controller: it loads the post's comments, sends new
// ones and keeps the rows, the error and the sending flag.
class CommentsSheet final : public ZuvaSheetCard {
public:
    // Members are built in the order they are declared, not the order written here, so _controller
    // must stay declared before _input, which takes it. container is held by reference and must
    // outlive the sheet.
    CommentsSheet(ProviderContainer& container, NewsfeedPost post)
        : ZuvaSheetCard(new QWidget, newsfeedSheetHeading(QStringLiteral("Comments"),
                                                          QStringLiteral("comments"))),
          _container(container),
          _post(std::move(post)),
          _controller(new TextEditingController({}, this)),
          _list(new NewsfeedCommentList(container.clock())),
          _loader(new ZuvaDroneLoaderCentered(st::commentsLoader)),
          _empty(new ZuvaText(QStringLiteral("No comments yet — be the first."),
                              &ZuvaTextStyles::body, &ZuvaTokens::inkMute)),
          _input(
              new ZuvaInput(_controller, {.hint = QStringLiteral("Add a comment…"),
                                          .onSubmitted = [this](const QString&) { startSubmit(); },
                                          .keyboardType = ZuvaKeyboardType::multiline,
                                          .maxLines = composerMaxLines,
                                          .minLines = 1,
                                          .maxLength = maxCommentLength})),
          _send(new ZuvaIconButton(
              ZuvaIcons::send, [this] { startSubmit(); }, st::sendBox, st::sendIcon,
              ZuvaIconTone::voltage)),
          _spinner(new ZuvaDroneLoader(st::spinner)) {
        setObjectName(QStringLiteral("newsfeedCommentsSheet"));
        setMaximumWidth(st::sheetMaxWidth);
        _list->setObjectName(QStringLiteral("commentsList"));
        _loader->setObjectName(QStringLiteral("commentsLoader"));
        _empty->setObjectName(QStringLiteral("commentsEmpty"));
        _input->setObjectName(QStringLiteral("commentInput"));
        _send->setObjectName(QStringLiteral("commentSend"));
        _spinner->setObjectName(QStringLiteral("commentSending"));
        // Has to come before refresh, which uses _errorArea, null until buildBody makes it. The
        // first refresh then shows the loader while load waits for its reply.
        buildBody();
        connect(_controller, &TextEditingController::changed, this, [this] { refresh(); });
        refresh();
        load();
    }

    // Its share of the window in every state, so it does not jump when the
    // comments arrive; the list scrolls inside.
    QSize sizeHint() const override { return {ZuvaSheetCard::sizeHint().width(), sheetHeight()}; }
    int heightForWidth(int) const override { return sheetHeight(); }

private:
    int sheetHeight() const { return int(window()->height() * st::commentsHeightShare); }

    void buildBody() {
        auto* column = new QVBoxLayout(body());
        column->setContentsMargins({});
        column->setSpacing(0);
        for (QWidget* view : {static_cast<QWidget*>(_loader), static_cast<QWidget*>(_empty)})
            view->setMinimumHeight(st::commentsBodyMinHeight);
        _empty->setAlignment(Qt::AlignCenter);
        auto* states = new QVBoxLayout;
        states->setContentsMargins({});
        // The list, loader, empty text and error area share this layout with equal stretch.
        // refresh leaves one of them visible, and hidden widgets take no room, so that one fills
        // the whole space.
        states->addWidget(_list, 1);
        states->addWidget(_loader, 1);
        states->addWidget(_empty, 1);
        // The error panel is as tall as it needs, centred in the space.
        _errorArea = new QWidget;
        _errorArea->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
        auto* centred = new QVBoxLayout(_errorArea);
        centred->setContentsMargins({});
        states->addWidget(_errorArea, 1);
        column->addLayout(states, 1);
        column->addWidget(new ZuvaHairline);

        auto* composer = new QHBoxLayout;
        composer->setContentsMargins(st::composerPadding);
        composer->setSpacing(st::composerGap);
        composer->addWidget(_input, 1, Qt::AlignBottom);
        // A box of fixed size holds both the send button and the spinner, so the input keeps its
        // width when refresh swaps them.
        auto* action = new QWidget;
        action->setFixedSize(st::sendBox, st::sendBox);
        auto* stack = new QHBoxLayout(action);
        stack->setContentsMargins({});
        stack->addWidget(_send, 0, Qt::AlignCenter);
        stack->addWidget(_spinner, 0, Qt::AlignCenter);
        composer->addWidget(action, 0, Qt::AlignBottom);
        column->addLayout(composer);
    }

    // The body follows the rows, the error and the sending flag.
    void refresh() {
        // Exactly one view shows: with _loaded false it is the loader, or the error area once
        // _error is set; with _loaded true it is the list, or the empty text when there are no
        // rows. An error that comes once _loaded is set therefore does not hide the rows.
        const bool showsError = _error && !_loaded;
        // A panel is made only for a new text, which it keeps in its "error" property; the same
        // error again reuses the panel.
        if (showsError && (!_errorView || _errorView->property("error").toString() != *_error)) {
            // Later: its Retry may be the click that got here.
            if (_errorView) {
                // deleteLater waits for the event loop, so the old panel is hidden at once and
                // takes no room beside the new one.
                _errorView->hide();
                _errorView->deleteLater();
            }
            _errorView =
                new ZuvaErrorState(ZuvaErrorState::looksOffline(*_error), {}, [this] { load(); });
            _errorView->setObjectName(QStringLiteral("commentsError"));
            _errorView->setProperty("error", *_error);
            _errorArea->layout()->addWidget(_errorView);
            _errorArea->layout()->setAlignment(_errorView, Qt::AlignCenter);
        }
        _errorArea->setVisible(showsError);
        const bool hasRows = _list->commentModel()->rowCount() > 0;
        _loader->setVisible(!showsError && !_loaded);
        _empty->setVisible(!showsError && _loaded && !hasRows);
        _list->setVisible(!showsError && _loaded && hasRows);

        // Worked out again on each edit through the controller's changed signal, so text of spaces
        // only keeps the button disabled.
        const bool canSend = !_controller->text().trimmed().isEmpty() && !_sending;
        _send->setEnabled(canSend);
        _send->setTone(canSend ? ZuvaIconTone::voltage : ZuvaIconTone::mute);
        _send->setVisible(!_sending);
        _spinner->setVisible(_sending);
    }

    void showRows(std::vector<NewsfeedCommentRow> rows) {
        _list->setRows(std::move(rows));
        _loaded = true;
        _list->scrollToEndWhenLaidOut();
    }

    void load() {
        FutureExtensions::logIgnored(_load(), QStringLiteral("newsfeed comments load"), _logger);
    }

    void startSubmit() {
        FutureExtensions::logIgnored(_submit(), QStringLiteral("newsfeed comment"), _logger);
    }

    // Each load has its generation: a reply that a later load (a second
    // Retry) or a sent comment's list has overtaken is dropped.
    QCoro::Task<> _load() {
        // The first load takes 1. If a Retry takes 2 before the first reply comes, that reply
        // finds 1 against 2 and is dropped, whichever arrives first. _error is left alone here, so
        // the error panel stays up while a Retry runs.
        const quint64 generation = ++_generation;
        const QPointer<CommentsSheet> self(this);
        VornApiService* api = _container.read(vornApiServiceProvider);
        const std::optional<UserModel> user = _container.read(authProvider).user;
        const std::optional<QString> uid = user ? user->mongoUserId : std::nullopt;
        // A local copy lives in the coroutine frame, so it stays valid if the sheet is deleted
        // during the wait.
        const QString postId = _post.id;
        const ApiResponse reply = co_await api->getNewsfeedPost(postId, uid);
        // self is tested first, because _generation is a member and cannot be read once the sheet
        // is gone.
        if (!self || generation != _generation) co_return;
        if (reply.success && reply.data && reply.data->is_object()) {
            showRows(commentsOf(modelread::present(*reply.data, "comments"), _container.clock()));
            _error.reset();
        } else {
            _error = reply.error.value_or(loadFailedText);
        }
        refresh();
    }

    QCoro::Task<> _submit() {
        const QString text = _controller->text().trimmed();
        // The disabled button does not cover a submit that comes from the input itself, so both
        // conditions are tested again.
        if (text.isEmpty() || _sending) co_return;
        const std::optional<NewsfeedSender> sender =
            NewsfeedSender::of(_container.read(authProvider).user);
        if (!sender || sender->id.isEmpty()) {
            showNewsfeedMessage(this, signInText);
            co_return;
        }
        _sending = true;
        refresh();
        const QPointer<CommentsSheet> self(this);
        VornApiService* api = _container.read(vornApiServiceProvider);
        const QString owner = _post.author.value_or(QString());
        const QString postId = _post.id;
        const ApiResponse reply = co_await api->commentOnNewsfeedPost(
            sender->callSign, text, sender->photo, owner, postId, sender->id);
        // Closed meanwhile: the comment is sent, the feed's count stays.
        if (!self) co_return;
        _sending = false;
        if (!reply.success) {
            refresh();
            showNewsfeedMessage(this, reply.error.value_or(sendFailedText));
            co_return;
        }
        // The box is cleared only on success, so a refused comment can be sent again without
        // retyping.
        _controller->clear();
        // Points into reply, which lives until the coroutine ends, so no copy is needed. It is
        // null when the data is absent or not an object.
        const Json* comments = reply.data && reply.data->is_object()
                                   ? modelread::present(*reply.data, "comments")
                                   : nullptr;
        if (comments && comments->is_array()) {
            // The whole list as it is now: no load still on its way is newer.
            ++_generation;
            showRows(commentsOf(comments, _container.clock()));
        } else {
            // The reply brought no list, so the row is made from what was sent, dated by the
            // container's clock in local time; an empty photo becomes none.
            _list->append({sender->callSign,
                           sender->photo.isEmpty() ? std::nullopt : std::optional(sender->photo),
                           text, _container.clock().now().toLocalTime()});
            _loaded = true;
            _list->scrollToEndWhenLaidOut();
        }
        // Only a feed that exists already has a count to raise.
        if (_container.exists(newsfeedProvider))
            _container.notifier(newsfeedProvider).incrementCommentCount(postId);
        refresh();
    }

    ProviderContainer& _container;
    // A copy from when the sheet opened; only its id and author are used after that.
    NewsfeedPost _post;
    LoggerService _logger;
    TextEditingController* _controller;
    // The widgets from here on are handed to layouts in buildBody or refresh, which give them
    // parents, and the parents delete them.
    NewsfeedCommentList* _list;
    ZuvaDroneLoaderCentered* _loader;
    ZuvaText* _empty;
    QPointer<ZuvaErrorState> _errorView;
    ZuvaInput* _input;
    ZuvaIconButton* _send;
    ZuvaDroneLoader* _spinner;
    QWidget* _errorArea = nullptr;
    bool _loaded = false;  // the first load has succeeded
    std::optional<QString> _error;
    bool _sending = false;
    // Raised by each load and by each reply that brings a list after sending; a load may write
    // only while its number is still the latest.
    quint64 _generation = 0;
};

}  // namespace

QCoro::Task<> showNewsfeedCommentsSheet(QWidget* context, ProviderContainer& container,
                                        NewsfeedPost post) {
    OverlayHost* host = OverlayHost::of(context);
    // The host is found before the sheet is created, so that without one no sheet is left unowned.
    if (!host) co_return;
    auto* sheet = new CommentsSheet(container, std::move(post));
    const SheetOptions options{.scrollControlled = true};
    co_await host->showModalBottomSheet(sheet, options);
}

}  // namespace vornex
