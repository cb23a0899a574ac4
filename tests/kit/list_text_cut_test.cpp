#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include "core/theme/list_text_cut.h"
#include "core/theme/prepared_text_cache.h"
#include "core/theme/zuva_text_style.h"
#include "core/utils/text_limits.h"
#include "support/long_texts.h"

using namespace vornex;
using namespace vornex::test;

namespace {

ZuvaTextStyle bodyStyle() {
    ZuvaTextStyle style;
    style.family = QStringLiteral("Geist");
    style.size = 14.5;
    style.lineHeight = 1.45;
    return style;
}

QString paragraph(int words) {
    return QStringLiteral("gusts picked up over the ridge ").repeated(words / 6).trimmed();
}

}  // namespace

// Whole when it fits in the height, never cut then; else the lines that
// leave room for "Read more" under them, one at least, and no line more.
TEST(ListTextCut, CutsToTheLinesThatLeaveRoomForReadMore) {
    const ZuvaTextStyle style = bodyStyle();
    const qreal width = 300;
    const QString text = paragraph(240);
    const ListTextCut whole = ListTextCut::of(text, style, width, 0);
    ASSERT_FALSE(whole.cut());
    const qreal line = whole.part().lineBox();
    ASSERT_GT(whole.lineCount(), 10);
    const struct {
        const char* name;
        qreal height;
        bool cut;
    } cases[] = {
        {"no bound", 0, false},
        {"exactly its height", whole.partSize().height(), false},
        {"a pixel less", whole.partSize().height() - 1, true},
        {"half", std::floor(whole.partSize().height() / 2), true},
        {"less than a line", line / 2, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ListTextCut cut = ListTextCut::of(text, style, width, c.height);
        EXPECT_EQ(cut.cut(), c.cut);
        if (!c.cut) {
            EXPECT_EQ(cut.shownLength(), text.size());
            EXPECT_EQ(cut.lineCount(), whole.lineCount());
            EXPECT_TRUE(cut.readMore().isEmpty());
            EXPECT_EQ(cut.height(), whole.partSize().height());
            continue;
        }
        EXPECT_GE(cut.lineCount(), 1);
        EXPECT_LT(cut.shownLength(), text.size());
        EXPECT_TRUE(text.left(cut.shownLength()).trimmed().size() > 0);
        EXPECT_FALSE(cut.readMore().isEmpty());
        EXPECT_EQ(cut.readMore().top(), cut.partSize().height() + ListTextCut::readMoreGap);
        EXPECT_EQ(cut.height(), cut.readMore().bottom());
        if (cut.lineCount() > 1) {
            EXPECT_LE(cut.height(), c.height) << "the part and \"Read more\" fit";
            EXPECT_GT(cut.height() + line, c.height) << "a line more would not";
        }
    }
}

// A text past the characters a list shows at once is cut even with no
// height; any long text is cut to a height.
TEST(ListTextCut, ALongTextIsCutToAScreenfulWhateverTheHeight) {
    const ZuvaTextStyle style = bodyStyle();
    for (const LongText& text : longTexts()) {
        SCOPED_TRACE(text.name);
        const ListTextCut unbounded = ListTextCut::of(text.text, style, 300, 0);
        const bool pastAScreenful = text.text.size() > shownTextCharacters;
        EXPECT_EQ(unbounded.cut(), pastAScreenful);
        EXPECT_EQ(unbounded.readMore().isEmpty(), !pastAScreenful);
        EXPECT_LE(unbounded.shownLength(), pastAScreenful ? shownTextCharacters : text.text.size());
        const ListTextCut cut = ListTextCut::of(text.text, style, 300, 200);
        EXPECT_TRUE(cut.cut());
        EXPECT_LE(cut.height(), 200);
        EXPECT_LE(cut.shownLength(), unbounded.shownLength());
    }
}

// Asked again for the same text, style, width and height (as every paint
// asks), nothing is laid out again, and drawing lays nothing out.
TEST(ListTextCut, AskingAgainAndDrawingLayNothingOut) {
    const ZuvaTextStyle style = bodyStyle();
    const QString text = paragraph(120);
    QImage image(400, 400, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    const auto paint = [&] {
        const ListTextCut cut = ListTextCut::of(text, style, 300, 120);
        cut.draw(painter, QPointF(10, 10));
        cut.drawReadMore(painter, QPointF(10, 10), 0xFF2060FF);
        return cut;
    };
    const ListTextCut first = paint();
    ASSERT_TRUE(first.cut());
    const quint64 before = textLayoutCount();
    const ListTextCut again = paint();
    EXPECT_EQ(textLayoutCount(), before);
    EXPECT_EQ(again.shownLength(), first.shownLength());
    painter.end();
    // "Read more" is drawn in the colour asked for, where its box says.
    const QRect box = first.readMore().translated(10, 10).toAlignedRect();
    int blue = 0;
    for (int y = box.top(); y <= box.bottom(); ++y)
        for (int x = box.left(); x <= box.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            blue += c.blue() > 200 && c.red() < 120;
        }
    EXPECT_GT(blue, 10);
}
