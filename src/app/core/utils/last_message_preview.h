#pragma once

#include <QDateTime>
#include <QLocale>
#include <QString>
#include <optional>

#include "platform/async/clock.h"

namespace vornex {

// The last-message line of a deal in a list: "You: " or "<call sign>: "
// before the text, and a short time label.
struct LastMessagePreview {
    QString senderPrefix;  // "You: ", "Seller: ", "Admin: ", ... or empty
    QString content;       // the message text, possibly empty
    QString timeLabel;     // see formatLastMessageTime; empty without a time

    QString text() const { return senderPrefix + content; }
    bool hasAnything() const { return !content.isEmpty() || !timeLabel.isEmpty(); }

    bool operator==(const LastMessagePreview&) const = default;
};

// What the preview is made from; a missing text is empty.
struct LastMessagePreviewInput {
    QString buyerCallSign;
    QString buyerId;        // backend user ids, as are the two below
    QString content;        // the last message's text
    QString currentUserId;  // the viewer
    QString sellerCallSign;
    QString sellerId;
    QString senderType;             // "buyer", "seller", "admin", "ai_lawyer", ...
    std::optional<QDateTime> time;  // of the last message; an invalid time counts as none
};

// Without content the preview has only its time label. The viewer's own
// messages (the sender type is the viewer's role in the deal) read "You: ";
// others read the buyer's or seller's call sign ("Buyer" or "Seller" when it
// is empty), "Admin" or "AI Lawyer", then ": "; unknown sender types get no
// prefix.
LastMessagePreview formatLastMessagePreview(const LastMessagePreviewInput& input,
                                            const Clock& clock = Clock::system());

// By calendar days before today in local time: today the hour and minute
// with the day period where the locale has one ("5:07 PM" in en_US, "17:07"
// in de_DE), yesterday "Yesterday", 2 to 6 days ago and any future day the
// abbreviated weekday ("Tue"), earlier the abbreviated month and day ("Jan 5"),
// in the default locale.
QString formatLastMessageTime(const QDateTime& time, const Clock& clock = Clock::system());

// The time format for a label of an hour and minute: the locale's short time
// format without seconds, which some locales keep there; "h:mm AP" for the C
// locale, which systems without a language fall back to.
QString hourMinuteFormat(const QLocale& locale);

}  // namespace vornex
