/*
 * Wraps a one-line or many-line Qt editor in a painted box and keeps its text and selection in
 * step with a controller. A user's edit passes holdToMaxLength, which applies the length cap, then
 * pushToController, and then reportEdit, which calls the change handler. Changes made on the
 * controller come back through pullFromController and setEditorValue. The _syncing flag keeps the
 * two directions from answering each other, and _accepted with _acceptedSelection holds the last
 * value let through, to be restored when a full field gets more. A search variant adds icons and a
 * clear button that shows while there is text.
 */
#include "core/widgets/zuva/zuva_input.h"

#include <QAbstractTextDocumentLayout>
#include <QFocusEvent>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QPainter>
#include <QScrollBar>
#include <QStyleHints>
#include <QTextBlock>
#include <QTextBoundaryFinder>
#include <QTextEdit>
#include <QVariantAnimation>
#include <cmath>

#include "core/theme/zuva_style.h"
#include "core/theme/zuva_text_layout.h"
#include "core/widgets/zuva/zuva_icons.h"
#include "core/widgets/zuva/zuva_motion.h"

namespace vornex {

namespace {

constexpr qreal radius = 10;
constexpr int border = 1;
constexpr int gap = 8;
constexpr double lineHeightFactor = 1.4;
constexpr qreal caretWidth = 2;
constexpr double ringSpread = 4;
constexpr double pillRingSpread = 3;
constexpr std::chrono::milliseconds focusDuration(140);
// The focus ring reaches 4 px past the box.
constexpr QMargins overflow(4, 4, 4, 4);
// The counter under the box: clear of the focus ring, one caption line.
constexpr int counterGap = 6;
constexpr double counterFontSize = 11;

// minHeight is a floor for the whole box, padding included; 0 leaves the height to the content.
struct Density {
    int minHeight;
    int paddingX;
    int paddingY;
    double fontSize;
};

Density densityOf(ZuvaInputDensity density) {
    return density == ZuvaInputDensity::comfortable ? Density{48, 14, 13, 16}
                                                    : Density{0, 14, 9, 13};
}

// The caret blinks on the app's animation timer, solid again after each
// move or edit; with no flash time it stays solid.
class CaretBlink final : public QObject {
public:
    // The editor owns this object as its QObject parent. The surface is the widget to repaint,
    // which for a QTextEdit is the viewport and not the editor itself.
    CaretBlink(QWidget* editor, QWidget* surface)
        : QObject(editor), _surface(surface), _animation(new QVariantAnimation(this)) {
        // The value runs from 0 to 1 once per flash period, on in the first half and off in the
        // second: a period of 1000 ms gives 500 ms of each.
        _animation->setStartValue(0.0);
        _animation->setEndValue(1.0);
        _animation->setLoopCount(-1);
        connect(_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
            const bool on = v.toDouble() < 0.5;
            // The animation ticks many times per period, but a repaint is due only when the caret
            // flips.
            if (on == _on) return;
            _on = on;
            _surface->update();
        });
    }

    bool isOn() const { return _on; }

    void restart(bool blinking) {
        // start() does nothing on a running animation, so it is stopped first to begin a full
        // period with the caret on.
        _animation->stop();
        _on = true;
        _surface->update();
        const int period = QGuiApplication::styleHints()->cursorFlashTime();
        if (!blinking || period <= 0) return;
        _animation->setDuration(period);
        _animation->start();
    }

private:
    QWidget* _surface;
    QVariantAnimation* _animation;
    bool _on = true;
};

Argb caretColour(const QWidget* editor) {
    return zuva(editor).voltage;
}

// A QLineEdit without padding of its own whose caret is the accent colour.
class LineEditor final : public QLineEdit {
public:
    explicit LineEditor(QWidget* parent) : QLineEdit(parent), _blink(new CaretBlink(this, this)) {
        hideStyleCaret(this);
        setFrame(false);
        // On macOS the platform would otherwise add its own focus rectangle to the ring that the
        // box paints.
        setAttribute(Qt::WA_MacShowFocusRect, false);
        // QLineEdit keeps 2 px of its own on each side; the box has the padding.
        setTextMargins(-2, 0, -2, 0);
        // Both signals are needed: deleting forward changes the text without moving the caret, and
        // the arrow keys do the reverse.
        connect(this, &QLineEdit::cursorPositionChanged, this, [this] { restartBlink(); });
        connect(this, &QLineEdit::textChanged, this, [this] { restartBlink(); });
    }

protected:
    void paintEvent(QPaintEvent* event) override {
        QLineEdit::paintEvent(event);
        if (!hasFocus() || isReadOnly() || hasSelectedText() || !_blink->isOn()) return;
        // Qt's cursor rect starts 5 px before the caret and is a pixel taller
        // than the line.
        const QRect around = cursorRect();
        QPainter painter(this);
        // A cursor rect with left 20 and height 19 gives a caret at x 25, 2 px wide and 18 px
        // tall.
        painter.fillRect(QRectF(around.left() + 5, around.top(), caretWidth, around.height() - 1),
                         caretColour(this).color());
    }

    void focusInEvent(QFocusEvent* event) override {
        QLineEdit::focusInEvent(event);
        restartBlink();
    }

    void focusOutEvent(QFocusEvent* event) override {
        QLineEdit::focusOutEvent(event);
        // Stops the animation, so a field without the focus causes no repaints.
        _blink->restart(false);
    }

private:
    void restartBlink() { _blink->restart(hasFocus() && !isReadOnly()); }

    CaretBlink* _blink;
};

// A QTextEdit of plain text whose lines are the style's line height, the
// extra space shared above and below the text as in the kit's text layout,
// with the accent caret. Pasting keeps the lines' format.
class TextEditor final : public QTextEdit {
public:
    TextEditor(const ZuvaTextStyle& style, QWidget* parent)
        : QTextEdit(parent), _blink(new CaretBlink(this, viewport())) {
        hideStyleCaret(this);
        // Width 0 keeps Qt from drawing its own caret beside the one painted below.
        setCursorWidth(0);
        setAcceptRichText(false);
        setFrameStyle(QFrame::NoFrame);
        // Tab moves on to the next widget, as it does in the one-line editor, instead of typing a
        // tab.
        setTabChangesFocus(true);
        // The hidden bars still scroll the text, and caretRect subtracts their values.
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        viewport()->setAutoFillBackground(false);
        // A document margin would count in the document's height, which visibleLines divides by
        // the line height.
        document()->setDocumentMargin(0);
        setFont(style.font());

        // New lines take the format of the line they split, so the first
        // block's line height carries to every line.
        QTextCursor cursor(document());
        QTextBlockFormat format = cursor.blockFormat();
        applyLineHeight(format, style);
        cursor.setBlockFormat(format);
        // Setting the format was recorded as an edit; left there, the user's first undo could take
        // the line height away.
        document()->clearUndoRedoStacks();

        // Splits the extra line space in the ratio of ascent to descent and keeps the upper share
        // as a top margin. With size 16 and factor 1.4 a line is 22.4 px; ascent 15 and descent 4
        // leave 3.4 px over, of which 3.4 * 15 / 19 = 2.7, rounded to 3, goes above. A font taller
        // than its line gets no margin.
        const QFontMetricsF metrics(font());
        const qreal natural = (metrics.ascent() + metrics.descent()) * style.fontScale();
        const qreal extra = style.size * style.lineHeight.value_or(1) - natural;
        _above = natural > 0 && extra > 0
                     ? int(std::lround(extra * metrics.ascent() * style.fontScale() / natural))
                     : 0;
        setViewportMargins(0, _above, 0, 0);

        connect(this, &QTextEdit::cursorPositionChanged, this, [this] { restartBlink(); });
        connect(this, &QTextEdit::textChanged, this, [this] { restartBlink(); });
    }

    // Above the first line: the extra space the line height adds there.
    int above() const { return _above; }

    // Replaces the text, keeping the lines' format; not an undoable edit.
    void replaceText(const QString& text) {
        // Turning undo off also empties the history, so undo cannot bring back text from before
        // the replacement.
        document()->setUndoRedoEnabled(false);
        QTextCursor cursor(document());
        cursor.select(QTextCursor::Document);
        cursor.insertText(text);
        document()->setUndoRedoEnabled(true);
    }

protected:
    void paintEvent(QPaintEvent* event) override {
        QTextEdit::paintEvent(event);
        if (!hasFocus() || isReadOnly() || textCursor().hasSelection() || !_blink->isOn()) return;
        const QRectF caret = caretRect();
        if (caret.isEmpty()) return;
        // A scroll area shows its contents on the viewport, so the painter has to open there and
        // not on the widget.
        QPainter painter(viewport());
        painter.fillRect(caret, caretColour(this).color());
    }

    void focusInEvent(QFocusEvent* event) override {
        QTextEdit::focusInEvent(event);
        restartBlink();
    }

    void focusOutEvent(QFocusEvent* event) override {
        QTextEdit::focusOutEvent(event);
        _blink->restart(false);
    }

    bool canInsertFromMimeData(const QMimeData* source) const override { return source->hasText(); }

    void insertFromMimeData(const QMimeData* source) override {
        if (source->hasText()) insertPlainText(source->text());
    }

private:
    // Works the caret's place out from the text layout: the block's position in the document, less
    // the scroll offset, plus the line's and the character's place in the block. The height is the
    // font's own and not the line height, so the caret does not stretch into the extra space. The
    // rect is empty while the block has no valid line.
    QRectF caretRect() const {
        const QTextCursor cursor = textCursor();
        const QTextBlock block = cursor.block();
        const QTextLayout* layout = block.layout();
        if (!layout) return {};
        // The layout counts from the start of its block: document position 12 in a block that
        // starts at 10 is offset 2.
        const int offset = cursor.position() - block.position();
        const QTextLine line = layout->lineForTextPosition(offset);
        if (!line.isValid()) return {};
        const QPointF origin =
            document()->documentLayout()->blockBoundingRect(block).topLeft() -
            QPointF(horizontalScrollBar()->value(), verticalScrollBar()->value());
        const QFontMetricsF metrics(font());
        return {origin.x() + line.cursorToX(offset), origin.y() + line.y(), caretWidth,
                metrics.ascent() + metrics.descent()};
    }

    void restartBlink() { _blink->restart(hasFocus() && !isReadOnly()); }

    CaretBlink* _blink;
    int _above = 0;
};

// QLineEdit gives the selection's ends in text order, so the direction comes from the caret: it
// stands at one end and the base is the other. Characters 2 to 5 selected backwards have the caret
// at 2, which gives base 5 and extent 2.
TextSelection lineSelection(const QLineEdit& editor) {
    const int caret = editor.cursorPosition();
    if (!editor.hasSelectedText()) return TextSelection::collapsed(caret);
    const int start = editor.selectionStart();
    const int end = editor.selectionEnd();
    return {caret == start ? end : start, caret};
}

}  // namespace

ZuvaInput::ZuvaInput(TextEditingController* controller, ZuvaInputOptions options, QWidget* parent)
    : QFrame(parent),
      _controller(controller),
      _options(std::move(options)),
      _focus(new ZuvaTween(this, focusDuration)) {
    setLayoutOverflow(this, overflow);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);

    // From the outside in, the margins hold the room for the focus ring, then border and padding,
    // with the counter's strip added at the bottom.
    const QMargins padding = boxPadding() + overflow + QMargins(0, 0, 0, counterSpace());
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(padding);
    row->setSpacing(gap);
    // Adding a widget to the layout makes it a child of this frame. The editor comes last, as
    // buildEditor inserts it between these two by index.
    if (_options.leadingIcon) row->addWidget(_options.leadingIcon, 0, Qt::AlignVCenter);
    if (_options.trailing) row->addWidget(_options.trailing, 0, Qt::AlignVCenter);
    buildEditor();
    setEnabled(_options.enabled);

    if (_controller)
        connect(_controller, &TextEditingController::changed, this, [this] {
            // A change that comes from pushToController arrives while _syncing is set; pulling it
            // here would write into the editor in the middle of its own edit.
            if (!_syncing) pullFromController();
        });
}

ZuvaInput::~ZuvaInput() {
    // The editor outlives this body and may still signal while it is torn down.
    _editor->removeEventFilter(this);
    _editor->disconnect(this);
}

void ZuvaInput::setHint(const QString& hint) {
    _options.hint = hint;
    if (auto* line = qobject_cast<QLineEdit*>(_editor)) line->setPlaceholderText(hint);
    if (auto* text = qobject_cast<QTextEdit*>(_editor)) text->setPlaceholderText(hint);
}

void ZuvaInput::setObscure(bool obscure) {
    if (_options.obscure == obscure) return;
    _options.obscure = obscure;
    // Obscured text is limited to one line, so a field with maxLines 4 has to change its editor
    // class, while one with maxLines 1 only switches its echo mode.
    const int lines = effectiveMaxLines();
    auto* line = qobject_cast<QLineEdit*>(_editor);
    if (line && lines == 1) {
        // The same editor: its text, caret, undo history and focus stay.
        setEchoMode(*line);
        return;
    }
    // Read before buildEditor deletes the old editor, which takes the focus with it.
    const bool hadFocus = isFocused();
    buildEditor();
    if (hadFocus) _editor->setFocus();
}

void ZuvaInput::setReadOnly(bool readOnly) {
    _options.readOnly = readOnly;
    if (auto* line = qobject_cast<QLineEdit*>(_editor)) line->setReadOnly(readOnly);
    if (auto* text = qobject_cast<QTextEdit*>(_editor)) text->setReadOnly(readOnly);
}

void ZuvaInput::setOnChanged(std::function<void(const QString&)> onChanged) {
    _options.onChanged = std::move(onChanged);
}

void ZuvaInput::setOnSubmitted(std::function<void(const QString&)> onSubmitted) {
    _options.onSubmitted = std::move(onSubmitted);
}

bool ZuvaInput::isFocused() const {
    return _editor && _editor->hasFocus();
}

bool ZuvaInput::isMultiline() const {
    return qobject_cast<QTextEdit*>(_editor) != nullptr;
}

int ZuvaInput::visibleLines() const {
    const auto* text = qobject_cast<const QTextEdit*>(_editor);
    if (!text) return 1;
    // The laid-out height counts wrapped lines too: 67.2 px at 22.4 px a line is 3. Past the
    // maximum the editor stops growing and the text scrolls.
    const int lines = int(std::lround(text->document()->size().height() / lineHeight()));
    return qBound(effectiveMinLines(), lines, effectiveMaxLines());
}

QRect ZuvaInput::boxRect() const {
    return rect().marginsRemoved(overflow + QMargins(0, 0, 0, counterSpace()));
}

QString ZuvaInput::counterText() const {
    if (!counterSpace()) return {};
    return QString::number(characterCount(editorText())) + QLatin1Char('/') +
           QString::number(*_options.maxLength);
}

// Counts grapheme clusters, which a reader sees as single characters: an "e" followed by a
// combining accent is two UTF-16 units but counts as 1. The finder returns -1 after the last
// boundary, so empty text gives 0.
int ZuvaInput::characterCount(QStringView text) {
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text.data(), int(text.size()));
    int count = 0;
    while (finder.toNextBoundary() > 0) ++count;
    return count;
}

// Cuts at the end of a cluster, so an emoji or an accented letter is not split in two. Text with
// fewer characters than asked for comes back whole.
QString ZuvaInput::firstCharacters(const QString& text, int count) {
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype end = 0;
    for (int i = 0; i < count; ++i) {
        const qsizetype next = finder.toNextBoundary();
        if (next < 0) break;
        end = next;
    }
    return text.left(end);
}

// Blends the resting and focused looks by the focus tween's value. Both have the same border
// width, transparent at rest unless there is an error, so only colours and the ring change. The
// error colour is in both looks and shows without the focus as well.
ZuvaDecoration ZuvaInput::decoration() const {
    const ZuvaTokens& tokens = zuva(this);
    const ZuvaDecoration rest{tokens.paper2, _error ? tokens.magma : Argb(0x00000000), border, {}};
    const double spread = _options.shape == ZuvaInputShape::pill ? pillRingSpread : ringSpread;
    const ZuvaDecoration focused{
        tokens.paper2,
        _error ? tokens.magma : tokens.voltage,
        border,
        {{_error ? tokens.magmaDim : tokens.voltageDim, {0, 0}, 0, spread}}};
    return ZuvaDecoration::lerp(rest, focused, _focus->value());
}

void ZuvaInput::setErrorState(bool error) {
    if (_error == error) return;
    _error = error;
    update();
}

ZuvaTextStyle ZuvaInput::textStyle() const {
    // The kit names "Geist" here, whatever the theme's own sans family.
    ZuvaTextStyle style;
    style.family = QStringLiteral("Geist");
    style.size = densityOf(_options.density).fontSize;
    style.lineHeight = lineHeightFactor;
    style.color = zuva(this).ink;
    return style;
}

Qt::InputMethodHints ZuvaInput::keyboardHints(std::optional<ZuvaKeyboardType> type, int lines) {
    // An unset type follows the number of lines: one gives text, more give multiline.
    switch (type.value_or(lines == 1 ? ZuvaKeyboardType::text : ZuvaKeyboardType::multiline)) {
        case ZuvaKeyboardType::text:
            return Qt::ImhNone;
        case ZuvaKeyboardType::multiline:
            return Qt::ImhMultiLine;
        case ZuvaKeyboardType::number:
            return Qt::ImhDigitsOnly;
        case ZuvaKeyboardType::phone:
            return Qt::ImhDialableCharactersOnly;
        case ZuvaKeyboardType::emailAddress:
            return Qt::ImhEmailCharactersOnly | Qt::ImhNoAutoUppercase;
    }
    return Qt::ImhNone;
}

QSize ZuvaInput::sizeHint() const {
    const Density density = densityOf(_options.density);
    const QMargins padding = boxPadding();
    int content = editorHeight();
    int width = padding.left() + padding.right() + _editor->sizeHint().width();
    for (QWidget* side : {_options.leadingIcon, _options.trailing}) {
        // isHidden and not isVisible: before the window is shown isVisible is false for every
        // child, and the first layout would leave no room for them.
        if (!side || side->isHidden()) continue;
        content = qMax(content, side->sizeHint().height());
        width += gap + side->sizeHint().width();
    }
    // A one-line comfortable field has an editor of 22 px (16 * 1.4 = 22.4, rounded) and 2 * (13 +
    // 1) of padding and border, so 50 px, just over its floor of 48. A compact one comes to 18 + 2
    // * (9 + 1) = 38.
    const int height = qMax(density.minHeight, content + padding.top() + padding.bottom());
    return QSize(width, height + counterSpace()).grownBy(overflow);
}

// A layout may squeeze the width down to padding and overflow, but not the height.
QSize ZuvaInput::minimumSizeHint() const {
    const QMargins padding = boxPadding();
    return {padding.left() + padding.right() + overflow.left() + overflow.right(),
            sizeHint().height()};
}

// With a counter this is 6 + ceil(11 * 1.4 = 15.4) = 22 px. Elsewhere 0 also serves as the test
// for having no counter, which is the case without a maximum length.
int ZuvaInput::counterSpace() const {
    if (!_options.showCounter || !_options.maxLength) return 0;
    return counterGap + int(std::ceil(counterFontSize * lineHeightFactor));
}

// The focus belongs to the editor and not to this frame, so the ring's tween is driven from the
// editor's events. Returning true for a submitting Enter keeps the editor from adding a line as
// well.
bool ZuvaInput::eventFilter(QObject* watched, QEvent* event) {
    if (watched == _editor) {
        if (event->type() == QEvent::FocusIn) _focus->animateTo(1);
        if (event->type() == QEvent::FocusOut) _focus->animateTo(0);
        if (event->type() == QEvent::KeyPress && submitsOnEnter(*static_cast<QKeyEvent*>(event)))
            return true;
    }
    return QFrame::eventFilter(watched, event);
}

// Serves the many-line editor; the one-line one submits through returnPressed. Without a submit
// handler, or when read-only, Enter is left to the editor.
bool ZuvaInput::submitsOnEnter(const QKeyEvent& key) {
    auto* text = qobject_cast<QTextEdit*>(_editor);
    if (!text || !_options.onSubmitted || _options.readOnly) return false;
    if (key.key() != Qt::Key_Return && key.key() != Qt::Key_Enter) return false;
    if (key.modifiers() & Qt::ShiftModifier) {
        // A new paragraph, not Qt's soft line break, so the line keeps its
        // height and the controller sees "\n".
        text->textCursor().insertText(QStringLiteral("\n"));
        return true;
    }
    // Called through a copy, since the handler may set another one and so destroy the function
    // that is running.
    const auto onSubmitted = _options.onSubmitted;
    onSubmitted(editorText());
    return true;
}

void ZuvaInput::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QRect box = boxRect();
    decoration().paint(painter, box,
                       _options.shape == ZuvaInputShape::pill ? box.height() / 2.0 : radius);
    if (!counterSpace()) return;
    ZuvaTextStyle counter = textStyle();
    counter.size = counterFontSize;
    counter.color = zuva(this).inkMute;
    // QRect::bottom() is the last row inside the box, hence the + 1: a box with top 4 and height
    // 50 has bottom 53, and the counter starts at 54 + 6 = 60.
    const QRectF line(box.left(), box.bottom() + 1 + counterGap, box.width(),
                      counterSpace() - counterGap);
    drawText(painter, line, counterText(), counter, Qt::AlignRight | Qt::AlignTop, 1);
}

void ZuvaInput::mousePressEvent(QMouseEvent* event) {
    if (!_editor->isEnabled()) return QFrame::mousePressEvent(event);
    // The box's padding belongs to the field, and so does the press: passed
    // on, it would reach what lies under the field (a page that dismisses the
    // keyboard on a press, a sheet's drag), which takes the focus back.
    _editor->setFocus(Qt::MouseFocusReason);
    event->accept();
}

int ZuvaInput::effectiveMaxLines() const {
    // A password echo exists only in QLineEdit, so obscuring overrides maxLines.
    return _options.obscure ? 1 : qMax(1, _options.maxLines);
}

int ZuvaInput::effectiveMinLines() const {
    // A minimum above the maximum is cut to it: minLines 5 with maxLines 3 gives 3.
    return _options.obscure ? 1 : qBound(1, _options.minLines.value_or(1), effectiveMaxLines());
}

qreal ZuvaInput::lineHeight() const {
    return densityOf(_options.density).fontSize * lineHeightFactor;
}

int ZuvaInput::editorHeight() const {
    // TextEditor declares no Q_OBJECT, so dynamic_cast has to pick it out. The height is rounded
    // up so that the last line is not clipped: 3 lines of 22.4 px give 68, plus the space above
    // the first.
    if (const auto* text = dynamic_cast<const TextEditor*>(_editor))
        return int(std::ceil(visibleLines() * lineHeight())) + text->above();
    return int(std::lround(lineHeight()));
}

QMargins ZuvaInput::boxPadding() const {
    const Density density = densityOf(_options.density);
    return {density.paddingX + border, density.paddingY + border, density.paddingX + border,
            density.paddingY + border};
}

void ZuvaInput::buildEditor() {
    auto* row = static_cast<QHBoxLayout*>(layout());
    if (_editor) {
        _editor->removeEventFilter(this);
        // Deleting the editor takes it out of the row at once, so the index used below is right
        // for its successor.
        delete _editor;
    }
    const ZuvaTextStyle style = textStyle();
    const int lines = effectiveMaxLines();
    if (lines == 1) {
        auto* line = new LineEditor(this);
        line->setFont(style.font());
        line->setPlaceholderText(_options.hint);
        line->setReadOnly(_options.readOnly);
        setEchoMode(*line);
        // Qt tells of an edit before the text change: the controller first.
        connect(line, &QLineEdit::textEdited, this, [this] {
            // Refused means that nothing of the edit was kept, so there is no change to report.
            const bool refused = holdToMaxLength();
            pushToController();
            if (!refused) reportEdit();
        });
        connect(line, &QLineEdit::returnPressed, this, [this] {
            if (!_options.onSubmitted) return;
            const auto onSubmitted = _options.onSubmitted;
            onSubmitted(editorText());
        });
        connect(line, &QLineEdit::textChanged, this, [this] { pushToController(); });
        // The controller holds the selection along with the text, so moves without an edit are
        // passed on too.
        connect(line, &QLineEdit::cursorPositionChanged, this, [this] { pushToController(); });
        connect(line, &QLineEdit::selectionChanged, this, [this] { pushToController(); });
        _editor = line;
    } else {
        auto* text = new TextEditor(style, this);
        text->setPlaceholderText(_options.hint);
        text->setReadOnly(_options.readOnly);
        text->setInputMethodHints(keyboardHints(_options.keyboardType, lines));
        connect(text, &QTextEdit::textChanged, this, [this] {
            // QTextEdit has no signal for the user's edits alone; the flag tells them from text
            // written by setEditorValue.
            if (_syncing) return;
            const bool refused = holdToMaxLength();
            pushToController();
            if (!refused) reportEdit();
        });
        connect(text, &QTextEdit::cursorPositionChanged, this, [this] { pushToController(); });
        connect(text, &QTextEdit::selectionChanged, this, [this] { pushToController(); });
        // The document's size also changes when a new width wraps the lines differently, so the
        // height follows a resize as well as an edit.
        connect(text->document()->documentLayout(),
                &QAbstractTextDocumentLayout::documentSizeChanged, this,
                [this] { updateEditorHeight(); });
        _editor = text;
    }
    _editor->installEventFilter(this);
    // Focus given to the field, by code or by label, lands in the editor.
    setFocusProxy(_editor);
    // Index 1 comes after a leading icon and 0 is the start of the row; either way a trailing
    // widget stays last.
    row->insertWidget(_options.leadingIcon ? 1 : 0, _editor, 1, Qt::AlignVCenter);
    // Text, hint and selection colours come with the palette of the theme
    // (scope) the input is in, wherever it moves; the box paints the fill.
    QPalette palette;
    for (const QPalette::ColorRole role : {QPalette::Base, QPalette::Window})
        palette.setColor(role, Qt::transparent);
    _editor->setPalette(palette);
    // The text goes in before the measuring, as a many-line editor's height depends on it.
    pullFromController();
    updateEditorHeight();
}

void ZuvaInput::setEchoMode(QLineEdit& line) {
    // The echo mode sets hints of its own (hidden, sensitive), then the keyboard's join them.
    line.setEchoMode(_options.obscure ? QLineEdit::Password : QLineEdit::Normal);
    line.setInputMethodHints(line.inputMethodHints() |
                             keyboardHints(_options.keyboardType, effectiveMaxLines()));
}

void ZuvaInput::updateEditorHeight() {
    const int height = editorHeight();
    // Both are compared because the height may match by chance before it was ever fixed. Returning
    // here also spares a new layout when an edit leaves the number of lines as it was.
    if (_editor->height() == height && _editor->minimumHeight() == height) return;
    _editor->setFixedHeight(height);
    updateGeometry();
}

void ZuvaInput::pushToController() {
    if (_syncing) return;
    // An edit past the cap is held back before anyone sees it (the caret
    // moves before the text change is told).
    if (_options.maxLength && characterCount(editorText()) > std::max(0, *_options.maxLength))
        return;
    if (const auto* line = qobject_cast<const QLineEdit*>(_editor)) {
        // Recorded even without a controller, as holdToMaxLength falls back on it.
        _accepted = line->text();
        _acceptedSelection = lineSelection(*line);
    } else if (const auto* text = qobject_cast<const QTextEdit*>(_editor)) {
        const QTextCursor cursor = text->textCursor();
        _accepted = text->toPlainText();
        _acceptedSelection = {cursor.anchor(), cursor.position()};
    }
    if (counterSpace()) update();
    if (!_controller) return;
    // Holds off this field's own listener while the controller tells of the change; the texts are
    // compared afterwards instead.
    _syncing = true;
    _controller->setValue(_accepted, _acceptedSelection);
    _syncing = false;
    // A listener may have rewritten the text within that change (a field that
    // drops what it refuses): the editor shows what the field now holds.
    if (_controller->text() != _accepted) pullFromController();
}

void ZuvaInput::pullFromController() {
    if (!_controller) return;
    setEditorValue(_controller->text(), _controller->selection());
}

void ZuvaInput::setEditorValue(const QString& value, TextSelection selection) {
    // The editor signals after each step below, text first and caret later, and those half-set
    // states must not reach the controller.
    _syncing = true;
    _accepted = value;
    _acceptedSelection = selection;
    if (counterSpace()) update();
    if (auto* line = qobject_cast<QLineEdit*>(_editor)) {
        // Equal text is not set again, since setText clears the undo history.
        if (line->text() != value) line->setText(value);
        // setSelection takes a start and a signed length, so a backward selection keeps its
        // direction: base 5 and extent 2 become start 5 and length -3, with the caret at 2.
        if (selection.isCollapsed())
            line->setCursorPosition(selection.extent);
        else
            line->setSelection(selection.base, selection.extent - selection.base);
    } else if (auto* text = dynamic_cast<TextEditor*>(_editor)) {
        if (text->toPlainText() != value) text->replaceText(value);
        QTextCursor cursor(text->document());
        // The first call puts both ends at the base; the second moves only the caret and leaves
        // the anchor there.
        cursor.setPosition(selection.base);
        cursor.setPosition(selection.extent, QTextCursor::KeepAnchor);
        text->setTextCursor(cursor);
    }
    _syncing = false;
}

// Returns true when the edit was turned down whole. With a cap of 5, typing "f" after "abcde"
// restores "abcde" and returns true. Pasting "defg" after "abc" keeps "abcde" and returns false,
// so the change is still reported. A cap of 0 or less refuses all text.
bool ZuvaInput::holdToMaxLength() {
    if (!_options.maxLength) return false;
    const int cap = std::max(0, *_options.maxLength);
    const QString text = editorText();
    if (characterCount(text) <= cap) return false;
    // A full field takes nothing more; otherwise the edit keeps what fits.
    if (characterCount(_accepted) >= cap) {
        setEditorValue(_accepted, _acceptedSelection);
        return true;
    }
    const QString kept = firstCharacters(text, cap);
    // The caret is a UTF-16 offset, so it takes the kept text's size and not the cap, which counts
    // visible characters.
    setEditorValue(kept, TextSelection::collapsed(int(kept.size())));
    return false;
}

QString ZuvaInput::editorText() const {
    if (const auto* line = qobject_cast<const QLineEdit*>(_editor)) return line->text();
    if (const auto* text = qobject_cast<const QTextEdit*>(_editor)) return text->toPlainText();
    return {};
}

void ZuvaInput::reportEdit() {
    if (!_options.onChanged) return;
    // The handler may replace itself: call a copy.
    const auto onChanged = _options.onChanged;
    onChanged(editorText());
}

namespace {

// The icons are made without a parent; the ZuvaInput constructor puts them in its layout and so
// takes ownership.
ZuvaInputOptions searchOptions(const QString& hint, std::function<void(const QString&)> onChanged) {
    ZuvaInputOptions options;
    options.hint = hint;
    options.leadingIcon = new ZuvaIconView(ZuvaIcons::search, 16, &ZuvaTokens::inkMute);
    options.trailing = new ZuvaIconView(ZuvaIcons::close, 16, &ZuvaTokens::inkMute);
    options.onChanged = std::move(onChanged);
    options.density = ZuvaInputDensity::compact;
    return options;
}

}  // namespace

// The base is constructed before the members, so searchOptions copies the handler before it is
// moved into _onChanged.
ZuvaSearchField::ZuvaSearchField(TextEditingController* controller, const QString& hint,
                                 std::function<void(const QString&)> onChanged, QWidget* parent)
    : ZuvaInput(controller, searchOptions(hint, onChanged), parent),
      _onChanged(std::move(onChanged)) {
    static_cast<ZuvaIconView*>(clearButton())->setOnTap([this] { clear(); });
    const auto showClear = [this] {
        const bool empty = !this->controller() || this->controller()->text().isEmpty();
        // When the two agree the button is already right, so further typing asks for no new
        // layout.
        if (clearButton()->isHidden() == empty) return;
        clearButton()->setVisible(!empty);
        updateGeometry();
    };
    if (controller) connect(controller, &TextEditingController::changed, this, showClear);
    // Text the controller already holds raises no change, so the button's first state is set here.
    clearButton()->setVisible(controller && !controller->text().isEmpty());
}

// Clearing through the controller reaches the editor as a written value and not as a user's edit,
// so reportEdit does not run and the handler is called here, after the text is gone.
void ZuvaSearchField::clear() {
    if (controller()) controller()->clear();
    if (!_onChanged) return;
    const auto onChanged = _onChanged;
    onChanged(QString());
}

}  // namespace vornex
