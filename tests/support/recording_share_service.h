#pragma once

#include <QPointer>
#include <QString>
#include <stdexcept>
#include <vector>

#include "core/services/share_service.h"

namespace vornex::test {

// Shares and copies nothing and shows nothing: records every call, in order.
// A share fails with `failure` when it is set, as a platform's sheet may.
class RecordingShareService : public ShareService {
public:
    struct Share {
        QPointer<QWidget> context;
        QString text;
        QString subject;
    };
    struct Copy {
        QPointer<QWidget> context;
        QString text;
        SnackBarOptions confirmation;
    };

    std::vector<Share> shares;
    std::vector<Copy> copies;
    QString failure;

    QCoro::Task<> share(QWidget* context, QString text, QString subject = {}) override {
        shares.push_back({context, text, subject});
        if (!failure.isEmpty()) throw std::runtime_error(failure.toStdString());
        co_return;
    }

    void copy(QWidget* context, const QString& text, SnackBarOptions confirmation = {}) override {
        copies.push_back({context, text, std::move(confirmation)});
    }
};

}  // namespace vornex::test
