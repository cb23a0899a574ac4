#pragma once

#include <QWidget>
#include <functional>
#include <span>

#include "core/widgets/zuva/zuva_color.h"

class QColor;
class QFont;
class QPainter;
class QRectF;

namespace vornex {

// A glyph of the kit's bold line-icon font (Phosphor Bold), by code point.
// The null icon is "no icon".
struct ZuvaIcon {
    char16_t codePoint = 0;

    constexpr bool isNull() const { return codePoint == 0; }
    QString text() const;

    friend constexpr bool operator==(ZuvaIcon, ZuvaIcon) = default;
};

// Every icon the kit and the screens draw: first the glyphs named by their
// code point, then one glyph chosen for each role named without one.
namespace ZuvaIcons {

inline constexpr ZuvaIcon search{0xE30C};      // magnifying glass
inline constexpr ZuvaIcon close{0xE4F6};       // x
inline constexpr ZuvaIcon back{0xE138};        // caret left
inline constexpr ZuvaIcon forward{0xE13A};     // caret right
inline constexpr ZuvaIcon check{0xE182};       // check
inline constexpr ZuvaIcon caretDown{0xE136};   // caret down
inline constexpr ZuvaIcon paperclip{0xE39A};   // paperclip
inline constexpr ZuvaIcon microphone{0xE326};  // microphone
inline constexpr ZuvaIcon send{0xE398};        // paper plane tilt
inline constexpr ZuvaIcon plus{0xE3D4};        // plus
inline constexpr ZuvaIcon minus{0xE32A};       // minus

// The seller levels' glyphs.
inline constexpr ZuvaIcon silverTier{0xE6A4};
inline constexpr ZuvaIcon goldTier{0xE89E};
inline constexpr ZuvaIcon platinumTier{0xEC34};
inline constexpr ZuvaIcon diamondTier{0xE1EC};
inline constexpr ZuvaIcon superheroTier{0xE3FE};
inline constexpr ZuvaIcon legendaryTier{0xE614};
inline constexpr ZuvaIcon godTier{0xE634};

inline constexpr ZuvaIcon offline{0xE4F2};           // wifi slash
inline constexpr ZuvaIcon failure{0xE4E2};           // warning circle
inline constexpr ZuvaIcon retry{0xE036};             // arrow clockwise
inline constexpr ZuvaIcon brokenImage{0xE7A8};       // image broken
inline constexpr ZuvaIcon chevronUp{0xE13C};         // caret up
inline constexpr ZuvaIcon chevron{0xE13A};           // caret right, at the end of a row
inline constexpr ZuvaIcon checkCircle{0xE184};       // check circle
inline constexpr ZuvaIcon palette{0xE6C8};           // palette
inline constexpr ZuvaIcon bolt{0xE2DE};              // lightning
inline constexpr ZuvaIcon lightMode{0xE472};         // sun
inline constexpr ZuvaIcon darkMode{0xE330};          // moon
inline constexpr ZuvaIcon alert{0xE4E0};             // warning
inline constexpr ZuvaIcon mutedBell{0xE0D4};         // bell slash
inline constexpr ZuvaIcon yourTurn{0xE29A};          // hand pointing
inline constexpr ZuvaIcon completed{0xE606};         // seal check
inline constexpr ZuvaIcon email{0xE214};             // envelope
inline constexpr ZuvaIcon password{0xE2FA};          // lock
inline constexpr ZuvaIcon showText{0xE220};          // eye
inline constexpr ZuvaIcon hideText{0xE224};          // eye slash
inline constexpr ZuvaIcon noResults{0xE30E};         // magnifying glass minus
inline constexpr ZuvaIcon market{0xE470};            // storefront
inline constexpr ZuvaIcon deals{0xE582};             // handshake
inline constexpr ZuvaIcon academy{0xE62C};           // graduation cap
inline constexpr ZuvaIcon airspace{0xE31A};          // map trifold
inline constexpr ZuvaIcon newsFeed{0xE344};          // newspaper
inline constexpr ZuvaIcon profile{0xE4C2};           // user
inline constexpr ZuvaIcon league{0xE67E};            // trophy
inline constexpr ZuvaIcon admin{0xE40C};             // shield check
inline constexpr ZuvaIcon aiTutor{0xE762};           // robot
inline constexpr ZuvaIcon settings{0xE270};          // gear
inline constexpr ZuvaIcon remove{0xE4A6};            // trash
inline constexpr ZuvaIcon restore{0xE038};           // arrow counter-clockwise
inline constexpr ZuvaIcon refresh{0xE094};           // arrows clockwise
inline constexpr ZuvaIcon ringingBell{0xE5E8};       // bell ringing
inline constexpr ZuvaIcon product{0xE390};           // package
inline constexpr ZuvaIcon picture{0xE2CA};           // image
inline constexpr ZuvaIcon mapPin{0xE316};            // map pin
inline constexpr ZuvaIcon clock{0xE19A};             // clock
inline constexpr ZuvaIcon timer{0xE492};             // timer
inline constexpr ZuvaIcon extended{0xE19E};          // clock clockwise
inline constexpr ZuvaIcon arrowRight{0xE06C};        // arrow right
inline constexpr ZuvaIcon gavel{0xEA32};             // gavel
inline constexpr ZuvaIcon share{0xE406};             // export
inline constexpr ZuvaIcon more{0xE1FE};              // dots three
inline constexpr ZuvaIcon sellTag{0xE478};           // tag
inline constexpr ZuvaIcon buyRequest{0xE41E};        // shopping cart
inline constexpr ZuvaIcon exchange{0xE0A0};          // arrows left right
inline constexpr ZuvaIcon condition{0xE604};         // seal
inline constexpr ZuvaIcon category{0xE464};          // squares four
inline constexpr ZuvaIcon messageForwarded{0xE026};  // arrow bend up right
inline constexpr ZuvaIcon reply{0xE024};             // arrow bend up left
inline constexpr ZuvaIcon sending{0xE19A};           // clock
inline constexpr ZuvaIcon delivered{0xE53A};         // checks
inline constexpr ZuvaIcon chat{0xE168};              // chat circle
inline constexpr ZuvaIcon aiLawyer{0xE762};          // robot
inline constexpr ZuvaIcon messageDeleted{0xE3DE};    // prohibit
inline constexpr ZuvaIcon joined{0xE220};            // eye
inline constexpr ZuvaIcon pinned{0xE3E2};            // push pin
inline constexpr ZuvaIcon copy{0xE1CA};              // copy
inline constexpr ZuvaIcon edit{0xE3B4};              // pencil simple
inline constexpr ZuvaIcon housekeeping{0xEC54};      // broom
inline constexpr ZuvaIcon shoppingBag{0xE416};       // shopping bag
inline constexpr ZuvaIcon camera{0xE10E};            // camera
inline constexpr ZuvaIcon signOut{0xE42A};           // sign out
inline constexpr ZuvaIcon phone{0xE3B8};             // phone
inline constexpr ZuvaIcon youtube{0xE4FC};           // youtube logo
inline constexpr ZuvaIcon instagram{0xE2D0};         // instagram logo
inline constexpr ZuvaIcon sellerBadge{0xE320};       // medal
inline constexpr ZuvaIcon star{0xE46A};              // star
inline constexpr ZuvaIcon courier{0xE4B6};           // truck
inline constexpr ZuvaIcon mention{0xE0AC};           // at
inline constexpr ZuvaIcon like{0xE2A8};              // heart
inline constexpr ZuvaIcon comment{0xE172};           // chat teardrop
inline constexpr ZuvaIcon bookmark{0xE0EA};          // bookmark simple
inline constexpr ZuvaIcon question{0xE608};          // seal question
inline constexpr ZuvaIcon filePdf{0xE702};           // file pdf
inline constexpr ZuvaIcon fileDoc{0xEB1E};           // file doc
inline constexpr ZuvaIcon fileXls{0xEB22};           // file xls
inline constexpr ZuvaIcon filePpt{0xEB20};           // file ppt
inline constexpr ZuvaIcon fileZip{0xE958};           // file zip
inline constexpr ZuvaIcon file{0xE230};              // file
inline constexpr ZuvaIcon play{0xE3D0};              // play
inline constexpr ZuvaIcon pause{0xE39E};             // pause
inline constexpr ZuvaIcon videoOff{0xE4DC};          // video camera slash
inline constexpr ZuvaIcon arrowLeft{0xE058};         // arrow left
inline constexpr ZuvaIcon myStore{0xE470};           // storefront, the market hub's "My Store"
inline constexpr ZuvaIcon verified{0xE606};          // seal check, the "PA VERIFIED" mark
inline constexpr ZuvaIcon trending{0xE4AE};          // trend up
// The deal steps' actions and the agreed terms.
inline constexpr ZuvaIcon rupee{0xE558};        // currency inr
inline constexpr ZuvaIcon creditCard{0xE1D2};   // credit card
inline constexpr ZuvaIcon videoCamera{0xE4DA};  // video camera
inline constexpr ZuvaIcon wallet{0xE68A};       // wallet
inline constexpr ZuvaIcon numberSign{0xE2A2};   // hash
inline constexpr ZuvaIcon calculator{0xE538};   // calculator
inline constexpr ZuvaIcon money{0xE588};        // money
inline constexpr ZuvaIcon info{0xE2CE};         // info
inline constexpr ZuvaIcon flask{0xE79E};        // flask, the payment test mode

// The deal room's administrator controls.
inline constexpr ZuvaIcon moreVertical{0xE208};  // dots three vertical, an overflow menu
inline constexpr ZuvaIcon cancelCircle{0xE4F8};  // x circle, "Cancel & Close"

// The market hub, its sheets and the market categories, one glyph each.
inline constexpr ZuvaIcon allItems{0xE464};  // squares four, the hub's All chip and the "All" rows
inline constexpr ZuvaIcon allInclusive{0xE634};     // infinity, the picker's "All Categories"
inline constexpr ZuvaIcon filter{0xE266};           // funnel
inline constexpr ZuvaIcon listType{0xE432};         // sliders, the hub's listing type menu
inline constexpr ZuvaIcon vezazAzev{0xE616};        // crown simple, the VezazAzev chip and banner
inline constexpr ZuvaIcon auctionsManager{0xEADC};  // list checks
inline constexpr ZuvaIcon categoryFlightController{0xE9C2};  // circuitry
inline constexpr ZuvaIcon categoryStacks{0xE466};            // stack
inline constexpr ZuvaIcon categoryMotors{0xEA80};            // engine
inline constexpr ZuvaIcon categoryEsc{0xE628};               // gauge
inline constexpr ZuvaIcon categoryGoggles{0xECB4};           // goggles
inline constexpr ZuvaIcon categoryBattery{0xE0BA};           // battery charging
inline constexpr ZuvaIcon categoryCamera{0xE4DA};            // video camera
inline constexpr ZuvaIcon categoryRadio{0xE77E};             // radio
inline constexpr ZuvaIcon categoryProps{0xE9F2};             // fan
inline constexpr ZuvaIcon categoryVideoLink{0xE0F2};         // broadcast
inline constexpr ZuvaIcon categoryDrone{0xED74};             // drone
inline constexpr ZuvaIcon categoryFrame{0xE626};             // frame corners
inline constexpr ZuvaIcon categoryAntenna{0xEBAA};           // cell tower
inline constexpr ZuvaIcon categoryCombos{0xE390};            // package
inline constexpr ZuvaIcon categoryLeds{0xE2DC};              // lightbulb
inline constexpr ZuvaIcon categoryCables{0xEB56};            // plugs
inline constexpr ZuvaIcon categoryTools{0xE5D4};             // wrench
inline constexpr ZuvaIcon categoryAccessories{0xE596};       // puzzle piece
inline constexpr ZuvaIcon categoryPdb{0xE2DE};               // lightning
inline constexpr ZuvaIcon categoryNutsBolts{0xE38C};         // nut
inline constexpr ZuvaIcon categoryConnectors{0xEB5A};        // plugs connected
inline constexpr ZuvaIcon category3dPrinting{0xE3DC};        // printer
inline constexpr ZuvaIcon categoryFixedWing{0xE5D6};         // airplane tilt
inline constexpr ZuvaIcon language{0xE4A2};                  // translate

struct Entry {
    const char* name;
    ZuvaIcon icon;
};
// Every constant above with its name, in that order (gallery, tests).
std::span<const Entry> all();

}  // namespace ZuvaIcons

// The family of the icon font.
QString zuvaIconFamily();

// Paints `icon` centred in `box` at `size` logical pixels (the side of the
// glyph's em square) in `colour`. A null icon paints nothing.
void paintZuvaIcon(QPainter& painter, const QRectF& box, ZuvaIcon icon, qreal size,
                   const QColor& colour);
// The same with the glyph's outer outline filled: the filled form of a line
// icon (a liked heart, a saved bookmark).
void paintZuvaIconFilled(QPainter& painter, const QRectF& box, ZuvaIcon icon, qreal size,
                         const QColor& colour);

// One icon as a widget, `size` square, in a token colour read when painting.
// With a tap handler it is a plain tappable glyph (no ink, no focus).
class ZuvaIconView : public QWidget {
public:
    ZuvaIconView(ZuvaIcon icon, qreal size, ZuvaColor color, QWidget* parent = nullptr);

    ZuvaIcon icon() const { return _icon; }
    void setIcon(ZuvaIcon icon);
    void setOnTap(std::function<void()> onTap);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    ZuvaIcon _icon;
    qreal _size;
    ZuvaColor _color;
    std::function<void()> _onTap;
    bool _pressed = false;
};

}  // namespace vornex
