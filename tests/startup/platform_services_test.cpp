#include <QFileInfo>
#include <QImage>

#include "core/navigation/overlay_host.h"
#include "core/providers/shell_services_provider.h"
#include "core/services/share_service.h"
#include "core/widgets/zuva/zuva_sheet.h"
#include "platform/firebase/local_firebase_storage.h"
#include "platform/images/image_cache.h"
#include "platform/share/share_sheet.h"
#include "startup/app_fixture.h"
#include "support/recording_clipboard.h"

namespace vornex::test {
namespace {

using PlatformServices = AppTest;

TEST_F(PlatformServices, TheComposedAppSharesThroughTheRegisteredShareSheet) {
    RecordingClipboard clipboard;
    start();
    ShareService* share = container().read(shareServiceProvider);
    EXPECT_EQ(share, &services->share());
    EXPECT_EQ(services->shareSheet(), static_cast<platform::ShareSheet*>(plugins.share));

    const QString link = QStringLiteral("https://vornex.example/auction/A-9");
    await(share->share(root, link, QStringLiteral("Vorn Auction")));
    EXPECT_EQ(clipboard.texts, QStringList{link});
    OverlayHost* host = OverlayHost::of(root);
    ASSERT_NE(host, nullptr);
    ASSERT_NE(host->currentSnackBar(), nullptr);
    EXPECT_EQ(host->currentSnackBar()->message(), QStringLiteral("Copied to clipboard"));
}

TEST_F(PlatformServices, PicturesUploadedThroughTheComposedAppsStorageArePictures) {
    const QString source = folder.filePath(QStringLiteral("photo.png"));
    ASSERT_TRUE(QImage(8, 6, QImage::Format_ARGB32).save(source));
    const firebase::StorageReference ref = plugins.storage->ref("market/b-100/1_0.png");
    await(ref.putFile(source)->result());
    const QUrl stored(await(ref.getDownloadURL()));

    EXPECT_TRUE(platform::ImageCache::accepts(stored));
    EXPECT_EQ(platform::ImageCache::storedFile(stored),
              QFileInfo(stored.toLocalFile()).canonicalFilePath());
    EXPECT_FALSE(platform::ImageCache::accepts(QUrl::fromLocalFile(source)));
}

}  // namespace
}  // namespace vornex::test
