#include <QHBoxLayout>
#include <QVBoxLayout>

#include "core/widgets/zuva/zuva_eyebrow.h"
#include "core/widgets/zuva/zuva_text.h"
#include "gallery.h"

namespace vornex::gallery {
namespace {

const QString paragraph = QStringLiteral(
    "Escrow keeps the money safe until the drone arrives. The seller ships, you inspect the "
    "parts, and only then does the payment move on to them.");

QWidget* labelled(const QString& label, ZuvaText* text, int width) {
    auto* box = new QWidget;
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    column->addWidget(new ZuvaEyebrow(label));
    text->setFixedWidth(width);
    column->addWidget(text);
    return box;
}

ZuvaText* text(ZuvaTextRole role, std::optional<ZuvaColor> color, int maxLines = 0,
               Qt::Alignment alignment = Qt::AlignLeft) {
    auto* view = new ZuvaText(paragraph, role, color);
    view->setMaxLines(maxLines);
    view->setAlignment(alignment);
    return view;
}

// The kit text wrapping within its width, cut after two lines and after one
// with an ellipsis, aligned, in other styles and colours, and selected.
QWidget* buildText() {
    auto* scene = new QWidget;
    auto* grid = new QVBoxLayout(scene);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(20);

    auto* top = new QHBoxLayout;
    top->setSpacing(24);
    top->addWidget(labelled(QStringLiteral("Wraps"), text(&ZuvaTextStyles::body, {}), 240), 0,
                   Qt::AlignTop);
    auto* cut = new QVBoxLayout;
    cut->setSpacing(20);
    cut->addWidget(labelled(QStringLiteral("Two lines"),
                            text(&ZuvaTextStyles::body, &ZuvaTokens::inkMute, 2), 240));
    cut->addWidget(labelled(QStringLiteral("One line"), text(&ZuvaTextStyles::label, {}, 1), 240));
    cut->addStretch();
    top->addLayout(cut);
    top->addStretch();
    grid->addLayout(top);

    auto* middle = new QHBoxLayout;
    middle->setSpacing(24);
    middle->addWidget(labelled(QStringLiteral("Centred"),
                               text(&ZuvaTextStyles::caption, {}, 3, Qt::AlignHCenter), 240),
                      0, Qt::AlignTop);
    middle->addWidget(
        labelled(QStringLiteral("Right, alert"),
                 text(&ZuvaTextStyles::caption, &ZuvaTokens::magma, 3, Qt::AlignRight), 240),
        0, Qt::AlignTop);
    middle->addStretch();
    grid->addLayout(middle);

    auto* bottom = new QHBoxLayout;
    bottom->setSpacing(24);
    bottom->addWidget(
        labelled(QStringLiteral("Title, two lines"), text(&ZuvaTextStyles::title, {}, 2), 240), 0,
        Qt::AlignTop);
    auto* selected = text(&ZuvaTextStyles::bodyTight, {}, 3);
    selected->setSelectable(true);
    selected->selectAll();
    bottom->addWidget(labelled(QStringLiteral("Selected"), selected, 240), 0, Qt::AlignTop);
    bottom->addStretch();
    grid->addLayout(bottom);
    return scene;
}

const SceneRegistration kitText{"kit-text", 520, &buildText};

}  // namespace
}  // namespace vornex::gallery
