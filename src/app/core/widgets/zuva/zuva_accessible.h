#pragma once

class QWidget;

namespace vornex {

// Makes assistive technology see `widget` as a button named by its accessible
// name. For the kit's painted boxes that stand for one push button.
void setZuvaAccessibleButton(QWidget* widget);

}  // namespace vornex
