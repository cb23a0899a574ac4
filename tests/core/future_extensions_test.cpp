/*
 * Checks that work started without waiting reports its end in the log, and that dismissing the
 * keyboard clears the focus. The logging tests start a coroutine that finishes only once the event
 * loop runs, then turn that loop until a line appears. Both parts need a running Qt application.
 */
#include <gtest/gtest.h>

#include <qcoro/qcorotimer.h>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <stdexcept>

#include "core/utils/future_extensions.h"
#include "core/utils/keyboard_utils.h"
#include "support/log_capture.h"

using namespace vornex;
using namespace std::chrono_literals;

namespace {

// Even a timer of 0 ms fires only from the event loop, so the value or the exception comes after
// the caller has moved on. That makes it possible to tell waiting from not waiting.
QCoro::Task<int> laterValue(bool fail) {
    QTimer timer;
    timer.start(0ms);
    co_await timer;
    if (fail) throw std::runtime_error("boom");
    co_return 42;
}

}  // namespace

TEST(LogIgnored, SuccessLogsOnlyTheSuccessLine) {
    test::LogCapture log;
    FutureExtensions::logIgnored(laterValue(false), QStringLiteral("cachePactoraGroup"),
                                 LoggerService());
    EXPECT_TRUE(log.lines.isEmpty()) << "must not wait for the work";
    ASSERT_TRUE(QTest::qWaitFor([&] { return !log.lines.isEmpty(); }));
    // Turns the loop once more so that an unwanted second line could still arrive before the whole
    // list is compared.
    QCoreApplication::processEvents();
    EXPECT_EQ(log.lines, QStringList{QStringLiteral("✅ cachePactoraGroup completed")});
}

TEST(LogIgnored, FailureIsConsumedAndLogsOnlyTheFailureLine) {
    test::LogCapture log;
    FutureExtensions::logIgnored(laterValue(true), QStringLiteral("batchFetchLastMessages"),
                                 LoggerService());
    // The exception must end in the log line: reaching this wait at all shows that it was not
    // thrown at the caller.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !log.lines.isEmpty(); }));
    QCoreApplication::processEvents();
    EXPECT_EQ(log.lines, QStringList{QStringLiteral("❌ batchFetchLastMessages failed silently")});
}

TEST(KeyboardUtils, DismissClearsFocusAndIsHarmlessWithoutIt) {
    QWidget window;
    auto* field = new QLineEdit(&window);
    window.show();
    KeyboardUtils::dismissKeyboard(&window);  // nothing focused yet
    field->setFocus();
    // A widget reports focus only while its window is active, so setFocus alone would leave the
    // wait below to time out.
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(QTest::qWaitFor([&] { return field->hasFocus(); }));
    KeyboardUtils::dismissKeyboard(field);
    EXPECT_FALSE(field->hasFocus());
    // A null widget has to be accepted, so callers need not check for one first.
    KeyboardUtils::dismissKeyboard(nullptr);
}
