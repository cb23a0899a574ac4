#pragma once

#include "core/widgets/zuva/zuva_ink.h"

namespace vornex {

class ZuvaPulse;
struct ZuvaTokens;

// The deal room's progress strip under its header: "PA " + the deal number,
// the title and the amount on one line, the step scrubber, then the step
// name and "current / total". With a tap handler (setOnTap) the whole strip
// is one tap target, with the kit's ink, keyboard focus, Enter and Space.
class ZuvaPaStrip : public ZuvaInkWell {
    Q_OBJECT

public:
    struct Fields {
        QString dealNumber;
        QString title;
        QString amountText;  // ready made, e.g. "₹ 1500"
        QString stepName;
        int current = 1;  // 1-based
        int total = 11;
    };

    // The strip's texts on its `panel2`, each reading at 4.5:1 or better.
    struct TextColors {
        Argb background;
        Argb number, title, amount, step, count;
    };
    static TextColors textColors(const ZuvaTokens& tokens);

    explicit ZuvaPaStrip(Fields fields, QWidget* parent = nullptr);

    const Fields& fields() const { return _fields; }
    void setFields(Fields fields);
    ZuvaPulse* pulse() const { return _pulse; }
    // Where the step dot and its widest halo are painted, or an empty rect.
    QRect pulseRect() const;

    QString numberText() const { return QStringLiteral("PA ") + _fields.dealNumber; }
    QString countText() const;
    QString stepText() const { return _fields.stepName.toUpper(); }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void updateOpacity();

    Fields _fields;
    ZuvaPulse* _pulse;
};

}  // namespace vornex
