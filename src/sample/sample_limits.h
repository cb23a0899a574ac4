#pragma once

// What the service takes of amounts, texts and names: the same bounds for
// every operation, so that one user's entry cannot break another's page.

#include <QString>
#include <QStringView>
#include <span>
#include <string_view>

namespace vornex::sample {

// The most any amount may be, in rupees: a price, a bid, an increment, a
// shipping charge. Far above any drone or part, and exact in a double and in
// whole paise.
inline constexpr double maxAmount = 1'000'000'000;

// The bound of a text field of the requests, by its key: the most characters
// its text may hold, and for a list of texts the most items (0 for a single
// text). A row with a route holds for that route alone and goes before the
// row of the same key for every other route. A picture's "uri" inside a
// list of objects has a row of its own. An address is no prose: its length
// counts code units, so that its bytes are bounded as well.
struct FieldBound {
    std::string_view key;
    int maxLength;
    int maxItems = 0;
    std::string_view route = {};
    bool address = false;
};
std::span<const FieldBound> fieldBounds();
// The row for the key on the route; a key without a row takes the one of
// "*", so that no text goes unbounded.
const FieldBound& fieldBound(std::string_view key, std::string_view route = {});

// Whether the text is within the row's bound: fitsLength for prose, code
// units for an address.
bool fitsBound(QStringView text, const FieldBound& bound);

// Texts, in characters as the app's fields count them.
inline constexpr int maxPostLength = 1000;
inline constexpr int maxCommentLength = 1000;
inline constexpr int maxDealMessageLength = 4000;
// Pictures of a news post, and the length of each one's address.
inline constexpr int maxPostImages = 10;
inline constexpr int maxAddressLength = 2048;
// The comments a post takes. A feed page carries only the newest few of
// them with their count, so that its size stays bounded in bytes; the
// post's own route carries them all.
inline constexpr int maxCommentsPerPost = 50;
inline constexpr size_t commentsOnFeedPage = 3;
// Reviews one user gives one seller of shipments outside the escrow service;
// a review of an escrow deal is taken once per deal.
inline constexpr int maxReviewsPerSeller = 5;

inline constexpr int minCallSignLength = 3;
inline constexpr int maxCallSignLength = 12;

// A character may take several code units (an accented letter, an emoji
// sequence), but not without end: a longer cluster counts as too long.
inline constexpr int maxUnitsPerCharacter = 32;

// Pictures taken in uploads: what the header claims is checked before
// anything is decoded; what a decode may hold follows from the pixels.
inline constexpr int maxPictureSide = 16384;
inline constexpr qint64 maxPicturePixels = 24'000'000;

// A finite amount in whole paise, at least ₹0.01 (or from 0 when
// `zeroAllowed`) and at most maxAmount.
bool isAmount(double value, bool zeroAllowed = false);
// The amount in paise; only for amounts that passed isAmount.
qint64 toPaise(double rupees);

// Whether the text has at most `limit` characters, counting what reads as one
// character once; a character of more than maxUnitsPerCharacter code units
// never fits.
bool fitsLength(QStringView text, int limit);

// Why a trimmed call sign cannot be anyone's: empty when it can.
QString callSignProblem(const QString& callSign);

// Whether two call signs read alike: their confusable skeletons are the same
// as written, in capitals or in small letters, accents aside.
bool callSignsReadAlike(const QString& a, const QString& b);

}  // namespace vornex::sample
