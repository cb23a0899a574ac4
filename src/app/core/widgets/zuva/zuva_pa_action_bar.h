#pragma once

#include <QWidget>

#include "core/theme/argb.h"
#include "core/widgets/zuva/zuva_icons.h"

class QBoxLayout;
class QHBoxLayout;

namespace vornex {

class ZuvaPulse;
struct AppTheme;
struct ZuvaTokens;

enum class ZuvaPaActionVariant { turn, waiting, complete };

// The bar above the deal chat: whose turn the step is, the step, a headline,
// a description of at most two lines and up to two actions.
class ZuvaPaActionBar : public QWidget {
public:
    struct Fields {
        ZuvaPaActionVariant variant = ZuvaPaActionVariant::turn;
        QString stepName;
        int stepNumber = 1;  // 1-based
        int total = 11;
        QString headline;
        QString description;
    };

    // One variant's looks.
    struct Styles {
        Argb background;
        QString label;
        ZuvaIcon icon;  // null for `waiting`, which shows the pulsing dot
        Argb accent;
        Argb headline;
        Argb description;
    };

    // The actions become the bar's children; either may be null.
    ZuvaPaActionBar(Fields fields, QWidget* primary = nullptr, QWidget* secondary = nullptr,
                    QWidget* parent = nullptr);

    const Fields& fields() const { return _fields; }
    QString label() const;
    QString stepLine() const;
    // Null unless the variant is `waiting`.
    ZuvaPulse* dotPulse() const { return _dotPulse; }
    // Where the waiting dot is painted, in the bar; empty for the other variants.
    QRect pulseRect() const;
    bool hasActions() const { return _actions != nullptr; }
    // One row where the height is short: the icon, the headline and the step
    // beside the actions, without the description.
    void setCompact(bool compact);
    bool isCompact() const { return _compact; }

    static Styles stylesFor(ZuvaPaActionVariant variant, const ZuvaTokens& tokens, bool dark);

    // The texts' inks, each its design colour made to read on the bar as it
    // shows over a deal's page: the label, the step line (the accent at 70 %),
    // the headline and the description. Icons keep the design's accent.
    struct TextInks {
        Argb ground, label, step, headline, description;
    };
    static TextInks textInks(ZuvaPaActionVariant variant, const AppTheme& theme);
    static constexpr auto dotHalfPeriod = std::chrono::milliseconds(1400);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    class Texts;

    Fields _fields;
    Texts* _texts;
    QBoxLayout* _column;
    QHBoxLayout* _actions = nullptr;
    QWidget* _primary = nullptr;
    bool _compact = false;
    ZuvaPulse* _dotPulse = nullptr;
};

}  // namespace vornex
