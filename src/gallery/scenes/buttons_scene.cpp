#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "core/widgets/zuva/zuva_button.h"
#include "core/widgets/zuva/zuva_eyebrow.h"
#include "core/widgets/zuva/zuva_motion.h"
#include "gallery.h"

namespace vornex::gallery {
namespace {

const auto noop = [] {};

// Rows are layouts, not widgets: a button's edge and its sinking reach past
// its box, into room only its parent's margins give.
QHBoxLayout* hbox(std::initializer_list<QWidget*> widgets) {
    auto* row = new QHBoxLayout;
    row->setSpacing(12);
    for (QWidget* widget : widgets) row->addWidget(widget);
    row->addStretch();
    return row;
}

// The four variants in the four sizes, disabled ones, a pinned press, icons,
// a label cut by its ellipsis, full width, and icon buttons.
QWidget* buildButtons() {
    auto* scene = new QWidget;
    auto* column = new QVBoxLayout(scene);
    column->setContentsMargins(0, 4, 0, 4);
    column->setSpacing(16);

    const std::pair<ZuvaButtonVariant, const char*> variants[] = {
        {ZuvaButtonVariant::primary, "Primary"},
        {ZuvaButtonVariant::secondary, "Secondary"},
        {ZuvaButtonVariant::ghost, "Ghost"},
        {ZuvaButtonVariant::honor, "Honor"}};
    const std::pair<ZuvaButtonSize, const char*> sizes[] = {{ZuvaButtonSize::sm, "sm"},
                                                            {ZuvaButtonSize::md, "md"},
                                                            {ZuvaButtonSize::lg, "lg"},
                                                            {ZuvaButtonSize::xl, "xl"}};
    auto* table = new QGridLayout;
    table->setHorizontalSpacing(12);
    table->setVerticalSpacing(12);
    for (int v = 0; v < 4; ++v) {
        for (int s = 0; s < 4; ++s)
            table->addWidget(
                new ZuvaButton(QStringLiteral("%1 %2").arg(variants[v].second, sizes[s].second),
                               noop, variants[v].first, sizes[s].first),
                v, s, Qt::AlignLeft | Qt::AlignVCenter);
    }
    column->addWidget(new ZuvaEyebrow(QStringLiteral("Variants and sizes")));
    column->addLayout(table);

    column->addWidget(new ZuvaEyebrow(QStringLiteral("Disabled, and a primary pinned pressed")));
    auto* pressed = new ZuvaButton(QStringLiteral("Pressed"), noop);
    pressed->setDown(true);
    pressed->sinkTween().finish();
    QHBoxLayout* disabledRow = hbox({});
    for (const auto& [variant, name] : variants)
        disabledRow->insertWidget(disabledRow->count() - 1,
                                  new ZuvaButton(QString::fromLatin1(name), {}, variant));
    disabledRow->insertWidget(disabledRow->count() - 1, pressed);
    column->addLayout(disabledRow);

    column->addWidget(new ZuvaEyebrow(QStringLiteral("Icons and a long label")));
    auto* back = new ZuvaButton(QStringLiteral("Back"), noop, ZuvaButtonVariant::ghost);
    back->setLeadingIcon(ZuvaIcons::back);
    auto* next = new ZuvaButton(QStringLiteral("Continue"), noop);
    next->setTrailingIcon(ZuvaIcons::forward);
    auto* retry = new ZuvaButton(QStringLiteral("Retry"), noop, ZuvaButtonVariant::secondary);
    retry->setLeadingIcon(ZuvaIcons::retry);
    auto* longLabel =
        new ZuvaButton(QStringLiteral("Agree on the price and the shipping before paying"), noop,
                       ZuvaButtonVariant::primary, ZuvaButtonSize::lg);
    longLabel->setLeadingIcon(ZuvaIcons::check);
    longLabel->setTrailingIcon(ZuvaIcons::forward);
    longLabel->setMaximumWidth(260);
    column->addLayout(hbox({back, next, retry}));
    column->addLayout(hbox({longLabel}));

    column->addWidget(new ZuvaEyebrow(QStringLiteral("Full width")));
    auto* full = new ZuvaButton(QStringLiteral("Pay ₹12,499"), noop, ZuvaButtonVariant::primary,
                                ZuvaButtonSize::xl);
    full->setFullWidth(true);
    column->addWidget(full);

    column->addWidget(new ZuvaEyebrow(QStringLiteral("Icon buttons: mute, voltage, inert")));
    column->addLayout(
        hbox({new ZuvaIconButton(ZuvaIcons::back, noop, 36, 18, ZuvaIconTone::mute,
                                 QStringLiteral("Back")),
              new ZuvaIconButton(ZuvaIcons::plus, noop, 36, 18, ZuvaIconTone::voltage),
              new ZuvaIconButton(ZuvaIcons::paperclip, {}, 34, 18, ZuvaIconTone::mute,
                                 QStringLiteral("Attach")),
              new ZuvaIconButton(ZuvaIcons::microphone, {}, 34, 18, ZuvaIconTone::mute,
                                 QStringLiteral("Voice"))}));
    return scene;
}

const SceneRegistration buttons{"buttons", 720, &buildButtons};

}  // namespace
}  // namespace vornex::gallery
