/*
 * Shows animated widgets at fixed moments, so that a scene looks the same each time it is drawn.
 * Tables of cases drive the builders, and each widget is pinned to a point of its animation right
 * after it is created.
 */
#include <QGridLayout>
#include <QVBoxLayout>

#include "core/widgets/zuva/zuva_eyebrow.h"
#include "core/widgets/zuva/zuva_milestone.h"
#include "core/widgets/zuva/zuva_pulse.h"
#include "core/widgets/zuva/zuva_step_scrubber.h"
#include "gallery.h"

namespace vornex::gallery {
namespace {

constexpr QSize cellSize(250, 230);

// A labelled area with a celebration pinned over it.
QWidget* celebrationCell(const char* label, const ZuvaMilestone& milestone, double t) {
    // The area gets its fixed size before the celebration is created on it as a child, so the
    // overlay starts from the final size. pinAt then holds it at t.
    auto* cell = new QWidget;
    auto* column = new QVBoxLayout(cell);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(new ZuvaEyebrow(QString::fromUtf8(label)));
    auto* area = new QWidget;
    area->setFixedSize(cellSize);
    column->addWidget(area);
    auto* celebration = new ZuvaMilestoneCelebration(milestone, {}, area);
    celebration->pinAt(t);
    return cell;
}

QWidget* buildCelebrations() {
    auto* scene = new QWidget;
    auto* grid = new QGridLayout(scene);
    grid->setSpacing(12);
    const struct {
        const char* label;
        ZuvaMilestone milestone;
        double t;
    } cells[] = {
        {"termsAgreed · 0.3", ZuvaMilestone::termsAgreed(), 0.3},
        {"stepAdvance · 0.3", ZuvaMilestone::step(4, 11), 0.3},
        {"paymentSecured · 0.3", ZuvaMilestone::paymentSecured(), 0.3},
        {"dealComplete · 0.3", ZuvaMilestone::dealComplete(), 0.3},
        {"dealComplete · 0.6", ZuvaMilestone::dealComplete(), 0.6},
    };
    // Fills rows of three: index 4 goes to row 1, column 1, so five cells take two rows. The last
    // two show the same milestone at 0.3 and 0.6.
    for (int i = 0; i < int(std::size(cells)); ++i)
        grid->addWidget(celebrationCell(cells[i].label, cells[i].milestone, cells[i].t), i / 3,
                        i % 3);
    return scene;
}

QWidget* buildScrubbers() {
    auto* scene = new QWidget;
    auto* column = new QVBoxLayout(scene);
    column->setContentsMargins(12, 8, 12, 8);
    column->setSpacing(10);
    const struct {
        const char* label;
        int current;
        bool alert;
    } rows[] = {
        {"current 0 of 11", 0, false},   {"current 1 of 11", 1, false},
        {"current 6 of 11", 6, false},   {"current 11 of 11", 11, false},
        {"beyond the total", 12, false}, {"alert, current 6", 6, true},
    };
    // Six cases at two heights make twelve scrubbers. The cases include both ends, 0 and 11, and
    // 12, which lies past the total of 11.
    for (double height : {10.0, 14.0}) {
        for (const auto& row : rows) {
            column->addWidget(new ZuvaEyebrow(
                QStringLiteral("%1 · height %2").arg(QString::fromUtf8(row.label)).arg(height)));
            auto* scrubber = new ZuvaStepScrubber(row.current, 11, row.alert, height);
            // Pins the pulse halfway so that it does not depend on when the scene is drawn.
            scrubber->pulse()->pin(0.5);
            column->addWidget(scrubber);
        }
    }
    return scene;
}

const SceneRegistration celebration{"celebration", 790, buildCelebrations};
const SceneRegistration stepScrubber{"step-scrubber", 420, buildScrubbers};

}  // namespace
}  // namespace vornex::gallery
