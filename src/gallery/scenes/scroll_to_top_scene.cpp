/*
 * Shows the scroll-to-top button over a list that is already scrolled. The list sets its range and
 * position in its constructor and paints its rows by hand, so the button gets a scrolled list
 * before any layout has run. The button's two tweens are then ended at once, so the picture does
 * not depend on when it is taken.
 */
#include <QAbstractScrollArea>
#include <QPainter>
#include <QScrollBar>
#include <QVBoxLayout>

#include "core/theme/theme_host.h"
#include "core/theme/zuva_text_layout.h"
#include "core/theme/zuva_text_styles.h"
#include "core/theme/zuva_tokens.h"
#include "core/widgets/scroll_to_top_button.h"
#include "core/widgets/zuva/zuva_motion.h"
#include "gallery.h"

namespace vornex::gallery {
namespace {

constexpr int rowHeight = 48;
constexpr int rows = 100;
constexpr int scrolledTo = 1200;

// A list of numbered rows that owns its scroll range, so that it can be shown
// scrolled before it is ever laid out.
class RowList final : public QAbstractScrollArea {
public:
    RowList() {
        setFrameShape(QFrame::NoFrame);
        // The range comes before the value, which a scroll bar clamps: against the default maximum
        // of 99, 1200 would become 99. The end is 100 * 48 - 320 = 4480.
        verticalScrollBar()->setRange(0, rows * rowHeight - 320);
        verticalScrollBar()->setValue(scrolledTo);
        setFixedHeight(320);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(viewport());
        const ZuvaTokens& tokens = zuva(this);
        const int offset = verticalScrollBar()->value();
        // Starts at the row cut by the top edge: at offset 1200 that is i = 25, drawn as Row 26 at
        // y = 0.
        for (int i = offset / rowHeight; i * rowHeight < offset + viewport()->height(); ++i) {
            const QRectF row(16, i * rowHeight - offset, viewport()->width() - 32, rowHeight);
            drawText(p, row, QStringLiteral("Row %1").arg(i + 1), zuvaText(this).body,
                     Qt::AlignLeft | Qt::AlignVCenter, 1);
            p.fillRect(QRectF(row.left(), row.bottom() - 1, row.width(), 1), tokens.line.color());
        }
    }
};

QWidget* buildScrollToTop() {
    auto* scene = new QWidget;
    auto* column = new QVBoxLayout(scene);
    column->setContentsMargins(0, 0, 0, 0);
    auto* list = new RowList;
    column->addWidget(list);
    auto* button = new ScrollToTopButton(list, scene);
    button->opacityTween().finish();
    button->scaleTween().finish();
    return scene;
}

const SceneRegistration scrollToTop{"scroll-to-top", 360, buildScrollToTop};

}  // namespace
}  // namespace vornex::gallery
