/*
 * Lays out plain Qt controls with no styling of their own, so the picture shows what the
 * application's style makes of them. The check boxes and radio buttons share the top four rows in
 * two columns. The slider, progress bars and scroll bar below span both.
 */
#include <QCheckBox>
#include <QGridLayout>
#include <QProgressBar>
#include <QRadioButton>
#include <QScrollBar>
#include <QSlider>

#include "gallery.h"

namespace vornex::gallery {
namespace {

// Qt's own widgets as the theme's style draws them (screens may use them;
// the kit's components do not).
QWidget* buildStandardWidgets() {
    auto* scene = new QWidget;
    auto* grid = new QGridLayout(scene);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(24);
    grid->setVerticalSpacing(12);

    const auto check = [](const char* text, Qt::CheckState state, bool enabled = true) {
        auto* box = new QCheckBox(QString::fromUtf8(text));
        box->setTristate(state == Qt::PartiallyChecked);
        box->setCheckState(state);
        box->setEnabled(enabled);
        return box;
    };
    grid->addWidget(check("Notify me", Qt::Checked), 0, 0);
    grid->addWidget(check("Mute this deal", Qt::Unchecked), 1, 0);
    grid->addWidget(check("Some selected", Qt::PartiallyChecked), 2, 0);
    grid->addWidget(check("Locked", Qt::Checked, false), 3, 0);

    // Radio buttons with the same parent exclude one another, so Card stays clear beside the
    // checked UPI.
    auto* upi = new QRadioButton(QStringLiteral("UPI"));
    upi->setChecked(true);
    grid->addWidget(upi, 0, 1);
    grid->addWidget(new QRadioButton(QStringLiteral("Card")), 1, 1);

    auto* slider = new QSlider(Qt::Horizontal);
    slider->setRange(0, 100);
    slider->setValue(35);
    grid->addWidget(slider, 4, 0, 1, 2);
    for (int value : {0, 60, 100}) {
        auto* bar = new QProgressBar;
        bar->setTextVisible(false);
        bar->setValue(value);
        bar->setFixedHeight(4);
        // rowCount is one past the last row used: with the slider in row 4, the bars go to 5, 6
        // and 7 and the scroll bar to 8.
        grid->addWidget(bar, grid->rowCount(), 0, 1, 2);
    }
    auto* scroll = new QScrollBar(Qt::Horizontal);
    scroll->setRange(0, 100);
    // A page of 30 over a range of 100 gives a thumb of 30 / 130, about 23% of the track.
    scroll->setPageStep(30);
    scroll->setValue(20);
    grid->addWidget(scroll, grid->rowCount(), 0, 1, 2);
    return scene;
}

const SceneRegistration standardWidgets{"qt-widgets", 360, &buildStandardWidgets};

}  // namespace
}  // namespace vornex::gallery
