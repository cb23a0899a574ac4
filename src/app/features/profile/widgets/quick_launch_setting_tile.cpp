/*
 * Builds the tile that picks which tab the app opens to. The constructor lays out the icon, texts,
 * switch and chips once, and from then on _refresh copies the provider's settings into them. Input
 * runs the other way: a switch or chip callback hands the new value to the notifier and leaves the
 * tile alone, so what is shown comes back through the provider watch. The container is held by
 * reference and must outlive the tile.
 */
#include "features/profile/widgets/quick_launch_setting_tile.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>
#include <array>
#include <cmath>

#include "core/theme/text_ink.h"
#include "core/theme/theme_host.h"
#include "core/theme/zuva_contrast.h"
#include "core/theme/zuva_text_layout.h"
#include "core/theme/zuva_tokens.h"
#include "core/utils/future_extensions.h"
#include "core/utils/logger_service.h"
#include "core/widgets/zuva/zuva_deal_text.h"
#include "core/widgets/zuva/zuva_hairline.h"
#include "core/widgets/zuva/zuva_icons.h"
#include "core/widgets/zuva/zuva_ink.h"
#include "core/widgets/zuva/zuva_switch.h"
#include "core/widgets/zuva/zuva_text.h"
#include "features/profile/profile_style.h"
#include "platform/state/provider_container.h"
#include "platform/state/widget_watch.h"

namespace vornex {
namespace {

namespace st = profile_style;

// The array's order is the order of the chips from left to right. A destination that is missing
// here gets no chip, even when label() has a name for it.
constexpr std::array destinations{QuickLaunchDestination::market, QuickLaunchDestination::pactoras,
                                  QuickLaunchDestination::academy};

// One start tab: its label upper-cased in a small monospace face; the
// current one with the accent's border, fill and text.
class DestChip final : public ZuvaInkWell {
public:
    // The object name is built from storedName and not from the label, so rewording a label leaves
    // the name alone.
    explicit DestChip(QuickLaunchDestination destination) : _destination(destination) {
        setObjectName(QStringLiteral("quickLaunchChip_") + storedName(destination));
        setAccessibleName(text());
        setFixedHeight(st::chipHeight);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }

    QuickLaunchDestination destination() const { return _destination; }
    QString text() const { return QuickLaunchSettingTile::label(_destination).toUpper(); }
    // The selection lives in a dynamic property, which reads as false until it is first set. A new
    // chip therefore counts as unselected, and setSelected(false) on it returns without a repaint.
    void setSelected(bool selected) {
        if (selected == property("selected").toBool()) return;
        setProperty("selected", selected);
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const ZuvaTokens& t = zuva(this);
        const bool selected = property("selected").toBool();
        // A pen is centred on its outline, so the box moves in by half the border to keep the
        // stroke inside the widget.
        const qreal inset = st::chipBorder / 2;
        const QRectF box = QRectF(rect()).adjusted(inset, inset, -inset, -inset);
        p.setPen(QPen((selected ? t.voltage : t.line).color(), st::chipBorder));
        p.setBrush(selected ? t.voltage.withOpacity(st::chipFillOpacity).color() : Qt::transparent);
        p.drawRoundedRect(box, st::chipRadius, st::chipRadius);
        // The ink goes over the fill and under the label, so a press does not cover the text.
        paintInk(p, box, st::chipRadius);
        // The chosen chip's text is the accent made to read on its wash.
        const Argb wash = zuva_contrast::over(t.voltage.withOpacity(st::chipFillOpacity),
                                              zuva_contrast::hardestGround(t));
        const ZuvaTextStyle style = zuvaMonoText(
            zuvaText(this), st::chipTextSize, st::chipTextWeight,
            selected ? zuva_contrast::textInk(t.voltage, wash) : t.inkSoft, st::chipTextSpacing);
        drawText(p, box, text(), style, Qt::AlignCenter, 1);
    }

private:
    QuickLaunchDestination _destination;
};

// Built on first use and then shared by the callbacks of every tile.
const LoggerService& logger() {
    static const LoggerService instance;
    return instance;
}

}  // namespace

QuickLaunchSettingTile::QuickLaunchSettingTile(ProviderContainer& container, QWidget* parent)
    : QWidget(parent), _container(container) {
    setObjectName(QStringLiteral("quickLaunchTile"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(st::tilePadding);
    column->setSpacing(0);

    auto* top = new QHBoxLayout;
    top->setSpacing(st::rowGap);
    auto* icon = new ZuvaIconView(ZuvaIcons::bolt, st::rowIconSize, &ZuvaTokens::inkSoft);
    top->addWidget(icon, 0, Qt::AlignVCenter);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(st::rowSubtitleGap);
    // The style is passed as a function and not as a value, so its colour comes from the theme
    // that applies to the widget it is given.
    auto* title = new ZuvaText(QStringLiteral("Quick Launch"), [](const QWidget* w) {
        return zuvaSansText(zuvaText(w), st::rowTitleSize, st::rowTitleWeight, zuva(w).ink);
    });
    title->setObjectName(QStringLiteral("quickLaunchTitle"));
    texts->addWidget(title);
    _subtitle = new ZuvaText(QString(), [](const QWidget* w) {
        return zuvaSansText(zuvaText(w), st::rowSubtitleSize, 400, zuva(w).inkMute);
    });
    _subtitle->setObjectName(QStringLiteral("quickLaunchSubtitle"));
    _subtitle->setMaxLines(1);
    texts->addWidget(_subtitle);
    top->addLayout(texts, 1);
    // The switch starts as off and gets the stored value from the _refresh at the end of the
    // constructor.
    _toggle = new ZuvaSwitch(false, [this](bool on) {
        FutureExtensions::logIgnored(_container.notifier(quickLaunchProvider).setEnabled(on),
                                     QStringLiteral("QuickLaunchNotifier.setEnabled"), logger());
    });
    _toggle->setObjectName(QStringLiteral("quickLaunchSwitch"));
    _toggle->setAccessibleName(QStringLiteral("Quick Launch"));
    top->addWidget(_toggle, 0, Qt::AlignVCenter);
    column->addLayout(top);

    // The chips have a widget of their own so that one setVisible hides the whole row. The gap
    // above them is that widget's top margin, so it goes away with them.
    _chips = new QWidget;
    _chips->setObjectName(QStringLiteral("quickLaunchChips"));
    auto* chips = new QHBoxLayout(_chips);
    chips->setContentsMargins(0, st::chipsAbove, 0, 0);
    chips->setSpacing(st::chipGap);
    for (QuickLaunchDestination destination : destinations) {
        auto* chip = new DestChip(destination);
        // The destination is captured by value because the loop variable is gone by the time of a
        // tap.
        chip->setOnTap([this, destination] {
            FutureExtensions::logIgnored(
                _container.notifier(quickLaunchProvider).setDestination(destination),
                QStringLiteral("QuickLaunchNotifier.setDestination"), logger());
        });
        // Equal stretch, with the chip's expanding width, shares the row evenly between the chips.
        chips->addWidget(chip, 1);
    }
    column->addWidget(_chips);
    column->addStretch(1);

    (new WidgetWatch(this, container, [this] { _refresh(); }))->watch(quickLaunchProvider);
    // The first fill is done here directly, so the tile is right before the provider changes for
    // the first time. It must come after the subtitle, switch and chips exist, as _refresh uses
    // all three.
    _refresh();
}

// Market leaves the switch by break and shares the final return, so a value outside the
// enumeration also reads as Market. With no default case, a compiler can warn when a new
// destination is not handled.
QString QuickLaunchSettingTile::label(QuickLaunchDestination destination) {
    switch (destination) {
        case QuickLaunchDestination::pactoras:
            return QStringLiteral("Pactoras");
        case QuickLaunchDestination::academy:
            return QStringLiteral("Academy");
        case QuickLaunchDestination::market:
            break;
    }
    return QStringLiteral("Market");
}

// While the setting is off the stored destination is ignored: off with academy gives the Market
// default text, on with academy gives "Opens to Academy on launch".
QString QuickLaunchSettingTile::subtitleFor(const QuickLaunchSettings& settings) {
    if (!settings.enabled) return QStringLiteral("Opens to Market on launch (default)");
    return QStringLiteral("Opens to ") + label(settings.destination) + QStringLiteral(" on launch");
}

// The settings are read once, so the subtitle, switch and chips agree with each other. The chips
// are updated even while hidden and are right as soon as they are shown.
void QuickLaunchSettingTile::_refresh() {
    const QuickLaunchSettings settings = _container.read(quickLaunchProvider);
    _subtitle->setText(subtitleFor(settings));
    _toggle->setValue(settings.enabled);
    _chips->setVisible(settings.enabled);
    // DestChip has no meta-object of its own: findChildren<DestChip*> would give every widget.
    for (QWidget* widget : _chips->findChildren<QWidget*>())
        if (auto* chip = dynamic_cast<DestChip*>(widget))
            chip->setSelected(chip->destination() == settings.destination);
}

void QuickLaunchSettingTile::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // The divider fills the widget's last pixel row: at a height of 72 it runs from y 71 to 72.
    ZuvaHairline::paint(p, QRectF(0, height() - 1, width(), 1), zuva(this));
}

}  // namespace vornex
