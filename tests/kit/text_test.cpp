/*
 * Checks the text widget: wrapping and eliding, selecting and copying, and following a change of
 * theme or language. Most of the tests put a text in a column or row, show it and activate the
 * layout at once, so that sizes can be read without waiting. Mouse selection is driven by made-up
 * events, and expected positions come from the widget's own font and scale. The theme test changes
 * the shared ThemeHost and has to put it back.
 */
#include <gtest/gtest.h>

#include <QClipboard>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QImage>
#include <QMouseEvent>
#include <QTest>
#include <QVBoxLayout>
#include <cmath>

#include "core/theme/app_theme.h"
#include "core/theme/app_theme_catalog.h"
#include "core/theme/theme_host.h"
#include "core/widgets/zuva/zuva_text.h"

using namespace vornex;

namespace {

const QString words =
    QStringLiteral("Pactoras keep both sides honest until the goods arrive and the money moves");
const QChar ellipsis(0x2026);

// A press at `from`, a drag to `to` and a release there, with the left button.
void drag(QWidget* widget, QPointF from, QPointF to) {
    // The last argument is the buttons still held after the event, so the release passes none
    // while the press and the move pass the left one.
    const auto send = [widget](QEvent::Type type, QPointF at, Qt::MouseButtons buttons) {
        QMouseEvent event(type, at, widget->mapToGlobal(at), Qt::LeftButton, buttons, {});
        // Sent through the application, a press that the widget ignores goes on to its parent,
        // which is how a Pad comes to count it.
        QCoreApplication::sendEvent(widget, &event);
    };
    send(QEvent::MouseButtonPress, from, Qt::LeftButton);
    send(QEvent::MouseMove, to, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, to, Qt::NoButton);
}

// Counts the presses that reach it.
class Pad : public QWidget {
public:
    using QWidget::QWidget;
    int presses = 0;

protected:
    void mousePressEvent(QMouseEvent*) override { ++presses; }
};

// A body text alone in a column of `width`, laid out and shown.
struct Placed {
    // The text starts without a parent; adding it to the column makes the scope its parent, and
    // the scope deletes it.
    explicit Placed(int width, int maxLines = 0)
        : scope(AppTheme::darkTheme()),
          text(new ZuvaText(words, &ZuvaTextStyles::body, &ZuvaTokens::inkMute)) {
        auto* column = new QVBoxLayout(&scope);
        column->setContentsMargins(0, 0, 0, 0);
        text->setMaxLines(maxLines);
        column->addWidget(text);
        // The stretch takes what is left of the 600 pixels, so the text keeps the height its lines
        // need.
        column->addStretch();
        scope.resize(width, 600);
        scope.show();
        // Lays the column out now, so that the caller can read the text's size at once.
        column->activate();
    }

    ThemeScope scope;
    ZuvaText* text;
};

TEST(ZuvaText, WrapsWithinItsWidthAndCutsItsLastLineWithAnEllipsis) {
    // A line box is 21 pixels, so a text cut to two lines must be 42 tall.
    const qreal lineBox = 14 * 1.5;  // body: 14 px at a line height of 1.5
    const struct {
        int width;
        int maxLines;
        int lines;  // 0: more than two
        bool elided;
    } cases[] = {
        {160, 0, 0, false},  {160, 2, 2, true},   {160, 1, 1, true},
        {2000, 1, 1, false}, {2000, 0, 1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " px, " << c.maxLines << " lines");
        Placed placed(c.width, c.maxLines);
        ZuvaText* text = placed.text;
        const QStringList lines = text->shownLines();
        if (c.lines)
            EXPECT_EQ(lines.size(), c.lines);
        else
            EXPECT_GT(lines.size(), 2);
        EXPECT_EQ(lines.last().endsWith(ellipsis), c.elided);
        for (int i = 0; i + 1 < lines.size(); ++i) EXPECT_FALSE(lines[i].contains(ellipsis));
        if (!c.elided) {
            // The shown lines keep the space they were broken after, so joining them with nothing
            // between gives the words back.
            EXPECT_EQ(lines.join(QString()).simplified(), words);
        }
        // Every shown line fits, and the widget is as tall as its lines.
        for (const QString& line : lines) {
            // A space at the end of a line may hang over the edge, so it is trimmed before
            // measuring. The font's own metrics are unscaled and need fontScale to compare with
            // widget pixels.
            const qreal advance =
                QFontMetricsF(text->textStyle().font()).horizontalAdvance(line.trimmed()) *
                text->textStyle().fontScale();
            EXPECT_LE(advance, c.width) << line.toStdString();
        }
        EXPECT_EQ(text->width(), c.width);
        EXPECT_EQ(text->height(), int(std::ceil(lines.size() * lineBox)));
        // Layouts that never ask for a height for the width still make room.
        EXPECT_EQ(text->minimumSizeHint().height(), text->height());
    }
}

TEST(ZuvaText, SelectsWithTheMouseAndCopiesOnlyWhenSelectable) {
    for (bool selectable : {true, false}) {
        SCOPED_TRACE(selectable ? "selectable" : "not selectable");
        // A known value shows whether the copy below did anything: for a text that is not
        // selectable it must still be there at the end.
        QGuiApplication::clipboard()->setText(QStringLiteral("before"));
        ThemeScope root(AppTheme::darkTheme());
        auto* pad = new Pad(&root);
        auto* layout = new QVBoxLayout(pad);
        auto* text = new ZuvaText(words, &ZuvaTextStyles::body);
        text->setSelectable(selectable);
        layout->addWidget(text);
        root.resize(300, 200);
        pad->resize(300, 200);
        root.show();
        layout->activate();

        const ZuvaTextStyle style = text->textStyle();
        // Measured in the widget's own font, so the drag ends just after the second word on
        // whatever machine runs it. A height of 10 lies within the first line of 21.
        const qreal twoWords =
            QFontMetricsF(style.font()).horizontalAdvance("Pactoras keep") * style.fontScale();
        drag(text, {0, 10}, {twoWords, 10});
        EXPECT_EQ(text->selectedText(), selectable ? "Pactoras keep" : "");
        // A text that is not selectable leaves the press to what it sits on.
        EXPECT_EQ(pad->presses, selectable ? 0 : 1);

        text->setFocus();
        QTest::keyClick(text, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(text, Qt::Key_C, Qt::ControlModifier);
        // Select all and copy take the whole text, not just the two words that were dragged over.
        EXPECT_EQ(QGuiApplication::clipboard()->text(), selectable ? words : "before");
    }
}

TEST(ZuvaText, DraggingOverTheEllipsisSelectsTheRestOfTheText) {
    Placed placed(160, 2);
    ZuvaText* text = placed.text;
    text->setSelectable(true);
    const QStringList lines = text->shownLines();
    ASSERT_EQ(lines.size(), 2);
    ASSERT_TRUE(lines.last().endsWith(ellipsis));
    // 159 is the last column of 160, so the drag ends on the ellipsis at the end of the second
    // line. The hidden words behind it must be selected too.
    drag(text, {0, 5}, {159, text->height() - 5.0});
    EXPECT_EQ(text->selectedText(), words);
    // From the start of the elided line to below the text.
    drag(text, {0, text->height() - 5.0}, {0, text->height() + 20.0});
    // The length of the first line is also the offset where the second begins, so everything after
    // it is expected, the part that is not shown included.
    EXPECT_EQ(text->selectedText(), words.mid(lines.first().size()));
}

TEST(ZuvaText, FollowsAThemeChangeInPlace) {
    ThemeHost& host = ThemeHost::instance();
    // The host is shared by the whole program. The destructor puts the dark theme back even when a
    // failed ASSERT leaves the test early.
    struct DarkAgain {
        ~DarkAgain() { ThemeHost::instance().setTheme(AppTheme::darkTheme()); }
    } darkAgain;
    host.setTheme(AppTheme::darkTheme());
    QWidget window;
    auto* row = new QHBoxLayout(&window);
    auto* text = new ZuvaText(QStringLiteral("Voltage on Graphite"), &ZuvaTextStyles::title);
    row->addWidget(text, 0, Qt::AlignTop);
    row->addStretch();
    window.resize(600, 100);
    window.show();
    row->activate();
    const QSize darkSize = text->size();
    EXPECT_EQ(darkSize.width(), text->sizeHint().width());

    // A light theme whose headings are set in its own serif display face.
    const AppTheme aurora = AppThemeCatalog::byId(QStringLiteral("aurora-light"))->themeData();
    // If both themes used one title face, the checks on style and size below would prove little.
    ASSERT_NE(aurora.text.title.family, AppTheme::darkTheme().text.title.family);
    host.setTheme(aurora);
    // Delivers what the change of theme has posted before the row is laid out again; the sizes are
    // read after both.
    QCoreApplication::sendPostedEvents();
    row->activate();

    EXPECT_EQ(text->textStyle(), aurora.text.title);
    EXPECT_NE(text->size(), darkSize);
    EXPECT_EQ(text->width(), text->sizeHint().width());
    QImage image(text->size(), QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    text->render(&image, {}, {}, QWidget::DrawChildren);
    int inNew = 0, inOld = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            // Only pixels in the exact ink colour count, so the blended edges of the letters fall
            // in neither sum. A single pixel of the old ink would mean that the text was painted
            // from stale colours.
            inOld += image.pixel(x, y) == AppTheme::darkTheme().tokens.ink.value();
            inNew += image.pixel(x, y) == aurora.tokens.ink.value();
        }
    EXPECT_GT(inNew, 0);
    EXPECT_EQ(inOld, 0);
}

TEST(ZuvaText, ReadsItsSourceAgainOnALanguageChange) {
    QWidget parent;
    QString word = QStringLiteral("Retry");
    auto* text = new ZuvaText({}, &ZuvaTextStyles::label, {}, &parent);
    // The source captures the word by reference, so a later change of the variable is seen only
    // when the widget calls the source again.
    text->setTextSource([&] { return word; });
    parent.ensurePolished();
    EXPECT_EQ(text->text(), "Retry");
    const QSize before = text->sizeHint();

    word = QStringLiteral("फिर से कोशिश करें");
    QEvent change(QEvent::LanguageChange);
    // The event goes to the parent; QWidget passes a language change on to its children, as it
    // does when a translator is installed.
    QCoreApplication::sendEvent(&parent, &change);
    EXPECT_EQ(text->text(), word);
    EXPECT_NE(text->sizeHint(), before);

    // A text set in place of the source stays.
    text->setText(QStringLiteral("Done"));
    // The variable still holds the Hindi text, so a source left in place would bring that back
    // here.
    QCoreApplication::sendEvent(&parent, &change);
    EXPECT_EQ(text->text(), "Done");
}

}  // namespace
