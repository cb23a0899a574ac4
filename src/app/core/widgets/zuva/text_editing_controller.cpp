/*
 * Holds a text with its selection; both single setters go through setValue(), which clamps,
 * compares, stores and then signals.
 */
#include "core/widgets/zuva/text_editing_controller.h"

namespace vornex {

TextEditingController::TextEditingController(const QString& text, QObject* parent)
    : QObject(parent), _text(text), _selection(TextSelection::collapsed(int(text.size()))) {}

void TextEditingController::setText(const QString& text) {
    setValue(text, TextSelection::collapsed(int(text.size())));
}

void TextEditingController::setSelection(TextSelection selection) {
    setValue(_text, selection);
}

void TextEditingController::setValue(const QString& text, TextSelection selection) {
    const int length = int(text.size());
    // In a text of 3 characters {5, 1} becomes {3, 1}: the direction is kept.
    selection = {qBound(0, selection.base, length), qBound(0, selection.extent, length)};
    // Staying silent on equal values ends the echo between two sides that copy each other.
    if (text == _text && selection == _selection) return;
    _text = text;
    _selection = selection;
    emit changed();
}

}  // namespace vornex
