#pragma once

#include <QStringView>
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

// The catalogue's data: one table of constant texts per language, indexed by
// key. A table is checked while compiling: every key has exactly one text,
// either the language's own or, where the language keeps English, the
// English one.
namespace vornex::l10n {

enum class Key : std::uint8_t {
    authEmailHint,
    authPasswordHint,
    authForgotPassword,
    authSignIn,
    authNoAccount,
    authSignUp,

    navMarket,
    navPactoras,
    navAcademy,
    navAirspace,
    homeAppBarPactoras,
    homeAppBarAcademy,
    homeAppBarProfile,
    homeSearchHint,
    homeTooltipNewPactora,
    homeTooltipMyStore,
    homeTooltipCreateListing,
    homeDesktopSelectPaTitle,
    homeDesktopSelectPaBody,
    homeTabActive,
    homeTabComplete,
    homeEmptyActive,
    homeEmptyComplete,
    homeEmptySearchResults,
    homeStatPaid,
    homeStatProfit,
    homeStatSales,
    homeStatPurchases,
    homeStatActive,
    homeMenuSettings,
    marketFeedPullToRetry,

    marketSectionEndingSoon,
    marketSectionBrowse,
    marketFeedEmptyAllTitle,
    marketFeedEmptyAllHint,
    marketFeedEmptyListingsTitle,
    marketFeedEmptyListingsHint,
    marketFeedEmptyAuctionsTitle,
    marketFeedEmptyAuctionsHint,
    marketFeedEmptyVezazazevTitle,
    marketFeedEmptyVezazazevHint,

    auctionNoBidsYet,
    auctionBidderAnonymous,
    auctionLeadingBadge,
    auctionWithdrawnLabel,
    auctionAutoBidBadge,

    profileEditButton,
    profileSectionAccount,
    profileSectionAppearance,
    profileSectionPreferences,
    profileRowNotifications,
    profileRowNotificationsSummary,
    profileRowLanguage,
    profileThemeRowTitle,
    profileThemeSystem,
    profileThemeLight,
    profileThemeDark,
    profileSignOut,
    profileSignOutDialogTitle,
    profileSignOutDialogBody,
    commonCancel,
    languagePickerTitle,
    languagePickerSearchHint,
    languagePickerEmpty,
    languagePickerSystemDefault,

    commonErrorTitle,
    commonErrorMessage,
    commonOfflineTitle,
    commonOfflineMessage,
    commonRetry,
    chatUnableToOpenFile,

    // The constant pieces that the five text-building operations join with
    // their argument.
    comingSoonSuffix,   // begins with " · "
    bidCountOne,        // follows the count
    bidCountOther,      // follows the count
    bidHistoryTitle,    // followed by " (", the count, ")"
    viewAllBidsBefore,  // precedes the count
    viewAllBidsAfter,   // follows the count
    minIncrementLabel,  // "%1" is where the shown amount ("₹500") goes

    count
};

inline constexpr std::size_t keyCount = static_cast<std::size_t>(Key::count);
// The keys before the pieces are the catalogue's read-only texts.
inline constexpr std::size_t plainTextCount = static_cast<std::size_t>(Key::comingSoonSuffix);

using Table = std::array<QStringView, keyCount>;

struct Entry {
    Key key;
    QStringView text;
};

// How much of the English table a language keeps. Each level includes the
// ones before it.
enum class KeptInEnglish {
    brandsAndErrors,  // the brand names and the load-failure view's error and offline texts
    airspace,         // and the airspace tab's label
    commonWords,      // and the sign-in and theme words, the auction labels and bid counts
};

inline constexpr Key brandsAndErrorsKeys[] = {
    Key::navMarket,
    Key::navPactoras,
    Key::homeAppBarPactoras,
    Key::commonErrorTitle,
    Key::commonErrorMessage,
    Key::commonOfflineTitle,
    Key::commonOfflineMessage,
};
inline constexpr Key airspaceKeys[] = {Key::navAirspace};
inline constexpr Key commonWordsKeys[] = {
    Key::authSignIn,
    Key::authSignUp,
    Key::homeAppBarAcademy,
    Key::navAcademy,
    Key::homeAppBarProfile,
    Key::homeMenuSettings,
    Key::languagePickerSystemDefault,
    Key::profileThemeRowTitle,
    Key::profileThemeSystem,
    Key::profileThemeLight,
    Key::profileThemeDark,
    Key::profileSignOut,
    Key::profileSignOutDialogTitle,
    Key::bidCountOne,
    Key::bidCountOther,
    Key::bidHistoryTitle,
    Key::auctionBidderAnonymous,
    Key::auctionLeadingBadge,
    Key::auctionWithdrawnLabel,
    Key::auctionAutoBidBadge,
};

namespace detail {

consteval bool isKept(Key key, KeptInEnglish level) {
    for (Key k : brandsAndErrorsKeys)
        if (k == key) return true;
    if (level == KeptInEnglish::brandsAndErrors) return false;
    for (Key k : airspaceKeys)
        if (k == key) return true;
    if (level == KeptInEnglish::airspace) return false;
    for (Key k : commonWordsKeys)
        if (k == key) return true;
    return false;
}

// Only reached while compiling; a call here stops the build with the reason.
inline void tableError(const char*) {}

}  // namespace detail

// The English table: every key, in any order.
template <std::size_t N>
consteval Table makeTable(const Entry (&entries)[N]) {
    Table table{};
    for (const Entry& e : entries) {
        auto& slot = table[static_cast<std::size_t>(e.key)];
        if (!slot.isNull()) detail::tableError("a key has two texts");
        if (e.text.isEmpty()) detail::tableError("a text is empty");
        slot = e.text;
    }
    for (const QStringView& text : table)
        if (text.isNull()) detail::tableError("a key has no text");
    return table;
}

// A language's table: its own texts for every key it translates, the English
// texts for the keys it keeps in English and no others.
template <std::size_t N>
consteval Table makeTable(const Entry (&entries)[N], const Table& english, KeptInEnglish kept) {
    Table table{};
    for (const Entry& e : entries) {
        auto& slot = table[static_cast<std::size_t>(e.key)];
        if (!slot.isNull()) detail::tableError("a key has two texts");
        if (detail::isKept(e.key, kept)) detail::tableError("a key kept in English has a text");
        if (e.text.isEmpty()) detail::tableError("a text is empty");
        slot = e.text;
    }
    for (std::size_t i = 0; i < keyCount; ++i) {
        if (!detail::isKept(static_cast<Key>(i), kept)) {
            if (table[i].isNull()) detail::tableError("a translated key has no text");
        } else {
            table[i] = english[i];
        }
    }
    return table;
}

extern const Table textsAs;
extern const Table textsBn;
extern const Table textsGu;
extern const Table textsHi;
extern const Table textsKn;
extern const Table textsKok;
extern const Table textsKs;
extern const Table textsMl;
extern const Table textsMni;
extern const Table textsMr;
extern const Table textsNe;
extern const Table textsOr;
extern const Table textsPa;
extern const Table textsSa;
extern const Table textsSd;
extern const Table textsTa;
extern const Table textsTe;
extern const Table textsUr;

}  // namespace vornex::l10n
