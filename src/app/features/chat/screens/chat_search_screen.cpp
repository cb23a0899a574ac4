/*
 * Searches the messages of one chat and lists the matches in a page that hands the picked
 * message's id back to whoever opened it. Text from the field, or a press on Retry, enters
 * performSearch, which quotes the words, awaits the search from the provider container and keeps
 * the live messages of this chat. The outcome goes through _show, which switches a stack of
 * prompt, loading, error and result pages and fills or empties the list model to match. A
 * generation counter ties the overlapping searches together: an answer counts only while its
 * number is still the newest.
 */
#include "features/chat/screens/chat_search_screen.h"

#include <QAbstractListModel>
#include <QHBoxLayout>
#include <QListView>
#include <QPainter>
#include <QPointer>
#include <QRegularExpression>
#include <QStackedLayout>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

#include "core/navigation/navigator.h"
#include "core/theme/app_theme.h"
#include "core/theme/zuva_text_layout.h"
#include "core/theme/zuva_text_styles.h"
#include "core/theme/zuva_tokens.h"
#include "core/utils/future_extensions.h"
#include "core/utils/keyboard_utils.h"
#include "core/widgets/zuva/text_editing_controller.h"
#include "core/widgets/zuva/zuva_button.h"
#include "core/widgets/zuva/zuva_error_state.h"
#include "core/widgets/zuva/zuva_eyebrow.h"
#include "core/widgets/zuva/zuva_hairline.h"
#include "core/widgets/zuva/zuva_icons.h"
#include "core/widgets/zuva/zuva_input.h"
#include "core/widgets/zuva/zuva_loaders.h"
#include "core/widgets/zuva/zuva_painted_list.h"
#include "core/widgets/zuva/zuva_text.h"
#include "features/chat/chat_style.h"
#include "features/chat/providers/chat_sources.h"
#include "features/chat/widgets/message_format.h"
#include "features/chat/widgets/picking_list_view.h"
#include "platform/state/provider_container.h"

namespace vornex {

namespace st = chat_style;

// The matches as a list of messages, replaced whole on each search.
class ChatSearchScreen::Model : public QAbstractListModel {
public:
    using QAbstractListModel::QAbstractListModel;

    // The reset makes the view drop its selection and every index into the old rows, so nothing
    // carries over from one search to the next. The vector must change between the begin and end
    // calls, or the view would read rows that no longer match its own count.
    void setMessages(std::vector<MessageModel> messages) {
        beginResetModel();
        _messages = std::move(messages);
        endResetModel();
    }
    // Returns null for an invalid index or a row past the end. The pointer goes straight into the
    // vector, so it holds only until the next setMessages and must not be stored.
    const MessageModel* at(const QModelIndex& index) const {
        return index.isValid() && index.row() < int(_messages.size()) ? &_messages[index.row()]
                                                                      : nullptr;
    }
    int rowCount(const QModelIndex& parent = {}) const override {
        // The list is flat: a valid parent is a row, and rows have no children.
        return parent.isValid() ? 0 : int(_messages.size());
    }
    // The delegate paints from the message itself, so these roles serve other readers: the preview
    // text for display and accessibility, the message id under UserRole.
    QVariant data(const QModelIndex& index, int role) const override {
        const MessageModel* m = at(index);
        if (!m) return {};
        if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole) return previewOf(*m);
        if (role == Qt::UserRole) return m->id;
        return {};
    }

private:
    std::vector<MessageModel> _messages;
};

namespace {

// One match: the preview on at most two lines, the kind and the age under
// it, a chevron at the end and a hairline below all but the last.
class ResultRowDelegate : public QStyledItemDelegate {
public:
    // The clock is kept by reference and must outlive the delegate. It is read on each paint, so a
    // row's age moves on when the row is repainted, not by itself.
    ResultRowDelegate(QListView* view, const Clock& clock)
        : QStyledItemDelegate(view), _view(view), _clock(clock) {}

    void paint(QPainter* p, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        const MessageModel* m = _messageOf(index);
        if (!m) return;
        const ZuvaTokens& t = zuva(_view);
        p->save();
        p->setRenderHint(QPainter::Antialiasing);
        const QRectF row = option.rect;
        if (option.state & (QStyle::State_MouseOver | QStyle::State_HasFocus))
            p->fillRect(row, QColor(t.ink.withOpacity(0.04)));
        const QRectF inner =
            row.adjusted(st::resultPadX, st::resultPadY, -st::resultPadX, -st::resultPadY);
        // Placed at the right end of the padded area and centred on its height, so it stays in the
        // middle whether the preview takes one line or two.
        const QRectF chevron(inner.right() - st::resultChevronSize,
                             inner.center().y() - st::resultChevronSize / 2, st::resultChevronSize,
                             st::resultChevronSize);
        paintZuvaIcon(*p, chevron, st::chevronIcon, st::resultChevronSize, t.inkMute);
        // sizeHint derives the same width from the same paddings. Change both together, or the
        // preview would wrap differently when painted than when measured and the row height would
        // be off.
        const qreal textWidth = inner.width() - st::resultChevronSize - st::resultChevronGap;
        const ZuvaTextStyle preview = previewStyle();
        const QString text = ChatSearchScreen::previewOf(*m);
        const QSizeF previewSize = measureText(text, preview, textWidth, st::resultPreviewLines);
        drawText(*p, QRectF(inner.left(), inner.top(), textWidth, previewSize.height()), text,
                 preview, Qt::AlignLeft | Qt::AlignTop, st::resultPreviewLines);
        // The second line starts below the measured height of the preview, so a one-line preview
        // pulls the kind and age up with it.
        const qreal lineTop = inner.top() + previewSize.height() + st::resultLineGap;
        const ZuvaTextStyle kind = ZuvaEyebrow::style(_view);
        const QString kindText = ZuvaEyebrow::shown(ChatSearchScreen::kindOf(m->type));
        // Measured on the text as the eyebrow shows it, not on the raw kind, because the age is
        // placed 4 pixels after this width.
        const QSizeF kindSize = measureText(kindText, kind);
        ZuvaEyebrow::paint(*p, QRectF(inner.left(), lineTop, kindSize.width(), lineHeight()),
                           ChatSearchScreen::kindOf(m->type), kind);
        ZuvaTextStyle age = zuvaText(_view).caption;
        age.color = t.inkMute;
        drawText(*p,
                 QRectF(inner.left() + kindSize.width() + 4, lineTop,
                        textWidth - kindSize.width() - 4, lineHeight()),
                 ChatSearchScreen::ageOf(m->timestamp, _clock.now()), age,
                 Qt::AlignLeft | Qt::AlignVCenter, 1);
        if (index.row() < index.model()->rowCount() - 1)
            p->fillRect(QRectF(row.left(), row.bottom(), row.width(), 1), QColor(t.line));
        p->restore();
    }

    // Height is the two vertical paddings, the wrapped preview, the gap and the second line,
    // rounded up so that a fractional text height is not cut off, plus one pixel. It depends on
    // the width, since a narrower row can wrap the preview onto a second line.
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        const MessageModel* m = _messageOf(index);
        // The option may come without a usable rectangle, and the viewport's width stands in then.
        const int width =
            option.rect.width() > 0 ? option.rect.width() : _view->viewport()->width();
        const qreal textWidth =
            width - 2 * st::resultPadX - st::resultChevronSize - st::resultChevronGap;
        const qreal preview = m ? measureText(ChatSearchScreen::previewOf(*m), previewStyle(),
                                              textWidth, st::resultPreviewLines)
                                      .height()
                                : 0;
        return {
            width,
            int(std::ceil(2 * st::resultPadY + preview + st::resultLineGap + lineHeight())) + 1};
    }

private:
    // The cast is unchecked: the delegate works only on a view that holds this Model directly. A
    // proxy model in between would make it undefined behaviour.
    const MessageModel* _messageOf(const QModelIndex& index) const {
        return static_cast<const ChatSearchScreen::Model*>(index.model())->at(index);
    }
    ZuvaTextStyle previewStyle() const {
        ZuvaTextStyle style = zuvaText(_view).body;
        style.color = zuva(_view).ink;
        return style;
    }
    // Takes the taller of the two styles that share the second line. The sample has a capital and
    // a descender, so the height is the same for every row whatever its kind or age says.
    qreal lineHeight() const {
        return std::max(measureText(QStringLiteral("Ag"), ZuvaEyebrow::style(_view)).height(),
                        measureText(QStringLiteral("Ag"), zuvaText(_view).caption).height());
    }

    QListView* _view;
    const Clock& _clock;
};

}  // namespace

// Builds every page once, up front; later calls only switch between them. The error page starts
// out empty and gets its panel from _showError when a search fails.
ChatSearchScreen::ChatSearchScreen(ProviderContainer& container, QString chatId, QWidget* parent)
    : QWidget(parent),
      _container(container),
      _chatId(std::move(chatId)),
      _text(new TextEditingController({}, this)) {
    setObjectName(QStringLiteral("ChatSearchScreen"));
    setProperty("chatId", _chatId);
    setAutoFillBackground(false);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins({});
    column->setSpacing(0);

    auto* bar = new QWidget;
    bar->setFixedHeight(st::searchBarHeight);
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(st::searchBarPadding);
    row->setSpacing(0);
    // The navigator is looked up on each press, not here, as the page need not be inside one while
    // it is being built. Popping without a value tells the opener that no message was picked.
    _back = new ZuvaIconButton(
        st::backIcon,
        [this] {
            if (Navigator* navigator = Navigator::of(this)) navigator->pop();
        },
        st::headerButtonBox, st::headerButtonIcon);
    _back->setObjectName(QStringLiteral("searchBack"));
    _back->setAccessibleName(QStringLiteral("Back"));
    row->addWidget(_back);
    _field =
        new ZuvaSearchField(_text, QStringLiteral("Search this chat"), [this](const QString& t) {
            // Nobody waits for this task. An exception from the search itself is caught inside
            // performSearch and ends on the error page, so it does not surface here.
            FutureExtensions::logIgnored(performSearch(t), QStringLiteral("chat search"), {});
        });
    _field->setObjectName(QStringLiteral("searchField"));
    row->addWidget(_field, 1);
    column->addWidget(bar);
    column->addWidget(new ZuvaHairline);

    _bodyArea = new QWidget;
    _bodyArea->setObjectName(QStringLiteral("searchBody"));
    _stack = new QStackedLayout(_bodyArea);
    _stack->setContentsMargins({});
    column->addWidget(_bodyArea, 1);
    KeyboardUtils::dismissOnPress(_bodyArea);

    _empty = new QWidget;
    _empty->setObjectName(QStringLiteral("searchEmpty"));
    auto* empty = new QVBoxLayout(_empty);
    empty->setContentsMargins(st::emptyPadding);
    empty->setSpacing(st::emptyGap);
    empty->addStretch(1);
    _emptyTitle = new ZuvaEyebrow({});
    empty->addWidget(_emptyTitle, 0, Qt::AlignHCenter);
    _emptyLine = new ZuvaText({}, &ZuvaTextStyles::body, &ZuvaTokens::inkMute);
    _emptyLine->setAlignment(Qt::AlignHCenter);
    empty->addWidget(_emptyLine);
    empty->addStretch(1);
    KeyboardUtils::dismissOnPress(_empty);
    _stack->addWidget(_empty);

    _loading = new QWidget;
    _loading->setObjectName(QStringLiteral("searchLoading"));
    auto* loading = new QVBoxLayout(_loading);
    loading->addStretch(1);
    auto* scan = new ZuvaLoadingScan(st::searchScanHeight);
    scan->setFixedWidth(st::searchScanWidth);
    loading->addWidget(scan, 0, Qt::AlignHCenter);
    loading->addStretch(1);
    KeyboardUtils::dismissOnPress(_loading);
    _stack->addWidget(_loading);

    _errorPage = new QWidget;
    _errorPage->setObjectName(QStringLiteral("searchError"));
    auto* errorColumn = new QVBoxLayout(_errorPage);
    errorColumn->setContentsMargins({});
    KeyboardUtils::dismissOnPress(_errorPage);
    _stack->addWidget(_errorPage);

    auto* list = new PickingListView;
    _list = list;
    _list->setObjectName(QStringLiteral("searchResults"));
    setUpPaintedList(_list, {.selectable = true, .horizontalBar = true});
    _list->setMouseTracking(true);
    _list->setAttribute(Qt::WA_TranslucentBackground);
    _model = new Model(_list);
    _list->setModel(_model);
    _list->setItemDelegate(new ResultRowDelegate(_list, _container.clock()));
    // A row that is no longer in the model gives null and the pick is ignored.
    const auto pick = [this](const QModelIndex& index) {
        if (const MessageModel* m = _model->at(index)) navigate(m->id);
    };
    list->onPick = pick;
    _stack->addWidget(_list);

    // Has to come last: _show writes to the empty page's labels, the stack and the model, which
    // must all exist by now.
    _show(Body::prompt);
}

ChatSearchScreen::~ChatSearchScreen() = default;

// Wraps each word in double quotes and doubles the quotes inside it, so a typed quote cannot end
// its word early. For example, the two words say "hi" become "say" """hi""". Runs of white space
// count as one separator, and blank text gives an empty string.
QString ChatSearchScreen::safeQuery(const QString& text) {
    QStringList words;
    for (const QString& word :
         text.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts)) {
        QString quoted = word;
        quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
        words << QLatin1Char('"') + quoted + QLatin1Char('"');
    }
    return words.join(QLatin1Char(' '));
}

QString ChatSearchScreen::previewOf(const MessageModel& m) {
    return message_format::typePreview(m);
}

// The switch has no default, so a compiler can warn when a new message type is left out. A value
// outside the enum falls through to an empty string.
QString ChatSearchScreen::kindOf(MessageType type) {
    switch (type) {
        case MessageType::text:
            return QStringLiteral("Message");
        case MessageType::image:
            return QStringLiteral("Image");
        case MessageType::video:
            return QStringLiteral("Video");
        case MessageType::audio:
            return QStringLiteral("Audio");
        case MessageType::file:
            return QStringLiteral("File");
        case MessageType::contact:
            return QStringLiteral("Contact");
        case MessageType::system:
            return QStringLiteral("System");
        case MessageType::call:
            return QStringLiteral("Call");
    }
    return {};
}

// Whole units, rounded down: 7,199 seconds give "1h ago", 86,399 give "23h ago" and 86,400 give
// "1d ago". A timestamp ahead of now makes the difference negative, which lands in the "Just now"
// branch.
QString ChatSearchScreen::ageOf(const QDateTime& timestamp, const QDateTime& now) {
    const qint64 seconds = timestamp.secsTo(now);
    QString age;
    if (seconds >= 86400)
        age = QString::number(seconds / 86400) + QStringLiteral("d ago");
    else if (seconds >= 3600)
        age = QString::number(seconds / 3600) + QStringLiteral("h ago");
    else if (seconds < 60)
        age = QStringLiteral("Just now");
    else
        age = QString::number(seconds / 60) + QStringLiteral("m ago");
    return QStringLiteral("· ") + age;
}

// The text is taken by value because the coroutine may outlive the caller's string while it is
// suspended.
QCoro::Task<> ChatSearchScreen::performSearch(QString text) {
    // Raised before the empty check, so clearing the field also outdates a search still under way.
    // If "he" is number 1 and "hel" number 2, the late answer to "he" finds 1 against 2 and is
    // dropped.
    const quint64 generation = ++_generation;
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty()) {
        _results.clear();
        _failure = nullptr;
        _show(Body::prompt);
        co_return;
    }
    _failure = nullptr;
    _show(Body::loading);
    // The page can be destroyed while the search is awaited. After that point no member may be
    // touched until this pointer has been checked, which is why the chat id is copied into a local
    // for the filter below.
    const QPointer<ChatSearchScreen> self = this;
    const ChatMessageSearch search = _container.read(chatMessageSearchProvider);
    const QString chatId = _chatId;
    std::vector<MessageModel> kept;
    std::exception_ptr failure;
    try {
        const QString query = safeQuery(trimmed);
        const std::vector<MessageModel> matches = co_await search(query);
        // The search is given only the query and not the chat, so matches from other chats are
        // dropped here, along with deleted messages. The order of the answer is kept.
        for (const MessageModel& m : matches)
            if (m.chatId == chatId && !m.isDeleted) kept.push_back(m);
    } catch (...) {
        // Stored rather than handled on the spot, so that a failure passes the same check for age
        // as a result: an outdated search cannot put up an error over a newer one.
        failure = std::current_exception();
    }
    // A newer text was searched meanwhile, or the page went: this answer is old.
    if (!self || generation != _generation) co_return;
    if (failure) {
        _failure = failure;
        _showError();
        co_return;
    }
    // Replaced only by a current, successful answer. During loading or after a failure the earlier
    // matches stay in this member, though the list itself has been emptied.
    _results = std::move(kept);
    _show(_results.empty() ? Body::noMatches : Body::results);
}

// The one place where the body changes, keeping _body, the visible page and the model in step. The
// prompt and no-matches states share a page and differ only in its two texts.
void ChatSearchScreen::_show(Body body) {
    _body = body;
    switch (body) {
        case Body::prompt:
            _emptyTitle->setText(QStringLiteral("Search messages"));
            _emptyLine->setText(QStringLiteral("Type to find messages in this conversation."));
            _stack->setCurrentWidget(_empty);
            break;
        case Body::noMatches:
            _emptyTitle->setText(QStringLiteral("No matches"));
            _emptyLine->setText(QStringLiteral("Try different keywords."));
            _stack->setCurrentWidget(_empty);
            break;
        case Body::loading:
            _stack->setCurrentWidget(_loading);
            break;
        case Body::error:
            _stack->setCurrentWidget(_errorPage);
            break;
        case Body::results:
            _model->setMessages(_results);
            _stack->setCurrentWidget(_list);
            break;
    }
    // Outside the results state the model holds no rows, so old matches can be neither read nor
    // picked.
    if (body != Body::results) _model->setMessages({});
}

void ChatSearchScreen::_showError() {
    // The old panel may be the one whose Retry runs this.
    if (_error) {
        // Deletion waits for the event loop, so the old panel is hidden at once to keep it from
        // showing beside the new one.
        _error->hide();
        _error->deleteLater();
    }
    // Retry searches for what the field holds when it is pressed, which may differ from the text
    // that failed.
    _error = ZuvaErrorState::from(
        _failure,
        [this] {
            FutureExtensions::logIgnored(performSearch(_text->text()),
                                         QStringLiteral("chat search retry"), {});
        },
        true);
    _error->setObjectName(QStringLiteral("searchErrorState"));
    _errorPage->layout()->addWidget(_error);
    _error->show();
    _show(Body::error);
}

// The panel can linger after its page has been left, so the button is given out only while the
// error page is the current one.
QWidget* ChatSearchScreen::retryButton() const {
    auto* error = static_cast<ZuvaErrorState*>(_error);
    return _body == Body::error && error ? error->retryButton() : nullptr;
}

QStringList ChatSearchScreen::emptyTexts() const {
    return {_emptyTitle->shownText(), _emptyLine->text()};
}

void ChatSearchScreen::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), QColor(appTheme(this).scaffoldBackgroundColor));
}

// Closes the page with the message id as its result, which sets a pick apart from the back
// button's empty pop. Outside a navigator it does nothing.
void ChatSearchScreen::navigate(const QString& messageId) {
    if (Navigator* navigator = Navigator::of(this)) navigator->pop(messageId);
}

}  // namespace vornex
