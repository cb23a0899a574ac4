#include "core/widgets/full_text_sheet.h"

#include <QHBoxLayout>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QTextCursor>
#include <algorithm>
#include <limits>
#include <vector>

#include "core/navigation/overlay_host.h"
#include "core/theme/zuva_text_styles.h"
#include "core/theme/zuva_tokens.h"
#include "core/utils/bounded_text.h"
#include "core/utils/future_extensions.h"
#include "core/utils/logger_service.h"
#include "core/widgets/zuva/zuva_sheet.h"
#include "core/widgets/zuva/zuva_sheet_close_button.h"
#include "core/widgets/zuva/zuva_text.h"

namespace vornex {

namespace {

// Exactly this part of the window tall, whatever the text: the view scrolls
// the rest, and nothing measures the whole text to size the sheet.
constexpr SheetHeights fullTextHeights{0.8, 0.3, 0.95};
// One block of the view is laid out at once. A paragraph stays one block up
// to this many units, far past the longest text the service takes; only a
// longer one is broken, into blocks of about `brokenBlockUnits` (a screenful),
// so that a mebibyte still opens at once.
constexpr qsizetype wholeParagraphUnits = 16 * 1024;
constexpr qsizetype brokenBlockUnits = 2000;
// How far the title and the text stand in from the sheet's sides.
constexpr int textInset = 16;
// How far back from a block's end a space is looked for to break at.
constexpr qsizetype spaceReach = 200;

// Not inside a character: not before its marks or the second half of a pair.
bool startsCharacter(const QString& text, qsizetype at) {
    const QChar c = text.at(at);
    if (c.isLowSurrogate()) return false;
    switch (c.category()) {
        case QChar::Mark_NonSpacing:
        case QChar::Mark_SpacingCombining:
        case QChar::Mark_Enclosing:
        case QChar::Other_Format:
            return false;
        default:
            return true;
    }
}

// Where the paragraph [from, end) is broken first, or `end`.
qsizetype breakAfter(const QString& text, qsizetype from, qsizetype end) {
    if (end - from <= brokenBlockUnits) return end;
    const qsizetype limit = from + brokenBlockUnits;
    for (qsizetype at = limit; at > limit - spaceReach; --at)
        if (text.at(at - 1) == u' ') return at;
    for (qsizetype at = limit; at > from + 1; --at)
        if (startsCharacter(text, at)) return at;
    return limit;
}

// The text as the view holds it, and where it breaks a paragraph the text
// has whole (indices of those '\n's).
struct Blocks {
    QString text;
    std::vector<qsizetype> breaks;
};

Blocks blocksOf(const QString& text) {
    constexpr qsizetype all = std::numeric_limits<qsizetype>::max() / 64;
    const QString shaped = ShapedPart::of(text, all, all, all, all).text;
    Blocks blocks;
    blocks.text.reserve(shaped.size() + shaped.size() / brokenBlockUnits + 1);
    const qsizetype size = shaped.size();
    qsizetype from = 0;
    while (from <= size) {
        const qsizetype end = nextLineEnd(shaped, from);
        const bool whole = end - from <= wholeParagraphUnits;
        for (qsizetype at = from; at < end;) {
            const qsizetype next = whole ? end : breakAfter(shaped, at, end);
            if (at > from) {
                blocks.breaks.push_back(blocks.text.size());
                blocks.text += u'\n';
            }
            blocks.text += QStringView(shaped).sliced(at, next - at);
            at = next;
        }
        if (end < size) blocks.text += u'\n';
        from = end + 1;
    }
    return blocks;
}

// The sheet's view: copying gives the text as it was sent, without the
// breaks the view made in a paragraph too long to lay out at once; the
// whole selected gives the very text.
class FullTextView final : public QPlainTextEdit {
public:
    explicit FullTextView(const QString& text) : _source(text) {
        Blocks blocks = blocksOf(text);
        _breaks = std::move(blocks.breaks);
        // Given once, before the view has a size: each later resize lays out
        // only the blocks it shows.
        setPlainText(blocks.text);
        // The text's edges in line with the title's.
        const int side = textInset - qRound(document()->documentMargin());
        setViewportMargins(side, 0, side, 0);
    }

protected:
    QMimeData* createMimeDataFromSelection() const override {
        const QTextCursor cursor = textCursor();
        const int from = cursor.selectionStart();
        const int to = cursor.selectionEnd();
        auto* data = new QMimeData;
        if (from == 0 && to == document()->characterCount() - 1) {
            data->setText(_source);
            return data;
        }
        QString text = cursor.selectedText();
        // From the end, so that each index still holds.
        auto first = std::lower_bound(_breaks.begin(), _breaks.end(), qsizetype(from));
        auto last = std::lower_bound(first, _breaks.end(), qsizetype(to));
        for (auto it = last; it != first;) text.remove(*--it - from, 1);
        text.replace(QChar::ParagraphSeparator, u'\n');
        data->setText(text);
        return data;
    }

private:
    QString _source;
    std::vector<qsizetype> _breaks;
};

QWidget* heading(const QString& title) {
    auto* heading = new QWidget;
    auto* row = new QHBoxLayout(heading);
    row->setContentsMargins(textInset, 0, 12, 8);
    auto* label = new ZuvaText(
        title,
        [](const QWidget* w) {
            ZuvaTextStyle style = zuvaText(w).title;
            style.size = 18;
            return style;
        },
        &ZuvaTokens::ink);
    label->setObjectName(QStringLiteral("fullTextTitle"));
    label->setMaxLines(1);
    label->setVisible(!title.isEmpty());
    row->addWidget(label, 1, Qt::AlignVCenter);
    auto* close = new ZuvaSheetCloseButton;
    close->setObjectName(QStringLiteral("fullTextClose"));
    row->addWidget(close, 0, Qt::AlignRight | Qt::AlignVCenter);
    return heading;
}

}  // namespace

QString fullTextBlocks(const QString& text) {
    return blocksOf(text).text;
}

QPlainTextEdit* showFullText(QWidget* context, const QString& text, const QString& title) {
    OverlayHost* host = context ? OverlayHost::of(context) : nullptr;
    if (!host) return nullptr;
    auto* view = new FullTextView(text);
    view->setObjectName(QStringLiteral("fullText"));
    view->setReadOnly(true);
    view->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    view->setFrameShape(QFrame::NoFrame);
    view->setFont(zuvaText(context).body.font());
    QPalette palette = view->palette();
    palette.setColor(QPalette::Base, Qt::transparent);
    palette.setColor(QPalette::Text, QColor(zuva(context).ink));
    view->setPalette(palette);
    auto* sheet = new ZuvaSheetCard(view, heading(title));
    sheet->setObjectName(QStringLiteral("fullTextSheet"));
    sheet->scrollArea()->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    FutureExtensions::logIgnored(host->showModalBottomSheet(sheet, {.heights = fullTextHeights}),
                                 QStringLiteral("showFullText"), LoggerService());
    return view;
}

}  // namespace vornex
