/*
 * Paints the sample world's pictures with QPainter alone, with no image files behind them. The
 * four public functions follow one pattern: make a canvas, fill the background, then paint the
 * subject over it, with a caption last where there is one. A glyph is chosen by name and scales
 * with the box it is given, so the same drawing serves covers, product pictures and photos. Later
 * strokes cover earlier ones, so the order of the drawing calls is part of each picture.
 */
#include "sample/sample_images.h"

#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QtMath>

namespace vornex::sample::images {
namespace {

// Shared by the glyphs, so that only the body takes the caller's colour.
const QColor ink(0x1E, 0x23, 0x2B);
const QColor metal(0x5A, 0x63, 0x6F);
const QColor glass(0x9F, 0xC7, 0xE8);

// The grid lines start from 0 and not from the area's edge, so the area is expected to begin at
// the image's origin. At 640 by 480 the 32 pixel step gives 20 upright and 15 level lines.
void backdrop(QPainter& p, const QRectF& area, const QColor& colour) {
    QLinearGradient fill(area.topLeft(), area.bottomRight());
    fill.setColorAt(0, colour.lighter(175));
    fill.setColorAt(1, colour.lighter(115));
    p.fillRect(area, fill);
    p.setPen(QPen(QColor(255, 255, 255, 40), 1));
    for (qreal x = area.left(); x < area.right(); x += 32)
        p.drawLine(QPointF(x, 0), {x, area.bottom()});
    for (qreal y = area.top(); y < area.bottom(); y += 32)
        p.drawLine(QPointF(0, y), {area.right(), y});
}

// Sizes follow the width of the box: at 300 the arms reach 102 pixels and the rotor discs have a
// radius of 51. The arms are drawn in a loop of their own so that no arm lies over a disc, and the
// body comes last to cover the point where they meet.
void quad(QPainter& p, const QRectF& box, const QColor& colour) {
    const QPointF c = box.center();
    const qreal reach = box.width() * 0.34;
    const qreal rotor = box.width() * 0.17;
    p.setPen(QPen(ink, box.width() * 0.045, Qt::SolidLine, Qt::RoundCap));
    for (int i = 0; i < 4; ++i) {
        // Gives 45, 135, 225 and 315 degrees, an X around the centre. The second loop has to use
        // the same angles for the discs to sit on the arm ends.
        const qreal a = qDegreesToRadians(45.0 + 90.0 * i);
        const QPointF hub(c.x() + reach * qCos(a), c.y() + reach * qSin(a));
        p.drawLine(c, hub);
    }
    for (int i = 0; i < 4; ++i) {
        const qreal a = qDegreesToRadians(45.0 + 90.0 * i);
        const QPointF hub(c.x() + reach * qCos(a), c.y() + reach * qSin(a));
        p.setPen(QPen(ink, 2));
        p.setBrush(QColor(255, 255, 255, 90));
        p.drawEllipse(hub, rotor, rotor);
        p.setBrush(metal);
        p.drawEllipse(hub, rotor * 0.25, rotor * 0.25);
    }
    p.setPen(Qt::NoPen);
    p.setBrush(colour.darker(140));
    p.drawRoundedRect(QRectF(c.x() - reach * 0.45, c.y() - reach * 0.3, reach * 0.9, reach * 0.6),
                      10, 10);
    p.setBrush(glass);
    p.drawEllipse(QPointF(c.x(), c.y() - reach * 0.3), reach * 0.12, reach * 0.12);
}

void goggles(QPainter& p, const QRectF& box, const QColor& colour) {
    const QPointF c = box.center();
    const qreal w = box.width() * 0.8, h = box.height() * 0.36;
    p.setPen(QPen(ink, box.width() * 0.04));
    p.setBrush(Qt::NoBrush);
    // Qt counts arc angles in sixteenths of a degree, anticlockwise from three o'clock, so this
    // strap runs from 20 to 160 degrees over the top. The body drawn next covers what falls behind
    // it.
    p.drawArc(QRectF(c.x() - w * 0.6, c.y() - h * 1.4, w * 1.2, h * 2.2), 20 * 16, 140 * 16);
    p.setPen(Qt::NoPen);
    p.setBrush(colour.darker(160));
    p.drawRoundedRect(QRectF(c.x() - w / 2, c.y() - h / 2, w, h), h * 0.35, h * 0.35);
    p.setBrush(glass);
    // Mirrors one lens about the centre. Its middle lies 0.22 of the width out and half of it is
    // 0.16, which leaves 0.06 on each side of the centre line.
    for (const qreal side : {-1.0, 1.0})
        p.drawRoundedRect(
            QRectF(c.x() + side * w * 0.22 - w * 0.16, c.y() - h * 0.25, w * 0.32, h * 0.5),
            h * 0.2, h * 0.2);
}

void radio(QPainter& p, const QRectF& box, const QColor& colour) {
    const QPointF c = box.center();
    const qreal w = box.width() * 0.8, h = box.height() * 0.5;
    p.setPen(QPen(ink, box.width() * 0.03, Qt::SolidLine, Qt::RoundCap));
    // The antenna starts at 0.45 of the height above the centre, just inside the body's top edge
    // at 0.5, and is drawn first, so the body hides its foot.
    p.drawLine(QPointF(c.x() + w * 0.35, c.y() - h * 0.45), {c.x() + w * 0.45, c.y() - h * 1.0});
    p.setPen(Qt::NoPen);
    p.setBrush(colour.darker(170));
    p.drawRoundedRect(QRectF(c.x() - w / 2, c.y() - h / 2, w, h), h * 0.25, h * 0.25);
    p.setBrush(glass);
    p.drawRect(QRectF(c.x() - w * 0.13, c.y() - h * 0.3, w * 0.26, h * 0.3));
    for (const qreal side : {-1.0, 1.0}) {
        const QPointF gimbal(c.x() + side * w * 0.3, c.y() + h * 0.08);
        p.setBrush(metal);
        p.drawEllipse(gimbal, h * 0.22, h * 0.22);
        p.setBrush(ink);
        p.drawEllipse(gimbal, h * 0.07, h * 0.07);
    }
}

void camera(QPainter& p, const QRectF& box, const QColor& colour) {
    const QPointF c = box.center();
    const qreal w = box.width() * 0.7, h = box.height() * 0.5;
    p.setPen(Qt::NoPen);
    p.setBrush(colour.darker(180));
    p.drawRoundedRect(QRectF(c.x() - w / 2, c.y() - h / 2, w, h), h * 0.18, h * 0.18);
    // The gradient has the same radius as the circle painted with it, so the dark last stop falls
    // exactly on the lens's rim.
    QRadialGradient lens(c, h * 0.36);
    lens.setColorAt(0, glass);
    lens.setColorAt(0.6, metal);
    lens.setColorAt(1, ink);
    p.setBrush(lens);
    p.drawEllipse(c, h * 0.36, h * 0.36);
    p.setBrush(QColor(255, 255, 255, 160));
    p.drawEllipse(QPointF(c.x() - h * 0.1, c.y() - h * 0.1), h * 0.06, h * 0.06);
}

void parts(QPainter& p, const QRectF& box, const QColor& colour) {
    const QPointF c = box.center();
    // Neighbouring centres are two steps, or 0.44 of the width, apart and a motor is 0.30 across,
    // so the four never touch.
    const qreal step = box.width() * 0.22, r = box.width() * 0.15;
    for (const qreal dx : {-1.0, 1.0}) {
        for (const qreal dy : {-1.0, 1.0}) {
            const QPointF motor(c.x() + dx * step, c.y() + dy * step);
            p.setPen(QPen(ink, 2));
            p.setBrush(colour.darker(150));
            p.drawEllipse(motor, r, r);
            p.setBrush(metal);
            p.drawEllipse(motor, r * 0.45, r * 0.45);
        }
    }
}

// Any unknown name, an empty one included, falls through to the quad, so a misspelt glyph shows as
// a drone and raises no error.
void glyph(QPainter& p, const QString& name, const QRectF& box, const QColor& colour) {
    if (name == QLatin1String("goggles"))
        goggles(p, box, colour);
    else if (name == QLatin1String("radio"))
        radio(p, box, colour);
    else if (name == QLatin1String("camera"))
        camera(p, box, colour);
    else if (name == QLatin1String("parts"))
        parts(p, box, colour);
    else
        quad(p, box, colour);
}

// The band is 2.6 text heights tall and sits at the bottom: 26 pixels of text on a 480 pixel
// picture give a band of 67.6 that starts at 412.4. The font is set before the text is measured,
// since the cut with an ellipsis depends on its metrics.
void caption(QPainter& p, const QRectF& area, const QString& text, qreal pixelSize) {
    const QRectF band(area.left(), area.bottom() - pixelSize * 2.6, area.width(), pixelSize * 2.6);
    p.fillRect(band, QColor(0, 0, 0, 120));
    QFont font;
    font.setPixelSize(int(pixelSize));
    font.setBold(true);
    p.setFont(font);
    p.setPen(Qt::white);
    p.drawText(band.adjusted(pixelSize, 0, -pixelSize, 0), Qt::AlignVCenter | Qt::AlignLeft,
               p.fontMetrics().elidedText(text, Qt::ElideRight, int(band.width() - 2 * pixelSize)));
}

QImage canvas(QSize size) {
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels until it is filled.
    image.fill(Qt::transparent);
    return image;
}

}  // namespace

QImage product(const QString& title, const QString& glyphName, const QColor& colour) {
    QImage image = canvas({640, 480});
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF area(QPointF(0, 0), image.size());
    backdrop(p, area, colour);
    glyph(p, glyphName, QRectF(170, 60, 300, 300), colour);
    caption(p, area, title, 26);
    return image;
}

// Lit from the middle, without the grid, to look less like a catalogue picture. The glyph's box
// reaches down to 540 while the caption's band starts at 527.2, so the caption has to be painted
// after the glyph.
QImage photo(const QString& text, const QString& glyphName, const QColor& colour) {
    QImage image = canvas({800, 600});
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF area(QPointF(0, 0), image.size());
    QRadialGradient light(area.center(), area.width() * 0.7);
    light.setColorAt(0, colour.lighter(190));
    light.setColorAt(1, colour.darker(110));
    p.fillRect(area, light);
    glyph(p, glyphName, QRectF(150, 40, 500, 500), colour);
    caption(p, area, text, 28);
    return image;
}

QImage cover(const QString& glyphName, const QColor& colour) {
    QImage image = canvas({360, 360});
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF area(QPointF(0, 0), image.size());
    backdrop(p, area, colour);
    glyph(p, glyphName, QRectF(50, 50, 260, 260), colour);
    return image;
}

// Built from back to front at a fixed 256 by 256. `colour` shows only in the sky and the goggles'
// lenses; skin, hair and jacket are the same for everyone.
QImage avatar(const QColor& colour) {
    QImage image = canvas({256, 256});
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, 0, 256);
    sky.setColorAt(0, colour.lighter(150));
    sky.setColorAt(1, colour.darker(115));
    p.fillRect(QRectF(0, 0, 256, 256), sky);
    p.setPen(Qt::NoPen);
    // Shoulders in a jacket, then the neck and the head.
    p.setBrush(QColor(0x2B, 0x30, 0x3A));
    // Runs on to y 326, past the picture's edge at 256, so only the top of the ellipse shows as
    // shoulders.
    p.drawEllipse(QRectF(38, 176, 180, 150));
    const QColor skin(0xC6, 0x8E, 0x64);
    p.setBrush(skin.darker(112));
    // Drawn before the head, which reaches down to 170 and covers the neck's upper end at 150.
    p.drawRect(QRectF(108, 150, 40, 40));
    p.setBrush(skin);
    p.drawEllipse(QRectF(80, 58, 96, 112));
    // Hair, and the goggles pushed up on the forehead.
    p.setBrush(QColor(0x2A, 0x1E, 0x18));
    // Half a turn in sixteenths of a degree gives the upper half of the ellipse, with its flat
    // edge at y 90. The goggles, from 84 to 112, then cover most of that edge.
    p.drawChord(QRectF(78, 52, 100, 76), 0, 180 * 16);
    p.setBrush(QColor(0x1B, 0x1E, 0x24));
    p.drawRoundedRect(QRectF(84, 84, 88, 28), 12, 12);
    p.setBrush(colour.lighter(170));
    p.drawRoundedRect(QRectF(92, 89, 32, 18), 7, 7);
    p.drawRoundedRect(QRectF(132, 89, 32, 18), 7, 7);
    return image;
}

}  // namespace vornex::sample::images
