/*
 * Drives the image gallery with drags, keys and dot clicks, and checks the page it lands on
 * through the counter, the dot widths and the scroll offset. Every test starts with place(). Page
 * turns are animated, so settled() has to run between an input and the checks on its result.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <QMouseEvent>
#include <QSet>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include "auctions/auction_widgets_fixture.h"
#include "core/widgets/app_image.h"
#include "features/market/widgets/image_gallery.h"
#include "kit/recording_image_cache.h"

using namespace vornex;
using namespace vornex::test;

namespace {

class ImageGalleryTest : public AuctionWidgetTest {
protected:
    ImageGallery* place(QStringList urls) {
        auto* column = new QVBoxLayout(window.get());
        // Without margins the gallery spans the full width of the window.
        column->setContentsMargins({});
        gallery = new ImageGallery(std::move(urls), 300);
        // Pictures come from a recording cache, never the network.
        gallery->setMemoryCache(&cache);
        column->addWidget(gallery);
        column->addStretch();
        QTest::qWait(0);
        return gallery;
    }
    void settled() {
        // Both conditions are needed: the pages must have stopped moving and the current dot must
        // have grown to its full 24.
        ASSERT_TRUE(QTest::qWaitFor([&] {
            return gallery->pageAnimation()->state() == QAbstractAnimation::Stopped &&
                   gallery->dotRect(gallery->currentIndex()).width() == 24;
        }));
    }
    // A drag with the mouse from x0 to x1 at mid-height, `ms` apart.
    void drag(double x0, double x1, ulong ms) {
        const double y = gallery->height() / 2.0;
        const auto send = [&](QEvent::Type type, double x, Qt::MouseButtons buttons, ulong at) {
            QMouseEvent event(type, QPointF(x, y), gallery->mapToGlobal(QPointF(x, y)),
                              Qt::LeftButton, buttons, Qt::NoModifier);
            // Hand-set times make the drag's speed depend on `ms` and not on how fast the test
            // runs.
            event.setTimestamp(at);
            QApplication::sendEvent(gallery, &event);
        };
        send(QEvent::MouseButtonPress, x0, Qt::LeftButton, 1000);
        for (int step = 1; step <= 4; ++step)
            send(QEvent::MouseMove, x0 + (x1 - x0) * step / 4, Qt::LeftButton,
                 1000 + ms * step / 4);
        // A release lists the buttons still held afterwards, hence none.
        send(QEvent::MouseButtonRelease, x1, Qt::NoButton, 1000 + ms);
    }

    kit_testing::RecordingImageCache network;
    // Built from `network`, so it must be declared after it. Both outlive the gallery, which goes
    // with the window in TearDown.
    AppImageMemoryCache cache{network};
    ImageGallery* gallery = nullptr;
};

const QStringList three = {QStringLiteral("https://img.example/1.png"),
                           QStringLiteral("https://img.example/2.png"),
                           QStringLiteral("https://img.example/3.png")};

TEST_F(ImageGalleryTest, ThreePicturesStartAtTheFirst) {
    place(three);
    EXPECT_EQ(gallery->counterText(), QStringLiteral("1/3"));
    // The current page has the wide dot, 24 against 8.
    EXPECT_EQ(gallery->dotRect(0).width(), 24);
    EXPECT_EQ(gallery->dotRect(1).width(), 8);
    EXPECT_EQ(gallery->height(), 300);
    EXPECT_EQ(gallery->pictures().size(), 3);
    EXPECT_EQ(gallery->pictures()[0]->geometry(), gallery->rect());
}

TEST_F(ImageGalleryTest, ADragPastAThirdTurnsThePage) {
    place(three);
    const double w = gallery->width();
    // A slow drag under a third springs back.
    drag(w * 0.6, w * 0.4, 2000);
    settled();
    EXPECT_EQ(gallery->counterText(), QStringLiteral("1/3"));
    EXPECT_EQ(gallery->scrollOffset(), 0);

    // At a width of 480 this moves 192 pixels, past the third at 160. The drag before it moved 96
    // and fell short at the same duration.
    drag(w * 0.8, w * 0.4, 2000);
    settled();
    EXPECT_EQ(gallery->counterText(), QStringLiteral("2/3"));
    EXPECT_EQ(gallery->dotRect(1).width(), 24);
    EXPECT_EQ(gallery->dotRect(0).width(), 8);
    // The offset is in pixels, so the second page rests at exactly one width.
    EXPECT_EQ(gallery->scrollOffset(), w);
    EXPECT_EQ(gallery->pictures()[1]->geometry(), gallery->rect());

    // A quick flick turns it however short.
    drag(w * 0.5, w * 0.4, 40);
    // 48 pixels in 40 ms is about 1200 pixels a second, so speed alone turned the page.
    settled();
    EXPECT_EQ(gallery->counterText(), QStringLiteral("3/3"));
}

TEST_F(ImageGalleryTest, KeysAndDotsTurnThePage) {
    place(three);
    gallery->setFocus();
    QTest::keyClick(gallery, Qt::Key_Right);
    settled();
    EXPECT_EQ(gallery->counterText(), QStringLiteral("2/3"));
    QTest::keyClick(gallery, Qt::Key_Left);
    // The second press comes before the first turn has settled and finds no earlier page. It must
    // stay on the first and not wrap to the last.
    QTest::keyClick(gallery, Qt::Key_Left);
    settled();
    EXPECT_EQ(gallery->counterText(), QStringLiteral("1/3"));

    // A dot jumps straight to its page, here from the first to the third.
    QTest::mouseClick(gallery, Qt::LeftButton, {}, gallery->dotRect(2).center().toPoint());
    settled();
    EXPECT_EQ(gallery->currentIndex(), 2);
}

TEST_F(ImageGalleryTest, NoPicturesShowTheBagOnTheSurface) {
    place({});
    EXPECT_TRUE(gallery->pictures().isEmpty());
    EXPECT_EQ(gallery->counterText(), QString());
    const QImage image = gallery->grab().toImage();
    QSet<QRgb> colours;
    // Every fourth pixel each way is enough to find a second colour, which proves that something
    // is drawn over the plain fill.
    for (int y = 0; y < image.height(); y += 4)
        for (int x = 0; x < image.width(); x += 4) colours.insert(image.pixel(x, y));
    // The surface and the icon's strokes.
    EXPECT_GT(colours.size(), 1);
}

TEST_F(ImageGalleryTest, OnePictureHasNoPager) {
    place({three.first()});
    EXPECT_EQ(gallery->pictures().size(), 1);
    EXPECT_EQ(gallery->counterText(), QString());
    // With nothing to page through, the gallery takes no keyboard focus, so Tab passes it by.
    EXPECT_EQ(gallery->focusPolicy(), Qt::NoFocus);
}

}  // namespace
