#pragma once

#include <QElapsedTimer>
#include <QTimer>
#include <algorithm>

namespace vornex::test {

// The longest the event loop went without turning while `work` ran (work
// that turns the loop itself: a wait for a condition, a request answered on
// it), from a timer that ticks every 5 ms.
template <typename Work>
qint64 longestPauseDuring(Work work) {
    QElapsedTimer sinceTick;
    qint64 longest = 0;
    QTimer ticks;
    QObject::connect(&ticks, &QTimer::timeout,
                     [&] { longest = std::max(longest, sinceTick.restart()); });
    ticks.start(5);
    sinceTick.start();
    work();
    return std::max(longest, sinceTick.elapsed());
}

}  // namespace vornex::test
