#include "core/services/call_manager.h"

#include <QVBoxLayout>

namespace vornex {

CallManager::CallManager(QWidget* child, QWidget* parent) : QWidget(parent), _child(child) {
    setObjectName(QStringLiteral("CallManager"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins({});
    layout->setSpacing(0);
    layout->addWidget(child);
}

}  // namespace vornex
