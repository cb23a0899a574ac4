/*
 * Picks three canned replies from one of two constant tables, by role and step, or from a default
 * row when neither table applies, and converts the UTF-8 texts to a QStringList on each request.
 */
#include "features/pactoras/utils/quick_replies.h"

#include <array>

namespace vornex {

namespace {

using Row = std::array<const char*, 3>;

// By step, 0 to 10.
constexpr std::array<Row, 11> buyerRows{{
    {"Hi! I'm interested", "Is this still available?", "Can we negotiate the price?"},
    {"Price looks good", "Can you share more photos?", "I agree to the price"},
    {"Can I see a video?", "Can we do a video call?", "Battery percentage?"},
    {"Processing payment", "Payment sent!", "Having payment issues"},
    {"When will you ship?", "Please pack it carefully", "Use bubble wrap please"},
    {"Ready for shipping?", "Use sturdy box please", "Add extra padding"},
    {"Got the tracking!", "Tracking not updating", "Expected delivery date?"},
    {"Package received!", "Will unbox soon", "Starting video recording"},
    {"Everything looks good!", "Product as described", "Very happy with it!"},
    {"Payment released", "Great transaction!", "Thank you!"},
    {"Left a review", "Great seller!", "5 stars!"},
}};

// Keep as many rows here as in buyerRows: the range test in quickReplySuggestions uses
// buyerRows.size() for both tables. Listing fewer rows than the declared 11 still compiles and
// leaves null pointers in the rest.
constexpr std::array<Row, 11> sellerRows{{
    {"Yes, it's available!", "Thanks for your interest", "Any questions?"},
    {"Price is fixed", "Sending more photos", "Deal confirmed!"},
    {"Photos sent", "Video uploading...", "Battery is at 95%"},
    {"Waiting for payment", "Please complete payment", "Payment received!"},
    {"Will ship tomorrow", "Shipping today", "Packing now"},
    {"Packed securely", "Using bubble wrap", "Ready to ship!"},
    {"Here's tracking", "Shipped via BlueDart", "Expected 3-4 days"},
    {"Hope you like it!", "Let me know how it is", "Please record unboxing"},
    {"Glad you like it!", "Thanks for buying!", "Enjoy the product!"},
    {"Thanks for the payment!", "Great buyer!", "Pleasure doing business"},
    {"Thanks for the review!", "Please rate 5 stars", "Feedback appreciated"},
}};

constexpr Row defaultRow{"Okay!", "Sounds good", "Let me check"};

QStringList texts(const Row& row) {
    QStringList list;
    for (const char* text : row) list << QString::fromUtf8(text);
    return list;
}

}  // namespace

QStringList quickReplySuggestions(const QString& role, qint64 step) {
    // The step is tested while still signed, since -1 cast to size_t would be a huge index. A
    // buyer at step 3 gets the row starting "Processing payment"; a buyer at step 11 and an
    // "admin" at step 3 both get defaultRow.
    const bool known = step >= 0 && step < qint64(buyerRows.size());
    if (known && role == QLatin1String("buyer")) return texts(buyerRows[std::size_t(step)]);
    if (known && role == QLatin1String("seller")) return texts(sellerRows[std::size_t(step)]);
    return texts(defaultRow);
}

}  // namespace vornex
