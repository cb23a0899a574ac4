#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

#include "core/widgets/zuva/zuva_color.h"
#include "core/widgets/zuva/zuva_icons.h"
#include "core/widgets/zuva/zuva_ink.h"

class QHBoxLayout;

namespace vornex {

class ZuvaSwitch;
class ZuvaText;

namespace settings_parts {

// Fills a page's body with `content` in a vertical scroll area.
void scrollingBody(QWidget* body, QWidget* content);

// A section's header in the colour scheme's primary colour.
QWidget* sectionHeader(const QString& title);

// Texts in a colour the design gives, made to read where they stand (textInk):
// a section's header on the page, and a dialog's text button in `colour` on
// its card.
Argb headerInk(const ZuvaTokens& tokens);
Argb dialogButtonInk(const ZuvaTokens& tokens, ZuvaColor colour);

// One row of the settings list: a leading picture, the title, an optional
// subtitle and a trailing control. With a tap handler it is tappable.
class SettingsRow : public ZuvaInkWell {
public:
    SettingsRow(QWidget* leading, const QString& title, const QString& subtitle = {},
                QWidget* parent = nullptr);

    ZuvaText* title() const { return _title; }
    ZuvaText* subtitle() const { return _subtitle; }
    void setSubtitle(const QString& subtitle);
    void setTrailing(QWidget* trailing);
    // Ends the row with a chevron.
    void addChevron();

protected:
    void paintEvent(QPaintEvent* event) override;
    // A disabled row's texts fade.
    void changeEvent(QEvent* event) override;

private:
    QHBoxLayout* _row;
    ZuvaText* _title;
    ZuvaText* _subtitle;
};

// A row's icon in a token colour.
QWidget* rowIcon(ZuvaIcon icon, ZuvaColor color = &ZuvaTokens::inkMute);

// A switch row; it shows what it is given and reports a click through `onChanged`.
struct SwitchRow {
    SettingsRow* row;
    ZuvaSwitch* toggle;
};
SwitchRow switchRow(ZuvaIcon icon, const QString& title, const QString& subtitle,
                    std::function<void(bool)> onChanged);

// A dialog card with a title, a body and buttons, each closing the dialog with
// its index; the last is the action, in the error colour when `destructive`.
// Buttons are named `<name>Button<index>`.
QWidget* messageDialog(const QString& name, const QString& title, const QString& body,
                       const QStringList& buttons, bool destructive = false);

// The about box: the application's name, the version line and the paragraph.
QWidget* aboutDialog(const QString& applicationName, const QString& versionLine);

}  // namespace settings_parts
}  // namespace vornex
