/*
 * Builds the short texts of a review card from the fields of a Review, each with its own answer to
 * an empty field.
 */
#include "features/market/widgets/review_card.h"

#include <QLocale>

namespace vornex::ReviewCard {

QString handle(const Review& review) {
    return QStringLiteral("@") + review.callSign;
}

QString avatarLetter(const Review& review) {
    // The emptiness test comes first because `left(1)` of an empty call sign would leave the
    // avatar blank.
    return review.callSign.isEmpty() ? QStringLiteral("?") : review.callSign.left(1).toUpper();
}

QString dateText(const Review& review) {
    // Month names stay English: the card reads the same in every UI language.
    static const QLocale english(QLocale::English, QLocale::UnitedStates);
    return english.toString(review.date, QStringLiteral("MMM d, yyyy"));
}

QString courierLine(const Review& review) {
    const QString courier = review.courierName.value_or(QString());
    // A missing and an empty courier read alike, and a tracking number alone is not shown.
    if (courier.isEmpty()) return {};
    const QString tracking = review.trackingNum.value_or(QString());
    return tracking.isEmpty() ? courier : courier + QStringLiteral(" - ") + tracking;
}

}  // namespace vornex::ReviewCard
