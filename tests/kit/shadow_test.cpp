#include <gtest/gtest.h>

#include <cmath>

#include <QElapsedTimer>
#include <QImage>
#include <QPainter>

#include "core/widgets/zuva/zuva_decoration.h"
#include "core/widgets/zuva/zuva_shadow.h"

using namespace vornex;

namespace {

constexpr Argb red = 0xFFFF0000;

QImage paintShadow(const QRectF& box, qreal radius, const BoxShadow& shadow,
                   QSize size = {200, 200}) {
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    paintZuvaShadow(painter, box, radius, shadow);
    return image;
}

int alphaAt(const QImage& image, int x, int y) {
    return qAlpha(image.pixel(x, y));
}

}  // namespace

TEST(ZuvaShadow, BlurRadiusToSigma) {
    EXPECT_NEAR(zuvaBlurSigma(10), 10 * 0.57735 + 0.5, 1e-9);
    EXPECT_NEAR(zuvaBlurSigma(28), 28 * 0.57735 + 0.5, 1e-9);
    EXPECT_EQ(zuvaBlurSigma(0), 0);
}

TEST(ZuvaShadow, SharpShapesAreOffsetAndSpread) {
    const QRectF box(50, 50, 100, 60);
    struct Case {
        const char* name;
        BoxShadow shadow;
        QPoint inside;   // covered by the shadow
        QPoint outside;  // not covered
    };
    const Case cases[] = {
        {"offset up", {red, {0, -3}, 0, 0}, {100, 47}, {100, 108}},
        {"grown", {red, {}, 0, 4}, {100, 46}, {100, 40}},
        {"shrunk", {red, {}, 0, -4}, {100, 55}, {100, 52}},
    };
    for (const Case& c : cases) {
        const QImage image = paintShadow(box, 0, c.shadow);
        EXPECT_EQ(image.pixel(c.inside), red.value()) << c.name;
        EXPECT_EQ(alphaAt(image, c.outside.x(), c.outside.y()), 0) << c.name;
    }
}

TEST(ZuvaShadow, BlurFollowsAGaussianAroundTheEdge) {
    // sigma 6.27: half the colour at the edge, nearly all of it 3 sigma inside,
    // almost none 3 sigma outside.
    const QRectF box(60, 60, 120, 120);
    const QImage image = paintShadow(box, 0, {red, {}, 10, 0}, {240, 240});
    EXPECT_NEAR(alphaAt(image, 60, 120), 128, 16);
    EXPECT_GT(alphaAt(image, 79, 120), 245);
    EXPECT_LT(alphaAt(image, 41, 120), 10);
    // Painting it again (from the cache) gives the same pixels.
    EXPECT_EQ(paintShadow(box, 0, {red, {}, 10, 0}, {240, 240}), image);
}

// A shadow of a box far longer than its corners and blur reach (a very long
// message's bubble) is a short box's shadow with its middle drawn out: the
// same ends and the same middle, lengthwise and crosswise, at any pixel
// ratio, and as quick to paint as the short one.
TEST(ZuvaShadow, ALongBoxsShadowIsTheShortOnesDrawnOut) {
    const BoxShadow shadow{Argb(0x80FF0000), {0, 2}, 10, 1};
    const qreal radius = 16;
    const QSizeF shortBox(70, 74);  // its shadow is rendered whole
    const qreal margin = 30;        // past the blur's reach
    const qreal far = 100'000;
    const qreal half = shortBox.height() / 2;
    for (const qreal dpr : {1.0, 1.5, 2.0}) {
        for (const bool tall : {true, false}) {
            SCOPED_TRACE(testing::Message() << dpr << (tall ? " tall" : " wide"));
            // Along the long side: x across, y along (turned for a wide box).
            const auto paint = [&](qreal length, qreal start) {
                const QSizeF across(shortBox.width() + 2 * margin,
                                    shortBox.height() + 2 * margin + 200);
                const QSizeF size = tall ? across : across.transposed();
                QImage image((size * dpr).toSize(), QImage::Format_ARGB32_Premultiplied);
                image.setDevicePixelRatio(dpr);
                image.fill(Qt::transparent);
                QPainter painter(&image);
                const QRectF box = tall ? QRectF(margin, start, shortBox.width(), length)
                                        : QRectF(start, margin, length, shortBox.width());
                paintZuvaShadow(
                    painter, box, radius,
                    tall ? shadow
                         : BoxShadow{shadow.color, {2, 0}, shadow.blurRadius, shadow.spreadRadius});
                return image;
            };
            const auto alpha = [&](const QImage& image, int x, int y) {
                return qAlpha(tall ? image.pixel(x, y) : image.pixel(y, x));
            };
            const QImage shortOne = paint(shortBox.height(), margin);
            const QImage longStart = paint(far, margin);
            const QImage longEnd = paint(far, margin + shortBox.height() - far);
            const int middle = int(std::floor((margin + half) * dpr));
            const int end = int(std::lround((2 * margin + shortBox.height()) * dpr));
            const int across = int((shortBox.width() + 2 * margin) * dpr);
            for (int x = 0; x < across; ++x) {
                for (int y = 0; y < middle; ++y)
                    ASSERT_NEAR(alpha(longStart, x, y), alpha(shortOne, x, y), 2) << x << "," << y;
                for (int y = middle + 2; y < end; ++y)
                    ASSERT_NEAR(alpha(longEnd, x, y), alpha(shortOne, x, y), 2) << x << "," << y;
                ASSERT_NEAR(alpha(longStart, x, middle + int(150 * dpr)),
                            alpha(shortOne, x, middle), 2)
                    << x;
            }
            EXPECT_GT(alpha(longStart, across / 2, middle + int(150 * dpr)), 100);
        }
    }
    // 200,000 pixels long costs what a short one costs.
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < 3; ++i) {
        QImage image(400, 400, QImage::Format_ARGB32_Premultiplied);
        QPainter painter(&image);
        paintZuvaShadow(painter, QRectF(50, 50, 280 + i, 200'000), radius, shadow);
    }
    EXPECT_LT(timer.elapsed(), 1000);
}

TEST(ZuvaShadow, ExtentCoversOffsetSpreadAndBlur) {
    const BoxShadow shadows[] = {{red, {0, -3}, 0, 0}, {red, {}, 0, 4}};
    const QMarginsF extent = zuvaShadowExtent(shadows);
    EXPECT_EQ(extent, QMarginsF(4, 4, 4, 4));
    const BoxShadow edge[] = {{red, {0, -3}, 0, 0}};
    EXPECT_EQ(zuvaShadowExtent(edge), QMarginsF(0, 3, 0, 0));
}

TEST(ZuvaDecoration, BlendsBordersAndShadowsFromNothing) {
    const ZuvaDecoration rest{0xFF101010, 0x00000000, 1, {}};
    const ZuvaDecoration focused{0xFF101010, 0xFF00FFB2, 1, {{0x1F00FFB2, {}, 0, 4}}};
    const ZuvaDecoration half = ZuvaDecoration::lerp(rest, focused, 0.5);
    ASSERT_EQ(half.shadows.size(), 1u);
    EXPECT_EQ(half.shadows[0].spreadRadius, 2);
    EXPECT_EQ(half.shadows[0].color, Argb(0x1F00FFB2));
    EXPECT_EQ(half.borderWidth, 1);
    EXPECT_EQ(ZuvaDecoration::lerp(rest, focused, 0), rest);
    EXPECT_EQ(ZuvaDecoration::lerp(rest, focused, 1), focused);

    // A border only one side has keeps its colour and grows in width.
    const ZuvaDecoration none{0xFF101010, 0x00000000, 0, {}};
    const ZuvaDecoration bordered{0xFF101010, 0xFF00CC8F, 1, {}};
    const ZuvaDecoration between = ZuvaDecoration::lerp(none, bordered, 0.5);
    EXPECT_EQ(between.borderColor, Argb(0xFF00CC8F));
    EXPECT_EQ(between.borderWidth, 0.5);
}

// Each frame of a blend has a shadow of its own size: painting it must not
// fill the cache, where a hundred frames would take a hundred entries.
TEST(ZuvaDecoration, AnAnimationsFramesLeaveOnlyItsEndsInTheShadowCache) {
    const ZuvaDecoration rest{0xFF101010, 0x00000000, 0, {{0x3F000000, {0, 2}, 6, 0}}};
    const ZuvaDecoration raised{0xFF101010, 0x00000000, 0, {{0x5F000000, {0, 8}, 24, 2}}};
    QImage image(160, 120, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    const int before = zuvaShadowCacheCount();
    for (int frame = 0; frame <= 100; ++frame)
        ZuvaDecoration::lerp(rest, raised, frame / 100.0)
            .paint(painter, QRectF(30, 20, 100, 60), 12);
    EXPECT_LE(zuvaShadowCacheCount() - before, 2) << "the two ends at most";
    EXPECT_GT(qAlpha(image.pixel(80, 95)), 0) << "the frames were painted";
}
