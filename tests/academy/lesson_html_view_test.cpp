/*
 * Tests the view that shows lesson HTML: how encoded text is decoded, how boxes are rewritten as
 * tables, which links reach the launcher, and where pictures may come from. The first tests call
 * the static text functions directly. The others show a real view inside a theme scope and judge
 * it by mouse clicks, document content or a count of red pixels in a rendered image. Each call of
 * the fixture's show() replaces the view before it, while the launcher and the picture caches stay
 * for the whole test.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>
#include <memory>

#include "core/theme/app_theme.h"
#include "core/theme/theme_host.h"
#include "core/theme/zuva_tokens.h"
#include "core/widgets/app_image.h"
#include "features/academy/widgets/lesson_html_view.h"
#include "kit/recording_image_cache.h"
#include "support/recording_url_launcher.h"

using namespace vornex;
using namespace vornex::test;

namespace {

// Opaque red in ARGB order. redPixels() compares whole pixel values, so blended or smoothed edges
// do not count.
constexpr QRgb red = 0xFFFF0000;

class LessonHtmlViewTest : public ::testing::Test {
protected:
    LessonHtmlView& show(const QString& html) {
        // Replacing the scope destroys the earlier view with its content, so a reference from an
        // earlier call must not be used after this line.
        view = std::make_unique<ThemeScope>(AppTheme::darkTheme());
        auto* content = new LessonHtmlView(html, launcher, &pictures, view.get());
        content->resize(400, 10);
        view->resize(400, 600);
        view->show();
        QApplication::setActiveWindow(view.get());
        // The width stays at 400, and the height is whatever the content has taken by now.
        content->resize(400, content->height());
        QCoreApplication::processEvents();
        return *content;
    }
    // Clicks the middle of the first occurrence of `text`.
    static void clickOn(LessonHtmlView& content, const QString& text) {
        const QTextCursor found = content.document()->find(text);
        // A failed ASSERT leaves only this helper; the calling test goes on without the click.
        ASSERT_FALSE(found.isNull()) << text.toStdString();
        QTextCursor middle(content.document());
        // For "there now" in "Go there now." the match runs from 3 to 12, so the cursor goes to 7,
        // well inside the link.
        middle.setPosition((found.selectionStart() + found.selectionEnd()) / 2);
        const QPoint at = content.cursorRect(middle).center();
        QTest::mouseClick(content.viewport(), Qt::LeftButton, {}, at);
    }
    static int redPixels(QWidget& widget) {
        QImage image(widget.size(), QImage::Format_ARGB32);
        // Starts from transparent pixels, so that parts the widget does not paint can't be taken
        // for red.
        image.fill(Qt::transparent);
        widget.render(&image);
        int count = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) count += image.pixel(x, y) == red;
        return count;
    }

    RecordingUrlLauncher launcher;
    kit_testing::RecordingImageCache network;
    AppImageMemoryCache pictures{network};
    // Declared last and so destroyed first: the content holds pointers to the launcher and the
    // pictures, which have to outlive it. For the same reason `network` stands before `pictures`.
    std::unique_ptr<ThemeScope> view;
};

}  // namespace

// Decoding is a single pass: "&amp;lt;" becomes "&lt;" and stops there, so an escaped less-than
// sign inside a paragraph does not turn into a tag. Text that has a real tag, or no "&lt;" at all,
// is returned unchanged.
TEST(LessonHtml, NormaliseDecodesOnlyEncodedHtmlOnce) {
    const struct {
        QString in;
        QString out;
    } cases[] = {
        {"&lt;p&gt;1 &amp;lt; 2&lt;/p&gt;", "<p>1 &lt; 2</p>"},
        {"&lt;a href=&quot;x&quot; title=&#39;a&#x27;b&apos;&gt;go&nbsp;on&lt;/a&gt;",
         "<a href=\"x\" title='a'b'>go on</a>"},
        {"<p>1 &lt; 2</p>", "<p>1 &lt; 2</p>"},
        {"a &amp; b", "a &amp; b"},
        {"plain", "plain"},
        {"&lt;", "<"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.in.toStdString());
        EXPECT_EQ(LessonHtmlView::_normalize(c.in), c.out);
    }
}

// A "<" counts when a letter, a slash or a comment follows, in either case of letters; a space or
// a digit, as in "<3 drones>", does not. Of the encoded signs "&lt;" is enough, "&gt;" alone is
// not.
TEST(LessonHtml, HtmlLikeIsARealTagOrAnEncodedOne) {
    const struct {
        const char* text;
        bool htmlLike;
    } cases[] = {
        {"<p>x</p>", true}, {"</div>", true},       {"<!-- note -->", true},
        {"a &lt; b", true}, {"a < b > c", false},   {"<3 drones>", false},
        {"plain", false},   {"<P>upper</P>", true}, {"&gt; only", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LessonHtmlView::isHtmlLike(QString::fromUtf8(c.text)), c.htmlLike) << c.text;
}

// Qt's rich text has no borders or padding for these blocks: each becomes a
// one-row table, nested ones in turn, and other divs stay as they are.
TEST(LessonHtml, BoxesBecomeTablesAndOtherDivsStay) {
    const QString prepared = LessonHtmlView::prepare(
        "<div class=\"a vorn-container-blue\"><div>in</div><blockquote>q</blockquote></div>"
        "<div class='plain'>p</div><pre>code</pre>");
    QTextDocument document;
    document.setHtml(prepared);
    // simplified() folds the line breaks between blocks, so only the words and their order are
    // compared.
    EXPECT_EQ(document.toPlainText().simplified(), "in q p code");
    // The three are the blue container, the blockquote inside it and the pre. The inner div and
    // the plain one add none, and an equal number of closing tags shows that nesting did not
    // confuse the ends.
    EXPECT_EQ(prepared.count("<table"), 3);
    EXPECT_EQ(prepared.count("</table>"), 3);
    EXPECT_TRUE(prepared.contains("class='plain'"));
    // The pre tag itself is kept inside its cell.
    EXPECT_TRUE(prepared.contains("<pre>code</pre></td>"));
}

TEST_F(LessonHtmlViewTest, OnlyWebAndMailLinksAreOpened) {
    // The last two have no foreign scheme: one is relative and has no scheme, the other has an
    // allowed scheme but no host.
    const struct {
        const char* href;
        bool opened;
    } cases[] = {
        {"https://example.org/wind", true},
        {"http://example.org/wind", true},
        {"mailto:academy@vornex.test", true},
        {"javascript:alert(1)", false},
        {"file:///etc/passwd", false},
        {"vornex://pactora/1", false},
        {"data:text/html,hi", false},
        {"page.html", false},
        {"https:nohost", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.href);
        // The launcher lives as long as the test, so links from the case before have to be
        // dropped.
        launcher.urls.clear();
        LessonHtmlView& content =
            show(QStringLiteral("<p>Go <a href=\"%1\">there now</a>.</p>").arg(c.href));
        // The text browser must not follow links by itself; opening goes through the launcher
        // alone.
        EXPECT_FALSE(content.openLinks());
        clickOn(content, QStringLiteral("there now"));
        QCoreApplication::processEvents();
        if (c.opened) {
            ASSERT_EQ(launcher.urls.size(), 1);
            EXPECT_EQ(launcher.urls[0], QUrl(QString::fromLatin1(c.href)));
        } else {
            EXPECT_TRUE(launcher.urls.isEmpty());
        }
        // An empty source shows that the click did not make the view load the link as its own
        // page.
        EXPECT_TRUE(content.source().isEmpty());
    }
}

// Nothing is read from the disk, and inline pictures are left out too.
TEST_F(LessonHtmlViewTest, NoPictureIsReadFromTheDisk) {
    QTemporaryDir folder;
    QImage picture(40, 40, QImage::Format_ARGB32);
    // Picture and stylesheet are both red, so that a single pixel check finds out whether one of
    // them was loaded.
    picture.fill(red);
    const QString file = folder.filePath("pic.png");
    ASSERT_TRUE(picture.save(file));
    QFile css(folder.filePath("style.css"));
    ASSERT_TRUE(css.open(QIODevice::WriteOnly));
    css.write("p { background-color: #FF0000; }");
    // Closed here so that the rules are really on the disk when the view is built.
    css.close();

    QFile png(file);
    ASSERT_TRUE(png.open(QIODevice::ReadOnly));
    const QString inline_ = QStringLiteral("data:image/png;base64,") + png.readAll().toBase64();

    // Four ways to name the same picture: a bare path, a file URL, a relative name and inline
    // data, next to the linked stylesheet.
    LessonHtmlView& content =
        show(QStringLiteral("<html><head><link rel=\"stylesheet\" href=\"%1\"></head><body>"
                            "<p>Text</p><img src=\"%2\"><img src=\"%3\"><img src=\"pic.png\">"
                            "<img src=\"%4\"></body></html>")
                 .arg(QUrl::fromLocalFile(folder.filePath("style.css")).toString(), file,
                      QUrl::fromLocalFile(file).toString(), inline_));
    // Where the browser would look for a relative name; laid out again.
    content.setSearchPaths({folder.path()});
    // Marks the whole document for layout, which gives it a second chance to ask for the relative
    // name now that a search path is set.
    content.document()->markContentsDirty(0, content.document()->characterCount());
    QCoreApplication::processEvents();
    EXPECT_EQ(redPixels(*view), 0);
    EXPECT_TRUE(network.asked.isEmpty());
}

TEST_F(LessonHtmlViewTest, WebPicturesComeThroughThePictureCache) {
    QImage picture(40, 40, QImage::Format_ARGB32);
    picture.fill(red);
    const QUrl cached(QStringLiteral("https://img.example/cached.png"));
    // The key comes from the view's own request, so the entry is found under exactly the key the
    // view looks up.
    pictures.insert(LessonHtmlView::pictureRequest(cached)->key, picture);
    LessonHtmlView& now = show(QStringLiteral("<p><img src=\"%1\"></p>").arg(cached.toString()));
    // All 1600 pixels: the picture is drawn once and unscaled.
    EXPECT_EQ(redPixels(*view), 40 * 40);
    EXPECT_GE(now.height(), 40);
    EXPECT_TRUE(network.asked.isEmpty());

    // One that is not in memory yet appears when it arrives.
    const QString later = QStringLiteral("https://img.example/later.png");
    network.add(later, {30, 30}, red);
    // Kept as a number, because the next show() destroys this view.
    const int textOnly = show(QStringLiteral("<p>x</p>")).height();
    LessonHtmlView& arriving = show(QStringLiteral("<p>x</p><p><img src=\"%1\"></p>").arg(later));
    ASSERT_TRUE(QTest::qWaitFor([&] { return redPixels(*view) == 30 * 30; }));
    // The view has to grow with the picture that arrived late, or its lower part would be cut off.
    EXPECT_GE(arriving.height(), textOnly + 30);
    EXPECT_EQ(network.asked, QStringList{later});
}

TEST_F(LessonHtmlViewTest, ATextRestylesInPlaceWithTheTheme) {
    LessonHtmlView& content =
        show(QStringLiteral("<p>Read <a href=\"https://x.example\">this</a> "
                            "and <code>that</code>.</p>"));
    // Looks the link up again at each call, so it reads the format the document has at that
    // moment.
    const auto linkColour = [&] {
        QTextCursor at = content.document()->find(QStringLiteral("this"));
        return at.charFormat().foreground().color();
    };
    EXPECT_EQ(linkColour(), LessonHtmlView::linkInk(ZuvaTokens::dark).color());
    QTextCursor selection(content.document());
    selection.setPosition(0);
    // Selects "Read". Setting the text anew on a theme change would lose this selection, which is
    // how the last check notices it.
    selection.setPosition(4, QTextCursor::KeepAnchor);
    content.setTextCursor(selection);

    view->setTheme(AppTheme::lightTheme());
    // The accent made to read on the light page.
    EXPECT_EQ(linkColour(), LessonHtmlView::linkInk(ZuvaTokens::light).color());
    // The raw accent is not used as it is on the light page.
    EXPECT_NE(linkColour(), ZuvaTokens::light.voltageDeep.color());
    EXPECT_EQ(content.textCursor().selectedText(), "Read");
}
