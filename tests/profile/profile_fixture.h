#pragma once

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>
#include <memory>

#include "auth/session_fixture.h"
#include "core/navigation/navigator.h"
#include "core/navigation/overlay_host.h"
#include "core/widgets/zuva/zuva_motion.h"
#include "core/widgets/zuva/zuva_sheet.h"
#include "features/profile/providers/profile_tools.h"
#include "l10n/app_localizations.h"
#include "support/recording_url_launcher.h"

namespace vornex::test {

// The profile screens over the session's world, with a picker and a
// compressor of the test's own, the launcher recording its addresses, and a
// window with the navigator (a root page below) and the overlay host.
class ProfileTest : public SessionTest {
protected:
    void SetUp() override {
        SessionTest::SetUp();
        ASSERT_TRUE(files.isValid());
        container->overrideWith(profileToolsProvider, [this](Ref&) {
            // These lambdas are coroutines, so their captured `this` lives in the lambda object
            // and not in the coroutine's frame. The tools must therefore outlive a task that is
            // still running.
            return ProfileTools{
                .pickImage = [this](PlatformImagePicker::ImageSource source,
                                    PlatformImagePicker::Limits limits)
                    -> QCoro::Task<std::optional<QString>> {
                    pickedFrom << source;
                    pickLimits << limits;
                    // Thrown inside a coroutine, the error reaches whoever awaits the task. The
                    // call was recorded above, so failed picks count in pickedFrom too.
                    if (pickFailure) throw platform::ImagePickerError(pickFailure->toStdString());
                    co_return picked;
                },
                .compressImage = [this](QString file) -> QCoro::Task<QString> {
                    compressed << file;
                    if (!compressMakesCopy) co_return file;
                    // Numbered by all calls so far, this one included, so the first copy ends in
                    // _1 and a later one never overwrites it, even for the same picked file.
                    const QString copy = files.filePath(
                        QStringLiteral("compressed_profile_%1.jpg").arg(compressed.size()));
                    writeFile(copy, 2048);
                    copies << copy;
                    co_return copy;
                },
                .launcher = &launcher,
                .publicWebUrl = QStringLiteral("https://vornex.example/app"),
            };
        });
    }
    void TearDown() override {
        // The screens use the container, so they go before the base takes its world down. settle()
        // then runs the deletions that were only scheduled.
        window.reset();
        settle();
        SessionTest::TearDown();
    }

    // A file of `bytes` bytes.
    static void writeFile(const QString& path, qint64 bytes) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_TRUE(file.resize(bytes));
    }
    // Each call rewrites the same picked.jpg, so an earlier returned path then names the new file.
    QString pickFile(qint64 bytes) {
        const QString path = files.filePath(QStringLiteral("picked.jpg"));
        writeFile(path, bytes);
        picked = path;
        return path;
    }

    void openWindow() {
        window = std::make_unique<QWidget>();
        auto* layout = new QVBoxLayout(window.get());
        layout->setContentsMargins({});
        navigator = new Navigator(window.get());
        layout->addWidget(navigator);
        host = new OverlayHost(window.get(), navigator, clock);
        AppLocalizations::install(*window, lookupAppLocalizations(QStringLiteral("en")));
        // A bare root page lies below, so that a screen under test can be popped.
        navigator->push(new QWidget);
        window->resize(480, 900);
        window->show();
        QApplication::setActiveWindow(window.get());
    }
    template <typename Screen>
    Screen* push(Screen* screen) {
        navigator->push(screen);
        settle();
        return screen;
    }
    static void settle() {
        QCoreApplication::processEvents();
        // processEvents() does not carry out deleteLater() by itself, so those events are sent
        // explicitly.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    static void click(QWidget* widget) {
        ASSERT_TRUE(widget);
        ASSERT_TRUE(widget->isVisible()) << widget->objectName().toStdString();
        // Ends running animations under the widget, so the click does not meet a half-moved
        // control.
        for (ZuvaTween* tween : widget->findChildren<ZuvaTween*>()) tween->finish();
        QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
    }
    // The overlay's control of that name, once it is there.
    QWidget* overlayControl(const QString& name) {
        QWidget* found = nullptr;
        (void)QTest::qWaitFor([&] {
            // Looked up anew each round, as the top overlay may change. After a timeout the result
            // is null or still hidden, and click() refuses both.
            QWidget* top = host->topOverlay();
            found = top ? top->findChild<QWidget*>(name) : nullptr;
            return found && found->isVisible();
        });
        return found;
    }
    QString snackText() const {
        ZuvaSnackBar* bar = host->currentSnackBar();
        return bar ? bar->message() : QString();
    }
    bool waitForSnack(const QString& text) {
        return QTest::qWaitFor([&] { return snackText() == text; });
    }

    QTemporaryDir files;
    // Nullopt stands for a pick the user cancelled; pickFailure goes before it.
    std::optional<QString> picked;
    std::optional<QString> pickFailure;
    bool compressMakesCopy = true;
    QList<PlatformImagePicker::ImageSource> pickedFrom;
    QList<PlatformImagePicker::Limits> pickLimits;
    QStringList compressed;
    QStringList copies;
    RecordingUrlLauncher launcher;
    std::unique_ptr<QWidget> window;
    // The layout hands it to the window, which deletes it.
    Navigator* navigator = nullptr;
    OverlayHost* host = nullptr;
};

}  // namespace vornex::test
