#pragma once

#include <QList>
#include <QMetaType>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

#include "core/widgets/zuva/zuva_icons.h"
#include "core/widgets/zuva/zuva_ink.h"
#include "data/models/academy_models.h"
#include "features/academy/widgets/academy_parts.h"

Q_DECLARE_METATYPE(vornex::QuizResult)

class QVBoxLayout;

namespace vornex {

class ZuvaButton;
class ZuvaText;

// One answer of a quiz question: its text in a rounded box with a 1.5-px
// edge, coloured by how it stands, with a mark at the right once revealed.
// It takes a tap (or Space or Enter) only before the reveal; the arrow keys
// move to the row above or below.
class QuizOptionRow : public ZuvaInkWell {
    Q_OBJECT

public:
    enum class Look { plain, selected, correct, wrong };

    // Fill, edge and mark (none for a null icon) of a look.
    struct Paint {
        Argb fill;
        Argb edge;
        ZuvaIcon mark;
        Argb markColour;
        friend bool operator==(const Paint&, const Paint&) = default;
    };
    static Paint paintOf(Look look, const ZuvaTokens& tokens);
    // How the row at `index` stands. The correct row is the one whose index
    // equals `correctIndex`: outside data may name no row at all.
    static Look lookOf(int index, std::optional<int> selected, qint64 correctIndex, bool revealed);

    QuizOptionRow(const QString& text, QWidget* parent = nullptr);

    QString text() const;
    Look look() const { return _look; }
    void setLook(Look look);
    // Up (-1) or down (+1) from the keyboard.
    void setOnMove(std::function<void(int)> onMove) { _onMove = std::move(onMove); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    ZuvaText* _text;
    Look _look = Look::plain;
    std::function<void(int)> _onMove;
};

// The quiz of a lesson unit, one question at a time. The learner picks an
// option, SUBMIT reveals the answer (and counts it), NEXT moves on, and
// FINISH on the last question pops the screen with its QuizResult; a back
// request pops it with nothing.
class QuizScreen : public AcademyPage {
    Q_OBJECT

public:
    QuizScreen(const QString& lessonId, std::vector<QuizQuestion> questions, double passPercent,
               QWidget* parent = nullptr);

    // Passed at `passPercent` % or more of the questions; none passes 0 questions.
    static QuizResult resultOf(qint64 score, qint64 total, double passPercent);

    const QString& lessonId() const { return _lessonId; }
    int questionIndex() const { return _index; }
    std::optional<int> selectedOption() const { return _selected; }
    qint64 score() const { return _score; }
    bool isRevealed() const { return _revealed; }

    const QList<QuizOptionRow*>& optionRows() const { return _rows; }
    ZuvaButton* primaryButton() const { return _primary; }
    // Shown after the reveal when the question explains itself.
    QWidget* explanationBox() const { return _explanation; }
    ZuvaText* questionText() const { return _question; }

    // Picks an option; nothing after the reveal.
    void select(int index);
    void _onPrimary();

private:
    void _showQuestion();
    void _update();

    QString _lessonId;
    std::vector<QuizQuestion> _questions;
    double _passPercent;
    int _index = 0;
    std::optional<int> _selected;
    qint64 _score = 0;
    bool _revealed = false;

    AcademyProgressBar* _progress;
    ZuvaText* _question;
    QVBoxLayout* _rowsColumn;
    QList<QuizOptionRow*> _rows;
    QWidget* _explanation;
    ZuvaText* _explanationText;
    ZuvaButton* _primary;
};

}  // namespace vornex
