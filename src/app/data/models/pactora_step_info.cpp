/*
 * Holds the two fixed step catalogues of a deal, one for a sale and one for an exchange, and turns
 * their template texts into texts with names. Each list is built once, on the first call, and
 * handed out by const reference, so callers share the same entries. A deal's step number is a
 * position in one of these lists, and getStepInfo picks the list by the exchange flag. Stored
 * descriptions keep their placeholders; getDisplayDescription returns a filled-in copy and leaves
 * the catalogue as it was.
 */
#include "data/models/pactora_step_info.h"

namespace vornex {

namespace {

using enum PactoraActionType;

// The step number is given by hand and must equal the entry's position, because getStepInfo
// indexes the list and does not search by this field. Leaving out the action makes a step without
// a button, such as "Awaiting Payment Confirmation".
PactoraStepInfo makeStep(int step, const char* title, const char* description, const char* actor,
                         std::optional<PactoraStepAction> action = std::nullopt) {
    return {step, QString::fromUtf8(title), QString::fromUtf8(description),
            QString::fromUtf8(actor), std::move(action)};
}

PactoraStepAction act(PactoraActionType type, const char* label) {
    return {type, QString::fromUtf8(label)};
}

// Both catalogues place this entry second, which is why the number 1 can be fixed here. A list
// that put it elsewhere would hold a step number that disagrees with its position.
PactoraStepInfo enterPriceStep() {
    return makeStep(1, "Enter Price",
                    "Enter Mutually Agreed Price & Shipping between you and $OTHER.", "all",
                    act(agreePrice, "Enter Price"));
}

}  // namespace

QString toString(PactoraActionType type) {
    // Indexed by the enumerator's integer value, so the names must stay in the enum's order:
    // uploadVideo is 3 and picks the fourth name. An enumerator added at the end without a name
    // here would read past the array.
    static const char* const names[] = {
        "agreePrice",   "uploadMedia", "payment",       "uploadVideo",          "addTracking",
        "markComplete", "shareReview", "payCollateral", "markExchangeComplete",
    };
    return QStringLiteral("PactoraActionType.") + QLatin1String(names[int(type)]);
}

QString PactoraStepInfo::getDisplayDescription(const QString& buyerName, const QString& sellerName,
                                               const QString& role, bool isExchange) const {
    // Works on a copy, since the step usually belongs to a catalogue shared by all callers.
    QString text = description;
    text.replace(QLatin1String("$BUYER"), buyerName);
    text.replace(QLatin1String("$SELLER"), sellerName);
    // The buyer is shown the seller's name; every other role, not just "seller", is shown the
    // buyer's.
    text.replace(QLatin1String("$OTHER"), role == QLatin1String("buyer") ? sellerName : buyerName);
    // The sale texts hold no party placeholders, so they are filled only for an exchange. With the
    // seller named "Falcon", "$PARTYA shares tracking number in group." becomes "Falcon shares
    // tracking number in group."
    if (isExchange) {
        text.replace(QLatin1String("$PARTYA"), sellerName);
        text.replace(QLatin1String("$PARTYB"), buyerName);
    }
    return text;
}

const QList<PactoraStepInfo>& pactoraSteps() {
    // A local static is initialised once, even with several threads calling, and lives until the
    // program ends, so references and pointers into it stay valid after the call.
    static const QList<PactoraStepInfo> steps = {
        makeStep(0, "Group Created",
                 "Vorn Bot will add you to the Pactora WA Group. Ensure your WA privacy settings "
                 "allow group additions.",
                 "admin"),
        enterPriceStep(),
        makeStep(2, "Product Media", "$SELLER shares Product Pics/Videos.", "seller",
                 act(uploadMedia, "Share Media")),
        makeStep(3, "Payment", "$BUYER pays to Vorn UPI.", "buyer", act(payment, "Pay Now")),
        makeStep(4, "Awaiting Payment Confirmation",
                 "Waiting for Vorn Bot to confirm the payment. Admin can confirm manually.",
                 "admin"),
        makeStep(5, "Packing",
                 "$SELLER uploads a single continuous video of packing the product in the app.",
                 "seller", act(uploadVideo, "Upload Packing Video")),
        makeStep(6, "Tracking", "$SELLER shares tracking number in group.", "seller",
                 act(addTracking, "Add Tracking")),
        makeStep(7, "Unboxing",
                 "$BUYER receives product and uploads a single continuous unboxing and test video "
                 "in the app.",
                 "buyer", act(uploadVideo, "Upload Unboxing Video")),
        makeStep(8, "Completion", "If product is OK, $BUYER marks transaction complete.", "buyer",
                 act(markComplete, "Mark Complete")),
        makeStep(9, "Released", "Please wait for Vorn Bot to release payment to $SELLER.", "admin"),
        makeStep(10, "Review", "$SELLER shares prefilled review link in WA group.", "seller",
                 act(shareReview, "Share Review")),
    };
    return steps;
}

const QList<PactoraStepInfo>& pactoraExchangeSteps() {
    // Party A's entry comes directly before Party B's matching one. The actor is still written as
    // "seller" for Party A and "buyer" for Party B, so the same roles serve both catalogues.
    static const QList<PactoraStepInfo> steps = {
        makeStep(0, "Group Created",
                 "Vorn Bot will add you to the Exchange WA Group. Ensure your WA privacy settings "
                 "allow group additions.",
                 "admin"),
        enterPriceStep(),
        makeStep(2, "Party A Collateral",
                 "$PARTYA pays collateral (agreed price + 2% Vorn fee) to Vorn.", "seller",
                 act(payCollateral, "Pay Collateral")),
        makeStep(3, "Party B Collateral",
                 "$PARTYB pays collateral (agreed price + 2% Vorn fee) to Vorn.", "buyer",
                 act(payCollateral, "Pay Collateral")),
        makeStep(4, "Awaiting Collateral Confirmation",
                 "Waiting for Vorn Bot to confirm both collateral payments. Admin can confirm "
                 "manually.",
                 "admin"),
        makeStep(5, "Party A Packing",
                 "$PARTYA uploads a single continuous packing video in the app.", "seller",
                 act(uploadVideo, "Upload Packing Video")),
        makeStep(6, "Party B Packing",
                 "$PARTYB uploads a single continuous packing video in the app.", "buyer",
                 act(uploadVideo, "Upload Packing Video")),
        makeStep(7, "Party A Tracking", "$PARTYA shares tracking number in group.", "seller",
                 act(addTracking, "Add Tracking")),
        makeStep(8, "Party B Tracking", "$PARTYB shares tracking number in group.", "buyer",
                 act(addTracking, "Add Tracking")),
        makeStep(9, "Party A Unboxing",
                 "$PARTYA uploads a single continuous unboxing and test video in the app.",
                 "seller", act(uploadVideo, "Upload Unboxing Video")),
        makeStep(10, "Party B Unboxing",
                 "$PARTYB uploads a single continuous unboxing and test video in the app.", "buyer",
                 act(uploadVideo, "Upload Unboxing Video")),
        makeStep(11, "Party A Complete", "If product is OK, $PARTYA marks exchange complete.",
                 "seller", act(markExchangeComplete, "Mark Exchange Complete")),
        makeStep(12, "Party B Complete", "If product is OK, $PARTYB marks exchange complete.",
                 "buyer", act(markExchangeComplete, "Mark Exchange Complete")),
        makeStep(13, "Party A Collateral Return",
                 "Please wait for Vorn Bot to return collateral to $PARTYA.", "admin"),
        makeStep(14, "Party B Collateral Return",
                 "Please wait for Vorn Bot to return collateral to $PARTYB.", "admin"),
        makeStep(15, "Exchange Complete",
                 "Both parties share prefilled review links in WA group. Exchange complete!", "all",
                 act(shareReview, "Share Review")),
    };
    return steps;
}

const PactoraStepInfo* getStepInfo(qint64 step, bool isExchange) {
    const QList<PactoraStepInfo>& steps = isExchange ? pactoraExchangeSteps() : pactoraSteps();
    // Checked in 64 bits before the cast below, so a huge number cannot wrap into a valid index.
    // Step 12 gives nullptr for a sale, whose last step is 10, but "Party B Complete" for an
    // exchange.
    if (step < 0 || step >= steps.size()) return nullptr;
    // The pointer refers into the static list; the caller must not delete it.
    return &steps[qsizetype(step)];
}

}  // namespace vornex
