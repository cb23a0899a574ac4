#include <gtest/gtest.h>

#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QTextBlockFormat>
#include <cmath>

#include "core/theme/zuva_text_layout.h"
#include "core/theme/zuva_text_styles.h"
#include "core/theme/zuva_tokens.h"
#include "core/utils/text_limits.h"

using namespace vornex;

namespace {

const ZuvaTextStyles styles = ZuvaTextStyles::from(ZuvaTokens::light);

int countPixels(const QImage& image, QRgb colour) {
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) count += image.pixel(x, y) == colour;
    return count;
}

}  // namespace

TEST(TextLayout, LineHeightSetsTheLineBox) {
    const struct {
        const char* name;
        const ZuvaTextStyle& style;
        QString text;
        double height;
    } cases[] = {
        {"one body line", styles.body, "Say hello", 21},
        {"two body lines", styles.body, "Say hello\nDeal complete", 42},
        {"display", styles.display, "Deal", 42},
        {"empty text keeps a line", styles.body, "", 21},
    };
    for (const auto& c : cases)
        EXPECT_EQ(measureText(c.text, c.style).height(), c.height) << c.name;

    // Without a line height the font's own ascent and descent decide.
    const QFontMetricsF metrics(styles.numLg.font());
    EXPECT_EQ(measureText("0123", styles.numLg).height(),
              std::ceil(metrics.ascent() + metrics.descent()));
}

TEST(TextLayout, WrapsAndElides) {
    const QString text = QStringLiteral(
        "The seller ships within two days of payment and the deal room keeps every step.");
    const QSizeF oneLine = measureText(text, styles.body);
    const QSizeF wrapped = measureText(text, styles.body, 160);
    EXPECT_EQ(oneLine.height(), 21);
    EXPECT_GT(wrapped.height(), 3 * 21 - 1);
    EXPECT_LE(wrapped.width(), 160);

    const QSizeF two = measureText(text, styles.body, 160, 2);
    EXPECT_EQ(two.height(), 42);
    EXPECT_LE(two.width(), 160);
    EXPECT_EQ(measureText("Short", styles.body, 160, 2).height(), 21);
}

TEST(TextLayout, EveryLineEndBreaksALine) {
    for (const char16_t* end :
         {u"\n", u"\r", u"\r\n", u"\u2028", u"\u2029", u"\v", u"\f", u"\u0085"}) {
        const QString text =
            QStringLiteral("Say") + QString::fromUtf16(end) + QStringLiteral("hello");
        EXPECT_EQ(measureText(text, styles.body).height(), 42)
            << QString::fromUtf16(end).toUtf8().toHex().constData();
        EXPECT_EQ(shownLines(text, styles.body, 300), QStringList({"Say", "hello"}));
    }
}

// Cut on a blank line between paragraphs, the last line shows the next
// paragraph from its first word, and its characters still index the text.
TEST(TextLayout, ACutLastLineOnABlankLineStartsAtTheNextWord) {
    const QString text = QStringLiteral("Day one\n\n\nDay two, and more after it");
    EXPECT_EQ(shownLines(text, styles.body, 300, 2),
              QStringList({"Day one", QStringLiteral("Day two, and more after it")}));
    const qreal afterD = measureText(QStringLiteral("D"), styles.body).width();
    EXPECT_EQ(textIndexAt(QRectF(0, 0, 300, 42), text, styles.body, Qt::AlignLeft, 2,
                          QPointF(afterD, 31)),
              text.indexOf(QStringLiteral("Day two")) + 1);
}

TEST(TextLayout, ShapesNoMoreThanAPaintShows) {
    // 100,000 lines: no more than a screenful of them.
    const QString lines = QStringLiteral("x\u2028").repeated(100'000);
    EXPECT_LE(shownLines(lines, styles.body, 300).size(), shapedTextLines);
    EXPECT_LE(measureText(lines, styles.body).height(), 21 * shapedTextLines);
    EXPECT_EQ(shownLines(lines, styles.body, 300, 3).size(), 3);

    // A mebibyte on one line in a width: cut, and the last index stands
    // after the ellipsis.
    const QString title = QStringLiteral("Rotor ").repeated(1 << 18) + QStringLiteral("end");
    const QStringList one = shownLines(title, styles.body, 300, 1);
    ASSERT_EQ(one.size(), 1);
    EXPECT_TRUE(one.front().endsWith(QChar(0x2026)));
    EXPECT_EQ(
        textIndexAt(QRectF(0, 0, 300, 21), title, styles.body, Qt::AlignLeft, 1, QPointF(299, 10)),
        title.size());
    // Without a width: a screenful of characters.
    EXPECT_LE(measureText(title, styles.body).width(),
              measureText(QString(shapedTextCharacters, u'W'), styles.body).width());

    // Marks left out of a character: the indices still index the text.
    const QString acute(QChar(0x0301));
    const QString text = QStringLiteral("e") + acute.repeated(40) + QStringLiteral("fg");
    const QRectF box(0, 0, 300, 21);
    const qreal afterF = measureText(QStringLiteral("ef"), styles.body).width();
    // Between "f" and "g" in the text, past every mark.
    const int index = textIndexAt(box, text, styles.body, Qt::AlignLeft, 1, QPointF(afterF, 10));
    EXPECT_EQ(index, text.size() - 1);
}

TEST(TextLayout, DrawsInTheStyleColour) {
    QImage image(200, 40, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    const ZuvaTextStyle style = styles.title.withColor(0xFFFF0000);
    drawText(painter, QRectF(0, 0, 200, 40), QStringLiteral("HHHH"), style,
             Qt::AlignLeft | Qt::AlignVCenter);
    painter.end();
    EXPECT_GT(countPixels(image, 0xFFFF0000), 20);
    EXPECT_EQ(countPixels(image.copy(120, 0, 80, 40), 0xFFFF0000), 0);  // left-aligned
}

TEST(TextLayout, EditorsGetTheLineHeight) {
    QTextBlockFormat format;
    applyLineHeight(format, styles.body);
    EXPECT_EQ(format.lineHeight(), 21);
    EXPECT_EQ(format.lineHeightType(), QTextBlockFormat::FixedHeight);
}

// Prepared text is drawText laid out once: the same size, the same pixels.
TEST(TextLayout, PreparedTextDrawsWhatDrawTextDraws) {
    const QString text = QStringLiteral("Packing it tonight,\nthe video follows tomorrow morning.");
    const struct {
        const char* name;
        ZuvaTextStyle style;
        qreal width;
        int maxLines;
        Qt::Alignment alignment;
    } cases[] = {
        {"wrapped", styles.body, 120, 0, Qt::AlignLeft | Qt::AlignTop},
        {"cut to two lines", styles.body.withSize(13.5), 120, 2, Qt::AlignLeft | Qt::AlignTop},
        {"right-aligned", styles.caption, 300, 0, Qt::AlignRight | Qt::AlignVCenter},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const PreparedText prepared(text, c.style, c.width, c.maxLines);
        EXPECT_EQ(prepared.size(), measureText(text, c.style, c.width, c.maxLines));
        const QRectF rect(4, 4, c.width, prepared.size().height() + 10);
        QImage drawn(int(c.width) + 8, int(rect.height()) + 8, QImage::Format_ARGB32);
        QImage fromPrepared = drawn;
        drawn.fill(Qt::white);
        fromPrepared.fill(Qt::white);
        {
            QPainter painter(&drawn);
            drawText(painter, rect, text, c.style, c.alignment, c.maxLines);
        }
        {
            QPainter painter(&fromPrepared);
            prepared.draw(painter, rect, c.alignment);
        }
        EXPECT_EQ(drawn, fromPrepared);
        EXPECT_LT(countPixels(fromPrepared, 0xFFFFFFFF),
                  fromPrepared.width() * fromPrepared.height());
    }
}

namespace {

QStringList& caughtWarnings() {
    static QStringList warnings;
    return warnings;
}

void catchWarnings(QtMsgType type, const QMessageLogContext&, const QString& text) {
    if (type == QtWarningMsg) caughtWarnings() << text;
}

}  // namespace

// Runs of an Indian script are shaped in the script's own face: Qt's shaper
// finds nothing to say about the theme's Latin families lacking the script
// (it did for every font of every style), and a cut line still ends in an
// ellipsis within its width.
TEST(TextLayout, IndianScriptsAreShapedInTheirOwnFace) {
    caughtWarnings().clear();
    const QtMessageHandler previous = qInstallMessageHandler(&catchWarnings);
    // Sizes no other test loads, so the fonts are made here.
    const ZuvaTextStyle style = styles.body.withSize(15.5);
    const ZuvaTextStyle mono = styles.eyebrow.withSize(11.5);
    const QString texts[] = {
        QStringLiteral("संपादित करें"),
        QStringLiteral("சேமிக்கப்பட்ட பட்டியல்கள்"),
        QStringLiteral("Pactora PA 1202: सभी 7 बोलियाँ देखें · ₹15,040"),
        QStringLiteral("(हिन्दी) Hindi, தமிழ் Tamil"),
    };
    QImage image(400, 60, QImage::Format_ARGB32_Premultiplied);
    for (const QString& text : texts) {
        for (const ZuvaTextStyle& s : {style, mono}) {
            image.fill(Qt::white);
            QPainter painter(&image);
            drawText(painter, QRectF(0, 0, 400, 60), text, s);
            painter.end();
            EXPECT_GT(countPixels(image, qRgb(255, 255, 255)), 0);
            const QStringList cut = shownLines(text + text + text, s, 120, 1);
            ASSERT_EQ(cut.size(), 1);
            EXPECT_TRUE(cut.front().endsWith(QChar(0x2026))) << cut.front().toStdString();
            EXPECT_LE(measureText(cut.front(), s).width(), 120 + 1);
        }
    }
    qInstallMessageHandler(previous);
    EXPECT_EQ(caughtWarnings(), QStringList());
}
