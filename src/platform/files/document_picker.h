#pragma once

#include <qcoro/qcorotask.h>
#include <QString>
#include <optional>

#include "platform/plugins/plugin_registry.h"

namespace vornex::platform {

// The platform's document picker. A failure of the picker itself is thrown;
// cancelling is none.
class DocumentPicker {
public:
    virtual ~DocumentPicker() = default;

    // One file of any type: its path, or none when cancelled.
    virtual QCoro::Task<std::optional<QString>> pickFile() = 0;
};

// The desktop's picker: the system's file dialog.
class DesktopDocumentPicker : public Plugin, public DocumentPicker {
public:
    explicit DesktopDocumentPicker(QObject* parent = nullptr) : Plugin(parent) {}

    QString channel() const override;
    QCoro::Task<std::optional<QString>> pickFile() override;
};

}  // namespace vornex::platform
