#pragma once

#include <QString>
#include <QWidget>
#include <functional>

#include "core/widgets/zuva/zuva_color.h"
#include "core/widgets/zuva/zuva_icons.h"
#include "core/widgets/zuva/zuva_ink.h"
#include "core/widgets/zuva/zuva_input.h"

class QVBoxLayout;

namespace vornex {

class TextEditingController;
class ZuvaAvatar;
class ZuvaDroneLoader;
class ZuvaText;

// The profile editor's pieces.
namespace profile_edit {

// An app-bar action showing its label, or a small loader while busy.
class TextAction : public ZuvaInkWell {
    Q_OBJECT
public:
    TextAction(const QString& label, std::function<void()> onTap, QWidget* parent = nullptr);
    QString label() const { return _label; }
    bool isBusy() const { return _busy; }
    void setBusy(bool busy);
    ZuvaDroneLoader* loader() const { return _loader; }
    QSize sizeHint() const override;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QString _label;
    bool _busy = false;
    ZuvaDroneLoader* _loader;
};

// The user's picture with its camera badge; while uploading, the online dot
// gives way to a translucent cover with a loader and taps do nothing.
class AvatarBlock : public ZuvaInkWell {
    Q_OBJECT
public:
    AvatarBlock(std::function<void()> onTap, QWidget* parent = nullptr);
    void show(const QString& initials, const QString& photoUrl, bool uploading);
    bool isUploading() const { return _uploading; }
    ZuvaAvatar* avatar() const { return _avatar; }
    ZuvaDroneLoader* loader() const { return _loader; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void place();

    std::function<void()> _onTap;
    QString _initials;
    QString _photoUrl;
    bool _uploading = false;
    bool _shown = false;
    ZuvaAvatar* _avatar = nullptr;
    QWidget* _overlay;
    ZuvaDroneLoader* _loader;
};

// A label over a compact input with a leading icon, and the field's message
// under it in the danger colour while there is one.
class LabeledField : public QWidget {
    Q_OBJECT
public:
    LabeledField(const QString& label, ZuvaIcon icon, TextEditingController* controller,
                 const QString& hint, ZuvaKeyboardType keyboard, QWidget* parent = nullptr);
    ZuvaInput* input() const { return _input; }
    ZuvaText* message() const { return _message; }
    void setMessage(const std::optional<QString>& message);

private:
    ZuvaInput* _input;
    ZuvaText* _message;
};

// A label at the start and a value at the end, with an optional dot before it.
class InfoTile : public QWidget {
    Q_OBJECT
public:
    InfoTile(const QString& label, ZuvaColor valueColor, bool dot, QWidget* parent = nullptr);
    ZuvaText* value() const { return _value; }

private:
    ZuvaText* _value;
};

// One row of the photo sheet: an icon and a label, in ink or the danger colour.
class SheetTile : public ZuvaInkWell {
    Q_OBJECT
public:
    SheetTile(ZuvaIcon icon, const QString& label, ZuvaColor color, QWidget* parent = nullptr);
    QString label() const { return _label; }
    QSize sizeHint() const override;
    // The label's ink: its colour made to read on the card the tile stands on.
    static Argb labelInk(const ZuvaTokens& tokens, ZuvaColor color);

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    ZuvaIcon _icon;
    QString _label;
    ZuvaColor _color;
};

// What the photo sheet closes with.
enum class PhotoAction { camera = 1, gallery, remove };

// The sheet's card: "Take photo", "Choose from gallery", "Remove photo" when
// `canRemove`, and the note naming the host of `publicWebUrl`. A tile closes
// the sheet with its PhotoAction.
QWidget* photoSheet(bool canRemove, const QString& publicWebUrl);

// A question with a title, a body, and a cancel and a confirming (danger)
// choice, closing with false and true; a click outside closes it with
// nothing. Named `<name>Dialog`, with `<name>Title`, `<name>Text`,
// `<name>Cancel` and `<name>Confirm`.
QWidget* confirmDialog(const QString& name, const QString& title, const QString& body,
                       const QString& cancel, const QString& confirm);

// "Logout" / "Sign out of this device?" with "Cancel" and "Logout"; closes
// with true for "Logout".
QWidget* logoutDialog();

}  // namespace profile_edit
}  // namespace vornex
