#pragma once

#include <QString>

class QVBoxLayout;
class QWidget;

namespace vornex {

class ZuvaButton;

struct ConfirmButtons {
    ZuvaButton* cancel;
    ZuvaButton* confirm;
};

// The end row of the market's confirmation dialogs, added to `column`:
// "Cancel" (ghost) and the confirming button, right-aligned; they close the
// dialog that holds `content` with false and true.
ConfirmButtons addConfirmButtons(QVBoxLayout* column, QWidget* content,
                                 const QString& confirmLabel);

}  // namespace vornex
