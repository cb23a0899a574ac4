#pragma once

#include <QList>
#include <QString>
#include <optional>

namespace vornex {

// What a participant does at a step, in catalogue order.
enum class PactoraActionType {
    agreePrice,
    uploadMedia,
    payment,
    uploadVideo,
    addTracking,
    markComplete,
    shareReview,
    payCollateral,
    markExchangeComplete,
};

// "PactoraActionType." followed by the value's name.
QString toString(PactoraActionType type);

struct PactoraStepAction {
    PactoraActionType type;
    QString label;  // the button's label

    bool operator==(const PactoraStepAction&) const = default;
};

// One step of a deal's workflow. The description may hold the placeholders
// "$BUYER", "$SELLER", "$OTHER", "$PARTYA" and "$PARTYB".
struct PactoraStepInfo {
    int step;
    QString title;
    QString description;
    QString actor;  // "admin", "buyer", "seller" or "all" (both participants)
    std::optional<PactoraStepAction> action;

    // In an exchange, Party A is the seller's side and Party B the buyer's.
    QString getDisplayDescription(const QString& buyerName, const QString& sellerName,
                                  const QString& role, bool isExchange) const;

    bool operator==(const PactoraStepInfo&) const = default;
};

// The 11 steps of a sale and the 16 steps of an exchange.
const QList<PactoraStepInfo>& pactoraSteps();
const QList<PactoraStepInfo>& pactoraExchangeSteps();

// The step at that position of the deal's list; nullptr outside the list.
const PactoraStepInfo* getStepInfo(qint64 step, bool isExchange);

}  // namespace vornex
