#pragma once

#include <QMargins>
#include <QString>
#include <functional>

#include "core/widgets/zuva/zuva_ink.h"

class QVBoxLayout;

namespace vornex {

class ZuvaText;

// A tappable box drawn as the kit's panel, holding one content widget inset
// by `padding`; Enter and Space tap it too. The market forms' tiles and
// review blocks build on it.
class FormPanelBox : public ZuvaInkWell {
protected:
    FormPanelBox(const QMargins& padding, std::function<void()> onTap);
    void setContent(QWidget* content);
    void paintEvent(QPaintEvent* event) override;

private:
    QVBoxLayout* _layout;
};

// A tile showing a chosen value, or a softer placeholder, with a chevron;
// a tap runs its action.
class FormPickerTile : public FormPanelBox {
public:
    FormPickerTile(const QString& placeholder, std::function<void()> onTap);

    void setValue(const QString& value);
    // The text shown: the value, or the placeholder.
    QString shownText() const;

private:
    QString _placeholder;
    ZuvaText* _text;
};

}  // namespace vornex
