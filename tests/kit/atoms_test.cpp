/*
 * Checks three small themed widgets: a label shown in capitals, a number in one of three sizes,
 * and a line one pixel thick. The text widgets are compared through the style they report, first
 * with their defaults and then after a colour, size or weight has been set. The lines are laid out
 * in a theme scope, rendered into an image and compared pixel by pixel with the theme's line
 * colour.
 */
#include <gtest/gtest.h>

#include <QHBoxLayout>
#include <QImage>
#include <QVBoxLayout>

#include "core/theme/app_theme.h"
#include "core/theme/theme_host.h"
#include "core/widgets/zuva/zuva_eyebrow.h"
#include "core/widgets/zuva/zuva_hairline.h"
#include "core/widgets/zuva/zuva_numeric.h"

using namespace vornex;

TEST(ZuvaEyebrow, ShowsItsTextInUpperCase) {
    // Text already in capitals, digits and empty text come through unchanged.
    const std::pair<const char*, const char*> cases[] = {
        {"Cover", "COVER"}, {"COVER", "COVER"}, {"Step 3 of 11", "STEP 3 OF 11"}, {"", ""}};
    for (const auto& [text, shown] : cases)
        EXPECT_EQ(ZuvaEyebrow(QString::fromUtf8(text)).shownText(), QString::fromUtf8(shown));
}

TEST(ZuvaEyebrow, TakesTheEyebrowStyleUnlessGivenColourOrSize) {
    ZuvaEyebrow eyebrow(QStringLiteral("Cover"));
    // Copied before the setters run, to prove afterwards that the family is kept when only colour
    // and size are given.
    const ZuvaTextStyle base = zuvaText(&eyebrow).eyebrow;
    EXPECT_EQ(eyebrow.textStyle(), base);
    EXPECT_EQ(eyebrow.textStyle().size, 10);

    const QSize small = eyebrow.sizeHint();
    // The colour is given as a pointer to a token member, not as a value, so it is looked up in
    // the theme that applies to the widget.
    eyebrow.setColor(&ZuvaTokens::voltageDeep);
    eyebrow.setFontSize(14);
    EXPECT_EQ(eyebrow.textStyle().color, zuva(&eyebrow).voltageDeep);
    EXPECT_EQ(eyebrow.textStyle().size, 14);
    EXPECT_EQ(eyebrow.textStyle().family, base.family);
    EXPECT_GT(eyebrow.sizeHint().height(), small.height());
}

TEST(ZuvaNumeric, KeepsItsStylesColourAndWeightUnlessGiven) {
    ThemeScope scope(AppTheme::darkTheme());
    struct Case {
        ZuvaNumSize size;
        double fontSize;
        Argb colour;
        int weight;
    };
    // The small size differs in colour as well as in font size: it takes the softer ink, not the
    // numeric colour.
    const Case cases[] = {{ZuvaNumSize::lg, 14, ZuvaTokens::dark.numeric, 600},
                          {ZuvaNumSize::md, 12, ZuvaTokens::dark.numeric, 500},
                          {ZuvaNumSize::sm, 10, ZuvaTokens::dark.inkSoft, 500}};
    for (const Case& c : cases) {
        auto* numeric = new ZuvaNumeric(QStringLiteral("₹12,499"), c.size, &scope);
        EXPECT_EQ(numeric->textStyle().size, c.fontSize);
        EXPECT_EQ(numeric->textStyle().color, c.colour);
        EXPECT_EQ(numeric->textStyle().weight, c.weight);
        EXPECT_TRUE(numeric->textStyle().tabular);

        // Set for every size in turn, so the given colour and weight must win over each default,
        // the small size's own colour included.
        numeric->setColor(&ZuvaTokens::voltageDeep);
        numeric->setWeight(700);
        EXPECT_EQ(numeric->textStyle().color, ZuvaTokens::dark.voltageDeep);
        EXPECT_EQ(numeric->textStyle().weight, 700);
    }
}

TEST(ZuvaHairline, IsOneLinePixelAcrossItsParent) {
    ThemeScope scope(AppTheme::darkTheme());
    auto* column = new QVBoxLayout(&scope);
    // The layout's default margins would inset the line and keep it from spanning the full width
    // of 120.
    column->setContentsMargins(0, 0, 0, 0);
    auto* hairline = new ZuvaHairline;
    column->addWidget(hairline);
    // The stretch takes up the remaining height, which leaves the line its single pixel at the
    // top.
    column->addStretch();
    scope.resize(120, 40);
    // The scope is never shown, so the layout is activated by hand to set the geometry now.
    column->activate();
    ASSERT_EQ(hairline->geometry(), QRect(0, 0, 120, 1));

    QImage image(hairline->size(), QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    // The window background is left out, so the colours found below were painted by the line
    // itself.
    hairline->render(&image, {}, {}, QWidget::DrawChildren);
    // Both ends and the middle, so a line that stops short or fades would be noticed.
    for (int x : {0, 60, 119}) EXPECT_EQ(image.pixel(x, 0), ZuvaTokens::dark.line.value());
}

TEST(ZuvaHairline, VerticalIsOneLinePixelDownItsParent) {
    ThemeScope scope(AppTheme::darkTheme());
    auto* row = new QHBoxLayout(&scope);
    row->setContentsMargins(0, 0, 0, 0);
    auto* hairline = new ZuvaHairline(Qt::Vertical);
    row->addWidget(hairline);
    // Takes the remaining width here, so the line stays one pixel wide and fills the height of 40.
    row->addStretch();
    scope.resize(120, 40);
    row->activate();
    ASSERT_EQ(hairline->geometry(), QRect(0, 0, 1, 40));

    QImage image(hairline->size(), QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    hairline->render(&image, {}, {}, QWidget::DrawChildren);
    for (int y : {0, 20, 39}) EXPECT_EQ(image.pixel(0, y), ZuvaTokens::dark.line.value());
}
