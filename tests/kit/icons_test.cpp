/*
 * Checks the icon table against the icon font and the painter: fixed code points, a glyph in the
 * font for each listed icon, and ink that lands centred at the requested size.
 */
#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QRawFont>

#include "core/widgets/zuva/zuva_icons.h"

using namespace vornex;

TEST(ZuvaIcons, TheNamedCodePointsAreTheGlyphsThePartsName) {
    const std::pair<ZuvaIcon, char16_t> named[] = {
        {ZuvaIcons::search, 0xE30C},    {ZuvaIcons::close, 0xE4F6},
        {ZuvaIcons::back, 0xE138},      {ZuvaIcons::forward, 0xE13A},
        {ZuvaIcons::check, 0xE182},     {ZuvaIcons::caretDown, 0xE136},
        {ZuvaIcons::paperclip, 0xE39A}, {ZuvaIcons::microphone, 0xE326},
        {ZuvaIcons::send, 0xE398},      {ZuvaIcons::plus, 0xE3D4},
    };
    for (const auto& [icon, codePoint] : named) EXPECT_EQ(icon.codePoint, codePoint);
}

TEST(ZuvaIcons, TheFontHasEveryIcon) {
    QFont font(zuvaIconFamily());
    font.setPixelSize(24);
    const QRawFont raw = QRawFont::fromFont(font);
    // Qt silently substitutes another font when a family is not found. Without this check the loop
    // below could be asking the wrong font.
    ASSERT_EQ(raw.familyName(), zuvaIconFamily());
    for (const ZuvaIcons::Entry& entry : ZuvaIcons::all())
        EXPECT_TRUE(raw.supportsCharacter(QChar(entry.icon.codePoint))) << entry.name;
}

TEST(ZuvaIcons, AGlyphIsPaintedCentredInItsBox) {
    for (const ZuvaIcon icon : {ZuvaIcons::search, ZuvaIcons::plus, ZuvaIcons::checkCircle}) {
        QImage image(64, 64, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        {
            // The inner block destroys the painter before the pixels are read, which ends painting
            // on the image.
            QPainter painter(&image);
            paintZuvaIcon(painter, QRectF(12, 12, 40, 40), icon, 32, Qt::black);
        }
        QRect ink;
        // Grows a rectangle around each pixel with alpha above 64, so faint antialiased edges do
        // not stretch it.
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (qAlpha(image.pixel(x, y)) > 64) ink |= QRect(x, y, 1, 1);
        ASSERT_FALSE(ink.isEmpty());
        // The box starts at 12 and is 40 wide, so its centre is 12 + 20 = 32; two pixels of slack
        // allow for uneven glyphs.
        EXPECT_NEAR(QRectF(ink).center().x(), 32, 2) << int(icon.codePoint);
        EXPECT_NEAR(QRectF(ink).center().y(), 32, 2) << int(icon.codePoint);
        EXPECT_GT(ink.height(), 24);  // drawn at its size
    }
}
