#include "sample/sample_limits.h"

#include <unicode/uchar.h>
#include <unicode/uset.h>
#include <unicode/uspoof.h>

#include <QChar>
#include <QList>
#include <QTextBoundaryFinder>
#include <algorithm>
#include <array>
#include <cmath>
#include <memory>

namespace vornex::sample {

namespace {

// Ids of users, deals, messages, auctions and posts are short tokens of the
// service's own; 64 leaves room for any of them.
constexpr int idLength = 64;
constexpr int nameLength = 50;
constexpr int trackingLength = 40;

constexpr FieldBound address(std::string_view key, int maxItems = 0) {
    return {key, maxAddressLength, maxItems, {}, true};
}

constexpr auto bounds = std::to_array<FieldBound>({
    // Session and sign-up.
    {"email", 254},
    {"password", 128},
    {"fName", nameLength},
    {"lName", nameLength},
    {"callSign", maxCallSignLength},
    {"dob", 10},
    {"gender", 20},
    {"region", 60},
    {"country", 60},
    {"phone", 20},
    {"address", 200},
    {"city", 60},
    {"zip", 12},
    {"level", 30},
    {"refreshToken", 128},
    {"token", 512},  // a device's push token
    // Ids.
    {"id", idLength},
    {"uid", idLength},
    {"userId", idLength},
    {"userID", idLength},
    {"adminID", idLength},
    {"author", idLength},
    {"owner", idLength},
    {"rater", idLength},
    {"ratedID", idLength},
    {"buyerID", idLength},
    {"sellerID", idLength},
    {"initiatorID", idLength},
    {"bidderID", idLength},
    {"winnerID", idLength},
    {"listerID", idLength},
    {"productID", idLength},
    {"auctionID", idLength},
    {"auctionBidID", idLength},
    {"messageId", idLength},
    {"replyTo", idLength},
    {"postID", idLength},
    {"lessonId", idLength},
    {"slug", idLength},
    {"messageIds", idLength, 100},
    {"mentions", idLength, 20},
    // Deals and their chat.
    {"content", maxPostLength, 0, "api/v7/newsfeed/posts"},
    {"content", maxDealMessageLength},
    {"type", 16},
    address("mediaUrls", 10),
    {"emoji", 8},
    {"q", 200},
    {"trackingNumber", trackingLength},
    {"tracking", trackingLength},
    {"carrier", 60},
    address("trackingUrl"),
    {"reason", 500},
    {"rejectReason", 500},
    {"action", 20},
    {"userType", 10},
    // Listings, auctions and reviews.
    {"name", 100},
    {"desc", 5000},
    {"category", 60},
    {"condition", 30},
    {"location", 100},
    {"shipping", 100},
    {"wa", 20},
    {"search", 200},
    address("imgURL"),
    address("images", maxPostImages),
    address("uri"),  // of a listing's or an auction's picture
    {"startDate", 40},
    {"courierName", 60},
    {"trackingNum", trackingLength},
    {"comment", maxCommentLength},
    // The news feed and profiles.
    address("dpURL"),
    {"displayName", 2 * nameLength + 1},
    // A seller's payout details. The names come from the display name split at
    // its first space; an account number is at most an IBAN's 34.
    {"firstName", 2 * nameLength + 1},
    {"lastName", 2 * nameLength + 1},
    {"pinCode", 12},
    {"upiId", 255},
    {"acctName", 100},
    {"acctNum", 34},
    {"ifsc", 11},
    // Any other key.
    {"*", idLength},
});

// Kinds of characters no call sign shows: controls, format characters
// (zero-width ones, direction overrides and isolates), line breaks,
// unassigned and private ones, halves of surrogate pairs.
bool isHidden(char32_t c) {
    switch (QChar::category(c)) {
        case QChar::Other_Control:
        case QChar::Other_Format:
        case QChar::Other_Surrogate:
        case QChar::Other_PrivateUse:
        case QChar::Other_NotAssigned:
        case QChar::Separator_Line:
        case QChar::Separator_Paragraph:
            return true;
        case QChar::Separator_Space:
            return c != U' ';  // other blanks read as a space but are not one
        default:
            // Fillers that draw nothing (the Hangul fillers are letters), and
            // the Braille blank, a symbol that reads as a space.
            return u_hasBinaryProperty(UChar32(c), UCHAR_DEFAULT_IGNORABLE_CODE_POINT) ||
                   c == U'\u2800';
    }
}

// Letters and digits outside the identifier set of UTS #39 (ICU's recommended
// set): small capitals, phonetic and obsolete letters, which have no case and
// so slip past skeletons compared in capitals. Printable ASCII stays, as every
// keyboard writes it; its own look-alikes (l, I and 1) are the skeleton's.
bool isOutsideIdentifiers(char32_t c) {
    if (c >= U' ' && c <= U'~') return false;
    UErrorCode status = U_ZERO_ERROR;
    const USet* recommended = uspoof_getRecommendedSet(&status);
    return U_FAILURE(status) || !uset_contains(recommended, UChar32(c));
}

struct SpoofCheckerDeleter {
    void operator()(USpoofChecker* checker) const { uspoof_close(checker); }
};

// One checker for the whole process, set up once and only read after: the
// script mixes a call sign may hold are those of UTS #39's moderately
// restrictive level (one script, or Latin with one other script that is
// neither Cyrillic nor Greek, or the usual Latin and CJK mixes), with digits
// of one numbering system. Spaces, digits and punctuation belong to no script.
USpoofChecker* spoofChecker() {
    static const std::unique_ptr<USpoofChecker, SpoofCheckerDeleter> checker = [] {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<USpoofChecker, SpoofCheckerDeleter> opened(uspoof_open(&status));
        if (U_FAILURE(status)) return std::unique_ptr<USpoofChecker, SpoofCheckerDeleter>();
        uspoof_setChecks(opened.get(), USPOOF_RESTRICTION_LEVEL | USPOOF_MIXED_NUMBERS, &status);
        uspoof_setRestrictionLevel(opened.get(), USPOOF_MODERATELY_RESTRICTIVE);
        if (U_FAILURE(status)) opened.reset();
        return opened;
    }();
    return checker.get();
}

// Whether the text mixes scripts, or numbering systems, as no one's own name
// does: Cyrillic к and г among Latin letters read as k and r, though their
// skeletons are other letters.
bool mixesScripts(const QString& text) {
    USpoofChecker* checker = spoofChecker();
    if (!checker) return true;
    UErrorCode status = U_ZERO_ERROR;
    const int32_t failed = uspoof_check2(checker, reinterpret_cast<const UChar*>(text.utf16()),
                                         int32_t(text.size()), nullptr, &status);
    return U_FAILURE(status) || failed != 0;
}

// The UTS #39 skeleton of the text; accents, which the skeleton keeps as
// marks of their own, are dropped.
QString skeleton(const QString& text) {
    USpoofChecker* checker = spoofChecker();
    if (!checker) return text;
    const auto* source = reinterpret_cast<const UChar*>(text.utf16());
    UErrorCode status = U_ZERO_ERROR;
    const int32_t needed =
        uspoof_getSkeleton(checker, 0, source, int32_t(text.size()), nullptr, 0, &status);
    if (status != U_BUFFER_OVERFLOW_ERROR && U_FAILURE(status)) return text;
    QString result(needed, Qt::Uninitialized);
    status = U_ZERO_ERROR;
    uspoof_getSkeleton(checker, 0, source, int32_t(text.size()),
                       reinterpret_cast<UChar*>(result.data()), needed, &status);
    if (U_FAILURE(status)) return text;
    result.removeIf([](QChar c) {
        return c.category() == QChar::Mark_NonSpacing || c.category() == QChar::Mark_Enclosing;
    });
    return result;
}

// The skeletons of a call sign as written, in capitals and in small letters:
// the skeleton keeps case, and a capital can read as another letter than its
// small one does (Greek Eta as H, its small letter as n).
std::array<QString, 3> skeletons(const QString& callSign) {
    const QString plain = callSign.normalized(QString::NormalizationForm_KC);
    return {skeleton(plain), skeleton(plain.toUpper()), skeleton(plain.toLower())};
}

}  // namespace

std::span<const FieldBound> fieldBounds() {
    return bounds;
}

const FieldBound& fieldBound(std::string_view key, std::string_view route) {
    const auto row = std::find_if(bounds.begin(), bounds.end(), [&](const FieldBound& b) {
        return b.key == key && (b.route.empty() || b.route == route);
    });
    return row != bounds.end() ? *row : bounds.back();
}

bool isAmount(double value, bool zeroAllowed) {
    // Not-a-number fails every comparison, so the test is written to pass only finite ones.
    const bool aboveFloor = zeroAllowed ? value >= 0 : value >= 0.01;
    if (!std::isfinite(value) || !aboveFloor || value > maxAmount) return false;
    // Whole paise: the amount is the double nearest to its paise in rupees.
    return value == double(std::llround(value * 100)) / 100;
}

qint64 toPaise(double rupees) {
    return std::llround(rupees * 100);
}

bool fitsLength(QStringView text, int limit) {
    // Every character is scanned: a short text may still be one letter under
    // a heap of marks.
    if (text.size() > qsizetype(limit) * maxUnitsPerCharacter) return false;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text.data(), int(text.size()));
    int count = 0;
    qsizetype start = 0;
    for (qsizetype end = finder.toNextBoundary(); end > 0; end = finder.toNextBoundary()) {
        if (end - start > maxUnitsPerCharacter || ++count > limit) return false;
        start = end;
    }
    return true;
}

bool fitsBound(QStringView text, const FieldBound& bound) {
    return bound.address ? text.size() <= bound.maxLength : fitsLength(text, bound.maxLength);
}

QString callSignProblem(const QString& callSign) {
    // Counted in code points, as the sign-up form counts it.
    const QList<uint> characters = callSign.toUcs4();
    if (characters.size() < minCallSignLength || characters.size() > maxCallSignLength)
        return QStringLiteral("CallSign must be 3–12 characters");
    if (std::any_of(characters.begin(), characters.end(),
                    [](uint c) { return isHidden(char32_t(c)); }))
        return QStringLiteral("CallSign may hold only visible characters");
    if (std::any_of(characters.begin(), characters.end(),
                    [](uint c) { return isOutsideIdentifiers(char32_t(c)); }) ||
        mixesScripts(callSign))
        return QStringLiteral("CallSign may hold only letters and digits in common use");
    return {};
}

bool callSignsReadAlike(const QString& a, const QString& b) {
    const std::array<QString, 3> first = skeletons(a);
    const std::array<QString, 3> second = skeletons(b);
    for (size_t i = 0; i < first.size(); ++i)
        if (first[i] == second[i]) return true;
    return false;
}

}  // namespace vornex::sample
