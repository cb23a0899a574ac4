#include <gtest/gtest.h>
#include <QApplication>
#include <QStandardPaths>

#include "core/theme/design_kit.h"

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
    return RUN_ALL_TESTS();
}
