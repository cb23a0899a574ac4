/*
 * Shows pop-ups and a draggable sheet over a page in a window-sized stage. A builder makes the
 * page's body and gives Stage a function that opens the overlay; Stage calls it from its first
 * show event. The function captures plain pointers to its anchor widgets, which is sound because
 * the anchors sit in the stage's own page and the call comes from that stage.
 */
#include <QListView>
#include <QVBoxLayout>

#include "core/navigation/navigator.h"
#include "core/navigation/overlay_host.h"
#include "core/widgets/zuva/zuva_button.h"
#include "core/widgets/zuva/zuva_eyebrow.h"
#include "core/widgets/zuva/zuva_form.h"
#include "core/widgets/zuva/zuva_menu_sheet.h"
#include "core/widgets/zuva/zuva_numeric.h"
#include "core/widgets/zuva/zuva_page_frame.h"
#include "core/widgets/zuva/zuva_popup.h"
#include "core/widgets/zuva/zuva_sheet.h"
#include "core/widgets/zuva/zuva_value_fields.h"
#include "gallery.h"
#include "navigator_stage.h"

namespace vornex::gallery {
namespace {

// The width goes to the registrations, while the height is set by Stage itself as a minimum.
constexpr int stageWidth = 420;
constexpr int stageHeight = 640;

// A window-sized stage: a page in a navigator with the overlay host over it.
// Its overlay opens when it is first shown, inside the scene's theme, so
// that it measures itself in that theme.
class Stage : public QWidget {
public:
    // Only keeps `open` for later. The page and the host are both set when the constructor ends,
    // so `open` may use either.
    explicit Stage(QWidget* body, std::function<void(Stage&)> open) : _open(std::move(open)) {
        setMinimumHeight(stageHeight);
        const NavigatorStage stage = fillStage(this);
        _page = new ZuvaPageFrame(QStringLiteral("Deal room"), body);
        stage.navigator->push(_page);
        host = stage.overlays;
    }
    ZuvaPageFrame* page() const { return _page; }
    OverlayHost* host;

protected:
    void showEvent(QShowEvent*) override {
        // The exchange empties _open before the call, so a second show event, even one raised
        // while the overlay is opening, opens nothing more.
        if (auto open = std::exchange(_open, nullptr)) open(*this);
    }

private:
    ZuvaPageFrame* _page;
    std::function<void(Stage&)> _open;
};

// The deal room's overflow menu, opened below its button in the app bar.
QWidget* buildPopupMenu() {
    // Made before the stage because the function below captures it, though it joins the app bar
    // only after the stage exists.
    auto* more = new ZuvaIconButton(ZuvaIcons::settings, [] {});
    auto* stage = new Stage(new QWidget, [more](Stage& stage) {
        (void)stage.host->showPopup(
            more, ZuvaPopupMenu::card({
                      {.icon = ZuvaIcons::refresh, .label = QStringLiteral("Set Step…")},
                      {.icon = ZuvaIcons::bolt, .label = QStringLiteral("Refund / Settlement…")},
                      {.icon = ZuvaIcons::checkCircle,
                       .label = QStringLiteral("Mark Complete"),
                       .disabled = true,
                       .dividerAbove = true},
                      {.icon = ZuvaIcons::close,
                       .label = QStringLiteral("Cancel & Close"),
                       .color = &ZuvaTokens::magma},
                      {.icon = ZuvaIcons::remove,
                       .label = QStringLiteral("Delete"),
                       .color = &ZuvaTokens::magma,
                       .dividerAbove = true},
                  }));
    });
    // Must come before the stage is shown: the pop-up is placed by this button, which needs its
    // spot in the app bar by then.
    stage->page()->addAction(more);
    return stage;
}

// A small card above a button at the window's bottom edge, where it has no
// room below.
QWidget* buildPopupAbove() {
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    // The stretch takes up the free height and pushes the button's row to the bottom edge.
    column->addStretch();
    auto* row = new QHBoxLayout;
    auto* anchor = new ZuvaButton(
        QStringLiteral("Escrow"), [] {}, ZuvaButtonVariant::ghost);
    row->addWidget(anchor);
    row->addStretch();
    column->addLayout(row);
    return new Stage(body, [anchor](Stage& stage) {
        auto* content = new QWidget;
        auto* lines = new QVBoxLayout(content);
        lines->setContentsMargins({});
        lines->setSpacing(6);
        lines->addWidget(new ZuvaEyebrow(QStringLiteral("Held in escrow")));
        lines->addWidget(new ZuvaNumeric(QStringLiteral("₹ 12,500"), ZuvaNumSize::lg));
        (void)stage.host->showPopup(anchor, new ZuvaPopupCard(content));
    });
}

// A picker sheet that may be dragged between 30 % and 90 % of the window,
// opened at `at` of it.
void openDraggableSheet(Stage& stage, double at) {
    // Read with fromUtf8 below, since the texts hold characters outside ASCII.
    const char* const deals[] = {
        "Quad X4 · Ravi / Meera",     "Gimbal kit · Arjun / Sana",  "FPV goggles · Kabir / Ila",
        "Props ×8 · Dev / Nisha",     "Battery pack · Omar / Tara", "Frame 5\" · Ishan / Priya",
        "Camera mount · Leela / Vik", "Charger · Zoya / Aman",
    };
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins({});
    column->setSpacing(0);
    for (const char* deal : deals) {
        // The last argument is true for the final row only. It compares pointers and not texts, so
        // a second entry with the same text as the last might also match, as equal literals may
        // share an address.
        column->addWidget(new ZuvaMenuRow(
            {.icon = ZuvaIcons::deals, .label = QString::fromUtf8(deal), .onTap = [] {}}, 0,
            deal == deals[std::size(deals) - 1]));
    }
    // Keeps the rows together at the top when the sheet is taller than they are.
    column->addStretch();
    // The heading is a widget apart from the rows, handed to the card as its own argument.
    auto* heading = new QWidget;
    auto* title = new QVBoxLayout(heading);
    title->setContentsMargins(20, 4, 20, 8);
    title->addWidget(new ZuvaEyebrow(QStringLiteral("Forward to...")));
    (void)stage.host->showModalBottomSheet(
        new ZuvaSheetCard(body, heading),
        {.heights = SheetHeights{.initial = at, .min = 0.3, .max = 0.9}});
}

// `at` should lie within the sheet's limits of 0.3 and 0.9. On a stage 640 high, 0.3 comes to 192,
// 0.6 to 384 and 0.9 to 576.
QWidget* buildDraggableSheet(double at) {
    return new Stage(new QWidget, [at](Stage& stage) { openDraggableSheet(stage, at); });
}

// A choice field's options in their pop-up under the field, the chosen one
// checked and the keyboard's row under the hover ink.
QWidget* buildDropdownPopup() {
    // Each name serves as both the option's value and its label, so QStringLiteral("Goa") below
    // picks the option by either.
    std::vector<ZuvaDropdownOption> states;
    for (const char* name : {"Andhra Pradesh", "Assam", "Bihar", "Delhi", "Goa", "Gujarat",
                             "Haryana", "Karnataka", "Kerala", "Maharashtra", "Punjab"})
        states.push_back({QString::fromLatin1(name), QString::fromLatin1(name)});
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(16, 16, 16, 16);
    auto* field =
        new ZuvaDropdownField(states, QStringLiteral("Goa"), QStringLiteral("Select state"), {});
    column->addWidget(
        new ZuvaFormField(QStringLiteral("State / region"), field, {.required = true}));
    column->addStretch();
    // The options are captured by copy, because the local vector is gone by the time the stage is
    // shown.
    return new Stage(body, [field, states](Stage& stage) {
        // The field is not opened by a tap; a separate pop-up gets the same options and choice.
        // Its width is read from the field's box here and not earlier, since the field has no
        // laid-out width until the stage is shown.
        auto* popup = new ZuvaOptionPopup(states, QStringLiteral("Goa"));
        (void)stage.host->showPopup(field, ZuvaOptionPopup::card(popup, field->boxRect().width()));
        // Row 5, counted from 0, is Gujarat, just below the chosen Goa in row 4, so the check and
        // the hover ink fall on different rows.
        popup->list()->setCurrentIndex(popup->list()->model()->index(5, 0));
        popup->list()->setFocus();
    });
}

const SceneRegistration popupMenu{"popup-menu", stageWidth, &buildPopupMenu};
const SceneRegistration dropdownPopup{"dropdown-popup", stageWidth, &buildDropdownPopup};
const SceneRegistration popupAbove{"popup-above", stageWidth, &buildPopupAbove};
// The two outer scenes open the sheet at the very limits of its drag range, the middle one halfway
// between them.
const SceneRegistration sheetMin{"draggable-sheet-min", stageWidth,
                                 [] { return buildDraggableSheet(0.3); }};
const SceneRegistration sheetInitial{"draggable-sheet-initial", stageWidth,
                                     [] { return buildDraggableSheet(0.6); }};
const SceneRegistration sheetMax{"draggable-sheet-max", stageWidth,
                                 [] { return buildDraggableSheet(0.9); }};

}  // namespace
}  // namespace vornex::gallery
