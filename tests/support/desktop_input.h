#pragma once

#include <QApplication>
#include <QContextMenuEvent>
#include <QTest>

namespace vornex::test {

// A right-click as a desktop gives it, which QTest does not: the press, the
// menu event to the widget under the pointer (a list's viewport, in its
// coordinates), the release.
inline void rightClick(QWidget* widget, QPoint at) {
    QTest::mousePress(widget, Qt::RightButton, {}, at);
    QContextMenuEvent menu(QContextMenuEvent::Mouse, at, widget->mapToGlobal(at));
    QCoreApplication::sendEvent(widget, &menu);
    QTest::mouseRelease(widget, Qt::RightButton, {}, at);
}

// Text typed a key at a time, each to whatever has the focus as it comes.
inline void typeIntoFocus(const QString& text) {
    for (const QChar c : text)
        QTest::sendKeyEvent(QTest::Click, QApplication::focusWidget(), Qt::Key_unknown, c, {});
}

}  // namespace vornex::test
