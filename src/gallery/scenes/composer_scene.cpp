/*
 * Registers a gallery scene that stacks three message composers, each under its label, from a
 * small table of label, text and focus. The builder walks the table in order and gives each
 * composer its own controller, so the texts stay separate.
 */
#include <QVBoxLayout>

#include "core/widgets/zuva/zuva_composer.h"
#include "core/widgets/zuva/zuva_eyebrow.h"
#include "core/widgets/zuva/zuva_input.h"
#include "core/widgets/zuva/zuva_motion.h"
#include "gallery.h"

namespace vornex::gallery {
namespace {

struct State {
    const char* name;
    const char* text;
    bool pinFocus;
};

const State states[] = {
    {"Empty, focused", "", true},
    {"With text", "How close to an airport may I fly?", false},
    {"Five lines", "Line one\nLine two\nLine three\nLine four\nLine five\nLine six", false},
};

// The composer empty and focused, with text, and grown to its five lines.
QWidget* buildComposer() {
    auto* scene = new QWidget;
    auto* column = new QVBoxLayout(scene);
    column->setSpacing(10);
    for (const State& state : states) {
        column->addWidget(new ZuvaEyebrow(QString::fromLatin1(state.name)));
        auto* controller = new TextEditingController(QString::fromUtf8(state.text), scene);
        auto* composer = new ZuvaComposer(controller, QStringLiteral("Ask the tutor…"), {});
        // Jumping the focus tween to 1 draws the composer as focused at once, without asking for
        // the keyboard focus or waiting for an animation.
        if (state.pinFocus) composer->input()->focusTween().jumpTo(1);
        column->addWidget(composer);
    }
    return scene;
}

const SceneRegistration composer{"composer", 420, &buildComposer};

}  // namespace
}  // namespace vornex::gallery
