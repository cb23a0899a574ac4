/*
 * Runs a quiz one question at a time: an option row takes the choice, a first press of the primary
 * button reveals and counts it, and a second press moves on or pops the page with the result. The
 * state is the question index, the selection, the reveal flag and the score. _showQuestion resets
 * the selection and the flag and rebuilds the rows, while _update derives the row looks, tap
 * handlers, explanation and button from that state. A change of state must therefore end in
 * _update, directly or through _showQuestion.
 */
#include "features/academy/screens/quiz_screen.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

#include "core/navigation/navigator.h"
#include "core/theme/zuva_tokens.h"
#include "core/widgets/zuva/zuva_button.h"
#include "core/widgets/zuva/zuva_decoration.h"
#include "core/widgets/zuva/zuva_scroll_area.h"
#include "core/widgets/zuva/zuva_text.h"
#include "features/academy/academy_style.h"

namespace vornex {

namespace st = academy_style;

namespace {

constexpr ZuvaIcon wrongMark{0xE4F6};

// The explanation's box: a line edge on the panel colour.
class ExplanationBox final : public QWidget {
public:
    // The layout makes the child a child of this box, so hiding or deleting the box takes the text
    // with it.
    explicit ExplanationBox(QWidget* child) {
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(st::explanationPadding);
        layout->addWidget(child);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const ZuvaTokens& t = zuva(this);
        ZuvaDecoration{t.panel, t.line, st::explanationEdge}.paint(painter, rect(),
                                                                   st::explanationRadius);
    }
};

}  // namespace

// The selected and the correct look share their colours and differ only in the mark, so revealing
// a right choice just adds the check. The plain case breaks out to the final return, which also
// covers a value outside the enum.
QuizOptionRow::Paint QuizOptionRow::paintOf(Look look, const ZuvaTokens& t) {
    switch (look) {
        case Look::correct:
            return {t.voltageDim, t.voltageDeep, ZuvaIcons::check, t.voltageDeep};
        case Look::wrong:
            return {t.magmaDim, t.magma, wrongMark, t.magma};
        case Look::selected:
            return {t.voltageDim, t.voltageDeep, ZuvaIcon{}, t.voltageDeep};
        case Look::plain:
            break;
    }
    return {t.panel, t.line, ZuvaIcon{}, t.line};
}

// Correct is tested before wrong, so a right choice is never marked wrong. With option 2 chosen
// and 1 correct, the reveal gives row 1 correct, row 2 wrong and the others plain. A correctIndex
// that names no row leaves the chosen row wrong and no row correct.
QuizOptionRow::Look QuizOptionRow::lookOf(int index, std::optional<int> selected,
                                          qint64 correctIndex, bool revealed) {
    const bool chosen = selected && *selected == index;
    // The row index is widened instead of narrowing correctIndex: 4294967297 cut to an int would
    // become 1 and match the second row.
    if (revealed && qint64(index) == correctIndex) return Look::correct;
    if (revealed && chosen) return Look::wrong;
    if (!revealed && chosen) return Look::selected;
    return Look::plain;
}

QuizOptionRow::QuizOptionRow(const QString& text, QWidget* parent)
    : ZuvaInkWell(parent), _text(academyText(text, {st::optionTextSize, st::optionTextWeight})) {
    setObjectName(QStringLiteral("quizOption"));
    setAccessibleName(text);
    auto* row = new QHBoxLayout(this);
    QMargins padding = st::optionPadding;
    // Room for the mark is kept in every look, so the text does not wrap differently when the mark
    // appears at the reveal.
    padding.setRight(padding.right() + int(st::optionMarkSize) + st::optionMarkGap);
    row->setContentsMargins(padding);
    row->addWidget(_text);
}

QString QuizOptionRow::text() const {
    return _text->text();
}

void QuizOptionRow::setLook(Look look) {
    // _update sets the look of all rows on each change; this spares a repaint for those that stay
    // as they were.
    if (look == _look) return;
    _look = look;
    update();
}

void QuizOptionRow::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const Paint paint = paintOf(_look, zuva(this));
    const QRectF box = rect();
    const ZuvaDecoration decoration{paint.fill, paint.edge, st::optionEdge};
    // The order of the layers matters: the ink goes over the fill but under the border, so a press
    // effect does not cover the edge.
    decoration.paintBox(painter, box, st::optionRadius);
    paintInk(painter, box, st::optionRadius);
    decoration.paintBorder(painter, box, st::optionRadius);
    const qreal side = st::optionMarkSize;
    // The mark sits in the space the constructor added to the right padding; both places must use
    // the same sizes, or the mark runs into the text.
    const QRectF mark(width() - st::optionPadding.right() - side, (height() - side) / 2, side,
                      side);
    paintZuvaIcon(painter, mark, paint.mark, side, paint.markColour);
}

void QuizOptionRow::keyPressEvent(QKeyEvent* event) {
    const int key = event->key();
    // The keypad modifier is let through because arrow keys may carry it; with another modifier,
    // such as Shift, the key goes to the base class. A plain arrow is consumed even at the first
    // or last row, where there is nowhere to move.
    if (_onMove && (key == Qt::Key_Up || key == Qt::Key_Down) &&
        !(event->modifiers() & ~Qt::KeypadModifier)) {
        _onMove(key == Qt::Key_Up ? -1 : 1);
        return;
    }
    ZuvaInkWell::keyPressEvent(event);
}

// For example, 3 of 4 gives 75 %, which passes a threshold of 75 because the comparison includes
// equality. A total of 0 counts as 0 % instead of dividing by zero, so it passes only a threshold
// of 0 or less.
QuizResult QuizScreen::resultOf(qint64 score, qint64 total, double passPercent) {
    const double percent = total > 0 ? double(score) / double(total) * 100 : 0;
    return {score, total, percent >= passPercent};
}

QuizScreen::QuizScreen(const QString& lessonId, std::vector<QuizQuestion> questions,
                       double passPercent, QWidget* parent)
    : AcademyPage(QString(), new QWidget, parent),
      _lessonId(lessonId),
      _questions(std::move(questions)),
      _passPercent(passPercent),
      _progress(new AcademyProgressBar),
      _question(academyText({}, {st::questionSize, st::questionWeight})),
      _rowsColumn(new QVBoxLayout),
      _explanationText(academyText(
          {}, {st::explanationSize, 400, &ZuvaTokens::inkSoft, st::explanationLineHeight})),
      _primary(new ZuvaButton(QString())) {
    setObjectName(QStringLiteral("QuizScreen"));
    setProperty("lessonId", lessonId);
    _question->setObjectName(QStringLiteral("quizQuestion"));
    _explanation = new ExplanationBox(_explanationText);
    _explanation->setObjectName(QStringLiteral("quizExplanation"));
    _primary->setObjectName(QStringLiteral("quizPrimary"));
    _primary->setTrailingIcon(ZuvaIcons::forward);

    auto* column = new QVBoxLayout(body());
    column->setContentsMargins({});
    column->setSpacing(0);
    column->addWidget(_progress);

    auto* content = new QWidget;
    auto* inner = new QVBoxLayout(content);
    inner->setContentsMargins(st::quizPadding);
    inner->setSpacing(0);
    inner->addWidget(_question);
    inner->addSpacing(st::questionGap);
    _rowsColumn->setSpacing(st::optionGap);
    // _rowsColumn is created without a parent; adding it here places it under the content widget,
    // which then becomes the parent of the rows added later.
    inner->addLayout(_rowsColumn);
    inner->addSpacing(st::explanationGap);
    inner->addWidget(_explanation);
    inner->addStretch(1);
    column->addWidget(newZuvaScrollArea(content), 1);

    auto* bar = new AcademyBottomBar;
    bar->row()->addStretch(1);
    bar->row()->addWidget(_primary);
    column->addWidget(bar);

    // Must come last: it fills the rows column and sets the texts, the explanation box and the
    // button, so all of them have to exist by now.
    _showQuestion();
}

void QuizScreen::_showQuestion() {
    _selected.reset();
    _revealed = false;
    // The rows are deleted at once, which also takes them out of _rowsColumn, and the list is
    // cleared before anything walks it again. A row's own handler must not lead here, as it would
    // go on running in a deleted row.
    qDeleteAll(_rows);
    _rows.clear();
    const bool has = _index < int(_questions.size());
    _question->setText(has ? _questions[size_t(_index)].question : QString());
    if (has) {
        const QStringList& options = _questions[size_t(_index)].options;
        for (int i = 0; i < options.size(); ++i) {
            auto* row = new QuizOptionRow(options[i]);
            // The neighbour is looked up when the key is pressed, so a row can reach those created
            // after it. Focus does not wrap: from row 0 a step of -1 gives -1 and nothing moves.
            row->setOnMove([this, i](int step) {
                const int next = i + step;
                if (next >= 0 && next < _rows.size()) _rows[next]->setFocus(Qt::TabFocusReason);
            });
            _rowsColumn->addWidget(row);
            _rows << row;
        }
    }
    setTitle(QStringLiteral("Quiz · %1/%2").arg(_index + 1).arg(_questions.size()));
    // The question on show counts as reached: the first of five gives 1 / 5 = 0.2, and the last
    // fills the bar before it is answered.
    _progress->setFraction(_questions.empty() ? 0 : double(_index + 1) / double(_questions.size()));
    _update();
    // During construction the page is not visible yet, so the first question takes no focus; on
    // later ones the keyboard starts again at the first option.
    if (!_rows.isEmpty() && isVisible()) _rows.first()->setFocus(Qt::OtherFocusReason);
}

void QuizScreen::_update() {
    const QuizQuestion* question =
        _index < int(_questions.size()) ? &_questions[size_t(_index)] : nullptr;
    for (int i = 0; i < _rows.size(); ++i) {
        QuizOptionRow* row = _rows[i];
        row->setLook(
            QuizOptionRow::lookOf(i, _selected, question ? question->correctIndex : -1, _revealed));
        // Replacing the handler with an empty one stops a revealed row from taking taps; select()
        // refuses them as well.
        if (_revealed)
            row->setOnTap({});
        else
            row->setOnTap([this, i] { select(i); });
    }
    const QString explanation =
        question && question->explanation ? *question->explanation : QString();
    _explanationText->setText(explanation);
    _explanation->setVisible(_revealed && !explanation.isEmpty());
    // With five questions, index 4 is the last, since 4 + 1 >= 5.
    const bool last = _index + 1 >= int(_questions.size());
    _primary->setLabel(!_revealed ? QStringLiteral("SUBMIT")
                       : last     ? QStringLiteral("FINISH")
                                  : QStringLiteral("NEXT"));
    // Without a choice the button has no handler, so nothing can be submitted. The selection
    // outlives the reveal, which keeps NEXT and FINISH working.
    if (_selected)
        _primary->setOnPressed([this] { _onPrimary(); });
    else
        _primary->setOnPressed({});
}

// Until the reveal a new pick simply replaces the earlier one; an index outside the rows is
// ignored.
void QuizScreen::select(int index) {
    if (_revealed || index < 0 || index >= _rows.size()) return;
    _selected = index;
    _update();
}

void QuizScreen::_onPrimary() {
    if (!_selected || _index >= int(_questions.size())) return;
    if (!_revealed) {
        _revealed = true;
        // The score grows only here, right after the flag is set, so a question counts at most
        // once; the next press takes the path below.
        if (qint64(*_selected) == _questions[size_t(_index)].correctIndex) ++_score;
        _update();
        return;
    }
    if (_index + 1 < int(_questions.size())) {
        ++_index;
        _showQuestion();
        return;
    }
    const QuizResult result = resultOf(_score, qint64(_questions.size()), _passPercent);
    // The page pops only while it is the navigator's current one; otherwise a late press could pop
    // a different page.
    if (Navigator* navigator = Navigator::of(this); navigator && navigator->currentPage() == this)
        navigator->pop(QVariant::fromValue(result));
}

}  // namespace vornex
