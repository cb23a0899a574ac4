/*
 * Runs a chat page as a one-way flow. Text submitted in the composer reaches _append through a
 * callback, _append adds rows to the model, and the list asks the delegate to size and paint them.
 * The delegate keeps no layout of its own: sizeHint, bubbleRect and paint all start from the same
 * text measurement, so they have to change together. Since that measurement depends on the window
 * width and the theme, the screen asks for a new layout when either changes.
 */
#include "features/academy/screens/ai_tutor_screen.h"

#include <QPainter>
#include <QScrollBar>
#include <QVBoxLayout>
#include <cmath>

#include "core/theme/theme_host.h"
#include "core/theme/zuva_text_layout.h"
#include "core/theme/zuva_text_styles.h"
#include "core/theme/zuva_tokens.h"
#include "core/widgets/zuva/text_editing_controller.h"
#include "core/widgets/zuva/zuva_composer.h"
#include "core/widgets/zuva/zuva_deal_text.h"
#include "core/widgets/zuva/zuva_input.h"
#include "features/academy/academy_style.h"

namespace vornex {

namespace st = academy_style;

namespace {

// Role values stored in the messages. The delegate compares with this one alone, so a message with
// another role is drawn on the tutor's side.
const QString learner = QStringLiteral("me");
const QString tutor = QStringLiteral("tutor");

// Used for both measuring and drawing. If the two differed, the text could wrap into more lines
// than its bubble has room for.
ZuvaTextStyle bubbleStyle(const QWidget* w) {
    ZuvaTextStyle style = zuvaSansText(zuvaText(w), st::bubbleTextSize, 400, zuva(w).ink);
    style.lineHeight = st::bubbleLineHeight;
    return style;
}

}  // namespace

const QString AITutorScreen::greeting =
    QStringLiteral("Hey pilot — ask me anything about your current lesson.");
const QString AITutorScreen::stubReply =
    QStringLiteral("AI Tutor backend is not wired yet — this is a stub reply.");

TutorBubbleDelegate::TutorBubbleDelegate(QListView* list, const TutorMessageModel* model)
    : QStyledItemDelegate(list), _list(list), _model(model) {}

// Points into the model's own row vector, so use the result at once and don't keep it across an
// append. A row out of range gives null.
const TutorMessage* TutorBubbleDelegate::messageAt(int row) const {
    const auto& messages = _model->rows();
    return row >= 0 && row < int(messages.size()) ? &messages[size_t(row)] : nullptr;
}

// At a fraction of 0.8, a 1000 px window allows 800 px, but a 600 px viewport cuts that to 600.
// The floor of 1 keeps the width positive before the list has a real size.
qreal TutorBubbleDelegate::maxBubbleWidth() const {
    const qreal window = _list->window() ? _list->window()->width() : _list->width();
    return std::max<qreal>(
        1, std::min<qreal>(window * st::bubbleMaxFraction, _list->viewport()->width()));
}

// Measures within the widest bubble less its side padding, then rounds up. A text 201.3 wide and
// 39.2 high becomes 203 by 40; the extra pixel of width keeps rounding from causing a new line
// break when the text is drawn.
QSizeF TutorBubbleDelegate::textSize(const TutorMessage& message) const {
    const QMarginsF& pad = st::bubblePadding;
    const qreal width = std::max<qreal>(1, maxBubbleWidth() - pad.left() - pad.right());
    const QSizeF size = measureText(message.text, bubbleStyle(_list), width);
    return {std::ceil(size.width()) + 1, std::ceil(size.height())};
}

// The gap between messages lies inside the row, above the bubble, and row 0 has none. In a box
// from 0 to 600, a learner's bubble 200 wide starts at 400 and a tutor's at 0.
QRectF TutorBubbleDelegate::bubbleRect(int row, const QRectF& box) const {
    const TutorMessage* message = messageAt(row);
    if (!message) return {};
    const QMarginsF& pad = st::bubblePadding;
    const QSizeF text = textSize(*message);
    const QSizeF size(text.width() + pad.left() + pad.right(),
                      text.height() + pad.top() + pad.bottom());
    const qreal top = box.top() + (row > 0 ? st::bubbleGap : 0);
    const qreal left = message->role == learner ? box.right() - size.width() : box.left();
    return {QPointF(left, top), size};
}

// The height has to match bubbleRect: text, vertical padding and the same gap from row 1 on. The
// width is the whole viewport, which leaves room to align bubbles to either side.
QSize TutorBubbleDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex& index) const {
    const TutorMessage* message = messageAt(index.row());
    if (!message) return {};
    const QMarginsF& pad = st::bubblePadding;
    const int height = int(std::ceil(textSize(*message).height() + pad.top() + pad.bottom()));
    return {_list->viewport()->width(), height + (index.row() > 0 ? st::bubbleGap : 0)};
}

void TutorBubbleDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                const QModelIndex& index) const {
    // The text is looked up by row number in _model, so an index from another model would show the
    // wrong message and is turned away.
    const TutorMessage* message = messageAt(index.row());
    if (!message || index.model() != _model) return;
    const ZuvaTokens& t = zuva(_list);
    QPainter& p = *painter;
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF bubble = bubbleRect(index.row(), option.rect);
    const bool mine = message->role == learner;
    const qreal edge = st::bubbleEdge;
    p.setPen(QPen((mine ? t.voltageDeep : t.line).color(), edge));
    p.setBrush((mine ? t.voltageDim : t.panel).color());
    // A pen is centred on its path, so the shape is inset by half the edge to keep the stroke
    // within the bubble. The text below uses the full bubble less the padding, as textSize
    // assumed.
    p.drawRoundedRect(bubble.adjusted(edge / 2, edge / 2, -edge / 2, -edge / 2), st::bubbleRadius,
                      st::bubbleRadius);
    drawText(p, bubble.marginsRemoved(st::bubblePadding), message->text, bubbleStyle(_list));
    p.restore();
}

AITutorScreen::AITutorScreen(QWidget* parent)
    : AcademyPage(QStringLiteral("AI Tutor"), new QWidget, parent),
      _controller(new TextEditingController({}, this)) {
    setObjectName(QStringLiteral("AITutorScreen"));
    auto* column = new QVBoxLayout(body());
    column->setContentsMargins({});
    column->setSpacing(0);

    _list = new AcademyRowList;
    _list->setObjectName(QStringLiteral("tutorMessages"));
    _list->setPadding(st::chatPadding);
    _model = new TutorMessageModel(_list);
    _list->setModel(_model);
    _delegate = new TutorBubbleDelegate(_list, _model);
    _list->setItemDelegate(_delegate);
    // The list follows its end as messages come in.
    QScrollBar* bar = _list->verticalScrollBar();
    // The new maximum is known once the list has laid out its rows, so this waits for the range to
    // change and doesn't scroll straight after an append.
    connect(bar, &QScrollBar::rangeChanged, _list, [bar](int, int max) { bar->setValue(max); });
    column->addWidget(_list, 1);

    _composer = new ZuvaComposer(_controller, QStringLiteral("Ask the tutor…"),
                                 [this](const QString& text) { _append(text); });
    _composer->setObjectName(QStringLiteral("tutorComposer"));
    column->addWidget(_composer);

    // Added after the model, delegate and scroll handling are connected, so the greeting takes the
    // same path as later messages.
    _model->append({tutor, greeting});
}

AITutorScreen::~AITutorScreen() = default;

void AITutorScreen::_send() {
    // The composer trims, leaves blank input alone and empties the input.
    _composer->send();
}

// The order of the two calls is the order on screen: the question, then its answer.
void AITutorScreen::_append(const QString& text) {
    _model->append({learner, text});
    _model->append({tutor, stubReply});
}

bool AITutorScreen::event(QEvent* event) {
    // The learner types at once: the input takes the focus when the chat opens.
    if (event->type() == QEvent::Show && !_focused) {
        // Set once and never cleared, so showing the page again leaves the focus where it is.
        _focused = true;
        _composer->input()->editor()->setFocus(Qt::OtherFocusReason);
    }
    // Bubble widths follow the window's; heights follow the theme's fonts.
    if (event->type() == QEvent::Resize || event->type() == themeChangeEvent())
        _list->doItemsLayout();
    return AcademyPage::event(event);
}

}  // namespace vornex
