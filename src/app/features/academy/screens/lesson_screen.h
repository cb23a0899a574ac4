#pragma once

#include <qcoro/qcorotask.h>
#include <QPointer>
#include <QString>
#include <optional>

#include "core/widgets/zuva/zuva_error_state.h"
#include "data/models/academy_models.h"
#include "features/academy/widgets/academy_parts.h"

class QStackedLayout;
class QVBoxLayout;

namespace vornex {

class ProviderContainer;
class ZuvaButton;
class ZuvaText;
namespace platform {
class UrlLauncher;
}

// Plays one lesson unit by unit, from academyLessonProvider for its id, on
// the paper background: the loader, the error with a retry, "Lesson not
// found.", "This lesson has no content yet." or the current unit with its
// progress bar, "UNIT n OF m", title and content over a bar with BACK (from
// the second unit on) and CONTINUE, or FINISH on the last unit.
//
// CONTINUE runs _next: a quiz unit with questions must first be passed in
// QuizScreen (a failed quiz shows "Try again"; a quiz left stays on the
// unit). FINISH sends the lesson's completion for the signed-in user: when
// the service accepts it the progress and lessons are read again, "Lesson
// complete" shows and the screen pops; when it does not, "Progress not saved"
// shows and the learner stays on the last unit to press FINISH again, without
// the quiz already passed.
//
// Object name "LessonScreen", with the property "lessonId".
class LessonScreen : public AcademyPage {
    Q_OBJECT

public:
    enum class Shown { loading, error, notFound, noUnits, unit };
    static constexpr double passPercent = 70;

    LessonScreen(ProviderContainer& container, const QString& lessonId,
                 platform::UrlLauncher* launcher = nullptr, QWidget* parent = nullptr);
    ~LessonScreen() override;

    // What the unit view shows for a unit: its HTML (in LessonHtmlView), its
    // text as plain text, or a placeholder in muted ink.
    struct UnitContent {
        enum class Kind { html, text, quizPlaceholder, emptyPlaceholder };
        Kind kind;
        QString text;
        friend bool operator==(const UnitContent&, const UnitContent&) = default;
    };
    static UnitContent contentOf(const LessonUnit& unit);

    // The dialogs, as OverlayHost::showDialog shows them.
    static QWidget* failDialog(const QuizResult& result);
    static QWidget* completeDialog();
    static QWidget* notSavedDialog();

    const QString& lessonId() const { return _lessonId; }
    Shown shown() const { return _shown; }
    int unitIndex() const { return _index; }
    // While _next is under way; the primary button does nothing meanwhile.
    bool isBusy() const { return _busy; }

    ZuvaButton* unitBackButton() const { return _unitBack; }
    ZuvaButton* primaryButton() const { return _primary; }
    AcademyProgressBar* progressBar() const { return _progress; }
    ZuvaText* unitLabel() const { return _unitLabel; }
    ZuvaText* unitTitle() const { return _unitTitle; }
    // The current unit's content view (a LessonHtmlView or a ZuvaText).
    QWidget* contentView() const { return _content; }
    ZuvaText* stateText() const { return _stateText; }
    ZuvaErrorState* errorState() const { return _error; }

private:
    void _refresh();
    void _showState(Shown shown, const QString& text = {});
    void _showUnit();
    void _back();
    void _onPrimary();
    QCoro::Task<> _next(Lesson lesson, int index);
    void _retry();

    ProviderContainer& _container;
    QString _lessonId;
    platform::UrlLauncher& _launcher;
    Shown _shown = Shown::loading;
    std::optional<Lesson> _lesson;
    int _index = 0;
    bool _busy = false;
    // The last unit's quiz, once passed here: FINISH after a completion the
    // service did not take does not ask it again.
    std::optional<int> _passedFinalQuiz;
    int _shownUnit = -1;

    QStackedLayout* _stack;
    QWidget* _loaderPage;
    QWidget* _errorPage;
    QVBoxLayout* _errorColumn;
    QPointer<ZuvaErrorState> _error;
    QWidget* _statePage;
    ZuvaText* _stateText;
    QWidget* _unitPage;
    AcademyProgressBar* _progress;
    ZuvaText* _unitLabel;
    ZuvaText* _unitTitle;
    QVBoxLayout* _unitColumn;
    QWidget* _content = nullptr;
    ZuvaButton* _unitBack;
    ZuvaButton* _primary;
};

}  // namespace vornex
