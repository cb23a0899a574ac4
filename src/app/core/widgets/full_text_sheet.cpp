#include "core/widgets/full_text_sheet.h"

#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <limits>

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
// One block of the view is laid out at once; this many units keep that quick.
constexpr qsizetype blockUnits = 2000;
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
    if (end - from <= blockUnits) return end;
    const qsizetype limit = from + blockUnits;
    for (qsizetype at = limit; at > limit - spaceReach; --at)
        if (text.at(at - 1) == u' ') return at;
    for (qsizetype at = limit; at > from + 1; --at)
        if (startsCharacter(text, at)) return at;
    return limit;
}

QWidget* heading(const QString& title) {
    auto* heading = new QWidget;
    auto* row = new QHBoxLayout(heading);
    row->setContentsMargins(16, 0, 12, 8);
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
    constexpr qsizetype all = std::numeric_limits<qsizetype>::max() / 64;
    const QString shaped = ShapedPart::of(text, all, all, all, all).text;
    QString blocks;
    blocks.reserve(shaped.size() + shaped.size() / blockUnits + 1);
    qsizetype from = 0;
    while (from <= shaped.size()) {
        qsizetype end = from;
        while (end < shaped.size() && !isLineEnd(shaped.at(end))) ++end;
        for (qsizetype at = from; at < end;) {
            const qsizetype next = breakAfter(shaped, at, end);
            if (at > from) blocks += u'\n';
            blocks += QStringView(shaped).sliced(at, next - at);
            at = next;
        }
        if (end < shaped.size()) blocks += u'\n';
        from = end + 1;
    }
    return blocks;
}

QPlainTextEdit* showFullText(QWidget* context, const QString& text, const QString& title) {
    OverlayHost* host = context ? OverlayHost::of(context) : nullptr;
    if (!host) return nullptr;
    auto* view = new QPlainTextEdit;
    view->setObjectName(QStringLiteral("fullText"));
    view->setReadOnly(true);
    view->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    view->setFrameShape(QFrame::NoFrame);
    view->setFont(zuvaText(context).body.font());
    QPalette palette = view->palette();
    palette.setColor(QPalette::Base, Qt::transparent);
    palette.setColor(QPalette::Text, QColor(zuva(context).ink));
    view->setPalette(palette);
    // Given once, before the view has a size: each later resize lays out
    // only the blocks it shows.
    view->setPlainText(fullTextBlocks(text));
    auto* sheet = new ZuvaSheetCard(view, heading(title));
    sheet->setObjectName(QStringLiteral("fullTextSheet"));
    sheet->scrollArea()->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    FutureExtensions::logIgnored(host->showModalBottomSheet(sheet, {.heights = fullTextHeights}),
                                 QStringLiteral("showFullText"), LoggerService());
    return view;
}

}  // namespace vornex
