#pragma once

#include <qcoro/qcorotask.h>
#include <QString>
#include <QStringList>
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
    // Several files at once whose extensions (lower case, without the dot)
    // are among `extensions`: their local paths in the order picked, empty
    // when cancelled. This default offers pickFile's one file, when it fits.
    virtual QCoro::Task<QStringList> pickFiles(QStringList extensions);
};

// The desktop's picker: the system's file dialog.
class DesktopDocumentPicker : public Plugin, public DocumentPicker {
public:
    explicit DesktopDocumentPicker(QObject* parent = nullptr) : Plugin(parent) {}

    QString channel() const override;
    QCoro::Task<std::optional<QString>> pickFile() override;
    QCoro::Task<QStringList> pickFiles(QStringList extensions) override;
};

}  // namespace vornex::platform
