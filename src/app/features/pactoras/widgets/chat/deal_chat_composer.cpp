/*
 * Builds the message composer of a deal chat and runs it, from typed text to a sent, edited or
 * retried message. The draft lives in the room's text controller, while the message being edited,
 * the one replied to and the mentioned parties live in the deal's chat state. Changes to either
 * come back through `_onTextChanged` and `_onKept`, which refresh the strips, the mention chips
 * and the send button. Sends and edits run as detached coroutines that hold the composer only by a
 * QPointer. A send therefore copies what it needs and resets the composer before the request has
 * ended.
 */
#include "features/pactoras/widgets/chat/deal_chat_composer.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QTextBlock>
#include <QTextEdit>
#include <QTextLayout>
#include <QTimer>
#include <QVBoxLayout>
#include <cmath>

#include "core/navigation/navigator.h"
#include "core/navigation/overlay_host.h"
#include "core/theme/app_theme.h"
#include "core/theme/text_ink.h"
#include "core/theme/theme_host.h"
#include "core/theme/zuva_contrast.h"
#include "core/theme/zuva_text_layout.h"
#include "core/utils/app_exception.h"
#include "core/utils/bounded_text.h"
#include "core/utils/future_extensions.h"
#include "core/utils/logger_service.h"
#include "core/utils/text_limits.h"
#include "core/widgets/zuva/zuva_button.h"
#include "core/widgets/zuva/zuva_deal_text.h"
#include "core/widgets/zuva/zuva_icons.h"
#include "core/widgets/zuva/zuva_ink.h"
#include "core/widgets/zuva/zuva_input.h"
#include "core/widgets/zuva/zuva_motion.h"
#include "data/repositories/pactora_repository.h"
#include "features/pactoras/pactoras_style.h"
#include "features/pactoras/providers/pactora_detail_providers.h"
#include "features/pactoras/providers/pactoras_provider.h"
#include "features/pactoras/providers/realtime_providers.h"
#include "features/pactoras/widgets/chat/pactora_typing_indicator.h"
#include "features/pactoras/widgets/chat/quick_reply_suggestions.h"
#include "features/pactoras/widgets/deal_room_context.h"
#include "platform/state/provider_container.h"

namespace vornex {

namespace st = pactoras_style;
using composer_text::MentionCandidate;

namespace {

// Built on first use and owned by no composer, so the detached tasks can be given it whatever
// happens to the chat.
const LoggerService& logger() {
    static const LoggerService instance;
    return instance;
}

// What the composer says of a message longer than the service takes.
QString tooLongText() {
    return QStringLiteral("A message can have at most %1 characters").arg(maxDealMessageLength);
}

// An AppException gives its own wording through `toString`; any other exception gives its
// `what()`, read as UTF-8.
QString failureText(const std::exception& e) {
    if (const auto* app = dynamic_cast<const AppException*>(&e)) return app->toString();
    return QString::fromUtf8(e.what());
}

// A 32-px circle with the send glyph: filled with `voltage` while there is
// text to send, bare and inert otherwise; the looks cross over 120 ms.
class SendButton final : public ZuvaInkWell {
public:
    SendButton() : _active(new ZuvaTween(this, st::sendButtonFade)) {
        setObjectName(QStringLiteral("composer_send"));
        setAccessibleName(QStringLiteral("Send"));
        setFixedSize(st::sendButtonSize, st::sendButtonSize);
        // Without a focus policy a click here leaves the focus in the editor, so typing can go on
        // after a send.
        setFocusPolicy(Qt::NoFocus);
    }

    ZuvaTween* activeTween() const { return _active; }
    // Whether a tap handler is set doubles as the button's state. A call that doesn't change the
    // state returns early: the fade isn't restarted and the handler already stored stays, so
    // `onTap` must mean the same on each call.
    void setActive(bool active, std::function<void()> onTap) {
        if (active == hasOnTap()) return;
        _active->animateTo(active ? 1 : 0);
        setCursor(active ? Qt::PointingHandCursor : Qt::ArrowCursor);
        setOnTap(active ? std::move(onTap) : std::function<void()>());
    }

protected:
    void paintEvent(QPaintEvent*) override {
        const ZuvaTokens& t = zuva(this);
        const double v = _active->value();
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF circle = rect();
        p.setPen(Qt::NoPen);
        // The fade scales the token's own alpha: with an alpha of 255 and the tween at 0.5 the
        // circle is drawn at opacity 0.5, and at 0 it can't be seen.
        p.setBrush(t.voltage.withOpacity(t.voltage.alpha() / 255.0 * v).color());
        p.drawEllipse(circle);
        if (hasOnTap()) paintInk(p, circle, circle.width() / 2);
        paintZuvaIcon(p, circle, ZuvaIcons::send, st::sendIconSize,
                      Argb::lerp(t.inkMute, t.voltageInk, v).color());
    }

private:
    ZuvaTween* _active;
};

// The attachment button's place: no room until a widget is put in it.
class AttachmentPlace final : public QWidget {
public:
    AttachmentPlace() {
        setObjectName(QStringLiteral("composer_attachment_place"));
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins({});
        row->setSpacing(0);
        // A hidden widget takes no space in a layout, so the input shows no gap at its leading
        // edge until a button arrives.
        hide();
    }

protected:
    // Layouts are reported as children too, hence the widget test. The child may still be under
    // construction when ChildAdded arrives, so nothing beyond its being a widget may be relied on
    // here.
    void childEvent(QChildEvent* event) override {
        QWidget::childEvent(event);
        if (event->type() == QEvent::ChildAdded && event->child()->isWidgetType()) show();
    }
};

// The composer's bar: the panel with a rule along its top.
class ComposerBar final : public QWidget {
public:
    ComposerBar() { setObjectName(QStringLiteral("chat_composer")); }

protected:
    void paintEvent(QPaintEvent*) override {
        const ZuvaTokens& t = zuva(this);
        QPainter p(this);
        p.fillRect(rect(), t.panel.color());
        p.fillRect(QRect(0, 0, width(), 1), t.line.color());
    }
};

ZuvaTextStyle indicatorTitle(const QWidget* w) {
    // On the composer's panel.
    const ZuvaTokens& t = zuva(w);
    // The title's ink is chosen against the panel colour laid over the paper, the background it is
    // really seen on, so a translucent panel is accounted for.
    return zuvaSansText(
        zuvaText(w), st::indicatorTitleSize, 600,
        zuva_contrast::textInk(t.voltageDeep, zuva_contrast::over(t.panel, t.paper)));
}
ZuvaTextStyle indicatorBody(const QWidget* w) {
    ZuvaTextStyle style = zuvaSansText(zuvaText(w), st::indicatorBodySize, 400, zuva(w).inkSoft);
    // Quoted messages may hold emoji that the sans family lacks; the extra family supplies their
    // glyphs.
    style.fallbackFamilies << QString::fromLatin1(st::emojiFamily);
    return style;
}

// "Editing message" or "Replying to …" over one line of what is edited or
// quoted, with a close button.
class ComposerIndicator final : public QWidget {
public:
    // The name also serves as the stem of the button's object name: "chat_editing_indicator" gives
    // "chat_editing_indicator_close". The strip starts hidden, and `_onKept` shows it when there
    // is something to tell.
    ComposerIndicator(const char* name, ZuvaIcon icon, std::function<void()> onClose)
        : _icon(icon),
          _close(new ZuvaIconButton(ZuvaIcons::close, std::move(onClose), st::indicatorCloseBox,
                                    st::indicatorIconSize, ZuvaIconTone::mute, {}, this)) {
        setObjectName(QString::fromLatin1(name));
        _close->setObjectName(QString::fromLatin1(name) + QStringLiteral("_close"));
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        hide();
    }

    void setTexts(const QString& title, const QString& body) {
        _title = title;
        _body = body;
        setAccessibleName(title + QLatin1Char(' ') + body);
        updateGeometry();
        update();
    }
    const QString& title() const { return _title; }
    const QString& body() const { return _body; }
    QWidget* closeButton() const { return _close; }

    // The height is measured from a sample letter and not from the texts, so the strip keeps its
    // height whatever is quoted. The taller of the two text lines and the close box wins: lines of
    // 16.4 and 14.2 make 30.6, rounded up to 31, which beats a box of 28.
    QSize sizeHint() const override {
        const QMargins pad = st::indicatorPadding;
        const double text = measureText(QStringLiteral("M"), indicatorTitle(this)).height() +
                            measureText(QStringLiteral("M"), indicatorBody(this)).height();
        const int content = std::max(int(std::ceil(text)), st::indicatorCloseBox);
        return {320, content + pad.top() + pad.bottom()};
    }

protected:
    bool event(QEvent* event) override {
        // The text styles come from the theme, so a new theme can change the measured height and
        // the layout has to ask again.
        if (event->type() == themeChangeEvent()) updateGeometry();
        return QWidget::event(event);
    }
    void resizeEvent(QResizeEvent*) override {
        const QMargins pad = st::indicatorPadding;
        // No layout manages the close button, so it is placed by hand: against the right padding
        // and centred vertically. The painting below reads this geometry to know where the text
        // must end.
        _close->setGeometry(width() - pad.right() - st::indicatorCloseBox,
                            (height() - st::indicatorCloseBox) / 2, st::indicatorCloseBox,
                            st::indicatorCloseBox);
    }
    void paintEvent(QPaintEvent*) override {
        const ZuvaTokens& t = zuva(this);
        QPainter p(this);
        p.fillRect(rect(), t.panel.color());
        p.fillRect(QRect(0, 0, width(), 1), t.line.color());
        p.setRenderHint(QPainter::Antialiasing);
        const QRect inner = rect().marginsRemoved(st::indicatorPadding);
        paintZuvaIcon(p, QRectF(inner.left(), inner.top(), st::indicatorIconSize, inner.height()),
                      _icon, st::indicatorIconSize, t.voltageDeep.color());
        const double left = inner.left() + st::indicatorIconSize + st::indicatorGap;
        const double right = _close->geometry().left() - st::indicatorGap;
        // In a very narrow strip the close button can lie left of where the text starts; the clamp
        // gives a zero width then instead of a negative one.
        const double width = std::max(0.0, right - left);
        const ZuvaTextStyle title = indicatorTitle(this);
        const ZuvaTextStyle body = indicatorBody(this);
        const double titleHeight = measureText(_title, title).height();
        // The body's height comes from a sample letter, so an empty or many-lined body still
        // counts as one line and the pair stays centred.
        const double bodyHeight = measureText(QStringLiteral("M"), body).height();
        const double top = inner.top() + (inner.height() - titleHeight - bodyHeight) / 2;
        drawText(p, QRectF(left, top, width, titleHeight), _title, title, Qt::AlignLeft, 1);
        // `simplified` turns line breaks and runs of spaces into single spaces, so a message of
        // several lines reads on as one.
        drawText(p, QRectF(left, top + titleHeight, width, bodyHeight), _body.simplified(), body,
                 Qt::AlignLeft, 1);
    }

private:
    ZuvaIcon _icon;
    ZuvaIconButton* _close;
    QString _title;
    QString _body;
};

ZuvaTextStyle mentionStyle(const QWidget* w) {
    return zuvaSansText(zuvaText(w), st::mentionChipTextSize, 500, zuva(w).ink);
}

// A compact chip with a party's name.
class MentionChip final : public ZuvaInkWell {
public:
    explicit MentionChip(MentionCandidate candidate, QWidget* parent)
        : ZuvaInkWell(parent), _candidate(std::move(candidate)) {
        setObjectName(QStringLiteral("mention_chip"));
        setAccessibleName(_candidate.label);
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::TabFocus);
    }
    const MentionCandidate& candidate() const { return _candidate; }

    QSize sizeHint() const override {
        const QSizeF text = measureText(_candidate.label, mentionStyle(this));
        const QMarginsF pad = st::mentionChipPadding;
        // Rounding up keeps a fraction of a pixel from cutting the label: a text 41.2 wide with 8
        // of padding on each side asks for 58, not 57.
        return {int(std::ceil(text.width() + pad.left() + pad.right())),
                int(std::ceil(text.height() + pad.top() + pad.bottom()))};
    }

protected:
    void paintEvent(QPaintEvent*) override {
        const ZuvaTokens& t = zuva(this);
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // The half-pixel inset keeps the one-pixel outline wholly inside the widget and centred on
        // pixels, so it is drawn sharp and not clipped.
        const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        p.setPen(QPen(t.line.color(), 1));
        p.setBrush(t.panel2.color());
        p.drawRoundedRect(box, st::mentionChipRadius, st::mentionChipRadius);
        paintInk(p, box, st::mentionChipRadius);
        drawText(p, QRectF(rect()).marginsRemoved(st::mentionChipPadding), _candidate.label,
                 mentionStyle(this), Qt::AlignCenter, 1);
    }

private:
    MentionCandidate _candidate;
};

// The "@" glyph and a chip per candidate, wrapping onto further lines.
class MentionBar final : public QWidget {
public:
    explicit MentionBar(std::function<void(const MentionCandidate&)> onPick)
        : _onPick(std::move(onPick)) {
        setObjectName(QStringLiteral("mention_bar"));
        QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        // The bar's height depends on how many rows the chips need at a given width, so the layout
        // must ask `heightForWidth` and not rely on the size hint alone.
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
        hide();
    }

    void setCandidates(const QList<MentionCandidate>& candidates) {
        // An equal list keeps the present chips, so typing that leaves the candidates as they are
        // rebuilds nothing.
        if (candidates == _candidates) return;
        _candidates = candidates;
        qDeleteAll(_chips);
        _chips.clear();
        for (const MentionCandidate& c : candidates) {
            auto* chip = new MentionChip(c, this);
            chip->setOnTap([this, c] { _onPick(c); });
            // A child added to a parent that is already visible stays hidden until it is shown
            // explicitly.
            chip->show();
            _chips << chip;
        }
        updateGeometry();
        // The bar's width may be unchanged, in which case no resize event would come to place the
        // new chips.
        _place(width());
    }
    const QList<MentionCandidate>& candidates() const { return _candidates; }

    bool hasHeightForWidth() const override { return true; }
    // Measures only: layouts may ask about widths the bar never gets, so the chips must not move
    // here.
    int heightForWidth(int width) const override { return _place(width, false); }
    QSize sizeHint() const override { return {320, heightForWidth(320)}; }

protected:
    void resizeEvent(QResizeEvent*) override { _place(width()); }
    void paintEvent(QPaintEvent*) override {
        const ZuvaTokens& t = zuva(this);
        QPainter p(this);
        p.fillRect(rect(), appTheme(this).colorScheme.surface.color());
        p.fillRect(QRect(0, 0, width(), 1), appTheme(this).dividerColor.color());
        p.setRenderHint(QPainter::Antialiasing);
        const QMargins pad = st::mentionBarPadding;
        // The icon's box is as high as the first chip, which centres the glyph on the first row;
        // with no chips it takes the icon's own height.
        const int line = _chips.isEmpty() ? int(st::mentionIconSize) : _chips[0]->height();
        paintZuvaIcon(p, QRectF(pad.left(), pad.top(), st::mentionIconSize, line),
                      ZuvaIcons::mention, st::mentionIconSize, t.voltageDeep.color());
    }

private:
    // Lays the chips out in `width` (moving them when told); the height it takes.
    int _place(int width, bool move = true) const {
        const QMargins pad = st::mentionBarPadding;
        const int start = pad.left() + int(st::mentionIconSize) + st::mentionChipGap;
        // Keeps at least one pixel for chips, so the width given to a chip below stays positive
        // even when the bar is narrower than its icon and padding.
        const int right = std::max(start + 1, width - pad.right());
        int x = start, y = pad.top(), lineHeight = 0;
        for (MentionChip* chip : _chips) {
            const QSize size = chip->sizeHint();
            // The first chip of a row never wraps, or one wider than the bar would leave an empty
            // row above it. With start 40, right 200, a gap of 6 and chips 90 wide, the first lies
            // at 40; the second would run from 136 to 226, so it goes to 40 on the next row.
            if (x > start && x + size.width() > right) {
                x = start;
                y += lineHeight + st::mentionChipGap;
                lineHeight = 0;
            }
            // A chip alone on its row and wider than the bar is cut to the room there is.
            if (move) chip->setGeometry(x, y, std::min(size.width(), right - x), size.height());
            x += size.width() + st::mentionChipGap;
            lineHeight = std::max(lineHeight, size.height());
        }
        // `y` is the top of the last row, so that row's height is still to be added. It counts at
        // least the icon's height, which also covers a bar without chips.
        return y + std::max(lineHeight, int(st::mentionIconSize)) + pad.bottom();
    }

    std::function<void(const MentionCandidate&)> _onPick;
    QList<MentionCandidate> _candidates;
    QList<MentionChip*> _chips;
};

}  // namespace

// The composer's sends and edits: detached, so they end whether or not the
// composer is still there; what they report waits for it.
class ComposerSends {
public:
    // The arguments are taken by value so that they live in the coroutine's frame across the
    // suspension. `text` is passed on without being moved, because a failure needs it again to
    // refill the field.
    static QCoro::Task<> send(PactoraRepository* repository, QString text, QString paID,
                              PactoraRepository::SendOptions options,
                              QPointer<DealChatComposer> composer) {
        try {
            co_await repository->sendMessage(text, std::move(paID), std::move(options));
            // The pointer is tested only after the await: the composer may have been destroyed
            // while the request ran, and the QPointer is null then.
            if (composer) composer->_sent();
        } catch (const MessageSendException& e) {
            // This handler must stand before the general one, which would otherwise take this
            // exception too and lose the id that lets Retry find the failed message.
            if (composer) composer->_sendFailed(text, failureText(e), e.messageId());
        } catch (const std::exception& e) {
            if (composer) composer->_sendFailed(text, failureText(e), std::nullopt);
        }
    }

    // Success reports nothing to the composer, which left edit mode when the request was started.
    static QCoro::Task<> edit(PactoraRepository* repository, QString messageId, QString text,
                              QString paID, QPointer<DealChatComposer> composer) {
        try {
            co_await repository->editMessage(std::move(messageId), text, std::move(paID));
        } catch (const std::exception& e) {
            if (composer) composer->_editFailed(text, failureText(e));
        }
    }

    // Takes a report function in place of the composer, so a failed retry is told through the room
    // and needs no composer.
    static QCoro::Task<> retry(PactoraRepository* repository, PactoraMessage message,
                               DealRoomContext::ErrorReport report) {
        try {
            co_await repository->retryFailedMessage(std::move(message));
        } catch (const std::exception& e) {
            report(QStringLiteral("Failed to retry message: ") + failureText(e));
        }
    }
};

// As a child of the room's view, the composer is deleted with it. The widgets are built first,
// then put in the room's places, and the handlers are connected after that; at the end each
// handler is run once by hand, so the widgets match the state the room already has.
DealChatComposer::DealChatComposer(DealRoomContext& room) : QObject(room.view()), _room(room) {
    _bar = new ComposerBar;
    _quickReplies = new AnimatedQuickReplySuggestions;
    _quickReplies->setOnSelect([this](const QString& text) {
        // A draft typed while the strip fades out stays.
        if (_room.hasText()) return sendText(text);
        // Into an empty field the reply is put as if it had been typed, so it takes the same path:
        // during an edit, for instance, it becomes the edited message's text.
        _room.messageController()->setText(text);
        sendMessage();
    });
    _attachmentPlace = new AttachmentPlace;
    auto* send = new SendButton;
    _send = send;
    _input = new ZuvaInput(_room.messageController(),
                           {.hint = QStringLiteral("Type a message…"),
                            .leadingIcon = _attachmentPlace,
                            .trailing = _send,
                            // Enter is the key handler's; what reaches the input
                            // (a held key's repeats) sends only what is there.
                            .onSubmitted =
                                [this](const QString&) {
                                    if (!_isComposing()) sendMessage();
                                },
                            .keyboardType = ZuvaKeyboardType::multiline,
                            .maxLines = st::composerMaxLines,
                            .minLines = 1});
    _input->setObjectName(QStringLiteral("composer_input"));
    // The field grows up to `composerMaxLines`; aligned to the bottom, both buttons stay beside
    // its last line.
    _input->layout()->setAlignment(_attachmentPlace, Qt::AlignBottom);
    _input->layout()->setAlignment(_send, Qt::AlignBottom);
    // After the input's own filter, so this one sees the keys first.
    _editor = _input->editor();
    _input->editor()->installEventFilter(this);

    auto* column = new QVBoxLayout(_bar);
    // The one-pixel top margin leaves the rule painted by the bar uncovered.
    column->setContentsMargins(0, 1, 0, 0);
    column->setSpacing(0);
    column->addWidget(_quickReplies);
    auto* box = new QVBoxLayout;
    box->setContentsMargins(st::composerPadding);
    box->addWidget(_input);
    column->addLayout(box);
    // Watched for its Show event, at which the back handler is added.
    _bar->installEventFilter(this);

    _typing = new PactoraTypingIndicator(_room.container(), _room.dealId());
    _editingIndicator = new ComposerIndicator("chat_editing_indicator", ZuvaIcons::edit,
                                              [this] { cancelEditing(); });
    _replyingIndicator = new ComposerIndicator("chat_replying_indicator", ZuvaIcons::reply,
                                               [this] { cancelReply(); });
    _mentionBar =
        new MentionBar([this](const MentionCandidate& c) { insertMention(c.uid, c.label); });

    const auto add = [this](DealRoomContext::Place place, QWidget* widget) {
        // The place must already have a layout. Adding the widget makes it a child of the place,
        // which owns it from then on.
        _room.place(place)->layout()->addWidget(widget);
    };
    add(DealRoomContext::Place::typingIndicator, _typing);
    add(DealRoomContext::Place::editingIndicator, _editingIndicator);
    add(DealRoomContext::Place::replyingIndicator, _replyingIndicator);
    add(DealRoomContext::Place::mentionBar, _mentionBar);
    add(DealRoomContext::Place::composer, _bar);

    DealRoomContext::MessageOperations& ops = _room.messageOperations();
    // Through these hooks the rest of the room starts edits, replies and sends without knowing
    // this class.
    ops.startEditingMessage = [this](const PactoraMessage& m) { startEditingMessage(m); };
    ops.startReplyingTo = [this](const PactoraMessage& m) { startReplyingTo(m); };
    DealRoomContext::ChatOperations& chat = _room.operations();
    chat.sendText = [this](const QString& text) { sendText(text); };
    chat.sendComposer = [this] { sendMessage(); };

    const auto kept = dealChatStateProvider(_room.dealId());
    // The watch brings later changes; the read below applies what is already kept, so an edit or
    // reply under way shows at once.
    _keptWatch = _room.container().watch(kept, [this](const DealChatState& s) { _onKept(s); });
    _onKept(_room.container().read(kept));
    connect(_room.messageController(), &TextEditingController::changed, this,
            [this] { _onTextChanged(); });
    connect(&_room, &DealRoomContext::dealChanged, this, [this] { _onDealChanged(); });
    connect(&_room, &DealRoomContext::modesChanged, this,
            [this] { _quickReplies->setOpen(_room.showsQuickReplies()); });
    _onDealChanged();
    _onTextChanged();
    _quickReplies->setOpen(_room.showsQuickReplies());
    _quickReplies->pin(_room.showsQuickReplies() ? 1 : 0);
}

DealChatComposer::~DealChatComposer() = default;

// Changes to the kept state are written here and come back through the watch to `_onKept`, the one
// place that assigns `_kept`. Setting `_kept` directly would leave the provider and the strips
// behind.
DealChatStateNotifier& DealChatComposer::_keeper() const {
    return _room.container().notifier(dealChatStateProvider(_room.dealId()));
}

QList<MentionCandidate> DealChatComposer::mentionCandidates(const QString& query) const {
    return composer_text::mentionCandidates(_room.deal(), _room.role(),
                                            _room.container().read(currentUserIdProvider), query);
}

void DealChatComposer::sendMessage() {
    _sendOrSave(_room.messageController()->text(), true);
}

// Sends beside the draft: the field and a running edit stay as they are, though a pending reply
// and the mentions go with this message.
void DealChatComposer::sendText(const QString& text) {
    _sendOrSave(text, false);
}

// Checks come first, then the state is copied, then the composer is reset, and only then does the
// task start. Until the repository has been obtained nothing is cleared, so a refusal up to that
// point leaves draft, edit and reply in place.
void DealChatComposer::_sendOrSave(const QString& typed, bool fromComposer) {
    // Text of spaces or line breaks alone trims to nothing and is dropped silently.
    const QString text = typed.trimmed();
    if (text.isEmpty()) return;
    // The service refuses a longer one: said here, the text kept to shorten.
    if (characterCount(text, maxDealMessageLength) > maxDealMessageLength)
        return _room.showError(tooLongText());
    _room.operations().stopTyping();
    PactoraRepository* repository = nullptr;
    try {
        repository = _room.container().read(pactoraRepositoryProvider);
    } catch (const std::exception& e) {
        return _room.showError(failureText(e));
    }
    const QPointer<DealChatComposer> self(this);
    const QString paID = _room.dealId();

    if (fromComposer && _kept.editingMessage) {
        // Copied before the state is reset, since the reset can replace `_kept` and the message in
        // it.
        const QString messageId = _kept.editingMessage->id;
        _room.messageController()->clear();
        _keeper().setEditingMessage(std::nullopt);
        _room.setShowQuickReplies(true);
        // The task isn't awaited here; its outcome comes back through `_editFailed` if the
        // composer is still there.
        FutureExtensions::logIgnored(ComposerSends::edit(repository, messageId, text, paID, self),
                                     QStringLiteral("editMessage"), logger());
        return;
    }

    // Both are copied before the setters below empty the kept state; read afterwards they could
    // already be gone.
    const std::optional<PactoraMessage> replyTo = _kept.replyingTo;
    const QStringList mentions = _kept.mentionedUids;
    if (fromComposer) _room.messageController()->clear();
    _room.setShowQuickReplies(true);
    _keeper().setReplyingTo(std::nullopt);
    _keeper().setMentionedUids({});
    // Clearing the field also ends its mention query through the change signal. `sendText` leaves
    // the draft, so a half-typed mention in it may still have its chips open, and they are closed
    // here.
    if (_mentionQuery) {
        _mentionQuery.reset();
        _rebuildMentionBar();
    }
    PactoraRepository::SendOptions options;
    if (replyTo) {
        options.replyToMessageId = replyTo->id;
        options.replyToSnapshot = composer_text::replySnapshotOf(*replyTo);
    }
    // With nobody mentioned the option is left unset and not given an empty list.
    if (!mentions.isEmpty()) options.mentions = mentions;
    FutureExtensions::logIgnored(
        ComposerSends::send(repository, text, paID, std::move(options), self),
        QStringLiteral("sendMessage"), logger());
}

void DealChatComposer::_sent() {
    _room.operations().scrollToBottom();
}

// Puts a failed text back only into an empty or blank field, so words typed during the request
// aren't overwritten: if "Hello" fails while the field holds "Wait", "Wait" stays and the result
// is false.
bool DealChatComposer::_putBack(const QString& text) {
    TextEditingController* controller = _room.messageController();
    if (!controller->text().trimmed().isEmpty()) return false;
    controller->setText(text);
    return true;
}

void DealChatComposer::_sendFailed(const QString& text, const QString& failure,
                                   const std::optional<QString>& messageId) {
    // Empty when the text wasn't put back, which tells `_retry` that the field holds nothing of
    // this message.
    const QString restored = _putBack(text) ? text : QString();
    OverlayHost* host = OverlayHost::of(_room.view());
    if (!host) return;
    // The snack bar belongs to the overlay host and may outlast the composer, so its action goes
    // through a guarded pointer.
    const QPointer<DealChatComposer> self(this);
    (void)host->showSnackBar({.message = QStringLiteral("Failed to send message: ") + failure,
                              .actionLabel = QStringLiteral("Retry"),
                              .onAction =
                                  [self, messageId, restored] {
                                      if (self) self->_retry(messageId, restored);
                                  },
                              .background = appTheme(_room.view()).colorScheme.error,
                              .persistent = true});
}

// With an id, the stored message is retried; without one, the field is sent afresh. The id tells
// whether the failed send had got as far as making a message.
void DealChatComposer::_retry(const std::optional<QString>& messageId, const QString& restored) {
    // Nothing was shown of a send that failed before its message was made:
    // what the composer holds goes as a new message.
    if (!messageId) return sendMessage();
    TextEditingController* controller = _room.messageController();
    // The restored text is about to go out with the stored message, so it leaves the field, or it
    // could be sent twice. A draft changed since then no longer equals it and is kept: "Hello" is
    // cleared, "Hello there" stays.
    if (!restored.isEmpty() && controller->text() == restored) controller->clear();

    // The failed message itself, as the store holds it with its reply and
    // mentions; one that went meanwhile (its automatic retry, the bubble's)
    // is not sent again.
    const auto messages = _room.container().read(pactoraMessagesProvider(_room.dealId()));
    // The list may be still loading or in error; there is no message to look up then.
    if (!messages.hasValue()) return;
    const auto& list = messages.value();
    const auto found = std::find_if(list.begin(), list.end(),
                                    [&](const PactoraMessage& m) { return m.id == *messageId; });
    if (found == list.end() || found->status != QLatin1String("failed")) return;
    try {
        PactoraRepository* repository = _room.container().read(pactoraRepositoryProvider);
        // `found` points into the local `messages`, but the coroutine takes the message by value
        // and so has its own copy after this method returns.
        FutureExtensions::logIgnored(ComposerSends::retry(repository, *found, _room.errorReport()),
                                     QStringLiteral("retryFailedMessage"), logger());
    } catch (const std::exception& e) {
        _room.showError(QStringLiteral("Failed to retry message: ") + failureText(e));
    }
}

void DealChatComposer::_editFailed(const QString& text, const QString& failure) {
    _putBack(text);
    OverlayHost* host = OverlayHost::of(_room.view());
    if (!host) return;
    (void)host->showSnackBar({.message = QStringLiteral("Failed to edit message: ") + failure,
                              .background = appTheme(_room.view()).colorScheme.error});
}

// The message's content replaces what the field held, and the next send from the composer is saved
// as an edit of this message.
void DealChatComposer::startEditingMessage(const PactoraMessage& message) {
    _keeper().setEditingMessage(message);
    _room.messageController()->setText(message.content);
    focusComposer();
}

void DealChatComposer::cancelEditing() {
    _keeper().setEditingMessage(std::nullopt);
    // The field holds the edited message's text, not a draft, so it goes with the edit.
    _room.messageController()->clear();
}

// Unlike an edit, a reply leaves the draft alone, both here and when it is cancelled.
void DealChatComposer::startReplyingTo(const PactoraMessage& message) {
    _keeper().setReplyingTo(message);
    focusComposer();
}

void DealChatComposer::cancelReply() {
    _keeper().setReplyingTo(std::nullopt);
}

void DealChatComposer::focusComposer() {
    // Runs once control is back in the event loop, after the click or menu that led here has
    // finished its own focus changes. With `_input` as context, the call is dropped if the input
    // is deleted first.
    QTimer::singleShot(0, _input, [this] {
        _input->editor()->setFocus(Qt::OtherFocusReason);
        TextEditingController* controller = _room.messageController();
        controller->setSelection(TextSelection::collapsed(int(controller->text().size())));
    });
}

void DealChatComposer::insertMention(const QString& uid, const QString& label) {
    TextEditingController* controller = _room.messageController();
    const auto edited =
        composer_text::withMention(controller->text(), controller->selection().base, label);
    // No result means there is no mention at the caret to complete, so the text and the kept list
    // stay unchanged.
    if (!edited) return;
    controller->setValue(edited->text, TextSelection::collapsed(edited->caret));
    QStringList mentioned = _kept.mentionedUids;
    // Each party is listed once, however often the text names them.
    if (!mentioned.contains(uid)) mentioned << uid;
    _keeper().setMentionedUids(mentioned);
    _mentionQuery.reset();
    _rebuildMentionBar();
    // A chip can be reached with Tab and would hold the focus then; this returns it to the field
    // so typing continues after the name.
    _input->editor()->setFocus(Qt::OtherFocusReason);
}

// Visibility follows the state alone, so setting or clearing it anywhere shows or hides the strip.
// Texts are set only when there is a message, because a hidden strip's texts aren't seen.
void DealChatComposer::_onKept(const DealChatState& state) {
    _kept = state;
    auto* editing = static_cast<ComposerIndicator*>(_editingIndicator);
    if (state.editingMessage)
        editing->setTexts(QStringLiteral("Editing message"), state.editingMessage->content);
    editing->setVisible(state.editingMessage.has_value());
    auto* replying = static_cast<ComposerIndicator*>(_replyingIndicator);
    if (state.replyingTo)
        replying->setTexts(QStringLiteral("Replying to ") + state.replyingTo->senderCallSign,
                           composer_text::replyingLine(*state.replyingTo));
    replying->setVisible(state.replyingTo.has_value());
}

void DealChatComposer::_onTextChanged() {
    _updateMentionQuery();
    _updateSendButton();
}

void DealChatComposer::_updateSendButton() {
    // Runs on each text change; the button ignores the call unless the field has gone from empty
    // to filled or back.
    static_cast<SendButton*>(_send)->setActive(_room.hasText(), [this] { sendMessage(); });
}

void DealChatComposer::_updateMentionQuery() {
    const TextEditingController* controller = _room.messageController();
    const std::optional<QString> query =
        composer_text::mentionQuery(controller->text(), controller->selection());
    // Most keystrokes lie outside a mention: the query is absent before and after, and the
    // candidates aren't computed again.
    if (query == _mentionQuery) return;
    _mentionQuery = query;
    _rebuildMentionBar();
}

// An absent query gives no candidates, while an empty one is still looked up. The bar is hidden
// whenever the list is empty, even with a query under way.
void DealChatComposer::_rebuildMentionBar() {
    auto* bar = static_cast<MentionBar*>(_mentionBar);
    const QList<MentionCandidate> candidates =
        _mentionQuery ? mentionCandidates(*_mentionQuery) : QList<MentionCandidate>();
    bar->setCandidates(candidates);
    bar->setVisible(!candidates.isEmpty());
}

// The quick replies depend on the role and the step, and the mention candidates on the deal's
// parties, so all are refreshed; a role not yet known is passed as an empty string.
void DealChatComposer::_onDealChanged() {
    _quickReplies->setRole(_room.role().value_or(QString()));
    _quickReplies->setStep(_room.deal().step);
    if (_mentionQuery) _rebuildMentionBar();
}

bool DealChatComposer::_isComposing() const {
    const auto* edit = qobject_cast<const QTextEdit*>(_input->editor());
    if (!edit) return false;
    const QTextLayout* layout = edit->textCursor().block().layout();
    // Uncommitted input-method text is kept in the layout of the cursor's block and isn't part of
    // the document's text, so it has to be asked for here. An editor of another kind counts as not
    // composing.
    return layout && !layout->preeditAreaText().isEmpty();
}

// True means the key is used up, so the editor adds no line break; false lets it go on to the
// input. Qt reports the main key as Return and the keypad's as Enter, so both are tested.
bool DealChatComposer::_composerKey(const QKeyEvent& key) {
    if (key.key() != Qt::Key_Return && key.key() != Qt::Key_Enter) return false;
    // A held key's repeats and Shift+Enter go on to the input; so does an
    // Enter that ends a composition of the input method.
    if (key.isAutoRepeat() || (key.modifiers() & Qt::ShiftModifier) || _isComposing()) return false;
    sendMessage();
    return true;
}

void DealChatComposer::_addBackHandler() {
    // The bar can be shown many times; the exchange lets only the first call go on to add the
    // handler.
    if (std::exchange(_backHandlerAdded, true)) return;
    Navigator* navigator = Navigator::of(_bar);
    if (!navigator) return;
    const QPointer<DealChatComposer> self(this);
    navigator->addBackHandler(_bar, [self] {
        if (!self) return BackDecision::allow;
        // An open sheet or dialog is the request's first.
        if (OverlayHost* host = OverlayHost::of(self->_bar); host && host->isVisible())
            return BackDecision::allow;
        // One request cancels one thing, the edit before the reply. Refusing keeps the room open,
        // so with both under way it takes two requests to clear them and a third to leave.
        if (self->_kept.editingMessage) {
            self->cancelEditing();
            return BackDecision::refuse;
        }
        if (self->_kept.replyingTo) {
            self->cancelReply();
            return BackDecision::refuse;
        }
        return BackDecision::allow;
    });
}

bool DealChatComposer::eventFilter(QObject* watched, QEvent* event) {
    // Only compared: the input may be going while its editor still gets events.
    if (watched == _editor && event->type() == QEvent::KeyPress)
        return _composerKey(*static_cast<QKeyEvent*>(event));
    // Noted in passing: the event isn't consumed, so the bar still handles its own Show.
    if (watched == _bar && event->type() == QEvent::Show) _addBackHandler();
    return QObject::eventFilter(watched, event);
}

}  // namespace vornex
