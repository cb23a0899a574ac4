/*
 * Checks how long text is cut to a number of characters and lines for display, how positions map
 * between a shaped text and its source, and how characters are counted. BoundedText carries the
 * shown text and a flag for whether something was cut; its text() adds an ellipsis only when the
 * flag is set. The last test follows the same bounds through the message preview. Characters here
 * are what a reader sees, so one may span several UTF-16 code units.
 */
#include <gtest/gtest.h>

#include "core/utils/bounded_text.h"
#include "core/utils/last_message_preview.h"
#include "platform/async/clock.h"

using namespace vornex;

namespace {

TEST(BoundedText, ShowsAScreenfulCutBetweenCharacters) {
    const QString flag = QStringLiteral("🇮🇳");  // four code units, one character
    // Two code units but one character: eleven of them hold 22 units, and the cut to ten must
    // leave 20 without parting a letter from its accent.
    const QString accented = QStringLiteral("e\u0301");
    const QString acute(QChar(0x0301));
    // Dropping surplus marks does not by itself count as a cut, and neither does turning CR LF
    // into a single line feed. White space before the cut goes: "abcd" and six spaces fill the ten
    // characters, but only "abcd" is shown. Text made of empty lines may therefore show nothing
    // and still be cut.
    const struct {
        const char* name;
        QString text;
        QString shown;
        bool cut;
    } cases[] = {
        {"empty", {}, {}, false},
        {"short", QStringLiteral("Shipped"), QStringLiteral("Shipped"), false},
        {"at the limit", QString(10, 'a'), QString(10, 'a'), false},
        {"one over", QString(11, 'a'), QString(10, 'a'), true},
        {"flags", flag.repeated(11), flag.repeated(10), true},
        {"accents", accented.repeated(11), accented.repeated(10), true},
        {"white space at the cut", QStringLiteral("abcd      xyz"), QStringLiteral("abcd"), true},
        {"three lines", QStringLiteral("a\nb\nc"), QStringLiteral("a\nb\nc"), false},
        {"four lines", QStringLiteral("a\nb\nc\nd"), QStringLiteral("a\nb\nc"), true},
        {"empty lines", QStringLiteral("\n\n\n\n\nx"), QString(), true},
        {"carriage return", QStringLiteral("a\rb\rc\rd"), QStringLiteral("a\rb\rc"), true},
        {"CR LF is one", QStringLiteral("a\r\nb\r\nc\r\nd"), QStringLiteral("a\nb\nc"), true},
        {"line separator", QStringLiteral("a\u2028b\u2028c\u2028d"),
         QStringLiteral("a\u2028b\u2028c"), true},
        {"paragraph separator", QStringLiteral("a\u2029b\u2029c\u2029d"),
         QStringLiteral("a\u2029b\u2029c"), true},
        {"vertical tab", QStringLiteral("a\vb\vc\vd"), QStringLiteral("a\vb\vc"), true},
        {"form feed", QStringLiteral("a\fb\fc\fd"), QStringLiteral("a\fb\fc"), true},
        {"next line", QStringLiteral("a\u0085b\u0085c\u0085d"), QStringLiteral("a\u0085b\u0085c"),
         true},
        {"three lines of separators", QStringLiteral("a\u2028b\u2029c"),
         QStringLiteral("a\u2028b\u2029c"), false},
        {"a few marks stay", QStringLiteral("e") + acute.repeated(3),
         QStringLiteral("e") + acute.repeated(3), false},
        {"many marks are dropped", QStringLiteral("e") + acute.repeated(20) + QStringLiteral("f"),
         QStringLiteral("e") + acute.repeated(maxMarksPerCharacter) + QStringLiteral("f"), false},
        {"a skin tone stays", QStringLiteral("👍🏽"), QStringLiteral("👍🏽"), false},
    };
    for (const auto& c : cases) {
        // Ten characters and three lines; whichever bound is reached first ends the text.
        const BoundedText bounded = BoundedText::of(c.text, 10, 3);
        EXPECT_EQ(bounded.shown, c.shown) << c.name;
        EXPECT_EQ(bounded.cut, c.cut) << c.name;
        EXPECT_EQ(bounded.text(), c.cut ? c.shown + QStringLiteral("…") : c.shown) << c.name;
    }
    // A mebibyte: the default bounds.
    const QString huge = QStringLiteral("rotor ").repeated(200'000);
    const BoundedText bounded = BoundedText::of(huge);
    EXPECT_TRUE(bounded.cut);
    // At most, not exactly, the bound: white space at the cut is dropped, so the result may come
    // out shorter.
    EXPECT_LE(bounded.shown.size(), shownTextCharacters);
    EXPECT_TRUE(huge.startsWith(bounded.shown));
}

TEST(BoundedText, EveryLineEndCountsAsALineAndACharacterKeepsFewMarks) {
    const QString acute(QChar(0x0301));
    // "x" and a line separator, a thousand times: the default lines.
    const BoundedText lines = BoundedText::of(QStringLiteral("x\u2028").repeated(1000));
    EXPECT_TRUE(lines.cut);
    // Separators stand between lines, so the number of lines is one more than the separators left.
    EXPECT_EQ(lines.shown.count(QChar(0x2028)) + 1, shownTextLines);
    // One character under 150,000 marks.
    const BoundedText marks =
        BoundedText::of(QStringLiteral("x") + acute.repeated(150'000) + QStringLiteral("y"));
    // Unlike the 20 marks in the table above, where the following "f" was still shown, this run is
    // so long that the text ends before "y" and counts as cut.
    EXPECT_EQ(marks.shown, QStringLiteral("x") + acute.repeated(maxMarksPerCharacter));
    EXPECT_TRUE(marks.cut);
}

TEST(ShapedPart, MapsIndicesPastWhatWasLeftOut) {
    const QString acute(QChar(0x0301));
    // Source positions: e at 0, marks at 1 to 10, f at 11, CR at 12, LF at 13, g at 14. Shown
    // positions: e at 0, eight marks at 1 to 8, f at 9, the line feed at 10, g at 11.
    const QString source = QStringLiteral("e") + acute.repeated(10) + QStringLiteral("f\r\ng");
    const ShapedPart part = ShapedPart::of(source, 100, 100);
    EXPECT_EQ(part.text, QStringLiteral("e") + acute.repeated(8) + QStringLiteral("f\ng"));
    EXPECT_FALSE(part.cut);
    EXPECT_TRUE(part.stackedMarks);
    EXPECT_EQ(part.sourceIndex(9), 11) << "after the marks left out";
    EXPECT_EQ(part.shownIndex(11), 9);
    EXPECT_EQ(part.shownIndex(10), 9) << "a mark left out stands where they were";
    EXPECT_EQ(part.sourceIndex(11), 14) << "past the CR of CR LF";
    // The end maps to the end, 15 to 12, so a range reaching the last character stays valid after
    // the mapping.
    EXPECT_EQ(part.shownIndex(source.size()), part.text.size());
}

// The second argument bounds the work: a result of bound plus one means "more than that", not an
// exact count. Seven letters with a bound of 5 give 6, so a caller may only compare the result
// with the bound.
TEST(BoundedText, CountsCharactersAsAReaderDoes) {
    const QString flag = QStringLiteral("🇮🇳");
    EXPECT_EQ(characterCount(u"", 5), 0);
    EXPECT_EQ(characterCount(u"abc", 5), 3);
    EXPECT_EQ(characterCount(flag.repeated(4), 5), 4);
    EXPECT_EQ(characterCount(flag.repeated(6), 5), 6);
    EXPECT_EQ(characterCount(QString(7, 'a'), 5), 6) << "counts no further than past the bound";
    EXPECT_EQ(characterCount(QString(1 << 20, 'a'), 4000), 4001);
}

TEST(LastMessagePreview, ALongLastMessageIsPreviewedCut) {
    LastMessagePreviewInput input;
    input.content = QString(1 << 20, 'a');
    const LastMessagePreview preview = formatLastMessagePreview(input, Clock::system());
    EXPECT_EQ(preview.content, QString(shownTextCharacters, 'a') + QStringLiteral("…"));
    // Within the bounds the content passes through unchanged, its line break included.
    input.content = QStringLiteral("a\nb");
    EXPECT_EQ(formatLastMessagePreview(input, Clock::system()).content, "a\nb");
}

}  // namespace
