/*
 * Keeps the table of category labels and their icons and hands it out by reference. The provider
 * in the header returns this same list, so the order written here reaches direct callers and
 * provider readers alike. Labels are plain literals, not translated text: respelling one would
 * stop it matching listings already stored under the old spelling.
 */
#include "features/market/widgets/market_categories.h"

namespace vornex {

const QList<MarketCategory>& marketCategories() {
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid for callers that hold on to it. Being const, it can't be reordered by them.
    static const QList<MarketCategory> categories{
        {QStringLiteral("Flight Controller"), ZuvaIcons::categoryFlightController},
        {QStringLiteral("Stacks"), ZuvaIcons::categoryStacks},
        {QStringLiteral("Motors"), ZuvaIcons::categoryMotors},
        {QStringLiteral("ESC"), ZuvaIcons::categoryEsc},
        {QStringLiteral("Goggles"), ZuvaIcons::categoryGoggles},
        {QStringLiteral("Battery & Charger"), ZuvaIcons::categoryBattery},
        {QStringLiteral("Camera"), ZuvaIcons::categoryCamera},
        {QStringLiteral("Radio"), ZuvaIcons::categoryRadio},
        {QStringLiteral("Props"), ZuvaIcons::categoryProps},
        {QStringLiteral("VTx / VRx"), ZuvaIcons::categoryVideoLink},
        {QStringLiteral("Drone & Kits"), ZuvaIcons::categoryDrone},
        {QStringLiteral("Frame"), ZuvaIcons::categoryFrame},
        {QStringLiteral("Antenna"), ZuvaIcons::categoryAntenna},
        {QStringLiteral("Combos"), ZuvaIcons::categoryCombos},
        {QStringLiteral("LEDs"), ZuvaIcons::categoryLeds},
        {QStringLiteral("Cables & Wires"), ZuvaIcons::categoryCables},
        {QStringLiteral("Tools"), ZuvaIcons::categoryTools},
        {QStringLiteral("Accessories"), ZuvaIcons::categoryAccessories},
        {QStringLiteral("PDB"), ZuvaIcons::categoryPdb},
        {QStringLiteral("Nuts & Bolts"), ZuvaIcons::categoryNutsBolts},
        {QStringLiteral("Connectors"), ZuvaIcons::categoryConnectors},
        {QStringLiteral("3D Printing"), ZuvaIcons::category3dPrinting},
        {QStringLiteral("Fixed Wing"), ZuvaIcons::categoryFixedWing},
    };
    return categories;
}

}  // namespace vornex
