#include <QGridLayout>
#include <QVBoxLayout>
#include <memory>
#include <vector>

#include "core/widgets/zuva/zuva_loaders.h"
#include "features/airspace/providers/airspace_providers.h"
#include "features/airspace/screens/airspace_map_screen.h"
#include "features/airspace/widgets/airspace_web_map.h"
#include "gallery.h"
#include "platform/state/provider_container.h"
#include "sample_session.h"

// The airspace tab in its four states: the loader, the error before the map's
// token is known, the offline map with the sample zones once its page is
// ready, and the panel answering a tap on a restricted spot. The maps run
// against the sample service on the real web engine.
namespace vornex::gallery {
namespace {

constexpr QSize cellSize{600, 460};
constexpr int gap = 16;
constexpr double loaderFrame = 0.3;
// The web engine's first page in the process starts the engine too.
constexpr std::chrono::seconds pagePatience{60};
// Inside the sample airport zone of Delhi, outside the restricted centre.
constexpr double restrictedLatitude = 28.53;
constexpr double restrictedLongitude = 77.08;

// A bootstrap held in one state. Its isLoading keeps the screen's own
// ensureReady from changing it.
class PinnedBootstrap final : public AirspaceBootstrapNotifier {
public:
    explicit PinnedBootstrap(AirspaceBootstrapState state) : _state(std::move(state)) {}

protected:
    AirspaceBootstrapState build() override { return _state; }

private:
    AirspaceBootstrapState _state;
};

// Runs the page's expression until it gives true.
void waitForPage(platform::WebPageView* page, const QString& expression, const char* what) {
    auto said = std::make_shared<QVariant>();
    auto asking = std::make_shared<bool>(false);
    waitUntil(
        [&] {
            if (*said == QVariant(true)) return true;
            if (!*asking) {
                *asking = true;
                page->runJavaScript(expression, [said, asking](const QVariant& value) {
                    *said = value;
                    *asking = false;
                });
            }
            return false;
        },
        what, pagePatience);
    // An answer still on its way finds its state alive.
}

class AirspaceScene : public QWidget {
public:
    AirspaceScene() {
        // A map builds its page when first shown: the cells are shown on a
        // stage out of sight until the pages are ready, then move here.
        QWidget stage;
        stage.setAttribute(Qt::WA_DontShowOnScreen);
        auto* cells = new QWidget(&stage);
        auto* grid = new QGridLayout(cells);
        grid->setContentsMargins(0, 0, 0, 0);
        grid->setSpacing(gap);
        grid->addWidget(pinned({.isLoading = true}), 0, 0);
        grid->addWidget(
            pinned({.isLoading = true,
                    .error = QStringLiteral("Network error: Could not connect to the server")}),
            0, 1);
        ProviderContainer& sample = SampleSession::shared().container();
        auto* map = screen(new AirspaceMapScreen(sample));
        auto* answered = screen(new AirspaceMapScreen(sample));
        grid->addWidget(map, 1, 0);
        grid->addWidget(answered, 1, 1);
        for (auto* loader : cells->findChildren<ZuvaDroneLoader*>()) loader->pin(loaderFrame);
        cells->resize(cells->sizeHint());
        stage.resize(cells->size());
        stage.show();

        for (AirspaceMapScreen* shown : {map, answered}) {
            waitUntil([shown] { return shown->mapView() && shown->mapView()->page(); },
                      "showed the airspace map", pagePatience);
            // All four zones drawn, and the loading cover faded away.
            waitForPage(shown->mapView()->page(),
                        QStringLiteral("typeof mapboxgl === 'object' && "
                                       "mapboxgl.offlineTesting.sources().length === 4 && "
                                       "getComputedStyle(document.getElementById('cover'))"
                                       ".opacity === '0'"),
                        "drew the sample zones");
        }
        platform::WebPageView* page = answered->mapView()->page();
        page->runJavaScript(QStringLiteral("mapboxgl.offlineTesting.click(%1, %2)")
                                .arg(restrictedLatitude)
                                .arg(restrictedLongitude));
        waitForPage(page,
                    QStringLiteral("mapboxgl.offlineTesting.panel().verdict === 'Restricted' && "
                                   "getComputedStyle(document.getElementById('panel')).transform "
                                   "=== 'matrix(1, 0, 0, 1, 0, 0)'"),
                    "answered the tap");
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(cells);
    }

private:
    AirspaceMapScreen* screen(AirspaceMapScreen* screen) {
        screen->setFixedSize(cellSize);
        return screen;
    }

    QWidget* pinned(AirspaceBootstrapState state) {
        auto& container = *_containers.emplace_back(std::make_unique<ProviderContainer>());
        container.overrideWith(airspaceBootstrapProvider,
                               [state](Ref&) { return std::make_unique<PinnedBootstrap>(state); });
        return screen(new AirspaceMapScreen(container));
    }

    std::vector<std::unique_ptr<ProviderContainer>> _containers;
};

const SceneRegistration airspace{"airspace", 2 * cellSize.width() + gap,
                                 [] { return new AirspaceScene; }};

}  // namespace
}  // namespace vornex::gallery
