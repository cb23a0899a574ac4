/*
 * Shows a single post with its comments, a like control and a comment field. The state lives in a
 * NewsfeedPostController, which reports changes through one callback; refresh() answers each by
 * choosing between the loader, the not-found page and the content. Likes and comments go out
 * through the controller as coroutines whose failures are logged. Only the comment's outcome is
 * handled here, since the field has to be cleared or a message shown.
 */
#include "features/newsfeed/screens/newsfeed_post_screen.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QStackedLayout>
#include <QVBoxLayout>

#include "core/navigation/navigator.h"
#include "core/navigation/screen_table.h"
#include "core/theme/zuva_text_styles.h"
#include "core/theme/zuva_tokens.h"
#include "core/utils/future_extensions.h"
#include "core/widgets/zuva/text_editing_controller.h"
#include "core/widgets/zuva/zuva_brand_mark.h"
#include "core/widgets/zuva/zuva_button.h"
#include "core/widgets/zuva/zuva_hairline.h"
#include "core/widgets/zuva/zuva_icons.h"
#include "core/widgets/zuva/zuva_input.h"
#include "core/widgets/zuva/zuva_loaders.h"
#include "core/widgets/zuva/zuva_text.h"
#include "features/newsfeed/newsfeed_style.h"
#include "features/newsfeed/providers/newsfeed_post_controller.h"
#include "features/newsfeed/widgets/newsfeed_post_list.h"
#include "features/newsfeed/widgets/newsfeed_sheet_parts.h"
#include "platform/state/provider_container.h"

namespace vornex {

namespace st = newsfeed_style;

namespace {

// Enforced by the input field; send() does not check the length again.
constexpr int maxCommentLength = 1000;
const QString notFoundText = QStringLiteral("Post not found");

}  // namespace

// Builds the three pages of the stack, wires the controller and starts loading. The controller and
// the text controller are children of the screen and go with it.
NewsfeedPostScreen::NewsfeedPostScreen(ProviderContainer& container, const QString& postId,
                                       QWidget* parent)
    : ZuvaPageFrame(QStringLiteral("Post"), new QWidget, parent),
      _container(container),
      _controller(new NewsfeedPostController(container, postId, this)),
      _stack(new QStackedLayout(body())),
      _list(new NewsfeedPostList(container.clock())),
      _text(new TextEditingController({}, this)) {
    setObjectName(QStringLiteral("NewsfeedPostScreen"));
    setProperty("postId", postId);
    setTitleMark(new ZuvaBrandMark(st::brandMark), st::brandTitleGap);
    _stack->setContentsMargins({});

    _loader = new ZuvaDroneLoaderCentered(st::postLoader);
    _loader->setObjectName(QStringLiteral("postLoader"));
    _stack->addWidget(_loader);

    _notFound = new QWidget;
    _notFound->setObjectName(QStringLiteral("postNotFound"));
    auto* column = new QVBoxLayout(_notFound);
    column->setSpacing(st::notFoundGap);
    column->addStretch(1);
    column->addWidget(new ZuvaIconView(ZuvaIcons::newsFeed, st::notFoundIcon, &ZuvaTokens::inkMute),
                      0, Qt::AlignHCenter);
    _notFoundText = new ZuvaText({}, &ZuvaTextStyles::body, &ZuvaTokens::inkMute);
    _notFoundText->setObjectName(QStringLiteral("postError"));
    _notFoundText->setAlignment(Qt::AlignHCenter);
    column->addWidget(_notFoundText);
    column->addStretch(1);
    _stack->addWidget(_notFound);

    _content = new QWidget;
    auto* content = new QVBoxLayout(_content);
    content->setContentsMargins({});
    content->setSpacing(0);
    _list->setObjectName(QStringLiteral("postList"));
    content->addWidget(_list, 1);
    content->addWidget(new ZuvaHairline);
    auto* composer = new QHBoxLayout;
    composer->setContentsMargins(st::composerPadding);
    composer->setSpacing(st::composerGap);
    // Submitting from the keyboard and pressing the send button both end in send().
    _input = new ZuvaInput(_text, {.hint = QStringLiteral("Add a comment…"),
                                   .onSubmitted = [this](const QString&) { send(); },
                                   .keyboardType = ZuvaKeyboardType::multiline,
                                   .maxLines = st::postComposerMaxLines,
                                   .minLines = 1,
                                   .maxLength = maxCommentLength});
    _input->setObjectName(QStringLiteral("postCommentInput"));
    composer->addWidget(_input, 1, Qt::AlignBottom);
    _send = new ZuvaIconButton(
        ZuvaIcons::send, [this] { send(); }, st::sendBox, st::sendIcon, ZuvaIconTone::voltage);
    _send->setObjectName(QStringLiteral("postCommentSend"));
    composer->addWidget(_send, 0, Qt::AlignBottom);
    content->addLayout(composer);
    _stack->addWidget(_content);

    // Only the like and author parts lead anywhere; a press on another part is ignored.
    _list->delegate()->setOnPart([this](NewsfeedPostDelegate::Part part) {
        if (part == NewsfeedPostDelegate::Part::like) toggleLike();
        if (part == NewsfeedPostDelegate::Part::author) openAuthor();
    });
    // Set before load() starts, so that no change made by the loading goes unnoticed. The
    // refresh() after it gives the screen a page to show in the meantime.
    _controller->setOnChanged([this] { refresh(); });
    refresh();
    FutureExtensions::logIgnored(_controller->load(), QStringLiteral("newsfeed post load"), {});
}

// Redraws from the controller's state. The loader comes first, then the not-found page when there
// is no view, and the content only when there is one.
void NewsfeedPostScreen::refresh() {
    const bool busy = _controller->isBusy();
    // Done ahead of the early returns below, so the button follows the busy state whichever page
    // is shown.
    _send->setEnabled(!busy);
    _send->setTone(busy ? ZuvaIconTone::mute : ZuvaIconTone::voltage);
    if (_controller->isLoading()) {
        _stack->setCurrentWidget(_loader);
        return;
    }
    const auto& view = _controller->view();
    if (!view) {
        // Used for a failed load as well as a missing post: the controller's error is shown when
        // it has one, the general text otherwise.
        _notFoundText->setText(_controller->error().value_or(notFoundText));
        _stack->setCurrentWidget(_notFound);
        return;
    }
    _list->postModel()->setView(view);
    // Whether the post is liked is worked out for the current sender each time, and the busy flag
    // goes along so that the like control can reflect it.
    _list->delegate()->setLikeState(view->likedBy(_controller->senderId()), busy);
    _stack->setCurrentWidget(_content);
}

// Changes nothing on screen by itself; the new state arrives through the controller's callback and
// refresh().
void NewsfeedPostScreen::toggleLike() {
    FutureExtensions::logIgnored(_controller->toggleLike(), QStringLiteral("newsfeed post like"),
                                 {});
}

void NewsfeedPostScreen::send() {
    // The lambda captures nothing and takes all it needs as parameters. These are copied into the
    // coroutine's frame, whereas captures would live in the temporary lambda object, which is gone
    // after this statement while the coroutine may still be waiting.
    FutureExtensions::logIgnored(
        [](QPointer<NewsfeedPostScreen> self, NewsfeedPostController* controller,
           QString text) -> QCoro::Task<> {
            // The controller is a child of the screen, so its plain pointer is used only here,
            // before the suspension.
            const auto outcome = co_await controller->submitComment(std::move(text));
            // The screen may have been closed while the comment was on its way; then there is no
            // field to clear and nowhere to show a message.
            if (!self) co_return;
            // The text is cleared only once the comment was sent. After a failure it stays in the
            // field for another try, and an outcome that is neither sent nor failed changes
            // nothing.
            if (outcome.sent) {
                self->_text->clear();
                self->_input->editor()->clearFocus();
            } else if (outcome.failure) {
                showNewsfeedMessage(self, *outcome.failure);
            }
        }(this, _controller, _text->text()),
        QStringLiteral("newsfeed post comment"), {});
}

void NewsfeedPostScreen::openAuthor() {
    const auto& view = _controller->view();
    // Without a slug there is no profile to address, so the press has no effect.
    if (!view || view->slug.isEmpty()) return;
    if (auto* navigator = Navigator::of(this))
        navigator->push(ScreenTable::shared().pilotProfile(_container, view->slug));
}

}  // namespace vornex
