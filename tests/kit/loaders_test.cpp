/*
 * Checks loading animations in two layers: plain functions that turn a phase into pieces of path
 * and scan positions, then the widgets that paint and tick. Painting tests render into a QImage
 * and compare single pixels, with the drone loader first pinned to a fixed value so no timer can
 * move it. Ticking tests change only visibility, where the order of show and hide on parent and
 * child decides the result. Widgets made with new belong to the scope or page given as parent and
 * are deleted with it.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QVariantAnimation>

#include "core/theme/app_theme.h"
#include "core/theme/theme_host.h"
#include "core/widgets/zuva/zuva_loaders.h"
#include "support/console_capture.h"

using namespace vornex;

namespace {

// The tail is 0.34 of the path long and ends at the head. At phase 0.2 it would start at -0.14, so
// that part wraps to 0.86..1 and is listed first, the head's piece last. At 0.34 it starts exactly
// at 0 and stays whole; at 0 the head's piece is kept though it is empty.
TEST(DroneTail, WrapsBehindTheHeadAtTheStartOfThePath) {
    const struct {
        double phase;
        std::vector<PathSpan> pieces;
    } cases[] = {
        {0.2, {{0.86, 1}, {0, 0.2}}},  // the rising comet at t = 0.2
        {0.7, {{0.36, 0.7}}},          // the falling one, half a path ahead
        {1.7, {{0.36, 0.7}}},          // phases wrap
        {0.34, {{0, 0.34}}},          {0, {{0.66, 1}, {0, 0}}},
    };
    for (const auto& c : cases) {
        const std::vector<PathSpan> pieces = droneTail(c.phase);
        ASSERT_EQ(pieces.size(), c.pieces.size()) << c.phase;
        for (std::size_t i = 0; i < pieces.size(); ++i) {
            EXPECT_NEAR(pieces[i].from, c.pieces[i].from, 1e-9) << c.phase;
            EXPECT_NEAR(pieces[i].to, c.pieces[i].to, 1e-9) << c.phase;
        }
    }
}

TEST(DroneGeometry, CutsPiecesByArcLength) {
    const DroneGeometry& g = DroneGeometry::of(64);
    EXPECT_EQ(&g, &DroneGeometry::of(64));  // built once per size
    EXPECT_DOUBLE_EQ(g.strokeWidth, 4);
    const double length = g.rising.length();
    EXPECT_NEAR(length, g.rising.path().length(), 0.1);
    // Both paths cross at the centre, half way along.
    EXPECT_NEAR(g.rising.pointAt(length / 2).x(), 32, 0.1);
    EXPECT_NEAR(g.falling.pointAt(g.falling.length() / 2).y(), 32, 0.1);
    EXPECT_EQ(g.rising.pointAt(0), QPointF(8, 50));
    EXPECT_EQ(g.rising.pointAt(length), QPointF(56, 14));

    // Positions are lengths along the path, not fractions, hence the factor. The chords of the
    // returned points must add up to the 0.14 asked for.
    const QPolygonF piece = g.rising.piece(0.86 * length, length);
    double pieceLength = 0;
    for (qsizetype i = 1; i < piece.size(); ++i)
        pieceLength += QLineF(piece[i - 1], piece[i]).length();
    EXPECT_NEAR(pieceLength, 0.14 * length, 0.01);
    EXPECT_EQ(piece.back(), QPointF(56, 14));
}

TEST(ScanGeometry, StartsWithItsWakeLeftOfTheBox) {
    const ScanGeometry start = scanGeometry(0, 300, 84);
    EXPECT_EQ(start.line, QRectF(0, 0, 1, 84));
    // The wake is 64 wide and ends where the line begins, so at 0 it lies wholly outside the box.
    // At 0.5 of 300 both meet at 150.
    EXPECT_EQ(start.band, QRectF(-64, 0, 64, 84));
    const ScanGeometry half = scanGeometry(0.5, 300, 84);
    EXPECT_EQ(half.line.left(), 150);
    EXPECT_EQ(half.band.right(), 150);
}

TEST(DroneLoader, PaintsItsCometsInTheThemeColours) {
    ThemeScope scope(AppTheme::darkTheme());
    auto* loader = new ZuvaDroneLoader(64, &scope);
    loader->resize(64, 64);
    loader->pin(0.2);
    EXPECT_NEAR(loader->value(), 0.2, 1e-3);
    QImage image(64, 64, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    // Empty render flags leave out the window background, so the image stays transparent around
    // the strokes and the track's own alpha can be read.
    loader->render(&image, {}, {}, QWidget::RenderFlags());
    const ZuvaTokens& tokens = zuva(loader);
    // The rising comet's head sits on its path at 0.2 of its length.
    const DroneGeometry& g = DroneGeometry::of(64);
    const QPoint head = g.rising.pointAt(0.2 * g.rising.length()).toPoint();
    EXPECT_EQ(QColor(image.pixel(head)), tokens.voltage.color());
    // The track's far end of the falling path is not covered by a comet.
    const QColor track = QColor::fromRgba(image.pixel(55, 49));
    // At 0.2 the falling comet covers 0.36 to 0.7 of its path, which leaves the end bare. The
    // tolerance of 2 takes up rounding in the blend.
    EXPECT_NEAR(track.alpha(), tokens.voltageDim.alpha(), 2);
    EXPECT_NEAR(track.green(), tokens.voltageDim.green(), 2);
}

TEST(DroneLoader, TicksOnlyWhileShown) {
    ThemeScope window(AppTheme::darkTheme());
    auto* loader = new ZuvaDroneLoader(28, &window);
    EXPECT_FALSE(loader->isTicking());
    window.show();
    EXPECT_TRUE(loader->isTicking());
    loader->hide();
    EXPECT_FALSE(loader->isTicking());
    loader->show();
    EXPECT_TRUE(loader->isTicking());
    // Pinning stops the loop even though the loader is still visible.
    loader->pin(0.5);
    EXPECT_FALSE(loader->isTicking());
}

// Shown in a page that was not, then hidden again, a loop never ran: hiding
// it holds nothing (Qt warns of pausing a stopped animation otherwise).
TEST(Loaders, HiddenBeforeTheyEverShowedTheyHoldNothing) {
    ThemeScope window(AppTheme::darkTheme());
    auto* page = new QWidget(&window);
    auto* drone = new ZuvaDroneLoader(28, page);
    auto* scan = new ZuvaLoadingScan(4, &ZuvaTokens::voltage, std::nullopt, page);
    // Hidden explicitly, the page stays hidden when its window is shown.
    page->hide();
    window.show();
    // Capture starts after the window is up, so only messages from showing and hiding the loaders
    // count.
    test::ConsoleCapture console;
    for (QWidget* loader : {static_cast<QWidget*>(drone), static_cast<QWidget*>(scan)}) {
        loader->show();
        loader->hide();
    }
    EXPECT_TRUE(console.lines.isEmpty()) << console.lines.join('\n').toStdString();
    EXPECT_FALSE(drone->isTicking());

    // This undoes the explicit hide() above; without it the loader would stay hidden when its page
    // appears.
    drone->show();
    page->show();
    EXPECT_TRUE(drone->isTicking());
    page->hide();
    EXPECT_FALSE(drone->isTicking());
}

// At 101 pixels wide, pixel 50 is the exact middle and 0 and 100 are the ends. The bounds of 8 and
// 247 allow for pixels being sampled slightly off the gradient's stops.
TEST(ShimmerBox, IsAStillGradientFromBaseToHighlightAndBack) {
    ShimmerBox box({101, 10}, 0, 0xFF000000, 0xFFFFFFFF);
    box.resize(101, 10);
    QImage image(101, 10, QImage::Format_ARGB32);
    box.render(&image);
    EXPECT_LT(qGray(image.pixel(0, 5)), 8);
    EXPECT_GT(qGray(image.pixel(50, 5)), 247);
    EXPECT_LT(qGray(image.pixel(100, 5)), 8);
}

}  // namespace
