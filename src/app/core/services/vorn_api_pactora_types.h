#pragma once

#include <QString>
#include <QtGlobal>
#include <optional>
#include <utility>

namespace vornex {

struct PactoraGroup;

struct NewPactoraResponse {
    bool success = false;
    std::optional<QString> paID;
    std::optional<QString> error;

    static NewPactoraResponse failed(std::optional<QString> error) {
        return {false, std::nullopt, std::move(error)};
    }
};

// A user's deal totals, in rupees.
struct PaTotalsResponse {
    double dealTotal = 0.0;
    double dealPaidTotal = 0.0;
    double profitTotal = 0.0;
    std::optional<qint64> activeCount;
    std::optional<qint64> closedCount;

    bool operator==(const PaTotalsResponse&) const = default;
};

struct ReturnActionResponse {
    bool success = false;
    std::optional<QString> error;

    static ReturnActionResponse failed(std::optional<QString> error) {
        return {false, std::move(error)};
    }
};

// The outcome of settling a deal payment. When both alreadyPaid and
// canForceRetry are set, the caller may send the same settlement again with force.
struct SettlementResult {
    bool success = false;
    std::optional<QString> message;
    bool alreadyPaid = false;
    bool canForceRetry = false;

    static SettlementResult failed(std::optional<QString> message) {
        return {false, std::move(message), false, false};
    }
};

// The payment gateway's order for a deal payment.
struct RazorpayOrderResponse {
    bool success = false;
    std::optional<QString> orderId;
    std::optional<qint64> amount;  // paise
    std::optional<QString> error;

    static RazorpayOrderResponse failed(std::optional<QString> error) {
        return {false, std::nullopt, std::nullopt, std::move(error)};
    }
};

// The optional arguments of VornApiService::setPactoraStep.
struct PactoraStepOptions {
    bool isAdminOverride = false;
    std::optional<bool> ccPaid;
    std::optional<QString> trackingNumber;
    std::optional<QString> carrier;
    std::optional<QString> trackingUrl;
    std::optional<double> agreedPrice;
    std::optional<double> agreedShipping;  // sent only with an agreed price
};

// The optional arguments of VornApiService::createPactora.
struct NewPactoraOptions {
    bool isExchange = false;
    bool fromAuction = false;
    std::optional<QString> auctionID;
};

}  // namespace vornex
