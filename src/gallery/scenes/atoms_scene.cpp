#include <QHBoxLayout>
#include <QVBoxLayout>

#include "core/widgets/zuva/zuva_eyebrow.h"
#include "core/widgets/zuva/zuva_hairline.h"
#include "core/widgets/zuva/zuva_numeric.h"
#include "gallery.h"

namespace vornex::gallery {
namespace {

QHBoxLayout* row(std::initializer_list<QWidget*> widgets) {
    auto* line = new QHBoxLayout;
    line->setSpacing(16);
    for (QWidget* widget : widgets) line->addWidget(widget, 0, Qt::AlignBottom);
    line->addStretch();
    return line;
}

// Eyebrows, the three numeric sizes and their colour and weight, hairlines.
QWidget* buildAtoms() {
    auto* scene = new QWidget;
    auto* column = new QVBoxLayout(scene);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(14);

    auto* accent = new ZuvaEyebrow(QStringLiteral("Step 3 of 11"));
    accent->setColor(&ZuvaTokens::voltageDeep);
    auto* large = new ZuvaEyebrow(QStringLiteral("Larger"));
    large->setFontSize(13);
    column->addLayout(row({new ZuvaEyebrow(QStringLiteral("Cover")), accent, large}));
    column->addWidget(new ZuvaHairline);

    column->addLayout(row({new ZuvaNumeric(QStringLiteral("₹1,23,456"), ZuvaNumSize::lg),
                           new ZuvaNumeric(QStringLiteral("₹12,499"), ZuvaNumSize::md),
                           new ZuvaNumeric(QStringLiteral("09:41 · 1.2 KM"), ZuvaNumSize::sm)}));
    auto* coloured = new ZuvaNumeric(QStringLiteral("₹48,000"), ZuvaNumSize::lg);
    coloured->setColor(&ZuvaTokens::voltageDeep);
    auto* heavy = new ZuvaNumeric(QStringLiteral("7 Days"), ZuvaNumSize::md);
    heavy->setColor(&ZuvaTokens::ink);
    heavy->setWeight(600);
    auto* cut =
        new ZuvaNumeric(QStringLiteral("₹9,87,65,43,210.00 and more digits"), ZuvaNumSize::md);
    cut->setMaxLines(1);
    cut->setOverflow(ZuvaTextOverflow::ellipsis);
    cut->setFixedWidth(150);
    column->addLayout(row({coloured, heavy, cut}));
    column->addWidget(new ZuvaHairline);
    return scene;
}

const SceneRegistration atoms{"atoms", 520, &buildAtoms};

}  // namespace
}  // namespace vornex::gallery
