/*
 * Steps a learner through a lesson's units and reports the lesson as complete at the end. _refresh
 * turns the provider's value into one of four stacked pages, and _showUnit fills the unit page for
 * _index. The primary button starts the coroutine _next, which may wait for a quiz, a dialog or
 * the repository before it moves on. While it runs, _busy blocks both buttons, but the provider
 * can still deliver a changed lesson, so _next works on its own copy. The screen may also be
 * destroyed during a wait, so _next checks for that before it touches members again.
 */
#include "features/academy/screens/lesson_screen.h"

#include <QHBoxLayout>
#include <QScopeGuard>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedLayout>
#include <QVBoxLayout>
#include <algorithm>

#include "core/navigation/navigator.h"
#include "core/navigation/overlay_host.h"
#include "core/theme/zuva_tokens.h"
#include "core/utils/future_extensions.h"
#include "core/utils/logger_service.h"
#include "core/widgets/zuva/zuva_button.h"
#include "core/widgets/zuva/zuva_error_state.h"
#include "core/widgets/zuva/zuva_loaders.h"
#include "core/widgets/zuva/zuva_scroll_area.h"
#include "core/widgets/zuva/zuva_text.h"
#include "features/academy/academy_style.h"
#include "features/academy/providers/academy_providers.h"
#include "features/academy/screens/quiz_screen.h"
#include "features/academy/widgets/lesson_html_view.h"
#include "platform/state/provider_container.h"
#include "platform/state/widget_watch.h"
#include "platform/url_launcher/url_launcher.h"

namespace vornex {

namespace st = academy_style;

LessonScreen::UnitContent LessonScreen::contentOf(const LessonUnit& unit) {
    using Kind = UnitContent::Kind;
    // Filled HTML comes first, whatever the other fields hold. Below this line html is either
    // absent or empty.
    if (unit.html && !unit.html->isEmpty()) return {Kind::html, *unit.html};
    // A present text wins even when empty, so it hides the markdown.
    const QString body = unit.text       ? *unit.text
                         : unit.markdown ? *unit.markdown
                                         : unit.html.value_or(QString());
    // Plain text that looks like HTML is shown as HTML. A quiz unit with a body shows that body
    // too; the placeholder is for a quiz without one.
    if (!body.isEmpty()) return {LessonHtmlView::isHtmlLike(body) ? Kind::html : Kind::text, body};
    if (unit.isQuiz())
        return {Kind::quizPlaceholder, QStringLiteral("Quiz time — tap Continue to begin.")};
    return {Kind::emptyPlaceholder, QStringLiteral("No content for this unit.")};
}

// The two arg calls fill the placeholders in order, so a score of 3 out of 5 reads "You scored
// 3/5".
QWidget* LessonScreen::failDialog(const QuizResult& result) {
    return academyDialog(QStringLiteral("lessonFailDialog"), QStringLiteral("Try again"),
                         QStringLiteral("You scored %1/%2. Review the lesson and retake the quiz.")
                             .arg(result.score)
                             .arg(result.total));
}

QWidget* LessonScreen::completeDialog() {
    return academyDialog(QStringLiteral("lessonCompleteDialog"), QStringLiteral("Lesson complete"),
                         QStringLiteral("Progress saved — earned circuit credits."));
}

QWidget* LessonScreen::notSavedDialog() {
    return academyDialog(QStringLiteral("lessonNotSavedDialog"),
                         QStringLiteral("Progress not saved"),
                         QStringLiteral("We couldn't save this lesson. Check your connection and "
                                        "tap FINISH to try again."));
}

// A null launcher selects the system one. It is kept as a reference, so a launcher passed in has
// to outlive the screen.
LessonScreen::LessonScreen(ProviderContainer& container, const QString& lessonId,
                           platform::UrlLauncher* launcher, QWidget* parent)
    : AcademyPage(QStringLiteral("Lesson"), new QWidget, parent),
      _container(container),
      _lessonId(lessonId),
      _launcher(launcher ? *launcher : platform::UrlLauncher::system()),
      _stack(new QStackedLayout(body())) {
    setObjectName(QStringLiteral("LessonScreen"));
    setProperty("lessonId", lessonId);

    _loaderPage = new ZuvaDroneLoaderCentered(st::loaderSize);
    _loaderPage->setObjectName(QStringLiteral("lessonLoader"));
    _stack->addWidget(_loaderPage);

    // This page keeps just its column; _refresh builds a new error widget in it for each error.
    auto* errorContent = new QWidget;
    _errorColumn = new QVBoxLayout(errorContent);
    _errorColumn->setContentsMargins(st::statePadding);
    _errorPage = newZuvaScrollArea(errorContent);
    _stack->addWidget(_errorPage);

    // Shared by the two states that consist of a single line of text: lesson not found and lesson
    // without units.
    _statePage = new QWidget;
    auto* stateColumn = new QVBoxLayout(_statePage);
    stateColumn->setContentsMargins(st::statePadding);
    _stateText = academyText({}, {st::stateTextSize, 400, &ZuvaTokens::inkMute});
    _stateText->setObjectName(QStringLiteral("lessonStateText"));
    _stateText->setAlignment(Qt::AlignHCenter);
    stateColumn->addStretch(1);
    stateColumn->addWidget(_stateText);
    stateColumn->addStretch(1);
    _stack->addWidget(_statePage);

    _unitPage = new QWidget;
    auto* unitColumn = new QVBoxLayout(_unitPage);
    unitColumn->setContentsMargins({});
    unitColumn->setSpacing(0);
    _progress = new AcademyProgressBar;
    _progress->setObjectName(QStringLiteral("lessonProgress"));
    unitColumn->addWidget(_progress);
    auto* unitContent = new QWidget;
    _unitColumn = new QVBoxLayout(unitContent);
    _unitColumn->setContentsMargins(st::unitPadding);
    _unitColumn->setSpacing(0);
    _unitLabel = academyText({}, {st::unitLabelSize, st::unitLabelWeight, &ZuvaTokens::inkMute,
                                  std::nullopt, st::unitLabelSpacing, true});
    _unitLabel->setObjectName(QStringLiteral("lessonUnitLabel"));
    _unitTitle = academyText({}, {st::unitTitleSize, st::unitTitleWeight});
    _unitTitle->setObjectName(QStringLiteral("lessonUnitTitle"));
    _unitColumn->addWidget(_unitLabel);
    _unitColumn->addSpacing(st::unitLabelGap);
    _unitColumn->addWidget(_unitTitle);
    _unitColumn->addSpacing(st::unitTitleGap);
    // This stretch must remain the column's last item, because _showUnit inserts the content just
    // before it.
    _unitColumn->addStretch(1);
    unitColumn->addWidget(newZuvaScrollArea(unitContent), 1);
    auto* bar = new AcademyBottomBar;
    _unitBack = new ZuvaButton(
        QStringLiteral("BACK"), [this] { _back(); }, ZuvaButtonVariant::ghost);
    _unitBack->setObjectName(QStringLiteral("lessonBack"));
    _unitBack->setLeadingIcon(ZuvaIcons::back);
    _primary = new ZuvaButton(QStringLiteral("CONTINUE"), [this] { _onPrimary(); });
    _primary->setObjectName(QStringLiteral("lessonPrimary"));
    _primary->setTrailingIcon(ZuvaIcons::forward);
    bar->row()->addWidget(_unitBack);
    bar->row()->addStretch(1);
    bar->row()->addWidget(_primary);
    unitColumn->addWidget(bar);
    _stack->addWidget(_unitPage);

    (new WidgetWatch(this, container, [this] {
        _refresh();
    }))->watch(academyLessonProvider(lessonId));
    // The watch covers later changes; this call shows the provider's present state. All pages must
    // exist by now, since any of them may be chosen.
    _refresh();
}

LessonScreen::~LessonScreen() = default;

void LessonScreen::_refresh() {
    const auto value = _container.read(academyLessonProvider(_lessonId));
    // The value is tested before the error, so a value that carries both keeps the lesson on
    // screen.
    if (value.hasValue()) {
        const std::optional<Lesson>& lesson = value.value();
        setTitle(lesson ? lesson->title : QStringLiteral("Lesson"));
        if (!lesson) return _showState(Shown::notFound, QStringLiteral("Lesson not found."));
        // New or changed units make the passed quiz meaningless and the shown widget stale. The -1
        // matches no index, so _showUnit rebuilds. A reload with equal units leaves both alone,
        // and the learner keeps the place in the text.
        if (!_lesson || _lesson->units != lesson->units) {
            _passedFinalQuiz.reset();
            _shownUnit = -1;
        }
        _lesson = lesson;
        // Has to come before the clamp: with no units the upper bound would be -1, below the lower
        // bound of 0, which std::clamp doesn't allow.
        if (lesson->units.empty())
            return _showState(Shown::noUnits, QStringLiteral("This lesson has no content yet."));
        // The index outlives a reload, which may bring fewer units.
        _index = std::clamp(_index, 0, int(lesson->units.size()) - 1);
        return _showUnit();
    }
    setTitle(QStringLiteral("Lesson"));
    if (!value.hasError()) return _showState(Shown::loading);
    // Empties the column of the last error and its two stretches. takeAt hands over the item but
    // not its widget, so both are deleted; for a stretch the widget is null, which delete accepts.
    while (QLayoutItem* item = _errorColumn->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    _error = ZuvaErrorState::from(value.error(), [this] { _retry(); });
    _error->setObjectName(QStringLiteral("lessonError"));
    _errorColumn->addStretch(1);
    _errorColumn->addWidget(_error);
    _errorColumn->addStretch(1);
    _shown = Shown::error;
    _stack->setCurrentWidget(_errorPage);
}

void LessonScreen::_retry() {
    _container.invalidate(academyLessonProvider(_lessonId));
}

// The loader has its own page, so the text is ignored for that state.
void LessonScreen::_showState(Shown shown, const QString& text) {
    _shown = shown;
    if (shown == Shown::loading) {
        _stack->setCurrentWidget(_loaderPage);
        return;
    }
    _stateText->setText(text);
    _stack->setCurrentWidget(_statePage);
}

// Needs _lesson to be set, with at least one unit and _index within range; _refresh makes sure of
// this before calling.
void LessonScreen::_showUnit() {
    _shown = Shown::unit;
    _stack->setCurrentWidget(_unitPage);
    // A refresh that changes nothing stops here, so the content widget, its selection and the
    // scroll position survive.
    if (_shownUnit == _index) return;
    _shownUnit = _index;
    const int count = int(_lesson->units.size());
    const LessonUnit& unit = _lesson->units[size_t(_index)];
    // The current unit counts as reached: in the second of four, _index is 1, the bar stands at
    // 0.5 and the label reads "UNIT 2 OF 4". The last unit fills the bar.
    _progress->setFraction(double(_index + 1) / double(count));
    _unitLabel->setText(QStringLiteral("UNIT %1 OF %2").arg(_index + 1).arg(count));
    _unitTitle->setText(unit.title);

    // Deleting the widget also takes it out of the layout. The column is then back to five items
    // (label, gap, title, gap, stretch), and the new content goes in at index 4.
    delete _content;
    const UnitContent content = contentOf(unit);
    switch (content.kind) {
        case UnitContent::Kind::html:
            _content = new LessonHtmlView(content.text, _launcher);
            break;
        case UnitContent::Kind::text: {
            ZuvaText* text = academyText(
                content.text, {st::unitTextSize, 400, &ZuvaTokens::ink, st::unitTextLineHeight});
            text->setSelectable(true);
            _content = text;
            break;
        }
        case UnitContent::Kind::quizPlaceholder:
            _content = academyText(content.text, {st::unitTextSize, 400, &ZuvaTokens::inkSoft});
            break;
        case UnitContent::Kind::emptyPlaceholder:
            _content = academyText(content.text, {st::unitTextSize, 400, &ZuvaTokens::inkMute});
            break;
    }
    _content->setObjectName(QStringLiteral("lessonContent"));
    // Before the stretch at the column's end.
    _unitColumn->insertWidget(_unitColumn->count() - 1, _content);
    // The scroll area is shared by all units, so without this the next unit would open at the
    // offset where the last one was left.
    if (auto* scroll = _unitPage->findChild<QScrollArea*>())
        scroll->verticalScrollBar()->setValue(0);

    const bool last = _index + 1 == count;
    _unitBack->setVisible(_index > 0);
    _primary->setLabel(last ? QStringLiteral("FINISH") : QStringLiteral("CONTINUE"));
}

// Blocked while _next is waiting, since _next compares _index with the unit it started from. Going
// back needs no new read; the units are in _lesson.
void LessonScreen::_back() {
    if (_busy || _shown != Shown::unit || _index == 0) return;
    --_index;
    _showUnit();
}

void LessonScreen::_onPrimary() {
    if (_busy || _shown != Shown::unit || !_lesson) return;
    // Set before the call because the coroutine starts running at once and may finish before it
    // returns. Set afterwards, the flag would stay true and block the buttons for good.
    _busy = true;
    FutureExtensions::logIgnored(_next(*_lesson, _index), QStringLiteral("lessonNext"),
                                 LoggerService());
}

// Both parameters are copies held by the coroutine, so the references into lesson stay valid
// across each wait even if a reload replaces _lesson.
QCoro::Task<> LessonScreen::_next(Lesson lesson, int index) {
    QPointer<LessonScreen> self(this);
    // Runs on every way out, early returns included, so no branch has to clear the flag itself.
    // The pointer is checked because the screen may be gone by then.
    const auto idle = qScopeGuard([self] {
        if (self) self->_busy = false;
    });
    const LessonUnit& unit = lesson.units[size_t(index)];
    const bool last = index + 1 == int(lesson.units.size());

    // A quiz without questions is passed over like an ordinary unit. With index 3 as the last unit
    // and _passedFinalQuiz at 3, the quiz is skipped and FINISH goes straight to saving.
    if (unit.isQuiz() && !unit.questions.empty() && !(last && _passedFinalQuiz == index)) {
        Navigator* navigator = Navigator::of(this);
        if (!navigator) co_return;
        const QVariant outcome = co_await navigator->pushForResult(
            new QuizScreen(lesson.id, unit.questions, passPercent));
        if (!self || !outcome.canConvert<QuizResult>()) co_return;  // gone, or the quiz was left
        const QuizResult result = outcome.value<QuizResult>();
        if (!result.passed) {
            // Waiting for the dialog keeps _busy set until it closes. _index hasn't moved, so the
            // learner is still on the quiz unit.
            if (OverlayHost* host = OverlayHost::of(this))
                co_await host->showDialog(failDialog(result));
            co_return;
        }
        // Remembered for the last unit alone. A learner who goes back to an earlier quiz and
        // presses CONTINUE has to pass it again.
        if (last) _passedFinalQuiz = index;
    }

    if (!last) {
        // A reload during the quiz may have clamped _index, and then it isn't advanced. Moving on
        // goes through _refresh to clamp against the current units: from index 1, if only two
        // units remain, 2 becomes 1 again.
        if (_index == index) {
            _index = index + 1;
            _refresh();
        }
        co_return;
    }

    const std::optional<QString> userId = academyUserIdOf(_container.read(authProvider));
    if (!userId) co_return;
    AcademyRepository* repository = _container.read(academyRepositoryProvider);
    const bool saved = co_await repository->markLessonComplete(lesson.id, *userId);
    if (!self) co_return;
    if (!saved) {
        if (OverlayHost* host = OverlayHost::of(this)) co_await host->showDialog(notSavedDialog());
        co_return;
    }
    // Both are marked stale before the dialog opens, so the new reads don't depend on when the
    // learner closes it.
    _container.invalidate(pilotProgressProvider);
    _container.invalidate(academyLessonsProvider);
    if (OverlayHost* host = OverlayHost::of(this)) co_await host->showDialog(completeDialog());
    if (!self) co_return;
    // Pops only while this screen is the current page; otherwise the call would remove a different
    // page that has come on top.
    if (Navigator* navigator = Navigator::of(this); navigator && navigator->currentPage() == this)
        navigator->pop();
}

}  // namespace vornex
