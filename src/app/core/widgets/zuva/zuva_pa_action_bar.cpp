/*
 * Lays out and paints a bar whose texts stand above its action widgets, or beside them when
 * compact. The variant picks the colours in stylesFor, textInks adapts them to the ground, and the
 * Texts child measures and paints with the result. The bar itself paints only the ground and the
 * edges. Texts keeps no copy of the fields or the compact flag but reads them from the bar, so a
 * change there needs a new layout and a repaint. For a waiting step a pulse repaints just the dot.
 */
#include "core/widgets/zuva/zuva_pa_action_bar.h"

#include <QHBoxLayout>
#include <QPaintEvent>
#include <QPainter>
#include <QVBoxLayout>
#include <cmath>

#include "core/theme/app_theme.h"
#include "core/theme/text_ink.h"
#include "core/theme/theme_host.h"
#include "core/theme/zuva_contrast.h"
#include "core/theme/zuva_text_layout.h"
#include "core/theme/zuva_tokens.h"
#include "core/widgets/zuva/zuva_deal_text.h"
#include "core/widgets/zuva/zuva_pulse.h"

namespace vornex {

namespace {

constexpr int padX = 14;
constexpr int padY = 9;
constexpr int compactPadY = 4;
constexpr double iconSize = 12;
constexpr double iconGap = 5;
constexpr double dotSize = 6;
constexpr double dotGap = 6;
constexpr double headerToHeadline = 6;
constexpr double headlineToDescription = 2;
constexpr int textsToActions = 8;
constexpr int actionGap = 8;
constexpr double turnBorder = 2;
constexpr double turnEdge = 3;
constexpr double stepOpacity = 0.7;

struct BarStyles {
    ZuvaTextStyle label, step, headline, description;
};

// Measuring and painting both take their styles from here, so the height asked for matches the
// text drawn.
BarStyles textStyles(const QWidget* widget, ZuvaPaActionVariant variant) {
    const ZuvaTextStyles& s = zuvaText(widget);
    const ZuvaPaActionBar::TextInks inks = ZuvaPaActionBar::textInks(variant, appTheme(widget));
    ZuvaTextStyle headline = zuvaSansText(s, 14, 700, inks.headline, -0.15);
    headline.lineHeight = 1.2;
    ZuvaTextStyle description = zuvaSansText(s, 12, 400, inks.description);
    description.lineHeight = 1.3;
    return {zuvaMonoText(s, 9.5, 700, inks.label, 1.2), zuvaMonoText(s, 9.5, 600, inks.step, 1.0),
            headline, description};
}

ZuvaPaActionBar::Styles looksOf(const QWidget* widget, ZuvaPaActionVariant variant) {
    return ZuvaPaActionBar::stylesFor(variant, zuva(widget), appTheme(widget).isDark());
}

}  // namespace

// The painted header, headline and description; its height follows the
// width, as the description wraps to two lines.
class ZuvaPaActionBar::Texts final : public QWidget {
public:
    // Only the pointer is stored here, as the bar is still being constructed and its layout does
    // not exist yet.
    explicit Texts(ZuvaPaActionBar* bar) : QWidget(bar), _bar(bar) {
        QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Maximum);
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
    }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override {
        const BarStyles s = textStyles(this, _bar->_fields.variant);
        // The sample has an ascender and a descender, so the line's height does not depend on the
        // label shown.
        const double header =
            std::max(measureText(QStringLiteral("Ag"), s.label).height(), iconSize);
        const Fields& f = _bar->_fields;
        // In one row the headline is cut rather than wrapped, so the width plays no part.
        if (_bar->_compact)
            return int(std::ceil(std::max(header, measureText(f.headline, s.headline).height())));
        const double headline = measureText(f.headline, s.headline, width, 0).height();
        const double description =
            f.description.isEmpty() ? 0
                                    : measureText(f.description, s.description, width, 2).height();
        // paintEvent steps down by the same gaps, so the two must change together. A header of 12,
        // a headline of 16.8 and no description give 12 + 6 + 16.8 + 2 = 36.8, rounded up to 37 so
        // that no part of a pixel is cut off. The gap of 2 stays even without a description.
        return int(
            std::ceil(header + headerToHeadline + headline + headlineToDescription + description));
    }
    QSize sizeHint() const override { return {320, heightForWidth(320)}; }
    QSize minimumSizeHint() const override { return {0, 0}; }

    // The header's height: the label's line or the icon, whichever is taller.
    double headerHeight() const {
        const BarStyles s = textStyles(this, _bar->_fields.variant);
        return std::max(measureText(QStringLiteral("Ag"), s.label).height(), iconSize);
    }
    QRectF dotRect() const {
        // The icon's line: the header's, or in one row the row's middle.
        const double line = _bar->_compact ? height() : headerHeight();
        return QRectF(0, (line - dotSize) / 2, dotSize, dotSize);
    }
    // The dot and its antialiased edge.
    QRect dotSquare() const { return dotRect().adjusted(-1, -1, 1, 1).toAlignedRect(); }

    // Must run again whenever the background may change, because paintEvent decides by this
    // attribute whether to fill the ground. With the attribute set, Qt paints nothing beneath, so
    // an unfilled pixel would keep old content.
    void updateOpacity() {
        // On the bar's opaque ground the texts paint that ground themselves,
        // so that a frame of the dot repaints them alone and nothing under them.
        const bool opaque = looksOf(this, _bar->_fields.variant).background.alpha() == 255;
        setAttribute(Qt::WA_OpaquePaintEvent, opaque);
    }

protected:
    bool event(QEvent* event) override {
        if (event->type() == themeChangeEvent()) {
            updateGeometry();
            updateOpacity();
        }
        return QWidget::event(event);
    }

    void paintEvent(QPaintEvent* event) override {
        const Fields& f = _bar->_fields;
        const Styles look = looksOf(this, f.variant);
        const BarStyles s = textStyles(this, f.variant);
        QPainter p(this);
        // A translucent ground is left to the bar; filling it here as well would blend it twice.
        if (testAttribute(Qt::WA_OpaquePaintEvent)) p.fillRect(rect(), QColor(look.background));
        p.setRenderHint(QPainter::Antialiasing);
        const double header = headerHeight();
        double left = 0;
        if (f.variant == ZuvaPaActionVariant::waiting) {
            // A pulse value of 0 gives an opacity of 0.35, 0.5 gives 0.675 and 1 gives 1; without
            // a pulse the dot is fully opaque.
            const double opacity = 0.35 + 0.65 * (_bar->_dotPulse ? _bar->_dotPulse->value() : 1);
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(zuva(this).inkMute.withOpacity(opacity)));
            p.drawEllipse(dotRect());
            // The dot's frames: no text reaches into its square.
            if (dotSquare().contains(event->rect())) return;
            left = dotSize + dotGap;
        } else {
            const double line = _bar->_compact ? height() : header;
            paintZuvaIcon(p, QRectF(0, (line - iconSize) / 2, iconSize, iconSize), look.icon,
                          iconSize, look.accent);
            left = iconSize + iconGap;
        }
        const QString step = _bar->stepLine();
        const double stepWidth = measureText(step, s.step).width();
        if (_bar->_compact) return paintCompact(p, s, left, step, stepWidth);
        // The step keeps its full width at the right and the label gets the rest: 320 wide with a
        // step of 110 leaves 320 - 17 - 110 = 193 after an icon. On a very narrow bar the width
        // stops at 0 instead of going negative.
        drawText(p, QRectF(left, 0, std::max(0.0, width() - left - stepWidth), header),
                 _bar->label(), s.label, Qt::AlignLeft | Qt::AlignVCenter, 1);
        drawText(p, QRectF(width() - stepWidth, 0, stepWidth, header), step, s.step,
                 Qt::AlignLeft | Qt::AlignVCenter, 1);

        double top = header + headerToHeadline;
        const double headline = measureText(f.headline, s.headline, width(), 0).height();
        drawText(p, QRectF(0, top, width(), headline), f.headline, s.headline);
        top += headline + headlineToDescription;
        // The description gets whatever height is left under the headline, which may wrap to any
        // number of lines.
        if (!f.description.isEmpty())
            drawText(p, QRectF(0, top, width(), height() - top), f.description, s.description,
                     Qt::AlignLeft | Qt::AlignTop, 2);
    }

private:
    // The icon, the headline cut to one line and the step after it, all on
    // the row's middle line; the step goes first when the row is narrow.
    void paintCompact(QPainter& p, const BarStyles& s, double left, const QString& step,
                      double stepWidth) {
        const Fields& f = _bar->_fields;
        const QRectF line(left, 0, std::max(0.0, width() - left), height());
        const double headlineWidth = measureText(f.headline, s.headline).width();
        // On a line of 300 with a step of 110, a headline of 180 just fits, as 180 + 10 + 110 =
        // 300; at 181 the step is dropped and the headline takes the whole line.
        const bool withStep = headlineWidth + iconGap * 2 + stepWidth <= line.width();
        drawText(p, line.adjusted(0, 0, withStep ? -stepWidth - iconGap * 2 : 0, 0), f.headline,
                 s.headline, Qt::AlignLeft | Qt::AlignVCenter, 1);
        if (withStep)
            drawText(p, QRectF(width() - stepWidth, 0, stepWidth, height()), step, s.step,
                     Qt::AlignLeft | Qt::AlignVCenter, 1);
    }

    // The bar is also the parent, so it outlives this widget's use of it.
    ZuvaPaActionBar* _bar;
};

ZuvaPaActionBar::ZuvaPaActionBar(Fields fields, QWidget* primary, QWidget* secondary,
                                 QWidget* parent)
    : QWidget(parent), _fields(std::move(fields)), _texts(new Texts(this)) {
    // As tall as its texts and actions at its width, never taller.
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Maximum);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    _column = new QVBoxLayout(this);
    _column->setSpacing(0);
    // The stretch gives the texts the spare width when the column is turned into a row.
    _column->addWidget(_texts, 1);
    if (primary || secondary) {
        // The gap follows the layout's direction: below the texts in a column, beside them in a
        // row. Without actions neither the gap nor the inner layout exists, which is what
        // hasActions tests.
        _column->addSpacing(textsToActions);
        _actions = new QHBoxLayout;
        _actions->setSpacing(actionGap);
        _primary = primary;
        if (primary) _actions->addWidget(primary, 1);
        if (secondary) _actions->addWidget(secondary, 0);
        _column->addLayout(_actions);
    }
    // The flag is false already; the call is here to set the first margins, direction and size
    // policy. It uses _column, _texts and _primary, so it has to come after them.
    setCompact(false);
    _texts->updateOpacity();
    if (_fields.variant == ZuvaPaActionVariant::waiting) {
        _dotPulse = new ZuvaPulse(dotHalfPeriod, this);
        // A frame of the breathing changes the dot's square alone.
        connect(_dotPulse, &ZuvaPulse::changed, _texts,
                [this] { _texts->update(_texts->dotSquare()); });
        _dotPulse->start();
    }
}

QRect ZuvaPaActionBar::pulseRect() const {
    if (_fields.variant != ZuvaPaActionVariant::waiting) return {};
    // Moves the square from the texts' coordinates into the bar's: with the texts at (14, 9), a
    // square at (-1, 2) lands at (13, 11).
    return _texts->dotSquare().translated(_texts->pos());
}

void ZuvaPaActionBar::setCompact(bool compact) {
    const bool changed = _compact != compact;
    _compact = compact;
    const bool turn = _fields.variant == ZuvaPaActionVariant::turn;
    // The bottom margin is 9 + 2 = 11 for a turn and 9 + 1 = 10 otherwise, or 6 and 5 when
    // compact. That keeps the texts, which may fill their own rectangle, from covering the line
    // along the bottom.
    const int top = compact ? compactPadY : padY;
    // The turn's edge bar and thicker border take their room from the padding.
    _column->setContentsMargins(padX, top, padX, top + (turn ? int(turnBorder) : 1));
    _column->setDirection(compact ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
    // In a row the texts keep their own height and sit in the middle; in the column they fill
    // their cell.
    _column->setAlignment(_texts, compact ? Qt::AlignVCenter : Qt::Alignment());
    // Beside the texts the actions keep their own width; under them the
    // primary one spans the row.
    if (_primary)
        _primary->setSizePolicy(compact ? QSizePolicy::Preferred : QSizePolicy::Expanding,
                                _primary->sizePolicy().verticalPolicy());
    // The texts' height depends on the flag, so the layout has to ask for it again.
    if (changed) {
        _texts->updateGeometry();
        update();
    }
}

QString ZuvaPaActionBar::label() const {
    return stylesFor(_fields.variant, zuva(this), appTheme(this).isDark()).label;
}

QString ZuvaPaActionBar::stepLine() const {
    // The name goes in last, so a percent sign and digit inside it are not taken for a
    // placeholder. Step 3 of 11 named "Payment" gives "STEP 3 / 11 · PAYMENT".
    return QStringLiteral("STEP %1 / %2 · %3")
        .arg(_fields.stepNumber)
        .arg(_fields.total)
        .arg(_fields.stepName.toUpper());
}

// The values are given by position and must keep the order of the fields in Styles. The complete
// variant leaves the switch for the final return, which also covers a value outside the enum.
ZuvaPaActionBar::Styles ZuvaPaActionBar::stylesFor(ZuvaPaActionVariant variant, const ZuvaTokens& t,
                                                   bool dark) {
    switch (variant) {
        case ZuvaPaActionVariant::turn:
            if (dark)
                return {t.voltageDim,
                        QStringLiteral("YOUR TURN"),
                        ZuvaIcons::yourTurn,
                        t.voltage,
                        t.ink,
                        t.inkMute};
            return {Argb::lerp(t.panel, t.voltage, 0.16),
                    QStringLiteral("YOUR TURN"),
                    ZuvaIcons::yourTurn,
                    t.voltageDeep,
                    t.ink,
                    t.inkMute};
        case ZuvaPaActionVariant::waiting:
            return {t.paper2, QStringLiteral("WAITING"), {}, t.inkSoft, t.ink, t.inkSoft};
        case ZuvaPaActionVariant::complete:
            break;
    }
    return {t.mintDim, QStringLiteral("STEP COMPLETE"), ZuvaIcons::completed, t.mintDeep, t.ink,
            t.inkSoft};
}

ZuvaPaActionBar::TextInks ZuvaPaActionBar::textInks(ZuvaPaActionVariant variant,
                                                    const AppTheme& theme) {
    using zuva_contrast::textInk;
    const Styles look = stylesFor(variant, theme.tokens, theme.isDark());
    // A translucent background is first laid over the page's ground, so the inks are adapted to
    // the colour that is really seen behind them.
    const Argb ground = zuva_contrast::over(look.background, zuva_contrast::pageGround(theme));
    // The accent's own alpha is multiplied in rather than replaced: at 255 the step's opacity is
    // 0.7, at 128 about 0.35.
    const Argb step = look.accent.withOpacity(stepOpacity * look.accent.alpha() / 255.0);
    return {ground, textInk(look.accent, ground), textInk(step, ground),
            textInk(look.headline, ground), textInk(look.description, ground)};
}

void ZuvaPaActionBar::paintEvent(QPaintEvent*) {
    const ZuvaTokens& t = zuva(this);
    const Styles look = stylesFor(_fields.variant, t, appTheme(this).isDark());
    QPainter p(this);
    p.fillRect(rect(), QColor(look.background));
    if (_fields.variant == ZuvaPaActionVariant::turn) {
        p.fillRect(QRectF(0, height() - turnBorder, width(), turnBorder), QColor(t.voltage));
        // Drawn after the bottom border, so the edge bar lies on top in the corner where they
        // meet.
        p.fillRect(QRectF(0, 0, turnEdge, height()), QColor(t.voltageDeep));
    } else {
        p.fillRect(QRectF(0, height() - 1, width(), 1), QColor(t.line));
    }
}

}  // namespace vornex
