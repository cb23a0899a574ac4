#include "features/academy/screens/academy_hub_screen.h"

#include <QKeyEvent>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

#include "core/navigation/navigator.h"
#include "core/theme/zuva_tokens.h"
#include "core/utils/future_extensions.h"
#include "core/utils/logger_service.h"
#include "core/widgets/zuva/zuva_error_state.h"
#include "core/widgets/zuva/zuva_icons.h"
#include "core/widgets/zuva/zuva_loaders.h"
#include "core/widgets/zuva/zuva_scroll_area.h"
#include "core/widgets/zuva/zuva_text.h"
#include "features/academy/academy_style.h"
#include "features/academy/providers/academy_providers.h"
#include "features/academy/screens/lesson_screen.h"
#include "features/academy/widgets/academy_parts.h"
#include "features/academy/widgets/flight_path_stats.h"
#include "features/academy/widgets/learning_path.h"
#include "features/academy/widgets/node_tap_sheet.h"
#include "platform/state/provider_container.h"
#include "platform/state/widget_watch.h"

namespace vornex {

namespace st = academy_style;

AcademyHubScreen::AcademyHubScreen(ProviderContainer& container, QWidget* parent)
    : QWidget(parent), _container(container) {
    setObjectName(QStringLiteral("AcademyHubScreen"));
    // A click anywhere in the tab lets F5 reach it.
    setFocusPolicy(Qt::ClickFocus);

    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("academyHubColumn"));
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins({});
    column->setSpacing(0);

    _stats = new FlightPathStats(container);
    column->addWidget(_stats);

    _errorBox = new QWidget;
    _errorColumn = new QVBoxLayout(_errorBox);
    _errorColumn->setContentsMargins(st::hubErrorPadding);
    column->addWidget(_errorBox);

    _loader = new ZuvaDroneLoaderCentered(st::loaderSize);
    _loader->setObjectName(QStringLiteral("academyHubLoader"));
    column->addWidget(_loader, 1);

    _empty = new QWidget;
    _empty->setObjectName(QStringLiteral("academyHubEmpty"));
    auto* emptyColumn = new QVBoxLayout(_empty);
    emptyColumn->setContentsMargins(st::hubEmptyPadding);
    emptyColumn->setSpacing(0);
    emptyColumn->addWidget(
        new ZuvaIconView(ZuvaIcons::academy, st::emptyIconSize, &ZuvaTokens::inkMute), 0,
        Qt::AlignHCenter);
    emptyColumn->addSpacing(st::emptyIconGap);
    auto* emptyTitle =
        academyText(QStringLiteral("No lessons available yet"),
                    {st::emptyTitleSize, st::emptyTitleWeight, &ZuvaTokens::inkSoft});
    emptyTitle->setAlignment(Qt::AlignHCenter);
    emptyColumn->addWidget(emptyTitle);
    emptyColumn->addSpacing(st::emptyTextGap);
    auto* emptyText =
        academyText(QStringLiteral("Lessons will appear here as soon as they're published."),
                    {st::emptyTextSize, 400, &ZuvaTokens::inkMute});
    emptyText->setAlignment(Qt::AlignHCenter);
    emptyColumn->addWidget(emptyText);
    column->addWidget(_empty);

    _path = new LearningPathView;
    _path->setOnTap([this](const Lesson& lesson) {
        FutureExtensions::logIgnored(_openNode(lesson), QStringLiteral("academyOpenNode"),
                                     LoggerService());
    });
    column->addWidget(_path);
    column->addSpacing(st::hubBottomGap);
    column->addStretch(0);

    auto* page = new QVBoxLayout(this);
    page->setContentsMargins({});
    page->addWidget(newZuvaScrollArea(content));

    (new WidgetWatch(this, container, [this] { _refresh(); }))
        ->watch(academyCategoriesProvider)
        .watch(academyLessonsProvider)
        .watch(pilotProgressProvider);
    _refresh();
}

AcademyHubScreen::~AcademyHubScreen() = default;

void AcademyHubScreen::refresh() {
    _container.invalidate(academyCategoriesProvider);
    _container.invalidate(academyLessonsProvider);
    _container.invalidate(pilotProgressProvider);
}

void AcademyHubScreen::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_F5 && event->modifiers() == Qt::NoModifier) {
        refresh();
        return;
    }
    QWidget::keyPressEvent(event);
}

void AcademyHubScreen::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), zuva(this).paper.color());
}

void AcademyHubScreen::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (_errorPending) _refresh();
}

void AcademyHubScreen::_refresh() {
    const auto categories = _container.read(academyCategoriesProvider);
    const auto lessons = _container.read(academyLessonsProvider);
    const auto progress = _container.read(pilotProgressProvider);

    if (const std::vector<Lesson>* list = lessons.valueOrNull(); list && !list->empty()) {
        const std::optional<PilotProgress>* known = progress.valueOrNull();
        const std::vector<LearnCategory>* knownCategories = categories.valueOrNull();
        _path->setData(knownCategories ? *knownCategories : std::vector<LearnCategory>(), *list,
                       known ? *known : std::nullopt);
        return _show(Shown::path);
    }
    _path->setData({}, {}, std::nullopt);
    const std::exception_ptr error = categories.hasError() ? categories.error()
                                     : lessons.hasError()  ? lessons.error()
                                                           : progress.error();
    if (error) {
        _errorPending = !isVisible();
        if (_errorPending) return _show(Shown::error);
        while (QLayoutItem* item = _errorColumn->takeAt(0)) {
            delete item->widget();
            delete item;
        }
        _error = ZuvaErrorState::from(error, [this] { refresh(); });
        _error->setObjectName(QStringLiteral("academyHubError"));
        _errorColumn->addWidget(_error);
        return _show(Shown::error);
    }
    if (categories.isLoading() || lessons.isLoading()) return _show(Shown::loading);
    _show(Shown::empty);
}

void AcademyHubScreen::_show(Shown shown) {
    _shown = shown;
    if (shown != Shown::error) _errorPending = false;
    _errorBox->setVisible(shown == Shown::error);
    _loader->setVisible(shown == Shown::loading);
    _empty->setVisible(shown == Shown::empty);
    _path->setVisible(shown == Shown::path);
}

QCoro::Task<> AcademyHubScreen::_openNode(Lesson lesson) {
    const QPointer<AcademyHubScreen> self(this);
    const std::optional<bool> open = co_await NodeTapSheet::show(this, lesson);
    if (!self || open != true) co_return;
    if (Navigator* navigator = Navigator::of(this))
        navigator->push(new LessonScreen(_container, lesson.id));
}

}  // namespace vornex
