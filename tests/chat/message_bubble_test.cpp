/*
 * Checks how a chat message is formatted, laid out, painted and acted on. The geometry tests ask
 * the layout function for rectangles at a given width. The action tests put a bubble into a themed
 * window whose overlay host carries the options sheet and the dialogs, and a choice made there
 * ends in a callback that notes the message's id. Sheets open and close through the event loop, so
 * these tests wait for a condition before they assert. The last test paints bubbles into an image
 * under every shipped theme and measures the contrast from the pixels.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QPainter>
#include <QPlainTextEdit>
#include <QTemporaryFile>
#include <QTest>
#include <functional>

#include "core/navigation/overlay_host.h"
#include "core/theme/app_theme.h"
#include "core/theme/theme_host.h"
#include "core/theme/zuva_contrast.h"
#include "core/widgets/full_text_sheet.h"
#include "core/widgets/zuva/zuva_motion.h"
#include "features/chat/chat_style.h"
#include "features/chat/widgets/message_bubble.h"
#include "features/chat/widgets/message_format.h"
#include "support/recording_clipboard.h"
#include "support/shipped_themes.h"

namespace vornex::test {
namespace {

namespace fmt = message_format;

// The fixed id m1 is what the callbacks note down, and the fixed local time keeps the footer the
// same on every run. Pass std::nullopt for a message without content.
MessageModel message(MessageType type, std::optional<QString> content = QStringLiteral("hello")) {
    MessageModel m;
    m.id = QStringLiteral("m1");
    m.chatId = QStringLiteral("direct_a_b");
    m.senderId = QStringLiteral("a");
    m.type = type;
    m.content = std::move(content);
    m.timestamp = QDateTime(QDate(2025, 6, 1), QTime(17, 8));
    return m;
}

// The result is dereferenced unchecked, so the text must be JSON that the parser accepts, even
// where a field in it has the wrong type on purpose.
MessageMetadata metadataOf(const char* json) {
    return *MessageMetadata::fromJsonString(QString::fromUtf8(json));
}

TEST(MessageFormat, SizesDurationsAndTime) {
    // Units step by 1024: 1023 is still bytes, 1536 / 1024 gives 1.5 KB and 1024 * 1024 gives 1.0
    // MB. Bytes have no decimals, the larger units one.
    EXPECT_EQ(fmt::formatFileSize(0), "0 B");
    EXPECT_EQ(fmt::formatFileSize(1023), "1023 B");
    EXPECT_EQ(fmt::formatFileSize(1536), "1.5 KB");
    EXPECT_EQ(fmt::formatFileSize(1048576), "1.0 MB");
    // 75 seconds are 1 * 60 + 15. Seconds are padded to two digits, minutes are not, and 605 gives
    // 10:05.
    EXPECT_EQ(fmt::formatDuration(75), "1:15");
    EXPECT_EQ(fmt::formatDuration(0), "0:00");
    EXPECT_EQ(fmt::formatDuration(605), "10:05");
    EXPECT_EQ(fmt::messageTime(QDateTime(QDate(2025, 6, 1), QTime(17, 8))), "5:08 PM");
}

TEST(MessageFormat, ImageAddresses) {
    MessageModel m = message(MessageType::image, QStringLiteral("https://x.example/a.jpg"));
    // Without metadata the content itself is the address.
    EXPECT_EQ(fmt::imageAddresses(m), QStringList{"https://x.example/a.jpg"});
    m.metadata = metadataOf(R"({"imageUrls": "not a list"})");
    EXPECT_EQ(fmt::imageAddresses(m), QStringList{"https://x.example/a.jpg"});
    // One entry that is not a string spoils the whole list: u1 is not used either, and the content
    // is taken instead.
    m.metadata = metadataOf(R"({"imageUrls": ["u1", 2]})");
    EXPECT_EQ(fmt::imageAddresses(m), QStringList{"https://x.example/a.jpg"});
    // A proper list replaces the content, which is then no longer an address.
    m.metadata = metadataOf(R"({"imageUrls": ["u1", "u2", "u3"]})");
    EXPECT_EQ(fmt::imageAddresses(m), (QStringList{"u1", "u2", "u3"}));
    m.content.reset();
    m.metadata = metadataOf(R"({"imageUrls": null})");
    // With neither a list nor content the result is empty, not a list holding one empty string.
    EXPECT_TRUE(fmt::imageAddresses(m).isEmpty());
}

// Gives each test its own themed window with an overlay host, and collects the ids that the
// bubble's three callbacks report.
class MessageBubbleTest : public ::testing::Test {
protected:
    void SetUp() override {
        window = std::make_unique<ThemeScope>(AppTheme::lightTheme());
        // The same width of 480 is used for the bubbles and for layoutOf(), so a computed
        // rectangle fits the widget on the screen.
        window->resize(480, 720);
        // The window is the parent and deletes the host, so the plain pointer is valid only as
        // long as the window is.
        host = new OverlayHost(window.get());
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        // Keyboard focus needs an active window, and one test sets the focus to a bubble and types
        // a shortcut.
        QApplication::setActiveWindow(window.get());
    }
    // Deletes the host and the bubbles with the window, while the lists that the callbacks write
    // to still exist.
    void TearDown() override { window.reset(); }

    MessageBubble* bubble(BubbleItem item) {
        // The window is the parent here too, so callers must not delete the bubble. Several
        // bubbles may be made in one test; they lie on top of each other.
        auto* b = new MessageBubble(
            std::move(item), [this](const MessageModel& m) { replies << m.id; },
            [this](const MessageModel& m) { edits << m.id; },
            [this](const MessageModel& m) { deletes << m.id; }, window.get());
        b->setGeometry(0, 0, 480, 300);
        b->show();
        return b;
    }
    bubble_painting::Layout layoutOf(const BubbleItem& item) {
        return bubble_painting::layout(item, 480, window.get());
    }
    // Chooses a row of the open options sheet.
    void choose(const QString& label) {
        // The sheet must already be the top overlay. The ASSERT and FAIL macros return from this
        // helper and not from the test, so a test goes on after a failure here.
        auto* sheet = dynamic_cast<MessageOptionsSheet*>(host->topOverlay());
        ASSERT_NE(sheet, nullptr);
        // Returning at the first match leaves the FAIL below for a label that no row has.
        for (QWidget* row : sheet->rows())
            if (row->objectName() == label) return QTest::mouseClick(row, Qt::LeftButton);
        FAIL() << "no row " << label.toStdString();
    }
    void clickInDialog(const QString& name) {
        // Takes whatever overlay is on top, so a test waits until the dialog is the one there or
        // opens it directly.
        QWidget* dialog = host->topOverlay();
        ASSERT_NE(dialog, nullptr);
        QWidget* button = dialog->findChild<QWidget*>(name);
        ASSERT_NE(button, nullptr);
        QTest::mouseClick(button, Qt::LeftButton);
    }

    std::unique_ptr<ThemeScope> window;
    OverlayHost* host = nullptr;
    QStringList replies, edits, deletes;
};

TEST_F(MessageBubbleTest, AnIncomingRunLinesUpWithOrWithoutTheAvatar) {
    // After the message, the values of an item say whether it is the user's own, shows an avatar
    // and is highlighted, and give the quoted text.
    const auto with = layoutOf({message(MessageType::text), false, true, false, {}});
    const auto without = layoutOf({message(MessageType::text), false, false, false, {}});
    EXPECT_FALSE(with.avatar.isEmpty());
    EXPECT_TRUE(without.avatar.isEmpty());
    EXPECT_EQ(with.bubble.left(), without.bubble.left());
    // The bubble starts at 44 in both cases: the room for the avatar is kept when none is drawn,
    // so the messages of one sender stay in line.
    EXPECT_EQ(with.bubble.left(), 12 + 24 + 8);
    const auto own = layoutOf({message(MessageType::text), true, false, false, {}});
    // An own bubble ends at 468, as far from the right edge as 12, and leaves at least 64 free on
    // its left.
    EXPECT_EQ(own.bubble.right(), 480 - 12);
    EXPECT_GE(own.bubble.left(), 64);
}

TEST_F(MessageBubbleTest, AHighlightedOwnMessageHasTheSecondaryBorder) {
    MessageBubble* b = bubble({message(MessageType::text), true, false, true, {}});
    // Jumps to the end of the highlight animation. In the middle of it the border would have a
    // blended colour and the exact comparison would fail.
    b->highlightTween().finish();
    // Two image pixels for each logical one, so the positions below are layout coordinates times
    // 2.
    QImage image(b->size() * 2, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(2);
    image.fill(Qt::transparent);
    b->render(&image);
    const QRectF r = b->layout().bubble;
    const QColor secondary = appTheme(b).colorScheme.secondary.color();
    // Both pixels across the 2-px border, half-way down the left edge.
    const int y = qRound(r.center().y() * 2);
    const int x = qRound(r.left() * 2);
    EXPECT_EQ(image.pixelColor(x + 1, y).rgb(), secondary.rgb());
    EXPECT_EQ(image.pixelColor(x + 2, y).rgb(), secondary.rgb());
}

TEST_F(MessageBubbleTest, TheOptionsFollowTheSenderAndType) {
    using O = MessageOption;
    // Editing is offered for the user's own text only. An incoming text and an own picture both
    // lack it, each for one reason, and copy, reply and delete are there in all three cases.
    const struct {
        MessageType type;
        bool isMe;
        QList<MessageOption> options;
    } cases[] = {{MessageType::text, true, {O::copy, O::reply, O::edit, O::remove}},
                 {MessageType::text, false, {O::copy, O::reply, O::remove}},
                 {MessageType::image, true, {O::copy, O::reply, O::remove}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.isMe);
        EXPECT_EQ(bubble({message(c.type), c.isMe, !c.isMe, false, {}})->options(), c.options);
    }
}

// Each row is named by its title and shows its own icon, "Read more" too.
TEST_F(MessageBubbleTest, EachOptionHasItsOwnTitleAndIcon) {
    using O = MessageOption;
    const QList<MessageOption> options{O::readMore, O::copy, O::reply, O::edit, O::remove};
    const QStringList titles{"Read more", "Copy", "Reply", "Edit", "Delete"};
    MessageOptionsSheet sheet(options);
    ASSERT_EQ(sheet.rows().size(), options.size());
    // A set drops duplicates, so its size equals the number of rows only if all the icons differ.
    QSet<uint> icons;
    for (qsizetype i = 0; i < options.size(); ++i) {
        QWidget* row = sheet.rows()[i];
        EXPECT_EQ(row->objectName(), titles[i]);
        // An unset property would turn into 0 in toUInt() and count as an icon, so its presence is
        // checked first.
        ASSERT_TRUE(row->property("icon").isValid()) << titles[i].toStdString();
        icons.insert(row->property("icon").toUInt());
    }
    EXPECT_EQ(icons.size(), options.size()) << "no two rows share an icon";
}

// A text of 1 MiB, or of many short lines: a screenful at most, however
// long, and the options' "Read more" opens the whole of it.
TEST_F(MessageBubbleTest, AVeryLongTextShowsAScreenfulAndReadMoreOpensTheRest) {
    // Grows by six characters at a time and stops at 1,048,578, the first multiple of six that is
    // not below 1 << 20.
    QString words;
    while (words.size() < (1 << 20)) words += QStringLiteral("rotor ");
    // Only 100,000 characters but 50,000 lines, so a limit on the characters alone might pass the
    // long text and still miss this one.
    const QString lines = QStringLiteral("x\n").repeated(50'000);
    // The yardstick is measured and not fixed, because it depends on the font: the height of a
    // bubble with the first 2000 characters.
    const double screenful =
        layoutOf({message(MessageType::text, words.left(2000)), false, false, false, {}})
            .bubble.height();
    for (const QString& text : {words, lines}) {
        SCOPED_TRACE(text.size());
        const BubbleItem item{message(MessageType::text, text), false, false, false, {}};
        EXPECT_LE(layoutOf(item).bubble.height(), screenful + 100);
        MessageBubble* b = bubble(item);
        // "Read more" comes first, and editing is missing because the message is incoming.
        EXPECT_EQ(b->options(),
                  (QList<MessageOption>{MessageOption::readMore, MessageOption::copy,
                                        MessageOption::reply, MessageOption::remove}));
        b->showOptions();
        choose("Read more");
        QPlainTextEdit* whole = nullptr;
        // The options sheet closes before the full text opens, so for a moment there may be no
        // overlay at all, hence the test for null.
        ASSERT_TRUE(QTest::qWaitFor([&] {
            whole = host->topOverlay() ? host->topOverlay()->findChild<QPlainTextEdit*>("fullText")
                                       : nullptr;
            return whole != nullptr;
        }));
        EXPECT_EQ(whole->toPlainText(), fullTextBlocks(text));
        // The overlay must be gone before the next round, where choose() expects the options sheet
        // on top.
        host->dismissTop();
        ASSERT_TRUE(QTest::qWaitFor([&] { return host->openCount() == 0; }));
    }
}

TEST_F(MessageBubbleTest, CopyPutsTheContentOrNothingOnTheClipboard) {
    RecordingClipboard clipboard;
    // A picture without a caption has nothing to copy.
    MessageBubble* b = bubble({message(MessageType::image, std::nullopt), false, false, false, {}});
    b->showOptions();
    choose("Copy");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !clipboard.texts.isEmpty(); }));
    // One entry holding an empty string: the clipboard is still written to, which is also why the
    // wait above can end.
    EXPECT_EQ(clipboard.texts, QStringList{""});

    MessageBubble* text = bubble({message(MessageType::text), true, false, false, {}});
    text->setFocus();
    // The shortcut copies without the sheet, so the text is there at once and no wait is needed.
    QTest::keyClick(text, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(clipboard.texts.last(), "hello");
}

TEST_F(MessageBubbleTest, ReplyAndEditCloseTheSheetFirst) {
    MessageBubble* b = bubble({message(MessageType::text), true, false, false, {}});
    b->showOptions();
    choose("Reply");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !replies.isEmpty(); }));
    // By the time the reply is reported the sheet is already closed, so whatever the callback does
    // starts without an overlay on top.
    EXPECT_EQ(host->openCount(), 0);
    b->showOptions();
    choose("Edit");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !edits.isEmpty(); }));
    // Still a single reply: the second choice ran its own callback and not the earlier one again.
    EXPECT_EQ(replies, QStringList{"m1"});
    EXPECT_EQ(edits, QStringList{"m1"});
}

TEST_F(MessageBubbleTest, EscOnTheSheetRunsNothing) {
    MessageBubble* b = bubble({message(MessageType::text), true, false, false, {}});
    b->showOptions();
    ASSERT_EQ(host->openCount(), 1);
    QTest::keyClick(host->topOverlay(), Qt::Key_Escape);
    ASSERT_TRUE(QTest::qWaitFor([&] { return host->openCount() == 0; }));
    // Runs what is still queued, so a callback that came only after the sheet had closed would be
    // noticed.
    QCoreApplication::processEvents();
    EXPECT_TRUE(replies.isEmpty() && edits.isEmpty() && deletes.isEmpty());
}

TEST_F(MessageBubbleTest, DeleteAsksFirst) {
    MessageBubble* b = bubble({message(MessageType::text), false, true, false, {}});
    b->showOptions();
    choose("Delete");
    // The sheet has to close before the dialog opens, so the wait is for the dialog by name and
    // not just for any overlay.
    ASSERT_TRUE(QTest::qWaitFor([&] {
        return host->topOverlay() && host->topOverlay()->objectName() == "deleteMessageDialog";
    }));
    clickInDialog("Cancel");
    ASSERT_TRUE(QTest::qWaitFor([&] { return host->openCount() == 0; }));
    EXPECT_TRUE(deletes.isEmpty());

    // Opens the dialog directly, without the sheet. It is on top as soon as the call returns, so
    // the click needs no wait.
    b->confirmDelete();
    clickInDialog("Delete");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !deletes.isEmpty(); }));
    EXPECT_EQ(deletes, QStringList{"m1"});
}

TEST_F(MessageBubbleTest, AThreePictureGridHasNoCaption) {
    MessageModel grid = message(MessageType::image, QStringLiteral("caption"));
    // Three addresses make a grid, a single one a normal picture. The caption is the same in both,
    // so the difference comes from the count.
    grid.metadata = metadataOf(R"({"imageUrls": ["u1", "u2", "u3"]})");
    MessageModel one = grid;
    one.metadata = metadataOf(R"({"imageUrls": ["u1"]})");
    const auto gridLayout = layoutOf({grid, true, false, false, {}});
    const auto oneLayout = layoutOf({one, true, false, false, {}});
    // Two rows of square tiles across the content width, nothing under them.
    const qreal tile = (gridLayout.content.width() - 4) / 2;
    // Three tiles fill two rows of two places with a gap of 4. At a width of 244, for example, a
    // tile is 120 and the height 2 * 120 + 4 = 244, the same as the width; a caption would add to
    // that.
    EXPECT_NEAR(gridLayout.content.height(), 2 * tile + 4, 0.01);
    EXPECT_GT(oneLayout.content.height(), 200);  // the picture and its caption
}

// However wide the window, a bubble and its picture stay a readable column,
// as wide at most as the deal chat's (560), on either side.
TEST_F(MessageBubbleTest, BubblesAndPicturesKeepTheDealChatsMaximumWidth) {
    MessageModel picture = message(MessageType::image, QStringLiteral("Here's the frame"));
    picture.metadata = metadataOf(R"({"imageUrls": ["u1"]})");
    MessageModel text = message(
        MessageType::text, QStringLiteral("A long line that would run the whole width of a wide "
                                          "window if nothing held it back, and then some more."));
    for (const bool mine : {false, true}) {
        for (const MessageModel& m : {picture, text}) {
            // The width of 1280 is passed in directly, so the window may stay at its 480.
            const auto wide =
                bubble_painting::layout({m, mine, true, false, {}}, 1280, window.get());
            EXPECT_LE(wide.bubble.width(), 560) << mine;
            // The lower bound matters as well: a bubble that was merely tiny would also pass the
            // limit of 560.
            EXPECT_GE(wide.bubble.width(), 400) << mine;
        }
    }
}

TEST_F(MessageBubbleTest, FilesWithoutMetadata) {
    const MessageModel bare = message(MessageType::file, std::nullopt);
    // With neither metadata nor a local file there is a fixed name and a size of zero, so the
    // bubble still has something to show.
    EXPECT_EQ(bubble_painting::fileName(bare), "File");
    EXPECT_EQ(fmt::formatFileSize(bubble_painting::fileSize(bare)), "0 B");

    // The six X are replaced when the file is opened, so the expected name below is read back from
    // the file.
    QTemporaryFile file(QDir::temp().filePath("report-XXXXXX.pdf"));
    ASSERT_TRUE(file.open());
    file.write(QByteArray(1536, 'x'));
    // The size is looked up through the path, so the bytes must have left the buffer first.
    file.flush();
    MessageModel local = bare;
    local.localPath = file.fileName();
    // The name shown is the last part of the local path, without its directories.
    EXPECT_EQ(bubble_painting::fileName(local), QFileInfo(file.fileName()).fileName());
    EXPECT_EQ(fmt::formatFileSize(bubble_painting::fileSize(local)), "1.5 KB");
}

TEST_F(MessageBubbleTest, AQuoteNotStoredReadsAsDots) {
    MessageModel reply = message(MessageType::text);
    reply.replyToId = QStringLiteral("gone");
    // A reply whose original cannot be found still keeps its quote box above the content, so its
    // layout does not differ in kind from other replies.
    const auto l = layoutOf({reply, false, false, false, std::nullopt});
    EXPECT_FALSE(l.quote.isEmpty());
    EXPECT_GT(l.content.top(), l.quote.bottom());
    EXPECT_EQ(bubble_painting::quoteText({reply, false, false, false, std::nullopt}), "...");
    // An empty quote is treated like a missing one, so the box never stands without text.
    EXPECT_EQ(bubble_painting::quoteText({reply, false, false, false, QString()}), "...");
    EXPECT_EQ(bubble_painting::quoteText({reply, false, false, false, QStringLiteral("hi")}), "hi");
}

// Own and incoming bubbles painted four times over, on the chat's own
// background: each of their texts and marks, at its most contrasting pixel (a
// glyph's core, as painted), reads at 4.5:1 against the ground it stands on.
TEST_F(MessageBubbleTest, BubblesTextsAndMarksReadInEveryTheme) {
    namespace cs = chat_style;
    // At normal size a thin stroke may be nothing but blended edge pixels. Four times larger it
    // has pixels in its full colour, which are the ones to measure.
    constexpr qreal scale = 4;
    MessageModel text = message(MessageType::text);
    MessageModel quoting = text;
    quoting.replyToId = QStringLiteral("m0");
    MessageModel file = message(MessageType::file, std::nullopt);
    file.metadata = metadataOf(R"({"fileName": "report.pdf", "fileSize": 1536})");
    const auto withStatus = [&](MessageStatus status) {
        MessageModel m = text;
        m.status = status;
        return m;
    };
    using L = bubble_painting::Layout;
    // The bubble's fill, in its padding beside the content.
    const auto onBubble = [](const L& l) {
        // Half-way into the left padding, where no text is painted, so the pixel shows the plain
        // fill.
        return QPointF(l.bubble.left() + cs::bubblePadX / 2, l.bubble.center().y());
    };
    // An own bubble's time stands before its mark; an incoming one's alone.
    const auto time = [](const L& l) {
        // Cuts the mark and the gap before it from the right end of the footer. Otherwise a strong
        // mark could make up for a time that is too pale.
        return l.footer.adjusted(0, 0, -(cs::statusGap + cs::statusSize), 0);
    };
    const auto footer = [](const L& l) { return l.footer; };
    const auto mark = [](const L& l) {
        return QRectF(l.footer.right() - cs::statusSize, l.footer.top(), cs::statusSize,
                      l.footer.height());
    };
    const auto quoteGround = [](const L& l) {
        return QPointF(l.quote.right() - cs::quotePad / 2, l.quote.center().y());
    };
    // The top or the bottom line of a box of two lines: 40 % of its inside
    // from that side, clear of the other line.
    const auto line = [](const QRectF& inside, bool lower) {
        // Two lines of 40 % each leave a band of 20 % between them, so neither area touches the
        // other line.
        const qreal h = inside.height() * 0.4;
        return QRectF(inside.left(), lower ? inside.bottom() - h : inside.top(), inside.width(), h);
    };
    const auto quoteLine = [line](const L& l, bool lower) {
        // The inset on the left also skips the stripe; its colour could pass for that of the text.
        return line(l.quote.adjusted(cs::quoteStripe + cs::quotePad, cs::quotePad, -cs::quotePad,
                                     -cs::quotePad),
                    lower);
    };
    const auto fileGround = [](const L& l) {
        return QPointF(l.content.right() - cs::fileBoxPad / 2, l.content.center().y());
    };
    const auto fileLine = [line](const L& l, bool lower) {
        // Starts to the right of the icon for the same reason: the icon must not be measured in
        // place of the text.
        return line(l.content.adjusted(cs::fileBoxPad + cs::fileIconSize + cs::fileIconGap,
                                       cs::fileBoxPad, -cs::fileBoxPad, -cs::fileBoxPad),
                    lower);
    };
    const auto content = [](const L& l) { return l.content; };
    const auto quoteLabel = [&](const L& l) { return quoteLine(l, false); };
    const auto quoteText = [&](const L& l) { return quoteLine(l, true); };
    const auto fileName = [&](const L& l) { return fileLine(l, false); };
    const auto fileSize = [&](const L& l) { return fileLine(l, true); };
    const QString quoted = QStringLiteral("the quoted words");
    // Each case names an area to search for the strongest contrast and one point that gives the
    // ground to compare with. Both are functions of the layout, since the rectangles are known
    // only once the item has been laid out.
    const struct {
        const char* what;
        bool own;
        MessageModel message;
        std::optional<QString> quote;
        std::function<QRectF(const L&)> area;
        std::function<QPointF(const L&)> ground;
    } cases[] = {
        {"own: the text", true, text, {}, content, onBubble},
        {"own: the time", true, text, {}, time, onBubble},
        {"own: the sending mark", true, withStatus(MessageStatus::sending), {}, mark, onBubble},
        {"own: the sent mark", true, withStatus(MessageStatus::sent), {}, mark, onBubble},
        {"own: the delivered mark", true, withStatus(MessageStatus::delivered), {}, mark, onBubble},
        {"own: the read mark", true, withStatus(MessageStatus::read), {}, mark, onBubble},
        {"own: the failed mark", true, withStatus(MessageStatus::failed), {}, mark, onBubble},
        {"own: the quote's label", true, quoting, quoted, quoteLabel, quoteGround},
        {"own: the quote's text", true, quoting, quoted, quoteText, quoteGround},
        {"own: the file's name", true, file, {}, fileName, fileGround},
        {"own: the file's size", true, file, {}, fileSize, fileGround},
        {"incoming: the text", false, text, {}, content, onBubble},
        {"incoming: the time", false, text, {}, footer, onBubble},
        {"incoming: the quote's label", false, quoting, quoted, quoteLabel, quoteGround},
        {"incoming: the quote's text", false, quoting, quoted, quoteText, quoteGround},
        {"incoming: the file's name", false, file, {}, fileName, fileGround},
        {"incoming: the file's size", false, file, {}, fileSize, fileGround},
    };
    for (const auto& [name, theme] : shippedThemes()) {
        SCOPED_TRACE(name.toStdString());
        // The theme is set before the layout and the painting, as both are given this window.
        window->setTheme(theme);
        BubblePictures pictures(window.get());
        for (const auto& c : cases) {
            SCOPED_TRACE(c.what);
            const BubbleItem item{c.message, c.own, false, false, c.quote};
            const L l = layoutOf(item);
            QImage image((QSizeF(480, l.height) * scale).toSize(),
                         QImage::Format_ARGB32_Premultiplied);
            image.setDevicePixelRatio(scale);
            // Bubbles are painted over the chat's background, so any part that lets it through
            // gets the colour it has in the chat.
            image.fill(theme.colorScheme.surfaceContainerLowest.color());
            {
                // The painter lives in a block of its own, so it has finished with the image
                // before the pixels are read.
                QPainter painter(&image);
                bubble_painting::paint(painter, {}, item, l, window.get(), pictures, 0);
            }
            // The ground is taken from the image and not from the theme, so the comparison uses
            // what was really painted.
            const QPoint at = (c.ground(l) * scale).toPoint();
            const Argb ground(image.pixel(at));
            // The area is rounded outwards to whole pixels and then cut to the image, because
            // reading a pixel outside it is not valid.
            const QRect area = QRectF(c.area(l).topLeft() * scale, c.area(l).size() * scale)
                                   .toAlignedRect()
                                   .intersected(image.rect());
            ASSERT_FALSE(area.isEmpty());
            // 1 is the contrast of a colour with itself, the lowest there is. The maximum counts
            // because the edges of a glyph blend into the ground and would pull an average down.
            double best = 1;
            for (int y = area.top(); y <= area.bottom(); ++y)
                for (int x = area.left(); x <= area.right(); ++x)
                    best = std::max(best, zuva_contrast::ratio(Argb(image.pixel(x, y)), ground));
            EXPECT_GE(best, zuva_contrast::textRatio) << "on " << ground.hex().toStdString();
        }
    }
}

}  // namespace
}  // namespace vornex::test
