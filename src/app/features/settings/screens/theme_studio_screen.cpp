/*
 * Paints and runs the page where the app's theme is picked: mode chips in a wrapping row, a grid
 * of preview cards and a card that opens the custom theme editor. A tap starts a coroutine that
 * writes through the themeProvider notifier and touches no widget itself. The change comes back
 * through a WidgetWatch to refresh(), which reads the state once and hands it to the chips and
 * cards. Preview cards paint from their own option's tokens, while the chips and the other cards
 * ask zuva(this). Size hints and paint code use the same measurements and constants, so they have
 * to change together.
 */
#include "features/settings/screens/theme_studio_screen.h"

#include <QConicalGradient>
#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "core/navigation/navigator.h"
#include "core/theme/text_ink.h"
#include "core/theme/theme_host.h"
#include "core/theme/zuva_contrast.h"
#include "core/theme/zuva_style.h"
#include "core/theme/zuva_text_layout.h"
#include "core/theme/zuva_text_styles.h"
#include "core/theme/zuva_tokens.h"
#include "core/utils/logger_service.h"
#include "core/widgets/zuva/zuva_icons.h"
#include "core/widgets/zuva/zuva_motion.h"
#include "core/widgets/zuva/zuva_scroll_area.h"
#include "core/widgets/zuva/zuva_shadow.h"
#include "core/widgets/zuva/zuva_text.h"
#include "features/settings/screens/custom_theme_screen.h"
#include "features/settings/settings_style.h"
#include "platform/fonts/font_service.h"
#include "platform/state/provider_container.h"
#include "platform/state/widget_watch.h"

namespace vornex {

namespace style = settings_style;

namespace {

// Starts from the widget's body style, so the family comes from its theme, then replaces size and
// weight. Line height and letter spacing are cleared because the body's values would otherwise
// carry over to labels of other sizes. The colour is a pointer to a token member, so it is looked
// up in the widget's theme at the time of the call.
ZuvaTextStyle textStyle(const QWidget* widget, double size, int weight, Argb ZuvaTokens::*colour) {
    ZuvaTextStyle text = zuvaText(widget).body;
    text.size = size;
    text.weight = weight;
    text.lineHeight.reset();
    text.letterSpacing.reset();
    text.color = zuva(widget).*colour;
    return text;
}

// Takes no widget on purpose: preview cards pass the family and colour of the theme they show, so
// nothing here may come from the active theme.
ZuvaTextStyle faceStyle(const QString& family, double size, int weight, Argb colour) {
    ZuvaTextStyle text;
    text.family = family;
    text.size = size;
    text.weight = weight;
    text.color = colour;
    return text;
}

// A pen stroke is centred on its path, so the rectangle is pulled in by half the border to keep
// the whole stroke inside the box. A border of 2 insets by 1 on each side, a border of 1 by 0.5.
void paintBox(QPainter& painter, const QRectF& box, qreal radius, Argb fill, Argb border,
              int borderWidth) {
    const qreal inset = borderWidth / 2.0;
    painter.setPen(QPen(QColor(border), borderWidth));
    painter.setBrush(QColor(fill));
    painter.drawRoundedRect(box.adjusted(inset, inset, -inset, -inset), radius, radius);
}

// Failures end here: the theme coroutines catch, log through this function and return normally, so
// a failed write shows only in the log.
void logFailure(const char* what, const std::exception& error) {
    LoggerService().error(QStringLiteral("Theme change failed"),
                          {{QStringLiteral("action"), QString::fromLatin1(what)},
                           {QStringLiteral("error"), QString::fromUtf8(error.what())}});
}

}  // namespace

// Returns a page without a parent, which the caller must place; the layout makes the content a
// child of that page. The content needs its own maximum width, otherwise the two side stretches
// still take their share on a narrow window.
QWidget* centredColumn(QWidget* content) {
    auto* page = new QWidget;
    page->setAutoFillBackground(false);
    auto* row = new QHBoxLayout(page);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    // The content takes the width up to its maximum; the sides share the rest.
    row->addStretch(1);
    row->addWidget(content, style::contentStretch);
    row->addStretch(1);
    return page;
}

// Wrapping row.

WrapRow::WrapRow(int gap, QWidget* parent) : QWidget(parent), _gap(gap) {
    // The row holds its children without a QLayout, so the size policy has to announce that height
    // depends on width. Without the flag a parent layout would not ask heightForWidth() and
    // wrapped lines would get no room.
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

// Takes ownership through the parent link and places nothing yet: updateGeometry() asks for a new
// layout, and place() runs on the resize or layout request that follows.
void WrapRow::add(QWidget* child) {
    child->setParent(this);
    _children.push_back(child);
    updateGeometry();
}

// One pass serves both measuring and placing, so the reported height cannot drift from the real
// layout. With a gap of 8, a width of 200 and children 90, 90 and 60 wide and 30 high, the first
// two sit at x 0 and 98, the third would end at 256, so it moves to y 38 and the result is 68.
int WrapRow::place(int width, bool apply) const {
    int x = 0, y = 0, rowHeight = 0;
    for (QWidget* child : _children) {
        const QSize size = child->sizeHint();
        // The x > 0 test keeps a child wider than the whole row on the current line instead of
        // opening an empty line above it. Such a child sticks out past the width.
        if (x > 0 && x + size.width() > width) {
            x = 0;
            y += rowHeight + _gap;
            rowHeight = 0;
        }
        if (apply) child->setGeometry(QRect(QPoint(x, y), size));
        x += size.width() + _gap;
        rowHeight = std::max(rowHeight, size.height());
    }
    return y + rowHeight;
}

int WrapRow::heightForWidth(int width) const {
    return place(width, false);
}

// Asks for all children on one line. Each child adds a gap after it, so the last gap is taken off
// again, and the max keeps an empty row at 0 instead of a negative width.
QSize WrapRow::sizeHint() const {
    int width = 0;
    for (QWidget* child : _children) width += child->sizeHint().width() + _gap;
    return {std::max(0, width - _gap), place(QWIDGETSIZE_MAX, false)};
}

// A zero minimum lets the parent layout make the row narrower than its one-line width, which is
// what makes the children wrap.
QSize WrapRow::minimumSizeHint() const {
    return {0, 0};
}

void WrapRow::resizeEvent(QResizeEvent*) {
    place(width(), true);
}

bool WrapRow::event(QEvent* event) {
    // A child's size changed (a new theme's fonts, a chip turned on).
    if (event->type() == QEvent::LayoutRequest) {
        // The children are placed again at the present width, since their new sizes may not lead
        // to a resize of this row. updateGeometry() then tells the parent layout, because the
        // number of lines, and so the height, may differ.
        place(width(), true);
        updateGeometry();
    }
    return QWidget::event(event);
}

// Mode chip.

ThemeModeChip::ThemeModeChip(const QString& label, AppThemeMode mode, QWidget* parent)
    : ZuvaInkWell(parent), _label(label), _mode(mode) {}

// The check mark widens the chip, so a repaint alone is not enough: updateGeometry() also makes
// the surrounding WrapRow place its chips anew. Returning early for an unchanged value spares that
// work on each refresh().
void ThemeModeChip::setOn(bool on) {
    if (on == _on) return;
    _on = on;
    updateGeometry();
    update();
}

// Measures with weight 600 in both states, although an unselected label is drawn at 500. The text
// part of the width therefore stays the same when the chip is toggled, and only the check mark and
// its gap add to it.
QSize ThemeModeChip::sizeHint() const {
    const QSizeF text =
        measureText(_label, textStyle(this, style::chipLabelSize, 600, &ZuvaTokens::inkMute));
    const int check = _on ? style::chipCheck + style::chipCheckGap : 0;
    // One pixel of slack: a label exactly as wide as its box would wrap.
    return {int(std::ceil(text.width())) + 1 + check + 2 * style::chipPadX,
            int(std::ceil(text.height())) + 2 * style::chipPadY};
}

bool ThemeModeChip::event(QEvent* event) {
    // A new theme can bring another font, which makes the old hint wrong. The event still goes on
    // to the base class.
    if (event->type() == themeChangeEvent()) updateGeometry();
    return ZuvaInkWell::event(event);
}

// The selected chip is filled with voltageDim, so that colour is laid over paper first to get the
// background the label ink is worked out against. If the fill in paintEvent() changes, this has to
// follow.
Argb ThemeModeChip::labelInk(const ZuvaTokens& t, bool on) {
    if (!on) return t.inkMute;
    return zuva_contrast::textInk(t.voltageDeep, zuva_contrast::over(t.voltageDim, t.paper));
}

void ThemeModeChip::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const ZuvaTokens& t = zuva(this);
    const QRectF box = rect();
    // Half the height as radius gives fully round ends at whatever font size the theme brings.
    const qreal radius = box.height() / 2;
    paintBox(painter, box, radius, _on ? t.voltageDim : t.paper2, _on ? t.voltage : t.line,
             style::plainBorder);
    // The ink goes on after the fill, which would cover it, and before the icon and label, which
    // stay on top.
    paintInk(painter, box, radius);
    QRectF content = box.adjusted(style::chipPadX, 0, -style::chipPadX, 0);
    if (_on) {
        paintZuvaIcon(painter,
                      QRectF(content.left(), box.center().y() - style::chipCheck / 2.0,
                             style::chipCheck, style::chipCheck),
                      ZuvaIcons::check, style::chipCheck, t.voltageDeep);
        content.setLeft(content.left() + style::chipCheck + style::chipCheckGap);
    }
    // The token passed here is only a placeholder for the colour; the next line replaces it with
    // the ink for the chip's state.
    ZuvaTextStyle label = textStyle(this, style::chipLabelSize, _on ? 600 : 500, &ZuvaTokens::ink);
    label.color = labelInk(t, _on);
    drawText(painter, content, _label, label, Qt::AlignLeft | Qt::AlignVCenter, 1);
}

// Preview card.

ThemePreviewCard::ThemePreviewCard(const AppThemeOption& option, QWidget* parent)
    : ZuvaInkWell(parent),
      _option(option),
      _tokens(option.tokens()),
      _frame(new ZuvaTween(this, std::chrono::milliseconds(style::frameAnimationMs))) {
    // The glow reaches past the card's visible box, so the widget is given that much extra margin
    // on each side. The grid reads the same margins back through layoutOverflow() when it places
    // the card.
    const qreal reach = style::cardGlowBlur;
    setLayoutOverflow(this, QMargins(reach, reach, reach, reach));
    // The families are looked up again at each paint, so a repaint is all it takes to show a font
    // that finishes loading after the card is on screen.
    connect(&platform::FontService::instance(), &platform::FontService::familyLoaded, this,
            [this] { update(); });
}

// The flag changes at once while the frame's tween follows: the check mark beside the name appears
// immediately, and the glow and border grow in with the animation.
void ThemePreviewCard::setSelected(bool selected) {
    if (selected == _selected) return;
    _selected = selected;
    // The first look is shown as it is; later changes animate.
    if (isVisible()) {
        _frame->animateTo(selected ? 1 : 0);
    } else {
        _frame->jumpTo(selected ? 1 : 0);
    }
}

QString ThemePreviewCard::sansFamily() const {
    return platform::FontService::instance().lookup(
        _option.sansFamily.isEmpty() ? QStringLiteral("Geist") : _option.sansFamily);
}

QString ThemePreviewCard::monoFamily() const {
    return platform::FontService::instance().lookup(
        _option.monoFamily.isEmpty() ? QStringLiteral("GeistMono") : _option.monoFamily);
}

QString ThemePreviewCard::nameFamily() const {
    return _option.displayFamily.isEmpty() ? sansFamily() : _option.displayFamily;
}

// Names the most distinctive face the option sets: display first, then sans, then Geist. An option
// labelled Dark with no families gives "Dark · Geist". The text uses the option's own family name,
// not the result of the font lookup.
QString ThemePreviewCard::modeLine() const {
    const QString family = !_option.displayFamily.isEmpty() ? _option.displayFamily
                           : !_option.sansFamily.isEmpty()  ? _option.sansFamily
                                                            : QStringLiteral("Geist");
    return _option.modeLabel + QStringLiteral(" · ") + family;
}

void ThemePreviewCard::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const ZuvaTokens& t = _tokens;
    const QRectF box = boxRect();
    // The frame blends between its two looks.
    const double on = _frame->value();
    // Scaling the glow's own alpha by the tween fades it in: at 0.5 a glow with alpha 0.4 is drawn
    // at 0.2. At zero the shadow is skipped altogether.
    if (on > 0) {
        QColor glow = t.voltageGlow;
        glow.setAlphaF(glow.alphaF() * on);
        paintZuvaShadow(painter, box, style::cardRadius,
                        {Argb(glow.rgba()), {}, style::cardGlowBlur, style::cardGlowSpread});
    }
    const QColor off = t.line, lit = t.voltage;
    const QColor border = QColor::fromRgbF(off.redF() + (lit.redF() - off.redF()) * on,
                                           off.greenF() + (lit.greenF() - off.greenF()) * on,
                                           off.blueF() + (lit.blueF() - off.blueF()) * on,
                                           off.alphaF() + (lit.alphaF() - off.alphaF()) * on);
    // The width is blended like the colour; borders of 1 and 2 would give 1.5 halfway. Insetting
    // by half of the current width keeps the outer edge still while the border thickens inwards.
    const qreal width = style::plainBorder + (style::selectedBorder - style::plainBorder) * on;
    painter.setPen(QPen(border, width));
    painter.setBrush(QColor(t.paper));
    painter.drawRoundedRect(box.adjusted(width / 2, width / 2, -width / 2, -width / 2),
                            style::cardRadius, style::cardRadius);
    paintInk(painter, box, style::cardRadius);
    const QRectF inner = box.adjusted(style::cardPadding, style::cardPadding, -style::cardPadding,
                                      -style::cardPadding);

    // The small panel.
    const ZuvaTextStyle aa = faceStyle(sansFamily(), style::cardSmallText, 400, t.bubbleOutFg);
    const ZuvaTextStyle amount = [&] {
        ZuvaTextStyle s = faceStyle(monoFamily(), style::cardSmallText, 400, t.numeric);
        s.tabular = true;
        return s;
    }();
    const QString aaText = QStringLiteral("Aa");
    const QString amountText = QStringLiteral("₹12,480");
    const QSizeF aaSize = measureText(aaText, aa);
    const qreal chipHeight = aaSize.height() + 2 * style::chipAaPadY;
    // Adds up what is drawn below: padding at both ends, the dot's row, the gap and the chip with
    // the sample letters. An element added to the panel has to be counted here too, or it will run
    // out of the box.
    const qreal panelHeight =
        2 * style::miniPadding + style::miniDot + style::miniRowGap + chipHeight;
    const QRectF panel(inner.left(), inner.top(), inner.width(), panelHeight);
    paintBox(painter, panel, style::miniRadius, t.panel, t.line, style::plainBorder);
    const QRectF panelInner = panel.adjusted(style::miniPadding, style::miniPadding,
                                             -style::miniPadding, -style::miniPadding);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(t.voltage));
    painter.drawEllipse(QRectF(panelInner.topLeft(), QSizeF(style::miniDot, style::miniDot)));
    const qreal barsLeft = panelInner.left() + style::miniDot + style::miniGap;
    const qreal barsWidth = panelInner.right() - barsLeft;
    // Centres the two bars and the gap between them on the dot. With a dot of 16, bars of 5 and 4
    // and a gap of 3, they start 2 below the dot's top.
    const qreal barsTop =
        panelInner.top() + (style::miniDot - style::barHigh - style::barGap - style::barLow) / 2.0;
    painter.setBrush(QColor(t.ink.withOpacity(style::barHighOpacity)));
    painter.drawRoundedRect(QRectF(barsLeft, barsTop, barsWidth, style::barHigh), style::barRadius,
                            style::barRadius);
    painter.setBrush(QColor(t.inkMute.withOpacity(style::barLowOpacity)));
    painter.drawRoundedRect(QRectF(barsLeft, barsTop + style::barHigh + style::barGap,
                                   barsWidth * style::barLowShare, style::barLow),
                            style::barRadius, style::barRadius);
    const qreal rowTop = panelInner.top() + style::miniDot + style::miniRowGap;
    const QRectF chip(panelInner.left(), rowTop, aaSize.width() + 2 * style::chipAaPadX,
                      chipHeight);
    paintBox(painter, chip, style::chipAaRadius, t.bubbleOutBg, t.bubbleOutBorder,
             style::plainBorder);
    drawText(painter, chip, aaText, aa, Qt::AlignCenter);
    // The amount gets only the space right of the chip and is aligned to the panel's inner edge.
    drawText(painter, QRectF(chip.right(), rowTop, panelInner.right() - chip.right(), chipHeight),
             amountText, amount, Qt::AlignRight | Qt::AlignVCenter);

    // The name and mode line, at the bottom of the cell.
    const ZuvaTextStyle mode = faceStyle(sansFamily(), style::modeLineSize, 400, t.inkSoft);
    const ZuvaTextStyle name =
        faceStyle(nameFamily(),
                  _option.displayFamily.isEmpty() ? style::namePlainSize : style::nameDisplaySize,
                  700, t.ink);
    // The two lines are stacked upwards from the bottom edge, so the mode line's height has to be
    // known before the name can be placed. Cards of equal size thus end on the same line whatever
    // the height of their name's font.
    const qreal modeHeight = measureText(modeLine(), mode).height();
    const qreal nameHeight = measureText(_option.family, name).height();
    const QRectF modeRect(inner.left(), inner.bottom() - modeHeight, inner.width(), modeHeight);
    QRectF nameRect(inner.left(), modeRect.top() - nameHeight, inner.width(), nameHeight);
    // The name's rectangle is shortened before the text is drawn, and the check takes the freed
    // strip, so a long name is not laid out underneath it.
    if (_selected) {
        nameRect.setRight(nameRect.right() - style::nameCheck);
        paintZuvaIcon(painter,
                      QRectF(nameRect.right(), nameRect.center().y() - style::nameCheck / 2.0,
                             style::nameCheck, style::nameCheck),
                      ZuvaIcons::checkCircle, style::nameCheck, t.voltage);
    }
    drawText(painter, nameRect, _option.family, name, Qt::AlignLeft | Qt::AlignVCenter, 1);
    drawText(painter, modeRect, modeLine(), mode, Qt::AlignLeft | Qt::AlignTop, 1);
}

// Grid.

ThemePreviewGrid::ThemePreviewGrid(QWidget* parent) : QWidget(parent) {
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    // The cards follow the catalogue's order and are created once, as children of the grid. Later
    // changes only toggle their selected state.
    for (const AppThemeOption& option : AppThemeCatalog::options()) {
        _cards.push_back(new ThemePreviewCard(option, this));
    }
}

// For n columns there are n - 1 gaps, so adding one gap to the width lets each cell count as cell
// plus gap. With a minimum of 160 and a gap of 12, a width of 504 gives 516 / 172 = 3 columns, and
// 503 gives 2. Below two minimum cells the count stays at 2 and the cells get narrower instead.
int ThemePreviewGrid::columnsFor(int width) {
    return std::max(2, (width + style::gridGap) / (style::minCellWidth + style::gridGap));
}

namespace {
// Shares what the gaps leave among the columns and keeps the fraction: 360 wide with 2 columns and
// a gap of 12 gives 174 each.
qreal cellWidth(int width) {
    const int columns = ThemePreviewGrid::columnsFor(width);
    return (width - (columns - 1) * style::gridGap) / double(columns);
}
qreal cellHeight(int width) {
    return cellWidth(width) / style::cellAspect;
}
}  // namespace

int ThemePreviewGrid::heightForWidth(int width) const {
    const int columns = columnsFor(width);
    // Rounds up so that a partly filled last row counts: 5 cards in 2 columns give (5 + 1) / 2 = 3
    // rows. With no cards the height is 0, as the gap term would otherwise be negative.
    const int rows = (int(_cards.size()) + columns - 1) / columns;
    return rows == 0 ? 0 : int(std::ceil(rows * cellHeight(width) + (rows - 1) * style::gridGap));
}

// The height is worked out for a sample width of 360; at other widths a layout gets the right one
// from heightForWidth().
QSize ThemePreviewGrid::sizeHint() const {
    return {360, heightForWidth(360)};
}

void ThemePreviewGrid::resizeEvent(QResizeEvent*) {
    const int columns = columnsFor(width());
    const qreal w = cellWidth(width()), h = cellHeight(width());
    for (size_t i = 0; i < _cards.size(); ++i) {
        // Fills row by row: with 3 columns, card 4 lands in column 1 of row 1, both counted from
        // 0.
        const int column = int(i) % columns, row = int(i) / columns;
        const QRectF cell(column * (w + style::gridGap), row * (h + style::gridGap), w, h);
        // Rounding happens per cell, from the exact position, so fractions do not add up along a
        // row. The cell describes the visible box; the overflow margins are added around it to
        // give the widget room for its glow.
        _cards[i]->setGeometry(cell.toRect().marginsAdded(layoutOverflow(_cards[i])));
    }
}

// "Create your own" card.

CreateYourOwnCard::CreateYourOwnCard(QWidget* parent) : ZuvaInkWell(parent) {}

void CreateYourOwnCard::setActive(bool active) {
    if (active == _active) return;
    _active = active;
    update();
}

QString CreateYourOwnCard::title() const {
    return QStringLiteral("Create your own");
}

QString CreateYourOwnCard::subtitle() const {
    return _active ? QStringLiteral("Custom theme active · tap to edit")
                   : QStringLiteral("Pick colours, tint & fonts");
}

QSize CreateYourOwnCard::sizeHint() const {
    const qreal texts =
        measureText(title(), textStyle(this, style::createTitleSize, 700, &ZuvaTokens::ink))
            .height() +
        style::createSubtitleGap +
        measureText(subtitle(),
                    textStyle(this, style::createSubtitleSize, 400, &ZuvaTokens::inkMute))
            .height();
    // The taller of the disc and the text block sets the height: a disc of 44, texts of 38 and a
    // padding of 14 give 72. The texts are measured in the same styles that paintEvent() draws
    // with.
    return {360,
            int(std::ceil(std::max<qreal>(style::createDisc, texts))) + 2 * style::createPadding};
}

bool CreateYourOwnCard::event(QEvent* event) {
    if (event->type() == themeChangeEvent()) updateGeometry();
    return ZuvaInkWell::event(event);
}

void CreateYourOwnCard::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const ZuvaTokens& t = zuva(this);
    const QRectF box = rect();
    paintBox(painter, box, style::createRadius, t.panel, _active ? t.voltage : t.line,
             _active ? style::selectedBorder : style::plainBorder);
    paintInk(painter, box, style::createRadius);
    const QRectF inner = box.adjusted(style::createPadding, style::createPadding,
                                      -style::createPadding, -style::createPadding);

    const QRectF disc(inner.left(), inner.center().y() - style::createDisc / 2.0, style::createDisc,
                      style::createDisc);
    // Qt's conical gradient turns counter-clockwise from its start angle; from
    // 0° (the right) the colours go round clockwise when laid out backwards.
    QConicalGradient sweep(disc.center(), 0);
    const auto& colours = style::createDiscColours;
    const int last = int(colours.size()) - 1;
    // With 5 colours, entry 1 lands at 1 - 1/4 = 0.75 and the last one at 0. The first and last
    // entries meet at the right-hand side, so they have to be equal for the ring to show no seam.
    // The list needs at least two entries because last is the divisor.
    for (int i = 0; i <= last; ++i)
        sweep.setColorAt(1.0 - double(i) / last, QColor::fromRgba(colours[i]));
    painter.setPen(Qt::NoPen);
    painter.setBrush(sweep);
    painter.drawEllipse(disc);
    paintZuvaIcon(painter, disc, ZuvaIcons::palette, style::createIcon,
                  QColor::fromRgba(style::white));

    const qreal textLeft = disc.right() + style::createGap;
    const QRectF trailing(inner.right() - style::createTrailing,
                          inner.center().y() - style::createTrailing / 2.0, style::createTrailing,
                          style::createTrailing);
    if (_active) {
        paintZuvaIcon(painter, trailing, ZuvaIcons::checkCircle, style::createTrailing, t.voltage);
    } else {
        paintZuvaIcon(painter, trailing, ZuvaIcons::chevron, style::createTrailing, t.inkMute);
    }
    const ZuvaTextStyle titleStyle = textStyle(this, style::createTitleSize, 700, &ZuvaTokens::ink);
    const ZuvaTextStyle subStyle =
        textStyle(this, style::createSubtitleSize, 400, &ZuvaTokens::inkMute);
    // The text ends one gap before the trailing icon, whose square is the same in both states, so
    // the text does not shift when the card becomes active.
    const qreal textWidth = trailing.left() - textLeft - style::createGap;
    const qreal titleHeight = measureText(title(), titleStyle).height();
    const qreal subHeight = measureText(subtitle(), subStyle).height();
    // Title, gap and subtitle are centred as one block, which keeps them level with the disc and
    // the trailing icon.
    const qreal top = inner.center().y() - (titleHeight + style::createSubtitleGap + subHeight) / 2;
    drawText(painter, QRectF(textLeft, top, textWidth, titleHeight), title(), titleStyle,
             Qt::AlignLeft | Qt::AlignTop, 1);
    drawText(painter,
             QRectF(textLeft, top + titleHeight + style::createSubtitleGap, textWidth, subHeight),
             subtitle(), subStyle, Qt::AlignLeft | Qt::AlignTop, 1);
}

// Zuva card.

namespace {

class ZuvaCardFrame : public QFrame {
public:
    using QFrame::QFrame;
    // A plain flag that does not repaint by itself; whoever sets it has to call update(), as
    // refresh() does.
    bool selected = false;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const ZuvaTokens& t = zuva(this);
        paintBox(painter, rect(), style::zuvaRadius, t.panel,
                 selected ? Argb(style::zuvaBrand) : t.line,
                 selected ? style::selectedBorder : style::plainBorder);
    }
};

class BrandDot : public QWidget {
public:
    using QWidget::QWidget;
    QSize sizeHint() const override { return {style::zuvaDot, style::zuvaDot}; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor::fromRgba(style::zuvaBrand));
        painter.drawEllipse(rect());
    }
};

// The style is handed over as a function of the widget, so the tokens are read from the label
// itself and not fixed when the label is made.
ZuvaText* sectionLabel(const QString& text) {
    return new ZuvaText(text.toUpper(), [](const QWidget* w) {
        ZuvaTextStyle s = textStyle(w, style::sectionLabelSize, 600, &ZuvaTokens::inkSoft);
        s.letterSpacing = style::sectionLabelSpacing;
        return s;
    });
}

ZuvaText* plainText(const QString& text, double size, int weight, ZuvaColor colour) {
    // The arguments are captured by copy because the style function can be called after this
    // function has returned.
    return new ZuvaText(text, [=](const QWidget* w) { return textStyle(w, size, weight, colour); });
}

}  // namespace

// Screen.

ThemeStudioScreen::ThemeStudioScreen(ProviderContainer& container, QWidget* parent)
    : ZuvaPageFrame(QStringLiteral("Theme Studio"), new QScrollArea, parent),
      _container(container) {
    // The cast relies on the QScrollArea handed to the base class above; another kind of body
    // there would make it invalid.
    auto* scroll = static_cast<QScrollArea*>(body());
    auto* content = new QWidget;
    content->setAutoFillBackground(false);
    content->setMaximumWidth(style::studioMaxWidth);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(style::pageSide, style::pageTop, style::pageSide, style::pageBottom);
    column->setSpacing(0);

    // The built-in theme.
    column->addWidget(sectionLabel(QStringLiteral("ZUVA · the signature")));
    column->addSpacing(style::labelGap);
    auto* card = new ZuvaCardFrame;
    _zuvaCard = card;
    auto* cardColumn = new QVBoxLayout(card);
    cardColumn->setContentsMargins(style::zuvaPadding, style::zuvaPadding, style::zuvaPadding,
                                   style::zuvaPadding);
    cardColumn->setSpacing(style::chipsTop);
    _zuvaRow = new ZuvaInkWell;
    // The returned task is dropped. A QCoro task starts at once and runs on without a holder, so
    // nobody sees its exception, and the coroutine has to catch it itself. Only this title row is
    // the tap target, which leaves the chips below free for their own taps.
    _zuvaRow->setOnTap([this] { selectTheme(builtInThemeId); });
    auto* row = new QHBoxLayout(_zuvaRow);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(style::zuvaDotGap);
    row->addWidget(new BrandDot, 0, Qt::AlignVCenter);
    auto* titles = new QVBoxLayout;
    titles->setSpacing(0);
    titles->addWidget(
        plainText(QStringLiteral("ZUVA"), style::zuvaTitleSize, 700, &ZuvaTokens::ink));
    titles->addWidget(plainText(QStringLiteral("Voltage on Graphite · Geist"),
                                style::zuvaSubtitleSize, 400, &ZuvaTokens::inkSoft));
    row->addLayout(titles, 1);
    _zuvaCheck = new ZuvaIconView(ZuvaIcons::checkCircle, style::zuvaCheck, &ZuvaTokens::voltage);
    _zuvaTrailing =
        plainText(QStringLiteral("Tap to use"), style::zuvaSubtitleSize, 600, &ZuvaTokens::inkMute);
    row->addWidget(_zuvaCheck, 0, Qt::AlignVCenter);
    row->addWidget(_zuvaTrailing, 0, Qt::AlignVCenter);
    cardColumn->addWidget(_zuvaRow);
    auto* chips = new WrapRow(style::chipGap);
    const std::pair<const char*, AppThemeMode> modes[] = {{"System", AppThemeMode::system},
                                                          {"Light", AppThemeMode::light},
                                                          {"Dark", AppThemeMode::dark},
                                                          {"OLED", AppThemeMode::oled}};
    for (const auto& [label, mode] : modes) {
        auto* chip = new ThemeModeChip(QString::fromLatin1(label), mode);
        // The mode is copied into the handler under its own name, as the loop's binding is gone by
        // the time of a tap.
        chip->setOnTap([this, mode = mode] { selectZuvaMode(mode); });
        chips->add(chip);
        _chips.push_back(chip);
    }
    cardColumn->addWidget(chips);
    column->addWidget(card);

    // The catalogue.
    column->addSpacing(style::sectionGap);
    column->addWidget(sectionLabel(QStringLiteral("More themes")));
    column->addSpacing(style::noteGap);
    column->addWidget(new ZuvaText(
        QStringLiteral("Fuller, friendlier type — soft on the eyes. Numbers stay monospace so "
                       "live amounts never jitter."),
        [](const QWidget* w) {
            ZuvaTextStyle s = textStyle(w, style::noteSize, 400, &ZuvaTokens::inkSoft);
            s.lineHeight = style::noteLineHeight;
            return s;
        }));
    column->addSpacing(style::gridGap);
    _grid = new ThemePreviewGrid;
    for (ThemePreviewCard* previewCard : _grid->cards()) {
        previewCard->setOnTap([this, id = previewCard->option().id] { selectTheme(id); });
    }
    column->addWidget(_grid);

    // The custom theme.
    column->addSpacing(style::sectionGap);
    column->addWidget(sectionLabel(QStringLiteral("Make it yours")));
    column->addSpacing(style::gridGap);
    _create = new CreateYourOwnCard;
    _create->setOnTap([this] { openEditor(); });
    column->addWidget(_create);
    column->addStretch(1);
    setUpZuvaScrollArea(scroll, centredColumn(content));

    // Set up last, since refresh() uses the card, chips, grid and create card without null checks.
    // The direct call afterwards fills in the first state while the page is still hidden, so the
    // preview cards jump to their look without animating.
    auto* watch = new WidgetWatch(this, _container, [this] { refresh(); });
    watch->watch(themeProvider);
    refresh();
}

// Works from one snapshot of the state, so the parts of the page agree with each other. It can run
// any number of times, because the setters ignore unchanged values.
void ThemeStudioScreen::refresh() {
    const ThemeState state = _container.read(themeProvider);
    _zuvaSelected = !state.isNamedTheme();
    static_cast<ZuvaCardFrame*>(_zuvaCard)->selected = _zuvaSelected;
    _zuvaCard->update();
    _zuvaCheck->setVisible(_zuvaSelected);
    _zuvaTrailing->setVisible(!_zuvaSelected);
    for (ThemeModeChip* chip : _chips) {
        // The stored mode lights a chip only while the built-in theme is in use. With a named
        // theme selected and the mode still set to dark, the Dark chip stays off.
        chip->setOn(_zuvaSelected && chip->mode() == state.appThemeMode);
    }
    for (ThemePreviewCard* card : _grid->cards()) {
        // An id that is not in the catalogue matches no card and leaves the whole grid unselected.
        card->setSelected(card->option().id == state.selectedThemeId);
    }
    _create->setActive(state.isCustomTheme());
}

// The id is taken by value so that the coroutine keeps its own copy across the suspension; a
// reference into the tapped card could be gone by then. After co_await only locals are used, since
// the screen may have been destroyed, and new code there must not touch members.
QCoro::Task<> ThemeStudioScreen::selectTheme(QString id) {
    auto& container = _container;
    try {
        co_await container.notifier(themeProvider).setThemeId(id);
    } catch (const std::exception& error) {
        logFailure("select theme", error);
    }
}

QCoro::Task<> ThemeStudioScreen::selectZuvaMode(AppThemeMode mode) {
    // The container outlives the screen; the screen may go while a write runs.
    auto& container = _container;
    try {
        // Tapping a mode also leaves a named or custom theme. The theme is written first and the
        // mode second, and if the first write throws, the mode is left as it was. When the
        // built-in theme is already selected, its write is skipped.
        if (container.read(themeProvider).selectedThemeId != builtInThemeId) {
            co_await container.notifier(themeProvider).setThemeId(builtInThemeId);
        }
        co_await container.notifier(themeProvider).setAppThemeMode(mode);
    } catch (const std::exception& error) {
        logFailure("select mode", error);
    }
}

void ThemeStudioScreen::openEditor() {
    // Without a navigator above this widget the tap does nothing, and no editor is created that
    // would be left without an owner.
    if (auto* navigator = Navigator::of(this)) navigator->push(new CustomThemeScreen(_container));
}

}  // namespace vornex
