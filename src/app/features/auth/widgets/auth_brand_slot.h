#pragma once

#include <QWidget>

namespace vornex {

// The brand mark at the head of the auth screens.
inline QWidget* authBrandMark(int size) {
    auto* slot = new QWidget;
    slot->setFixedSize(size, size);
    return slot;
}

}  // namespace vornex
