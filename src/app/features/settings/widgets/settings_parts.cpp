/*
 * Builds the pieces that settings pages and their dialogs are assembled from. Texts receive a
 * style function instead of a finished style, and colours are mostly named by token field, so both
 * are worked out from the theme of the widget that shows them. messageDialog and aboutDialog only
 * prepare a body and leave the card to dialogCard, whose buttons close the dialog with their own
 * index as the result. switchRow is likewise a SettingsRow with a switch in its trailing place.
 */
#include "features/settings/widgets/settings_parts.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

#include "core/navigation/overlay_host.h"
#include "core/theme/text_ink.h"
#include "core/theme/theme_host.h"
#include "core/theme/zuva_contrast.h"
#include "core/widgets/zuva/zuva_deal_text.h"
#include "core/widgets/zuva/zuva_scroll_area.h"
#include "core/widgets/zuva/zuva_sheet.h"
#include "core/widgets/zuva/zuva_switch.h"
#include "core/widgets/zuva/zuva_text.h"
#include "features/settings/settings_style.h"

namespace vornex::settings_parts {
namespace {

namespace st = settings_style;

// Returns a function that reads the tokens from the widget each time it is called, so no colour is
// fixed when the text is built. Size and weight are captured by value because the function
// outlives this call.
ZuvaTextStyleOf sans(double size, int weight) {
    return [=](const QWidget* w) { return zuvaSansText(zuvaText(w), size, weight, zuva(w).ink); };
}

// For inks that are computed from several tokens, such as a contrast-adjusted one, which a single
// token field cannot name.
ZuvaTextStyleOf sans(double size, int weight, std::function<Argb(const ZuvaTokens&)> ink) {
    return [=](const QWidget* w) { return zuvaSansText(zuvaText(w), size, weight, ink(zuva(w))); };
}

// A flat text button of a dialog, closing it with its index.
class DialogButton final : public ZuvaInkWell {
public:
    // The index is what the dialog's opener gets back, so it must match the button's place in the
    // list given to dialogCard.
    DialogButton(const QString& label, ZuvaColor color, int index) {
        auto* layout = new QHBoxLayout(this);
        layout->setContentsMargins(st::rowPadding.left() / 2, st::dialogButtonGap,
                                   st::rowPadding.right() / 2, st::dialogButtonGap);
        auto* text = new ZuvaText(
            label, sans(st::dialogTextSize, 600,
                        [color](const ZuvaTokens& t) { return dialogButtonInk(t, color); }));
        text->setObjectName(QStringLiteral("label"));
        layout->addWidget(text);
        // Keeps the button at its label's size; the stretch in the button row takes the spare
        // width.
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        setOnTap([this, index] {
            // The host is looked up at the tap because the button is not yet inside a dialog when
            // it is constructed. With no host the tap does nothing.
            if (OverlayHost* host = OverlayHost::of(this)) host->close(this, index);
        });
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        paintInk(painter, boxRect(), st::continueRadius);
    }
};

// The last button is the action and the others are ways out. With two buttons and destructive set,
// button 0 is drawn in inkSoft and button 1 in magma; without destructive, button 1 is in voltage.
// The layout takes over the body, so the caller must not delete it.
QWidget* dialogCard(const QString& name, const QString& title, QWidget* body,
                    const QStringList& buttons, bool destructive) {
    auto* content = new QWidget;
    content->setMinimumWidth(st::dialogWidth);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins({});
    column->setSpacing(st::dialogGap);
    auto* heading = new ZuvaText(title, sans(st::dialogTitleSize, 600));
    heading->setObjectName(name + QStringLiteral("Title"));
    column->addWidget(heading);
    column->addWidget(body);
    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, st::dialogButtonsTop, 0, 0);
    row->setSpacing(st::dialogButtonGap);
    // Stands before the buttons, so it pushes them to the trailing end of the row.
    row->addStretch(1);
    for (int i = 0; i < buttons.size(); ++i) {
        const bool action = i == buttons.size() - 1;
        const ZuvaColor color = !action       ? &ZuvaTokens::inkSoft
                                : destructive ? &ZuvaTokens::magma
                                              : &ZuvaTokens::voltage;
        auto* button =
            new DialogButton(buttons[i], buttons.size() == 1 ? &ZuvaTokens::voltage : color, i);
        button->setObjectName(name + QStringLiteral("Button") + QString::number(i));
        row->addWidget(button);
    }
    column->addLayout(row);
    auto* card = new ZuvaDialogCard(content);
    card->setObjectName(name + QStringLiteral("Dialog"));
    return card;
}

// The ink is inkSoft passed through cardInk, since this text lies on a dialog card and not on the
// page.
ZuvaText* paragraph(const QString& text, const QString& name) {
    auto* body = new ZuvaText(text, sans(st::dialogTextSize, 400, [](const ZuvaTokens& t) {
                                  return zuva_contrast::cardInk(t, t.inkSoft);
                              }));
    body->setObjectName(name);
    return body;
}

}  // namespace

// Headers lie directly on the page, so the accent is fitted to paper and not to the card as in
// dialogButtonInk.
Argb headerInk(const ZuvaTokens& t) {
    return zuva_contrast::textInk(t.voltage, t.paper);
}

// The colour is a pointer to a token field, so the same button gives a different ink under each
// theme's tokens.
Argb dialogButtonInk(const ZuvaTokens& t, ZuvaColor colour) {
    return zuva_contrast::cardInk(t, t.*colour);
}

// The body must not have a layout yet: Qt refuses a second one, and the content would then not be
// laid out in it.
void scrollingBody(QWidget* body, QWidget* content) {
    auto* layout = new QVBoxLayout(body);
    layout->setContentsMargins({});
    layout->addWidget(newZuvaScrollArea(content));
}

QWidget* sectionHeader(const QString& title) {
    auto* holder = new QWidget;
    auto* layout = new QHBoxLayout(holder);
    layout->setContentsMargins(st::headerPadding);
    auto* text = new ZuvaText(title, sans(st::headerSize, 600, headerInk));
    text->setObjectName(QStringLiteral("sectionHeader"));
    layout->addWidget(text);
    return holder;
}

SettingsRow::SettingsRow(QWidget* leading, const QString& title, const QString& subtitle,
                         QWidget* parent)
    : ZuvaInkWell(parent), _row(new QHBoxLayout(this)) {
    _row->setContentsMargins(st::rowPadding);
    _row->setSpacing(st::rowGap);
    // Without a leading widget nothing is added, not even a gap, so the text starts right at the
    // row's padding.
    if (leading) _row->addWidget(leading, 0, Qt::AlignVCenter);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(st::rowSubtitleGap);
    _title = new ZuvaText(title, sans(st::rowTitleSize, 500));
    _title->setObjectName(QStringLiteral("rowTitle"));
    // The colour is given apart from the style so that changeEvent can swap it and later put the
    // same one back.
    _subtitle = new ZuvaText(subtitle, sans(st::rowSubtitleSize, 400), &ZuvaTokens::inkMute);
    _subtitle->setObjectName(QStringLiteral("rowSubtitle"));
    _subtitle->setVisible(!subtitle.isEmpty());
    texts->addWidget(_title);
    texts->addWidget(_subtitle);
    // The stretch gives the texts all spare width, which keeps whatever setTrailing adds at the
    // far end.
    _row->addLayout(texts, 1);
}

// An empty subtitle hides the label and does not just blank it: a hidden widget drops out of the
// layout together with its spacing, leaving the title centred alone.
void SettingsRow::setSubtitle(const QString& subtitle) {
    _subtitle->setText(subtitle);
    _subtitle->setVisible(!subtitle.isEmpty());
}

// Appends to the row and replaces nothing, so a second call, or one after addChevron, puts another
// widget beside the first.
void SettingsRow::setTrailing(QWidget* trailing) {
    _row->addWidget(trailing, 0, Qt::AlignVCenter);
}

void SettingsRow::addChevron() {
    auto* chevron = new ZuvaIconView(ZuvaIcons::chevron, st::chevronSize, &ZuvaTokens::inkSoft);
    chevron->setObjectName(QStringLiteral("chevron"));
    setTrailing(chevron);
}

void SettingsRow::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // Radius 0, because a row's ink runs square to its edges.
    paintInk(painter, boxRect(), 0);
}

// Greys both texts while the row is disabled. Qt also sends this event when a parent is enabled or
// disabled, so the row follows its page without further calls.
void SettingsRow::changeEvent(QEvent* event) {
    ZuvaInkWell::changeEvent(event);
    if (event->type() != QEvent::EnabledChange) return;
    const bool enabled = isEnabled();
    // The empty optional removes the override, and the title returns to the ink of its own style,
    // as it was constructed.
    _title->setColor(enabled ? std::optional<ZuvaColor>() : &ZuvaTokens::inkSoft);
    _subtitle->setColor(enabled ? &ZuvaTokens::inkMute : &ZuvaTokens::inkSoft);
}

QWidget* rowIcon(ZuvaIcon icon, ZuvaColor color) {
    auto* view = new ZuvaIconView(icon, st::rowIcon, color);
    view->setObjectName(QStringLiteral("rowIcon"));
    return view;
}

// The switch is built in the off state whatever the setting is, so the caller uses the returned
// toggle to show the real value. The row gets no tap action here.
SwitchRow switchRow(ZuvaIcon icon, const QString& title, const QString& subtitle,
                    std::function<void(bool)> onChanged) {
    auto* row = new SettingsRow(rowIcon(icon), title, subtitle);
    auto* toggle = new ZuvaSwitch(false, std::move(onChanged));
    toggle->setObjectName(QStringLiteral("switch"));
    row->setTrailing(toggle);
    return {row, toggle};
}

QWidget* messageDialog(const QString& name, const QString& title, const QString& body,
                       const QStringList& buttons, bool destructive) {
    return dialogCard(name, title, paragraph(body, name + QStringLiteral("Body")), buttons,
                      destructive);
}

// Its one button closes with index 0. The inner column repeats dialogGap, so version, text and
// title are evenly spaced.
QWidget* aboutDialog(const QString& applicationName, const QString& versionLine) {
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins({});
    column->setSpacing(st::dialogGap);
    auto* version = new ZuvaText(versionLine, sans(st::dialogTextSize, 500), &ZuvaTokens::inkMute);
    version->setObjectName(QStringLiteral("aboutVersion"));
    column->addWidget(version);
    column->addWidget(paragraph(
        QStringLiteral("The next generation Vorn experience for secure Pactora transactions."),
        QStringLiteral("aboutBody")));
    return dialogCard(QStringLiteral("about"), applicationName, body, {QStringLiteral("Close")},
                      false);
}

}  // namespace vornex::settings_parts
