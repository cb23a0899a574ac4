#pragma once

#include <functional>
#include <optional>

#include "platform/files/document_picker.h"

namespace vornex::test {

// Shows nothing: each pick is counted, runs `onPick` (to look at the screen
// as the picker opens) and answers `next` (none is a cancel), or throws
// `failure` when set.
class RecordingDocumentPicker : public platform::DocumentPicker {
public:
    int picks = 0;
    std::optional<QString> next;
    std::optional<QString> failure;
    std::function<void()> onPick;

    QCoro::Task<std::optional<QString>> pickFile() override {
        ++picks;
        if (onPick) onPick();
        if (failure) throw std::runtime_error(failure->toStdString());
        co_return next;
    }

    // Several files: `nextFiles` (empty is a cancel), the extensions asked
    // for kept in `asked`.
    QStringList nextFiles;
    QStringList asked;
    QCoro::Task<QStringList> pickFiles(QStringList extensions) override {
        ++picks;
        asked = extensions;
        if (onPick) onPick();
        if (failure) throw std::runtime_error(failure->toStdString());
        co_return nextFiles;
    }
};

}  // namespace vornex::test
