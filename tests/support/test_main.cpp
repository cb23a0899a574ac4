#include <gtest/gtest.h>
#include <QApplication>
#include <QStandardPaths>
#include <cstdio>

#include "core/theme/design_kit.h"

namespace {

// CTest runs the tests in groups, each telling the program how many tests it
// holds: another number run means a test of the group ran twice or not at all.
// A group that skipped one of them shows as skipped (its return code).
int checkedAgainstTheGroup(int status) {
    const QByteArray expected = qgetenv("VORNEX_TEST_COUNT");
    if (expected.isEmpty()) return status;
    const ::testing::UnitTest& unit = *::testing::UnitTest::GetInstance();
    if (unit.test_to_run_count() != expected.toInt()) {
        std::fprintf(stderr, "This group holds %s tests, but %d ran.\n", expected.constData(),
                     unit.test_to_run_count());
        return 1;
    }
    constexpr int skipped = 77;
    return status == 0 && unit.skipped_test_count() > 0 ? skipped : status;
}

}  // namespace

int main(int argc, char** argv) {
    // No test needs a display or touches the user's files.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QStandardPaths::setTestModeEnabled(true);
    // Qt WebEngine (the airspace map's web view) asks for it before the application exists.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("VornexTests"));
    vornex::installDesignKit();
    ::testing::InitGoogleTest(&argc, argv);
    return checkedAgainstTheGroup(RUN_ALL_TESTS());
}
