#include "core/widgets/full_text_sheet.h"

#include <QPlainTextEdit>
#include <QScrollArea>

#include "core/navigation/overlay_host.h"
#include "core/theme/zuva_text_styles.h"
#include "core/theme/zuva_tokens.h"
#include "core/utils/future_extensions.h"
#include "core/utils/logger_service.h"
#include "core/widgets/zuva/zuva_sheet.h"

namespace vornex {

namespace {

// Tall enough to read a good part at once; the view scrolls the rest.
constexpr SheetHeights fullTextHeights{0.8, 0.3, 0.95};

}  // namespace

QPlainTextEdit* showFullText(QWidget* context, const QString& text) {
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
    view->setPlainText(text);
    auto* sheet = new ZuvaSheetCard(view);
    sheet->setObjectName(QStringLiteral("fullTextSheet"));
    sheet->scrollArea()->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    FutureExtensions::logIgnored(host->showModalBottomSheet(sheet, {.heights = fullTextHeights}),
                                 QStringLiteral("showFullText"), LoggerService());
    return view;
}

}  // namespace vornex
