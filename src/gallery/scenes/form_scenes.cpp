#include <QLabel>
#include <QVBoxLayout>

#include "core/widgets/zuva/zuva_eyebrow.h"
#include "core/widgets/zuva/zuva_form.h"
#include "core/widgets/zuva/zuva_input.h"
#include "core/widgets/zuva/zuva_motion.h"
#include "core/widgets/zuva/zuva_sheet.h"
#include "core/widgets/zuva/zuva_switch.h"
#include "core/widgets/zuva/zuva_value_fields.h"
#include "gallery.h"

namespace vornex::gallery {
namespace {

QWidget* column(const std::vector<std::pair<QString, QWidget*>>& rows, int margin = 4) {
    auto* scene = new QWidget;
    auto* layout = new QVBoxLayout(scene);
    layout->setContentsMargins(margin, margin, margin, margin);
    layout->setSpacing(8);
    for (const auto& [caption, widget] : rows) {
        if (!caption.isEmpty()) layout->addWidget(new ZuvaEyebrow(caption));
        layout->addWidget(widget);
    }
    return scene;
}

QWidget* input(QObject* owner, const QString& text, const QString& hint) {
    return new ZuvaInput(new TextEditingController(text, owner),
                         {.hint = hint, .density = ZuvaInputDensity::comfortable});
}

QWidget* stepBar(int current, bool busy, bool canContinue) {
    return new ZuvaFormStepBar(
        {current, 3, canContinue, QStringLiteral("Publish"), busy}, [] {}, [] {});
}

// A scaffold with a section of fields in every support state, then the step
// indicator and step bars.
QWidget* buildForm() {
    auto* scene = new QWidget;
    auto* body = new QWidget;
    auto* bodyLayout = new QVBoxLayout(body);
    bodyLayout->setContentsMargins(0, 0, 0, 0);
    bodyLayout->addWidget(new ZuvaFormStepIndicator({"Item", "Terms", "Review"}, 1, {}));
    bodyLayout->addWidget(new ZuvaFormSection(
        QStringLiteral("Item"), QStringLiteral("What buyers see first."),
        {new ZuvaFormField(QStringLiteral("Title"), input(scene, "Mavic 3 Pro", ""),
                           {.help = QStringLiteral("As buyers will see it"), .required = true}),
         new ZuvaFormField(QStringLiteral("Serial number"), input(scene, "", "SN"),
                           {.error = QStringLiteral("Enter the serial number")}),
         new ZuvaFormField(QStringLiteral("Notes"), input(scene, "", "Anything else"),
                           {.optional = true}),
         new ZuvaFormField(
             QStringLiteral("Reserve"), input(scene, "", "0"),
             {.help = QStringLiteral("Hidden from buyers"), .required = true, .optional = true})}));
    auto* scaffold =
        new ZuvaFormScaffold(QStringLiteral("New auction"), QStringLiteral("Step 2 of 3"), body,
                             stepBar(1, false, true), QMargins(16, 8, 16, 20));
    scaffold->setFixedHeight(720);
    auto* plain = new ZuvaFormScaffold(QStringLiteral("Checkout"), {}, new QWidget,
                                       new ZuvaButton(QStringLiteral("Pay now"), [] {}));
    plain->setFixedHeight(200);
    auto* layout = new QVBoxLayout(scene);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    layout->addWidget(scaffold);
    layout->addWidget(plain);
    layout->addWidget(column({{QStringLiteral("First step"), stepBar(0, false, true)},
                              {QStringLiteral("Middle step"), stepBar(1, false, true)},
                              {QStringLiteral("Last step"), stepBar(2, false, true)},
                              {QStringLiteral("Busy"), stepBar(2, true, true)},
                              {QStringLiteral("Cannot continue"), stepBar(1, false, false)}},
                             12));
    return scene;
}

QWidget* currency(QObject* owner, const QString& text, ZuvaCurrencySize size, bool focused) {
    auto* field = new ZuvaCurrencyField(new TextEditingController(text, owner),
                                        {.hint = QStringLiteral("0"), .size = size});
    if (focused) field->focusTween().jumpTo(1);
    return field;
}

QWidget* buildCurrency() {
    auto* scene = new QWidget;
    auto* rows = column(
        {{QStringLiteral("Empty"), currency(scene, {}, ZuvaCurrencySize::md, false)},
         {QStringLiteral("Grouped"), currency(scene, "12,34,567", ZuvaCurrencySize::md, false)},
         {QStringLiteral("Focused"), currency(scene, "1,00,000", ZuvaCurrencySize::md, true)},
         {QStringLiteral("Large"), currency(scene, {}, ZuvaCurrencySize::lg, false)},
         {QStringLiteral("Large grouped"),
          currency(scene, "4,50,000", ZuvaCurrencySize::lg, false)}});
    rows->setParent(scene);
    auto* layout = new QVBoxLayout(scene);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(rows);
    return scene;
}

const std::vector<ZuvaDropdownOption>& conditions() {
    static const std::vector<ZuvaDropdownOption> options{
        {QStringLiteral("new"), QStringLiteral("New")},
        {QStringLiteral("like-new"), QStringLiteral("Like new")},
        {QStringLiteral("good"), QStringLiteral("Good")},
        {QStringLiteral("fair"), QStringLiteral("Fair")},
        {QStringLiteral("parts"), QStringLiteral("For parts")}};
    return options;
}

QWidget* buildDropdown() {
    const QString hint = QStringLiteral("Condition");
    return column({{QStringLiteral("Hint"), new ZuvaDropdownField(conditions(), {}, hint, {})},
                   {QStringLiteral("Chosen"),
                    new ZuvaDropdownField(conditions(), QStringLiteral("good"), hint, {})},
                   {QStringLiteral("Compact"),
                    new ZuvaDropdownField(conditions(), QStringLiteral("new"), hint, {}, true,
                                          ZuvaInputDensity::compact)}});
}

QWidget* buildToggle() {
    return column(
        {{{},
          new ZuvaToggleField(QStringLiteral("Accept offers"),
                              QStringLiteral("Buyers may offer a lower price"), true, {})},
         {{},
          new ZuvaToggleField(QStringLiteral("Local pickup"),
                              QStringLiteral("Meet the buyer in person"), false, {})}});
}

QWidget* buildSwitch() {
    auto* scene = new QWidget;
    auto* layout = new QHBoxLayout(scene);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->setSpacing(16);
    layout->addWidget(new ZuvaSwitch(true));
    layout->addWidget(new ZuvaSwitch(false));
    auto* disabled = new ZuvaSwitch(true);
    disabled->setEnabled(false);
    layout->addWidget(disabled);
    layout->addStretch();
    return scene;
}

const SceneRegistration form{"form", 480, &buildForm};
const SceneRegistration currencyScene{"currency", 360, &buildCurrency};
const SceneRegistration durationField{
    "duration-field", 360, [] {
        return column({{QStringLiteral("One day"), new ZuvaDateDurationField(1, {})},
                       {QStringLiteral("Two weeks"), new ZuvaDateDurationField(14, {})}});
    }};
const SceneRegistration durationSheet{"duration-sheet", 420, [] {
                                          return ZuvaDurationSheet::card(7, {1, 3, 5, 7, 14}, 30);
                                      }};
const SceneRegistration dropdown{"dropdown", 360, &buildDropdown};
const SceneRegistration optionSheet{"option-sheet", 420, [] {
                                        return ZuvaOptionSheet::card(conditions(),
                                                                     QStringLiteral("good"),
                                                                     QStringLiteral("Condition"));
                                    }};
const SceneRegistration toggle{"toggle", 420, &buildToggle};
const SceneRegistration switches{"switch", 240, &buildSwitch};

}  // namespace
}  // namespace vornex::gallery
