#pragma once

#include <QString>

class QWidget;

namespace vornex {

// A news-feed sheet's heading: its title, the close button at the right and
// a hairline under them. The button is named "<objectPrefix>Close", the title
// "<objectPrefix>Title".
QWidget* newsfeedSheetHeading(const QString& title, const QString& objectPrefix);

// A snack bar over `from`'s window; nothing without an overlay host.
void showNewsfeedMessage(const QWidget* from, const QString& message);

}  // namespace vornex
