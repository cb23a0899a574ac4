/*
 * Drives real buttons with simulated mouse and key events, then checks their look, their pixels
 * and the calls they make. In the fixture's tests buttons go into one column, show() lays them out
 * and exposes the window, and settle() waits out the animations before look() or a rendered image
 * is read. One counter collects the calls of every button given the shared handler. The theme
 * tests at the end build their own windows, one following the global theme host and one giving
 * each theme its own scope.
 */
#include <gtest/gtest.h>

#include <QCursor>
#include <QImage>
#include <QTest>
#include <QVBoxLayout>
#include <QWidgetItem>

#include "core/theme/app_theme.h"
#include "core/theme/app_theme_catalog.h"
#include "core/theme/theme_host.h"
#include "core/theme/zuva_contrast.h"
#include "core/widgets/zuva/zuva_button.h"
#include "core/widgets/zuva/zuva_motion.h"

using namespace vornex;

namespace {

// A dark window holding a column of buttons, shown offscreen. Its margins
// leave the buttons room for their edge shadow and their sinking.
class ButtonTest : public ::testing::Test {
protected:
    ButtonTest() : window(AppTheme::darkTheme()), column(new QVBoxLayout(&window)) {
        column->setContentsMargins(margin, margin, margin, margin);
        column->setSpacing(8);
        // The margins come on top of the content, 416 px in all, so the column's inner width is
        // exactly 400, the number the full-width test expects.
        window.resize(400 + 2 * margin, 300);
    }

    static constexpr int margin = 8;

    // The layout hands the button to the window, which deletes it. Call this before show(), which
    // ends the column with a stretch; tests that use itemAt(i) also rely on the order of adding.
    ZuvaButton* add(ZuvaButton* button) {
        column->addWidget(button);
        return button;
    }

    // Call once, after the last button is added. The stretch takes the spare height, so the
    // buttons are not pulled taller than they ask to be.
    void show() {
        column->addStretch();
        // No button starts hovered or focused (whose look is the hover's).
        QCursor::setPos(-100, -100);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        if (QWidget* focused = QApplication::focusWidget()) focused->clearFocus();
    }

    // Waits at most two seconds for both the sinking and the fade to the disabled look. Without it
    // look() could return a value from the middle of a tween, such as an offset between 0 and 2.
    static void settle(ZuvaButton& button) {
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return !button.sinkTween().isRunning() && !button.disabledTween().isRunning(); },
            2000));
    }

    // A new QImage holds undefined pixels, hence the fill. Leaving out the window background flag
    // keeps whatever the button does not paint at alpha 0, which the icon button test reads.
    static QImage render(QWidget& widget) {
        QImage image(widget.size(), QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        widget.render(&image, {}, {}, QWidget::DrawChildren);
        return image;
    }

    ThemeScope window;
    QVBoxLayout* column;
    int presses = 0;
    // Buttons that share this handler add to the same counter, so a test with several buttons
    // checks their sum.
    std::function<void()> count = [this] { ++presses; };
};

// How far in from the box's sides the label's ink starts and ends, looking
// at the rows between the rounded corners.
std::pair<int, int> inkSpan(const QImage& image, const QRect& box, QRgb fill) {
    // The start values are inverted so that the first ink pixel replaces both. With no ink at all
    // the results come out wider than the box, and the callers' upper limits fail.
    int left = image.width(), right = -1;
    // Eleven rows are skipped at the top and bottom because the corners' pixels differ from the
    // fill and would count as ink at the very edge.
    for (int y = box.top() + 11; y < box.bottom() - 11; ++y)
        for (int x = box.left(); x <= box.right(); ++x)
            if (image.pixel(x, y) != fill) {
                left = qMin(left, x);
                right = qMax(right, x);
            }
    // For a box from 0 to 99 with ink from 16 to 82 this gives 16 and 17, the fill columns on each
    // side.
    return {left - box.left(), box.right() - right};
}

}  // namespace

TEST_F(ButtonTest, SizesGiveHeightTextSizeAndSidePadding) {
    struct Case {
        ZuvaButtonSize size;
        int height;
        int fontSize;
        int padding;
    };
    const Case cases[] = {{ZuvaButtonSize::sm, 36, 12, 16},
                          {ZuvaButtonSize::md, 42, 13, 16},
                          {ZuvaButtonSize::lg, 48, 13, 18},
                          {ZuvaButtonSize::xl, 52, 15, 18}};
    for (const Case& c : cases)
        add(new ZuvaButton(QStringLiteral("Pay now"), count, ZuvaButtonVariant::primary, c.size));
    show();
    for (int i = 0; i < int(std::size(cases)); ++i) {
        const Case& c = cases[i];
        // Item i belongs to case i, because the buttons were added in the order of the table and
        // the stretch came last.
        auto* button = static_cast<ZuvaButton*>(column->itemAt(i)->widget());
        // Asked through a layout item, because that is the size a column works with, and it can
        // differ from the widget's own hint.
        EXPECT_EQ(QWidgetItem(button).sizeHint().height(), c.height);
        EXPECT_EQ(button->boxRect().height(), c.height);
        EXPECT_EQ(button->labelFont().pixelSize(), c.fontSize);
        // The label's ink sits the padding (and at most a glyph's side bearing) in.
        const auto [left, right] =
            inkSpan(render(*button), button->boxRect(), ZuvaTokens::dark.voltage.value());
        EXPECT_GE(left, c.padding) << c.height;
        EXPECT_LE(left, c.padding + 2) << c.height;
        EXPECT_GE(right, c.padding) << c.height;
        EXPECT_LE(right, c.padding + 2) << c.height;
    }
}

TEST_F(ButtonTest, WithoutAHandlerEveryVariantIsDisabled) {
    const ZuvaButtonVariant variants[] = {ZuvaButtonVariant::primary, ZuvaButtonVariant::secondary,
                                          ZuvaButtonVariant::ghost, ZuvaButtonVariant::honor};
    for (const ZuvaButtonVariant variant : variants) add(new ZuvaButton("Pay", {}, variant));
    // A handler on a disabled widget changes nothing.
    ZuvaButton* switchedOff = add(new ZuvaButton("Pay", count));
    switchedOff->setEnabled(false);
    show();

    // Indices 0 to 3 are the variants without a handler, and 4 is the button with a handler that
    // was switched off.
    for (int i = 0; i < 5; ++i) {
        auto* button = static_cast<ZuvaButton*>(column->itemAt(i)->widget());
        settle(*button);
        const ZuvaButtonLook look = button->look();
        // One set of values serves all five, so a disabled button no longer shows its variant:
        // same fill and text, no border, no shadow.
        EXPECT_EQ(look.box.fill, Argb(0x14FFFFFF)) << i;
        EXPECT_EQ(look.foreground, Argb(0xFF5C6470)) << i;
        EXPECT_EQ(look.box.borderWidth, 0) << i;
        EXPECT_TRUE(look.box.shadows.empty()) << i;

        const QPoint centre = button->boxRect().center();
        QTest::mousePress(button, Qt::LeftButton, {}, centre);
        EXPECT_FALSE(button->isDown()) << i;
        EXPECT_EQ(button->look().offsetY, 0) << i;
        QTest::mouseRelease(button, Qt::LeftButton, {}, centre);
    }
    // Only the switched-off button could have counted, so zero shows that disabling it held back
    // its handler.
    EXPECT_EQ(presses, 0);
}

TEST_F(ButtonTest, SecondaryAndGhostNeverSinkAndKeepTheirBorder) {
    ZuvaButton* secondary = add(new ZuvaButton("Retry", count, ZuvaButtonVariant::secondary));
    ZuvaButton* ghost = add(new ZuvaButton("Back", count, ZuvaButtonVariant::ghost));
    show();
    const std::pair<ZuvaButton*, Argb> cases[] = {{secondary, ZuvaTokens::dark.voltageDeep},
                                                  {ghost, ZuvaTokens::dark.lineStrong}};
    for (const auto& [button, border] : cases) {
        QTest::mousePress(button, Qt::LeftButton, {}, button->boxRect().center());
        // Proves the press was taken, so the zero offset below comes from the variant and not from
        // a missed event.
        ASSERT_TRUE(button->isDown());
        settle(*button);
        EXPECT_EQ(button->look().offsetY, 0);
        EXPECT_EQ(button->look().box.borderWidth, 1);
        EXPECT_EQ(button->look().box.borderColor, border);
        QTest::mouseRelease(button, Qt::LeftButton, {}, button->boxRect().center());
    }
    // One release inside the box for each of the two buttons.
    EXPECT_EQ(presses, 2);
}

TEST_F(ButtonTest, APressedPrimarySinksWithoutItsShadowAndTapsOnRelease) {
    ZuvaButton* button = add(new ZuvaButton("Continue", count));
    show();
    const QRect box = button->boxRect();
    const QRgb voltage = ZuvaTokens::dark.voltage.value();
    // The middle column stays clear of the rounded corners, so the box's top and bottom rows show
    // plain fill there.
    const int x = box.center().x();
    ASSERT_EQ(button->look().box.shadows.size(), 1u);
    EXPECT_EQ(render(*button).pixel(x, box.top()), voltage);

    QTest::mousePress(button, Qt::LeftButton, {}, box.center());
    settle(*button);
    EXPECT_EQ(button->look().offsetY, 2);
    EXPECT_TRUE(button->look().box.shadows.empty());
    const QImage sunk = render(*button);
    // The box moves down as a whole and does not shrink. If it rests on rows 0 to 41 it covers 2
    // to 43 when sunk: row 1 has lost the fill, row 2 has it, and so has row 43. boxRect() was
    // read at rest and serves as the fixed reference.
    EXPECT_NE(sunk.pixel(x, box.top() + 1), voltage);
    EXPECT_EQ(sunk.pixel(x, box.top() + 2), voltage);
    EXPECT_EQ(sunk.pixel(x, box.bottom() + 2), voltage);
    // The press alone must not call the handler; that waits for the release.
    EXPECT_EQ(presses, 0);

    QTest::mouseRelease(button, Qt::LeftButton, {}, box.center());
    EXPECT_EQ(presses, 1);
    settle(*button);
    EXPECT_EQ(button->look().offsetY, 0);
    EXPECT_EQ(button->look().box.shadows.size(), 1u);
    EXPECT_EQ(render(*button).pixel(x, box.top()), voltage);
}

TEST_F(ButtonTest, APressDraggedOutsideIsCancelled) {
    ZuvaButton* button = add(new ZuvaButton("Continue", count, ZuvaButtonVariant::honor));
    show();
    const QPoint inside = button->boxRect().center();
    // Thirty pixels below the widget's bottom edge, so outside the widget as well as the box.
    const QPoint outside(inside.x(), button->height() + 30);

    QTest::mousePress(button, Qt::LeftButton, {}, inside);
    // Lets the button sink fully first, so the later return to 0 is a real movement back.
    settle(*button);
    ASSERT_EQ(button->look().offsetY, 2);
    QTest::mouseMove(button, outside);
    EXPECT_FALSE(button->isDown());
    QTest::mouseMove(button, inside);  // coming back does not resume the press
    QTest::mouseRelease(button, Qt::LeftButton, {}, inside);
    settle(*button);
    EXPECT_EQ(presses, 0);
    EXPECT_EQ(button->look().offsetY, 0);
    EXPECT_EQ(button->look().box.shadows.size(), 1u);

    // Released outside without moving first: no call either.
    QTest::mousePress(button, Qt::LeftButton, {}, inside);
    QTest::mouseRelease(button, Qt::LeftButton, {}, outside);
    EXPECT_EQ(presses, 0);
    EXPECT_FALSE(button->isDown());
}

TEST_F(ButtonTest, SpaceAndEnterActivateAndFocusShowsTheHoverLook) {
    ZuvaButton* button = add(new ZuvaButton("Continue", count));
    show();
    // A widget has keyboard focus only while its window is active, so hasFocus() below depends on
    // this.
    QApplication::setActiveWindow(&window);
    button->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(button->hasFocus());
    const QRgb rest = ZuvaTokens::dark.voltage.value();
    // Four pixels in is still within the 16 px side padding, so a changed colour there cannot be
    // the label's ink.
    EXPECT_NE(render(*button).pixel(button->boxRect().left() + 4, button->boxRect().center().y()),
              rest);

    // Space works like the mouse: down while held, with the call on release.
    QTest::keyPress(button, Qt::Key_Space);
    EXPECT_TRUE(button->isDown());
    QTest::keyRelease(button, Qt::Key_Space);
    EXPECT_EQ(presses, 1);
    QTest::keyClick(button, Qt::Key_Return);
    // The numeric pad's Enter is a key of its own and arrives with the keypad modifier. With Space
    // and Return before it the count reaches 3.
    QTest::keyClick(button, Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(presses, 3);
}

TEST_F(ButtonTest, ALongLabelIsCutOnOneLineAndIconsKeepTheirSize) {
    const auto withIcons = [this](const char* label) {
        ZuvaButton* button = add(new ZuvaButton(QString::fromUtf8(label), count));
        button->setLeadingIcon(ZuvaIcons::check);
        button->setTrailingIcon(ZuvaIcons::forward);
        return button;
    };
    ZuvaButton* cut = withIcons("Agree on the price and the shipping before paying");
    // Too narrow for the long label with both icons, so the text has to be shortened.
    cut->setMaximumWidth(220);
    ZuvaButton* whole = withIcons("Agree");
    show();
    EXPECT_EQ(cut->width(), 220);
    EXPECT_EQ(cut->boxRect().height(), 42);
    const QString shown = cut->shownLabel();
    EXPECT_TRUE(shown.endsWith(QStringLiteral("…"))) << shown.toStdString();
    EXPECT_LT(shown.size(), cut->label().size());
    EXPECT_EQ(whole->shownLabel(), QStringLiteral("Agree"));

    // The icons sit where they sit beside a short label, give or take the
    // centring of a row the ellipsis left a little narrower: only the label
    // gave way.
    const QRgb fill = ZuvaTokens::dark.voltage.value();
    // The icons are the outermost ink on both sides, so the spans measure where the icons sit and
    // not the label between them.
    const auto [cutLeft, cutRight] = inkSpan(render(*cut), cut->boxRect(), fill);
    const auto [left, right] = inkSpan(render(*whole), whole->boxRect(), fill);
    EXPECT_GE(cutLeft, left);
    EXPECT_LE(cutLeft, left + 4);
    EXPECT_GE(cutRight, right);
    EXPECT_LE(cutRight, right + 4);
}

TEST_F(ButtonTest, FullWidthFillsItsColumnAndOtherwiseHugs) {
    ZuvaButton* full =
        add(new ZuvaButton("Pay", count, ZuvaButtonVariant::primary, ZuvaButtonSize::xl));
    full->setFullWidth(true);
    ZuvaButton* hug =
        add(new ZuvaButton("Pay", count, ZuvaButtonVariant::primary, ZuvaButtonSize::xl));
    show();
    EXPECT_EQ(full->width(), 400);
    EXPECT_EQ(full->boxRect().width(), 400);
    // The column offers 400 px here too, but without the full-width setting the button stays at
    // its own hint.
    EXPECT_EQ(hug->width(), hug->sizeHint().width());
    EXPECT_LT(hug->width(), 120);
}

TEST_F(ButtonTest, IconButtonsShowTooltipsOnlyWhenGivenAndInertOnesGiveNoFeedback) {
    // The empty handler is what makes this one inert; no tooltip is passed either.
    auto* inert = new ZuvaIconButton(ZuvaIcons::paperclip, {}, 34, 18);
    auto* back = new ZuvaIconButton(ZuvaIcons::back, count, 36, 18, ZuvaIconTone::mute,
                                    QStringLiteral("Back"));
    column->addWidget(inert);
    column->addWidget(back);
    show();
    EXPECT_TRUE(inert->toolTip().isEmpty());
    EXPECT_EQ(back->toolTip(), QStringLiteral("Back"));
    EXPECT_EQ(QWidgetItem(inert).sizeHint(), QSize(34, 34));

    const auto image = [](QWidget* w) { return render(*w); };
    const QImage idle = image(inert);
    QTest::mouseMove(inert, inert->rect().center());
    QTest::mousePress(inert, Qt::LeftButton, {}, inert->rect().center());
    EXPECT_FALSE(inert->isHovered());
    EXPECT_FALSE(inert->isDown());
    // Comparing whole images catches any feedback, including some that the hovered and down flags
    // would not report.
    EXPECT_EQ(image(inert), idle);
    QTest::mouseRelease(inert, Qt::LeftButton, {}, inert->rect().center());

    // With a handler: the paper2 hover, then a tap.
    const QImage backIdle = image(back);
    QTest::mouseMove(back, back->rect().center());
    EXPECT_TRUE(back->isHovered());
    // Three pixels from the left edge at about half height lies beside the icon, so this pixel
    // shows only the ground: transparent at rest, paper2 under the pointer.
    EXPECT_EQ(image(back).pixel(3, 17), ZuvaTokens::dark.paper2.value());
    EXPECT_EQ(qAlpha(backIdle.pixel(3, 17)), 0);
    QTest::mouseClick(back, Qt::LeftButton, {}, back->rect().center());
    EXPECT_EQ(presses, 1);
}

TEST(ZuvaButtonTheme, FollowsTheAppThemeInPlace) {
    ThemeHost& host = ThemeHost::instance();
    // The host is shared by the whole process. The test starts from a known theme and sets the
    // dark one again at the end, so later tests do not inherit its font or colours.
    host.setTheme(AppTheme::darkTheme());
    {
        // A plain widget, not a ThemeScope, so the button takes its theme from the host. The inner
        // block destroys the window before the theme is set back.
        QWidget window;
        auto* column = new QVBoxLayout(&window);
        auto* button = new ZuvaButton(QStringLiteral("Continue to payment"), [] {});
        column->addWidget(button);
        // Measured in the first theme's font and kept to show later that the hint really changed.
        const QSize geistHint = button->sizeHint();
        EXPECT_EQ(button->look().box.fill, ZuvaTokens::dark.voltage);

        host.setTheme(AppTheme::lightTheme());
        EXPECT_EQ(button->look().box.fill, ZuvaTokens::light.voltage);
        EXPECT_EQ(button->look().foreground, ZuvaTokens::light.voltageInk);

        // Dark tokens with another font family, so a different hint here comes from the font.
        host.setTheme(AppTheme::build(ZuvaTokens::dark, Brightness::dark, QStringLiteral("Onest")));
        EXPECT_EQ(button->labelFont().families().value(0), QStringLiteral("Onest"));
        // The same hint as a button made under that theme, and not Geist's.
        const ZuvaButton fresh(QStringLiteral("Continue to payment"), [] {});
        EXPECT_EQ(button->sizeHint(), fresh.sizeHint());
        EXPECT_NE(button->sizeHint(), geistHint);
        // A box layout caches its size until it is told to recompute. The column's hint without
        // its margins matches the new button only if the theme change also reached the layout.
        EXPECT_EQ(column->sizeHint().width() - column->contentsMargins().left() -
                      column->contentsMargins().right(),
                  fresh.sizeHint().width());
    }
    host.setTheme(AppTheme::darkTheme());
}

// Keyboard focus draws a ring just inside the box that stands out from the
// fill under it by 3:1 or more, for every variant in every theme; without the
// focus the same pixels are the fill.
TEST(ZuvaButtonFocus, TheRingReadsOnEveryVariantInEveryTheme) {
    std::vector<std::pair<QString, AppTheme>> themes{{"light", AppTheme::lightTheme()},
                                                     {"dark", AppTheme::darkTheme()},
                                                     {"oled", AppTheme::oledTheme()}};
    for (const AppThemeOption& option : AppThemeCatalog::options())
        themes.emplace_back(option.id, option.themeData());
    for (const auto& [name, theme] : themes) {
        // A new window for each theme, destroyed with its buttons at the end of the pass.
        ThemeScope window(theme);
        auto* column = new QVBoxLayout(&window);
        column->setContentsMargins(8, 8, 8, 8);
        std::vector<ZuvaButton*> buttons;
        for (const auto variant : {ZuvaButtonVariant::primary, ZuvaButtonVariant::secondary,
                                   ZuvaButtonVariant::ghost, ZuvaButtonVariant::honor}) {
            buttons.push_back(new ZuvaButton(
                "Continue", [] {}, variant));
            column->addWidget(buttons.back());
        }
        // A pointer resting over a button would bring up its hover look and change the fill being
        // measured.
        QCursor::setPos(-100, -100);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        QApplication::setActiveWindow(&window);
        for (ZuvaButton* button : buttons) {
            const auto pixels = [&] {
                QImage image(button->size(), QImage::Format_ARGB32);
                // Painted over the theme's own paper, so a fill that lets the ground through is
                // measured as it would appear on a page.
                image.fill(theme.tokens.paper.color());
                button->render(&image, {}, {}, QWidget::DrawChildren);
                const QRect box = button->boxRect();
                const int y = box.center().y();
                // On the ring's middle, and inside it on the fill.
                return std::pair{Argb(image.pixel(box.left() + 2, y)),
                                 Argb(image.pixel(box.left() + 6, y))};
            };
            // Activating the window may already have given a button the focus, so the resting
            // pixels are read only after dropping it.
            button->clearFocus();
            const auto [restEdge, restFill] = pixels();
            button->setFocus(Qt::TabFocusReason);
            ASSERT_TRUE(button->hasFocus());
            const auto [ring, fill] = pixels();
            const auto variant = int(button->variant());
            // Ring and fill come from the same render, so the ratio compares colours that are on
            // screen together.
            EXPECT_GE(zuva_contrast::ratio(ring, fill), zuva_contrast::largeTextRatio)
                << name.toStdString() << " variant " << variant << ": " << ring << " on " << fill;
            // Unfocused, the ring's place shows what lies inside it (a border at most).
            if (button->variant() == ZuvaButtonVariant::primary ||
                button->variant() == ZuvaButtonVariant::honor) {
                EXPECT_EQ(restEdge, restFill) << name.toStdString() << " variant " << variant;
            }
        }
    }
}
