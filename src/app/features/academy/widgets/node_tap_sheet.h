#pragma once

#include <qcoro/qcorotask.h>
#include <QString>
#include <optional>

#include "data/models/academy_models.h"

class QWidget;

namespace vornex {

class ZuvaSheetCard;

// The preview of a lesson on the path, as a modal bottom sheet: the
// category's circle beside the title, the description, the duration, reward
// and difficulty chips, and one full-width button that opens the lesson.
class NodeTapSheet {
public:
    // True when the button was pressed; none when the sheet was dismissed
    // (or there is no overlay host to show it on).
    static QCoro::Task<std::optional<bool>> show(QWidget* context, Lesson lesson);

    // The sheet's card, as show() shows it.
    static ZuvaSheetCard* build(const Lesson& lesson);
    // "REVIEW" for a completed lesson, "CONTINUE" for one under way, else "START".
    static QString buttonLabel(const Lesson& lesson);
};

}  // namespace vornex
