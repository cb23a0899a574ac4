/*
 * Lays out a grid of text inputs from a table of field states, one row per entry and one column
 * per density. The builder asks an entry for fresh options for each density, sets the density on
 * them, and joins the input to a controller holding the sample text. Focus is pinned through the
 * input's tween, so no widget needs real keyboard focus. The search fields take the row left after
 * the loop.
 */
#include <QGridLayout>
#include <QVBoxLayout>

#include "core/widgets/zuva/zuva_eyebrow.h"
#include "core/widgets/zuva/zuva_icons.h"
#include "core/widgets/zuva/zuva_input.h"
#include "core/widgets/zuva/zuva_motion.h"
#include "gallery.h"

namespace vornex::gallery {
namespace {

struct Field {
    const char* name;
    const char* text;
    // A function rather than a stored value, because options can carry newly made icon widgets:
    // each input needs its own, and no widget may be created while this table is initialised,
    // before the application object exists.
    ZuvaInputOptions (*options)();
    bool pinFocus = false;
};

const Field fields[] = {
    {"Hint", "", [] { return ZuvaInputOptions{.hint = QStringLiteral("Enter your email")}; }},
    {"With text", "pilot@vornex.app",
     [] {
         return ZuvaInputOptions{.leadingIcon =
                                     new ZuvaIconView(ZuvaIcons::email, 16, &ZuvaTokens::inkMute)};
     }},
    {"Focused", "Mavic 3 Pro", [] { return ZuvaInputOptions{}; }, true},
    {"Obscured", "hunter22",
     [] {
         return ZuvaInputOptions{
             .leadingIcon = new ZuvaIconView(ZuvaIcons::password, 16, &ZuvaTokens::inkMute),
             .trailing = new ZuvaIconView(ZuvaIcons::showText, 16, &ZuvaTokens::inkMute),
             .obscure = true,
             .maxLines = 3};
     }},
    {"Three lines", "Props are new.\nBattery at 92 % after 14 cycles.\nShips in its case.",
     [] { return ZuvaInputOptions{.maxLines = 6, .minLines = 3}; }},
    {"Read-only", "PA 10482", [] { return ZuvaInputOptions{.readOnly = true}; }},
    {"Disabled", "",
     [] { return ZuvaInputOptions{.hint = QStringLiteral("Not available"), .enabled = false}; }},
};

// Every field state in both densities, then the search field empty and with
// text. Controllers belong to the scene.
QWidget* buildInputs() {
    auto* scene = new QWidget;
    auto* grid = new QGridLayout(scene);
    // Room for the focus ring, which reaches 4 px past the boxes.
    grid->setContentsMargins(4, 4, 4, 4);
    grid->setHorizontalSpacing(20);
    grid->setVerticalSpacing(10);
    grid->addWidget(new ZuvaEyebrow(QStringLiteral("Compact")), 0, 1);
    grid->addWidget(new ZuvaEyebrow(QStringLiteral("Comfortable")), 0, 2);
    int row = 1;
    for (const Field& field : fields) {
        grid->addWidget(new ZuvaEyebrow(QString::fromLatin1(field.name)), row, 0, Qt::AlignTop);
        for (const ZuvaInputDensity density :
             {ZuvaInputDensity::compact, ZuvaInputDensity::comfortable}) {
            ZuvaInputOptions options = field.options();
            options.density = density;
            // Parented to the scene, so the controller is deleted with it and needs no owner of
            // its own.
            auto* controller = new TextEditingController(QString::fromUtf8(field.text), scene);
            auto* input = new ZuvaInput(controller, options);
            // Sets the focus animation straight to its end value, which lets the ring show in both
            // columns at once; real focus could be on one widget at a time.
            if (field.pinFocus) input->focusTween().jumpTo(1);
            grid->addWidget(input, row, density == ZuvaInputDensity::compact ? 1 : 2, Qt::AlignTop);
        }
        ++row;
    }
    // The loop leaves the row number one past the last field: seven fields fill rows 1 to 7, so
    // the search fields go in row 8.
    grid->addWidget(new ZuvaEyebrow(QStringLiteral("Search")), row, 0, Qt::AlignTop);
    grid->addWidget(new ZuvaSearchField(new TextEditingController({}, scene),
                                        QStringLiteral("Search this chat")),
                    row, 1, Qt::AlignTop);
    grid->addWidget(new ZuvaSearchField(new TextEditingController(QStringLiteral("drone"), scene),
                                        QStringLiteral("Search this chat")),
                    row, 2, Qt::AlignTop);
    // Equal stretch gives the two densities the same share of the spare width, while the label
    // column gets none.
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(2, 1);
    return scene;
}

const SceneRegistration inputs{"inputs", 720, &buildInputs};

}  // namespace
}  // namespace vornex::gallery
