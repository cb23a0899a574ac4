#pragma once

#include <QColor>
#include <QImage>
#include <QString>

namespace vornex::sample::images {

// Pictures of the sample world, drawn at start so that nothing is downloaded.
// A glyph names what is drawn: "quad", "goggles", "radio", "camera" or
// "parts"; any other name draws the quadcopter.

// A listing photo: the item on a tinted backdrop with its title.
QImage product(const QString& title, const QString& glyph, const QColor& colour);
// A photo sent in a deal chat: the item close up, with its caption.
QImage photo(const QString& caption, const QString& glyph, const QColor& colour);
// A lesson's cover: the item alone on a tinted backdrop, square.
QImage cover(const QString& glyph, const QColor& colour);
// A profile photo: the pilot in FPV goggles against a sky of their colour,
// square (the app crops it round); unlike the initials that stand in for a
// missing photo.
QImage avatar(const QColor& colour);

}  // namespace vornex::sample::images
