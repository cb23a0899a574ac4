/*
 * Exercises the media gallery and the preview it opens: which messages are listed, in what order,
 * with what thumbnail, and what the preview says about each. The fixture signs in, creates the
 * chat and opens the window; the page tests then write rows, load them into the message provider
 * and open the gallery after that. Previews are opened by key press from the grid, so selection
 * and navigation are covered as well. The last test needs no page and calls the preview's static
 * functions on models made by hand.
 */
#include <gtest/gtest.h>

#include <QListView>

#include "chat_views/chat_views_fixture.h"
#include "core/widgets/zuva/zuva_ink.h"
#include "features/chat/screens/media_gallery_screen.h"
#include "features/chat/screens/media_preview_screen.h"

namespace vornex::test {
namespace {

using Thumbnail = MediaGalleryScreen::Thumbnail;
using Icon = Thumbnail::Icon;

class MediaGallery : public ChatViewTest {
protected:
    void SetUp() override {
        ChatViewTest::SetUp();
        signInAs(QStringLiteral("a"));
        directChat();
        openWindow();
    }
    // The page gets the same chat id that message() and loadMessages() use by default, so rows
    // written without a chat id belong to it.
    MediaGalleryScreen* open() {
        return push(new MediaGalleryScreen(*container, QStringLiteral("direct_a_b")));
    }
    static QStringList ids(const MediaGalleryScreen* page) {
        QStringList list;
        for (const MessageModel& m : page->media()) list << m.id;
        return list;
    }
    // Return acts on the grid's current index, so focus and index are set before the key is sent.
    // Rows count as in media(), with 0 the newest. The cast gives null if the key opened no
    // preview, which callers must assert before using the result.
    MediaPreviewScreen* preview(MediaGalleryScreen* page, int row) {
        QListView* grid = page->grid();
        grid->setFocus();
        grid->setCurrentIndex(grid->model()->index(row, 0));
        QTest::keyClick(grid, Qt::Key_Return);
        settle();
        return dynamic_cast<MediaPreviewScreen*>(navigator->currentPage());
    }
};

// The message is in the loaded state, so the panel shows because text is not media and not because
// the state is empty.
TEST_F(MediaGallery, TextOnlyShowsTheEmptyPanel) {
    message(QStringLiteral("t1"), MessageType::text, QStringLiteral("Hello"));
    loadMessages();
    MediaGalleryScreen* page = open();
    EXPECT_TRUE(page->showsEmptyPanel());
}

TEST_F(MediaGallery, ListsThisChatsMediaNewestFirstAndFollowsNewOnes) {
    // The file has no content; its name and size come from the metadata. 1536 bytes divided by
    // 1024 give the "1.5 KB" expected in the preview.
    message(QStringLiteral("f1"), MessageType::file, std::nullopt, 400,
            QStringLiteral("direct_a_b"), false,
            R"({"fileName": "flight-log.csv", "fileSize": 1536})");
    // Empty content stands for an image without an address: it gets the icon alone as its
    // thumbnail and "No image URL" in the preview.
    message(QStringLiteral("i1"), MessageType::image, QStringLiteral(""), 300);
    message(QStringLiteral("i2"), MessageType::image, QStringLiteral("https://x.invalid/2.jpg"),
            200, QStringLiteral("direct_a_b"), true);
    message(QStringLiteral("v1"), MessageType::video, QStringLiteral("https://x.invalid/v.mp4"),
            100);
    message(QStringLiteral("a1"), MessageType::audio, std::nullopt, 90);
    message(QStringLiteral("t1"), MessageType::text, QStringLiteral("caption"), 80);
    loadMessages();
    MediaGalleryScreen* page = open();
    EXPECT_FALSE(page->showsEmptyPanel());
    // Ages in seconds give the order: a1 is 90 old, v1 100, i1 300 and f1 400. The text t1, at 80
    // the newest, is not media, and i2 is deleted.
    EXPECT_EQ(ids(page), (QStringList{"a1", "v1", "i1", "f1"})) << "the deleted image is left out";
    EXPECT_EQ(MediaGalleryScreen::thumbnailOf(page->media()[0]),
              (Thumbnail{{}, false, Icon::musicNote}));
    // Among these four, the video alone carries an address and a true flag; the others fall back
    // to an icon for their type.
    EXPECT_EQ(MediaGalleryScreen::thumbnailOf(page->media()[1]),
              (Thumbnail{"https://x.invalid/v.mp4", true, Icon::videoCollection}));
    EXPECT_EQ(MediaGalleryScreen::thumbnailOf(page->media()[2]),
              (Thumbnail{{}, false, Icon::image}));
    EXPECT_EQ(MediaGalleryScreen::thumbnailOf(page->media()[3]),
              (Thumbnail{{}, false, Icon::file}));

    MediaPreviewScreen* file = preview(page, 3);
    ASSERT_TRUE(file);
    EXPECT_EQ(file->title(), "flight-log.csv");
    EXPECT_EQ(file->bodyTexts(), (QStringList{"flight-log.csv", "1.5 KB"}));
    // The file preview is closed by its button, the next two by the navigator, so both ways back
    // to the grid are used. settle() must follow, so that the closed page is gone before the next
    // key press.
    click(file->closeButton());
    settle();
    MediaPreviewScreen* image = preview(page, 2);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->title(), "Image");
    EXPECT_EQ(image->bodyTexts(), QStringList{"No image URL"});
    navigator->pop();
    settle();
    MediaPreviewScreen* video = preview(page, 1);
    ASSERT_TRUE(video);
    EXPECT_EQ(video->bodyTexts(),
              (QStringList{"Video preview not implemented", "URL: https://x.invalid/v.mp4"}));
    navigator->pop();
    settle();

    // A picture sent while the gallery is open comes first.
    await(chats->sendMessage(QStringLiteral("direct_a_b"),
                             QStringLiteral("https://x.invalid/3.jpg"), std::nullopt, std::nullopt,
                             QStringLiteral("a"), MessageType::image));
    // The new message reaches the page through events, so the test polls. Both the list and the
    // grid's model must grow from 4 to 5, because a list that changed without its model would
    // leave the view behind.
    EXPECT_TRUE(QTest::qWaitFor([&] {
        settle();
        return page->media().size() == 5 && page->grid()->model()->rowCount() == 5;
    }));
    EXPECT_EQ(page->media()[0].content, "https://x.invalid/3.jpg");
}

// The state is loaded for one chat and the page opened for another, so the page has to compare
// chat ids and not show whatever the provider holds.
TEST_F(MediaGallery, ShowsOnlyItsOwnChat) {
    message(QStringLiteral("i9"), MessageType::image, QStringLiteral("https://x.invalid/9.jpg"), 60,
            QStringLiteral("direct_a_c"));
    loadMessages(QStringLiteral("direct_a_c"));
    // Without this check the test would also pass if loading had failed, since an empty state
    // shows the same panel.
    ASSERT_EQ(container->read(messageProvider).messages.size(), 1u);
    MediaGalleryScreen* page = open();
    EXPECT_TRUE(page->showsEmptyPanel()) << "the message state holds another chat";
}

// The local path is used only while the content is missing; once an address is set, it wins even
// though the path is still there. For titles, a contact has one of its own, while a system message
// gets the general "Media".
TEST_F(MediaGallery, APictureSentFromThisDeviceShowsItsFile) {
    MessageModel local;
    local.type = MessageType::image;
    local.localPath = QStringLiteral("/tmp/sent.png");
    EXPECT_EQ(MediaPreviewScreen::pictureOf(local), "/tmp/sent.png");
    local.content = QStringLiteral("https://x.invalid/up.jpg");
    EXPECT_EQ(MediaPreviewScreen::pictureOf(local), "https://x.invalid/up.jpg");
    MessageModel contact;
    contact.type = MessageType::contact;
    EXPECT_EQ(MediaPreviewScreen::titleOf(contact), "Contact");
    contact.type = MessageType::system;
    EXPECT_EQ(MediaPreviewScreen::titleOf(contact), "Media");
}

}  // namespace
}  // namespace vornex::test
