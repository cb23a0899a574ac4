/*
 * Renders avatars and brand marks and checks what they show, their geometry and their colours. The
 * avatar tests share a fixture whose helper builds, sizes and paints each view against a recording
 * image cache, then wait on the event loop where a photo request is involved. The brand mark tests
 * need no fixture: they compare colours taken from a dark and a light scope, then inspect the
 * tinted image pixel by pixel.
 */
#include <gtest/gtest.h>

#include <QTest>

#include "core/theme/app_theme.h"
#include "core/theme/theme_host.h"
#include "core/widgets/app_image.h"
#include "core/widgets/zuva/zuva_avatar.h"
#include "core/widgets/zuva/zuva_brand_mark.h"
#include "recording_image_cache.h"

using namespace vornex;

namespace {

class AvatarTest : public ::testing::Test {
protected:
    // The cache is set before the first render, so a load that painting starts goes through the
    // recording cache.
    ZuvaAvatar* avatar(const QString& photo, bool online = false) {
        auto* view = new ZuvaAvatar(QStringLiteral("k"), photo, 40, online, &scope);
        view->setMemoryCache(&memory);
        view->resize(view->sizeHint());
        QImage image(view->size(), QImage::Format_ARGB32);
        view->render(&image);
        return view;
    }

    // The order matters: memory is built on network, so network must come first and outlive it.
    kit_testing::RecordingImageCache network;
    AppImageMemoryCache memory{network};
    ThemeScope scope{AppTheme::darkTheme()};
};

TEST_F(AvatarTest, ShowsTheInitialsDiscUntilAPhotoLoads) {
    ZuvaAvatar* empty = avatar(QString());
    EXPECT_FALSE(empty->showsPhoto());
    EXPECT_TRUE(network.asked.isEmpty());
    EXPECT_DOUBLE_EQ(empty->initialsStyle().size, 0.32 * 40);
    EXPECT_EQ(empty->initialsStyle().weight, 600);

    ZuvaAvatar* failing = avatar(QStringLiteral("https://img.example/missing.png"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return network.asked.size() == 1; }));
    // One more pass of the event loop gives the answer for the missing picture a chance to arrive
    // before the check.
    QCoreApplication::processEvents();
    EXPECT_FALSE(failing->showsPhoto());

    // The picture must be in the cache before the avatar exists, since the helper paints it at
    // once.
    network.add(QStringLiteral("https://img.example/pilot.png"), {80, 80});
    ZuvaAvatar* photo = avatar(QStringLiteral("https://img.example/pilot.png"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return photo->showsPhoto(); }));
}

TEST_F(AvatarTest, TheOnlineDotHangsOnePixelPastTheBox) {
    EXPECT_FALSE(avatar(QString())->dotRect());
    ZuvaAvatar* online = avatar(QString(), true);
    const QRectF box = online->box();
    EXPECT_EQ(box.size(), QSizeF(40, 40));
    const auto dot = online->dotRect();
    ASSERT_TRUE(dot);
    EXPECT_DOUBLE_EQ(dot->width(), 10);
    // For a box from 0 to 40, the 10 wide dot spans 31 to 41.
    EXPECT_DOUBLE_EQ(dot->right(), box.right() + 1);
    EXPECT_DOUBLE_EQ(dot->bottom(), box.bottom() + 1);
    // The widget reaches far enough to paint the dot whole.
    EXPECT_TRUE(QRectF(online->rect()).contains(*dot));
}

TEST(BrandMark, TakesTheAccentOfTheThemeUnlessGivenAColour) {
    ThemeScope dark(AppTheme::darkTheme());
    ThemeScope light(AppTheme::lightTheme());
    const auto* onDark = new ZuvaBrandMark(22, &dark);
    const auto* onLight = new ZuvaBrandMark(22, &light);
    EXPECT_EQ(onDark->color(), zuva(&dark).voltage);
    EXPECT_EQ(onLight->color(), zuva(&light).voltageDeep);
    // A token is looked up in the scope's theme, while a plain colour is used as given.
    EXPECT_EQ((new ZuvaBrandMark(22, &ZuvaTokens::voltageInk, &light))->color(),
              zuva(&light).voltageInk);
    EXPECT_EQ((new ZuvaBrandMark(22, Argb(0xFF123456), &dark))->color(), Argb(0xFF123456));
}

TEST(BrandMark, RendersTheAssetTintedAtThePixelRatio) {
    EXPECT_TRUE(QFile::exists(QString::fromLatin1(ZuvaBrandMark::assetPath)));
    const QImage mark = ZuvaBrandMark::image(68, 0xFF00FFB2, 2);
    ASSERT_FALSE(mark.isNull());
    EXPECT_EQ(mark.size(), QSize(136, 136));
    EXPECT_EQ(mark.devicePixelRatio(), 2);
    int painted = 0;
    for (int y = 0; y < mark.height(); ++y)
        for (int x = 0; x < mark.width(); ++x) {
            const QRgb pixel = mark.pixel(x, y);
            // Smoothed edge pixels are partly transparent, so only opaque ones can be held to the
            // exact tint.
            if (qAlpha(pixel) != 255) continue;
            ++painted;
            ASSERT_EQ(pixel, 0xFF00FFB2u);
        }
    // Keeps a blank image from passing the loop above: 136 * 136 / 5 asks for more than 3699
    // opaque pixels.
    EXPECT_GT(painted, 136 * 136 / 5);
    // Compares buffer addresses, not pixels, so an equal image drawn anew would fail.
    EXPECT_EQ(ZuvaBrandMark::image(68, 0xFF00FFB2, 2).constBits(), mark.constBits());  // cached
}

}  // namespace
