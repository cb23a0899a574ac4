#include <QHBoxLayout>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include "core/widgets/zuva/zuva_eyebrow.h"
#include "core/widgets/zuva/zuva_text.h"
#include "gallery.h"

namespace vornex::gallery {
namespace {

// Scrolled a little once its bars know their ranges.
class ScrolledArea : public QScrollArea {
protected:
    void resizeEvent(QResizeEvent* event) override {
        QScrollArea::resizeEvent(event);
        verticalScrollBar()->setValue(120);
        horizontalScrollBar()->setValue(40);
    }
};

// A scroll area over more text than it shows, both ways.
QWidget* scrolled(const QString& label, bool hovered) {
    auto* box = new QWidget;
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    column->addWidget(new ZuvaEyebrow(label));

    auto* content = new QWidget;
    auto* lines = new QVBoxLayout(content);
    lines->setSpacing(10);
    for (int n = 1; n <= 14; ++n) {
        auto* line = new ZuvaText(
            QStringLiteral("PA %1 · Frame kit, props and a spare battery for the long flights")
                .arg(1040 + n),
            &ZuvaTextStyles::body, n % 3 ? std::optional<ZuvaColor>() : &ZuvaTokens::inkMute);
        line->setMaxLines(1);
        lines->addWidget(line);
    }
    content->setFixedWidth(420);
    auto* area = new ScrolledArea;
    area->setFrameShape(QFrame::NoFrame);
    area->setWidget(content);
    area->viewport()->setAutoFillBackground(false);
    content->setAutoFillBackground(false);
    area->setFixedSize(230, 220);
    // As while the pointer is over the bars.
    for (QScrollBar* bar : {area->verticalScrollBar(), area->horizontalScrollBar()})
        bar->setAttribute(Qt::WA_UnderMouse, hovered);
    column->addWidget(area);
    return box;
}

// The kit's scroll bars: thin thumbs on clear tracks, and the same bars
// under the pointer, wider and stronger.
QWidget* buildScrollBars() {
    auto* scene = new QWidget;
    auto* row = new QHBoxLayout(scene);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(24);
    row->addWidget(scrolled(QStringLiteral("Idle"), false));
    row->addWidget(scrolled(QStringLiteral("Hovered"), true));
    row->addStretch();
    return scene;
}

const SceneRegistration scrollBars{"scroll-bars", 500, &buildScrollBars};

}  // namespace
}  // namespace vornex::gallery
