#include <gtest/gtest.h>

#include "core/utils/bounded_text.h"
#include "core/utils/last_message_preview.h"
#include "platform/async/clock.h"

using namespace vornex;

namespace {

TEST(BoundedText, ShowsAScreenfulCutBetweenCharacters) {
    const QString flag = QStringLiteral("🇮🇳");  // four code units, one character
    const QString accented = QStringLiteral("e\u0301");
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
    };
    for (const auto& c : cases) {
        const BoundedText bounded = BoundedText::of(c.text, 10, 3);
        EXPECT_EQ(bounded.shown, c.shown) << c.name;
        EXPECT_EQ(bounded.cut, c.cut) << c.name;
        EXPECT_EQ(bounded.text(), c.cut ? c.shown + QStringLiteral("…") : c.shown) << c.name;
    }
    // A mebibyte: the default bounds.
    const QString huge = QStringLiteral("rotor ").repeated(200'000);
    const BoundedText bounded = BoundedText::of(huge);
    EXPECT_TRUE(bounded.cut);
    EXPECT_LE(bounded.shown.size(), shownTextCharacters);
    EXPECT_TRUE(huge.startsWith(bounded.shown));
}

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
    input.content = QStringLiteral("a\nb");
    EXPECT_EQ(formatLastMessagePreview(input, Clock::system()).content, "a\nb");
}

}  // namespace
