/*
 * Checks how a message text is split into plain runs, links and mentions, and what is then made of
 * the links. The helpers turn the spans, which are only positions, back into pieces of text, so
 * the tables below can list the expected pieces directly. Later tests build laid-out texts and
 * compare link regions with the line boxes, send links to a recording launcher, and fill the cache
 * of link matches up to its limit. That cache is shared by all texts, so its test clears it first.
 */
#include <gtest/gtest.h>

#include <QUrl>

#include "bubble_fixture.h"
#include "core/theme/zuva_text_styles.h"
#include "features/pactoras/widgets/chat/linkified_text.h"
#include "support/recording_url_launcher.h"

using namespace vornex;
using Kind = TextSpan::Kind;

namespace {

// The spans as (kind, text) pairs.
std::vector<std::pair<Kind, QString>> spansOf(const QString& text) {
    // A span holds a kind, a start and a length; mid() cuts its piece out of the text, so a wrong
    // position shows up as a wrong piece.
    std::vector<std::pair<Kind, QString>> spans;
    for (const TextSpan& span : LinkifiedText::spansOf(text))
        spans.emplace_back(span.kind, text.mid(span.start, span.length));
    return spans;
}

// Keeps the order of the text and any repeats, so the lists compare exactly.
std::vector<QString> linksOf(const QString& text) {
    std::vector<QString> links;
    for (const auto& [kind, piece] : spansOf(text))
        if (kind == Kind::link) links.push_back(piece);
    return links;
}

// Same filter for mentions; the leading @ is part of the piece.
std::vector<QString> mentionsOf(const QString& text) {
    std::vector<QString> mentions;
    for (const auto& [kind, piece] : spansOf(text))
        if (kind == Kind::mention) mentions.push_back(piece);
    return mentions;
}

}  // namespace

TEST(LinkifiedText, FindsLinksWithoutTheirTrailingPunctuation) {
    const struct {
        const char* text;
        std::vector<QString> links;
    } cases[] = {
        {"see www.example.com/a). ok", {"www.example.com/a"}},
        {"https://x.example/p?q=1.", {"https://x.example/p?q=1"}},
        {"HTTP://X.EXAMPLE/Z, and Www.shop.example!", {"HTTP://X.EXAMPLE/Z", "Www.shop.example"}},
        {"(http://a.example/b]c) <https://d.example/e>",
         {"http://a.example/b", "https://d.example/e"}},
        {"quote\"https://q.example/x\"", {"https://q.example/x"}},
        {"two:http://a.example;http://b.example?", {"http://a.example;http://b.example"}},
        {"no scheme example.com, ftp://f.example, www.", {}},
        {"", {}},
    };
    for (const auto& c : cases) {
        // Names the input in the failure message, as all rows share one check.
        SCOPED_TRACE(c.text);
        EXPECT_EQ(linksOf(QString::fromUtf8(c.text)), c.links);
    }
    EXPECT_EQ(LinkifiedText::linkTarget("www.example.com/a"), "https://www.example.com/a");
    EXPECT_EQ(LinkifiedText::linkTarget("http://a.example"), "http://a.example");
    EXPECT_EQ(LinkifiedText::linkTarget("HTTPS://A.EXAMPLE"), "HTTPS://A.EXAMPLE");
}

TEST(LinkifiedText, MentionsCountAtTheStartOrAfterWhiteSpace) {
    const struct {
        const char* text;
        std::vector<QString> mentions;
    } cases[] = {
        {"mail a@bc.de", {}},
        {"@ab hi", {"@ab"}},
        {"hi\n@ab", {"@ab"}},
        {"@a", {}},
        {"@Sky_Wren1 and @RotorVik, thanks", {"@Sky_Wren1", "@RotorVik"}},
        {"x@ab @cd", {"@cd"}},
        // Pieces end at links: a mention right after a link starts its piece.
        {"www.a.example/@ab @cd", {"@cd"}},
        {"see https://a.example @ab", {"@ab"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(mentionsOf(QString::fromUtf8(c.text)), c.mentions);
    }
    // The whole text is covered, in order.
    const QString text = "Hi @SkyWren, see www.example.com/a. Bye";
    QString joined;
    // Joining the pieces must give back the text exactly, so no character is lost or doubled, not
    // even the full stop cut from the link's end.
    for (const auto& [kind, piece] : spansOf(text)) joined += piece;
    EXPECT_EQ(joined, text);
}

TEST(LinkifiedText, APlainTextIsOneRun) {
    const ZuvaTextStyle style = zuvaText(nullptr).body;
    // A text without links or mentions stays a single span, which is what isPlain() reports.
    const LinkifiedText plain("Just words here", style, 0xFF0000FF, 0xFF00FF00, 200);
    EXPECT_TRUE(plain.isPlain());
    EXPECT_EQ(plain.spans().size(), 1u);
    const LinkifiedText withAt("a@bc.de", style, 0xFF0000FF, 0xFF00FF00, 200);
    EXPECT_TRUE(withAt.isPlain()) << "an @ inside a word is no mention";
    EXPECT_TRUE(withAt.linkRegions().empty());
}

TEST(LinkifiedText, LinksStandWhereTheyAreDrawn) {
    ZuvaTextStyle style = zuvaText(nullptr).body;
    // Sets the height of a line as a multiple of the font size, which gives the test a line box it
    // can work out itself.
    style.lineHeight = 1.4;
    const QString text =
        "Box photos at https://a.example/one and more words to wrap the line "
        "before www.b.example/two ends it";
    // The last argument is the greatest width; 160 is narrow enough to force this text onto at
    // least three lines.
    const LinkifiedText linked(text, style, 0xFF0000FF, 0xFF00FF00, 160);
    ASSERT_FALSE(linked.isPlain());
    EXPECT_LE(linked.size().width(), 160);
    const double lineBox = style.size * 1.4;
    EXPECT_GE(linked.size().height(), 3 * lineBox - 1) << "wrapped in whole line boxes";
    QStringList found;
    // A link broken over lines has one region per line, all carrying the same address, so each
    // address is noted once. The order found is then the order in the text.
    for (const auto& region : linked.linkRegions()) {
        EXPECT_GT(region.rect.width(), 0);
        EXPECT_NEAR(region.rect.height(), lineBox, 0.01);
        EXPECT_EQ(linked.linkAt(region.rect.center()), region.link);
        if (!found.contains(region.link)) found << region.link;
    }
    EXPECT_EQ(found, (QStringList{"https://a.example/one", "www.b.example/two"}));
    // Outside the links linkAt() gives an empty result that tests as false.
    EXPECT_FALSE(linked.linkAt(QPointF(1, 1))) << "\"Box\" is no link";

    // A "\r\n" shows as one line end: the link after it still starts its line.
    const LinkifiedText afterCrLf("ab\r\nwww.b.example/two", style, 0xFF0000FF, 0xFF00FF00, 400);
    ASSERT_EQ(afterCrLf.linkRegions().size(), 1u);
    // The link must begin at the left edge, exactly one line box down. Counting "\r" and "\n" as
    // two line ends would put it two boxes down.
    const QRectF region = afterCrLf.linkRegions().front().rect;
    EXPECT_NEAR(region.left(), 0, 0.5);
    EXPECT_NEAR(region.top(), lineBox, 0.01);
    EXPECT_NEAR(region.width(), measureText("www.b.example/two", style).width(), 1.5);
}

TEST(LinkifiedText, OpensOnlyWhatTheLauncherTakes) {
    test::RecordingUrlLauncher launcher;
    LinkifiedText::openLink("www.example.com/a", launcher);
    LinkifiedText::openLink("https://x.example/p?q=1", launcher);
    ASSERT_EQ(launcher.urls.size(), 2);
    EXPECT_EQ(launcher.urls[0], QUrl("https://www.example.com/a"));
    EXPECT_EQ(launcher.urls[1], QUrl("https://x.example/p?q=1"));
    // The launcher now answers that it did not launch. The address is still recorded, so a count
    // of three also shows that no second try follows.
    launcher.next = platform::LaunchResult::notLaunched();
    LinkifiedText::openLink("www.example.com/b", launcher);  // refused: nothing else happens
    EXPECT_EQ(launcher.urls.size(), 3);
}

TEST(LinkifiedText, TheMatchCacheIsEmptiedBeforeItsFiveHundredAndFirstText) {
    // Other tests in this process may have left matches behind, and the counts below start from
    // zero.
    LinkifiedText::clearLinkMatchCache();
    // Both places in the pattern take i, so each text is different and adds an entry of its own.
    for (int i = 0; i < LinkifiedText::linkMatchCacheLimit; ++i)
        LinkifiedText::findLinks(QStringLiteral("text %1 www.a%1.example").arg(i));
    EXPECT_EQ(LinkifiedText::linkMatchCacheSize(), 500);
    // Equal to the text made for i = 7, so it is found in the cache and adds nothing.
    LinkifiedText::findLinks(QStringLiteral("text 7 www.a7.example"));  // seen: no change
    EXPECT_EQ(LinkifiedText::linkMatchCacheSize(), 500);
    const QList<LinkMatch> links =
        LinkifiedText::findLinks(QStringLiteral("the 501st www.z.example"));
    // The new text met a full cache, which was emptied before the text was stored, so it is the
    // only entry.
    EXPECT_EQ(LinkifiedText::linkMatchCacheSize(), 1);
    ASSERT_EQ(links.size(), 1);
    EXPECT_EQ(links.front(), (LinkMatch{10, 13}));
}
