#pragma once

#include <QString>

#include "core/widgets/zuva/zuva_icons.h"
#include "core/widgets/zuva/zuva_ink.h"

namespace vornex {

class Argb;
struct ZuvaTextStyle;

// A filled button of the chat's bars and dialogs: its icon and label on the
// theme's primary colour, or its error colour for a destructive action; the
// muted look and no taps while disabled.
class DealActionButton final : public ZuvaInkWell {
    Q_OBJECT

public:
    enum class Tone { primary, error };

    DealActionButton(const QString& label, ZuvaIcon icon, Tone tone, QWidget* parent = nullptr);

    QString label() const { return _label; }
    void setLabel(const QString& label);
    // Interactive only while enabled and given a handler.
    void setAvailable(bool available);

    QSize sizeHint() const override;
    // The label's style in the colour: the chat's bars' text buttons share it.
    static ZuvaTextStyle textStyle(const QWidget* widget, Argb colour);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString _label;
    ZuvaIcon _icon;
    Tone _tone;
};

}  // namespace vornex
