#pragma once

#include <qcoro/qcorotask.h>
#include <QPointer>
#include <QWidget>

#include "core/widgets/zuva/zuva_error_state.h"
#include "data/models/academy_models.h"

class QVBoxLayout;

namespace vornex {

class FlightPathStats;
class LearningPathView;
class ProviderContainer;

// The academy tab of the home screen, without an app bar of its own: the
// counters, then the first of the error (when a provider failed and there
// are no lessons), the loader, "No lessons available yet" and the learning
// path, over a 32-px gap, in one column that scrolls on the paper colour.
// Lessons that arrived are shown whatever else failed. F5 reads the
// categories, lessons and progress afresh. A click on a node's circle opens
// its preview sheet, whose button pushes the lesson.
//
// Object name "AcademyHubScreen".
class AcademyHubScreen : public QWidget {
    Q_OBJECT

public:
    enum class Shown { error, loading, empty, path };

    explicit AcademyHubScreen(ProviderContainer& container, QWidget* parent = nullptr);
    ~AcademyHubScreen() override;

    Shown shown() const { return _shown; }
    FlightPathStats* stats() const { return _stats; }
    LearningPathView* path() const { return _path; }
    ZuvaErrorState* errorState() const { return _error; }
    QWidget* loader() const { return _loader; }
    QWidget* emptyState() const { return _empty; }

    // The desktop's pull-to-refresh: reads the three providers afresh and
    // finishes at once.
    void refresh();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void _refresh();
    void _show(Shown shown);
    QCoro::Task<> _openNode(Lesson lesson);

    ProviderContainer& _container;
    Shown _shown = Shown::loading;
    FlightPathStats* _stats;
    QWidget* _errorBox;
    QVBoxLayout* _errorColumn;
    QPointer<ZuvaErrorState> _error;
    // The error state reads its texts from the catalogue above the window:
    // an error that comes before the hub is shown is built when it shows.
    bool _errorPending = false;
    QWidget* _loader;
    QWidget* _empty;
    LearningPathView* _path;
};

}  // namespace vornex
