#include "gallery.h"

#include <QApplication>
#include <QPainter>
#include <QVBoxLayout>
#include <algorithm>
#include <exception>

#include "core/theme/app_theme.h"
#include "core/theme/theme_host.h"

namespace vornex::gallery {

namespace {

constexpr int framePadding = 24;

std::vector<Scene>& sceneList() {
    static std::vector<Scene> list;
    return list;
}

std::vector<Theme>& themeList() {
    static std::vector<Theme> list;
    return list;
}

template <typename T>
void insertSorted(std::vector<T>& list, T item) {
    const auto at = std::lower_bound(list.begin(), list.end(), item,
                                     [](const T& a, const T& b) { return a.name < b.name; });
    list.insert(at, std::move(item));
}

// The page under a scene: paper of the theme it is drawn in.
class Paper final : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter(this).fillRect(rect(), zuva(this).paper.color());
    }
};

// The web engine's start on the offscreen platform, which has no graphics
// context to give it, says so; nothing else of the engine is let through.
bool expected(const QString& message) {
    const QString text = message.trimmed();
    return text == QLatin1String(
                       "WebEngineContext used before QtWebEngineCore::initialize() or OpenGL "
                       "context creation failed.") ||
           text == QLatin1String("No suitable graphics backend found");
}

// Collects Qt's warnings and critical messages while it lives.
class MessageCheck {
public:
    MessageCheck() : _previous(qInstallMessageHandler(&handle)) { active() = this; }
    ~MessageCheck() {
        active() = nullptr;
        qInstallMessageHandler(_previous);
    }
    MessageCheck(const MessageCheck&) = delete;
    MessageCheck& operator=(const MessageCheck&) = delete;

    QStringList messages;

private:
    static MessageCheck*& active() {
        static MessageCheck* check = nullptr;
        return check;
    }
    static void handle(QtMsgType type, const QMessageLogContext& context, const QString& text) {
        MessageCheck* check = active();
        if (check && (type == QtWarningMsg || type == QtCriticalMsg) && !expected(text)) {
            // A widget painted twice says the same thing twice: once is enough.
            const QString line = (type == QtWarningMsg ? "Qt warning: " : "Qt critical: ") + text;
            if (!check->messages.contains(line)) check->messages << line;
        } else if (check && check->_previous)
            check->_previous(type, context, text);
    }

    QtMessageHandler _previous;
};

bool singleColour(const QImage& image) {
    const QImage pixels = image.convertToFormat(QImage::Format_ARGB32);
    const QRgb first = pixels.pixel(0, 0);
    for (int y = 0; y < pixels.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(pixels.constScanLine(y));
        if (std::any_of(row, row + pixels.width(), [first](QRgb p) { return p != first; }))
            return false;
    }
    return true;
}

}  // namespace

SceneRegistration::SceneRegistration(const QString& name, int width,
                                     std::function<QWidget*()> build) {
    insertSorted(sceneList(), Scene{name, width, std::move(build)});
}

ThemeRegistration::ThemeRegistration(const QString& name, std::function<AppTheme()> build) {
    insertSorted(themeList(), Theme{name, std::move(build)});
}

const std::vector<Scene>& scenes() {
    return sceneList();
}

const std::vector<Theme>& themes() {
    return themeList();
}

std::unique_ptr<ThemeScope> frameScene(const Scene& scene, const AppTheme& theme) {
    auto scope = std::make_unique<ThemeScope>(theme);
    scope->setAttribute(Qt::WA_DontShowOnScreen);
    auto* paper = new Paper(scope.get());
    auto* outer = new QVBoxLayout(scope.get());
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSizeConstraint(QLayout::SetNoConstraint);
    outer->addWidget(paper);
    auto* inner = new QVBoxLayout(paper);
    inner->setContentsMargins(framePadding, framePadding, framePadding, framePadding);
    QWidget* content = scene.build();
    content->setFixedWidth(scene.width);
    inner->addWidget(content);
    // No size limits on the window (nor from its layout): they go to the
    // platform, which the offscreen one answers with a warning.
    scope->resize(scene.width + 2 * framePadding, scope->height());
    return scope;
}

QImage renderFrame(QWidget& frame) {
    if (!frame.isVisible()) frame.show();
    frame.layout()->activate();
    const int height =
        frame.hasHeightForWidth() ? frame.heightForWidth(frame.width()) : frame.sizeHint().height();
    frame.resize(frame.width(), qMax(height, frame.minimumSizeHint().height()));
    // A layout settles over a few rounds: a scroll area chooses its bars only
    // after the layout request that its content's resize posts.
    for (int round = 0; round < 3; ++round) QCoreApplication::sendPostedEvents();
    QImage image(frame.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    frame.render(&image);
    return image;
}

Render renderChecked(const Scene& scene, const Theme& theme) {
    Render render;
    MessageCheck messages;
    try {
        const std::unique_ptr<ThemeScope> frame = frameScene(scene, theme.build());
        render.image = renderFrame(*frame);
    } catch (const std::exception& e) {
        render.problems << QStringLiteral("building failed: %1").arg(e.what());
    } catch (...) {
        render.problems << QStringLiteral("building failed");
    }
    if (render.problems.isEmpty()) {
        if (render.image.isNull() || render.image.width() == 0 || render.image.height() == 0)
            render.problems << QStringLiteral("the image is empty");
        else if (singleColour(render.image))
            render.problems << QStringLiteral("the image has a single colour");
    }
    render.problems << messages.messages;
    return render;
}

}  // namespace vornex::gallery
