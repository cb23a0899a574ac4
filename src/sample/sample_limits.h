#pragma once

// What the service takes of amounts, texts and names: the same bounds for
// every operation, so that one user's entry cannot break another's page.

#include <QString>
#include <QStringView>

namespace vornex::sample {

// The most any amount may be, in rupees: a price, a bid, an increment, a
// shipping charge. Far above any drone or part, and exact in a double and in
// whole paise.
inline constexpr double maxAmount = 1'000'000'000;

// Texts, in characters as the app's fields count them.
inline constexpr int maxPostLength = 1000;
inline constexpr int maxCommentLength = 1000;
inline constexpr int maxDealMessageLength = 4000;
// Pictures of a news post, and the length of each one's address.
inline constexpr int maxPostImages = 10;
inline constexpr int maxAddressLength = 2048;

inline constexpr int minCallSignLength = 3;
inline constexpr int maxCallSignLength = 12;

// Pictures taken in uploads: what the header claims is checked before
// anything is decoded.
inline constexpr int maxPictureSide = 16384;
inline constexpr qint64 maxPicturePixels = 24'000'000;

// A finite amount above 0 (or from 0 when `zeroAllowed`) and at most maxAmount.
bool isAmount(double value, bool zeroAllowed = false);

// Whether the text has at most `limit` characters, counting what reads as one
// character once; a text of many code units per character is too long too.
bool fitsLength(QStringView text, int limit);

// Why a trimmed call sign cannot be anyone's: empty when it can.
QString callSignProblem(const QString& callSign);

// The form that call signs which read alike share: width, case, accents and
// letters of other scripts that look like Latin ones are folded away.
QString foldedCallSign(const QString& callSign);

}  // namespace vornex::sample
