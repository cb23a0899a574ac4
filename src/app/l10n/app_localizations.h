#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>
#include <cstdint>
#include <optional>
#include <utility>

class QLocale;
class QWidget;

namespace vornex {

namespace l10n {
enum class Key : std::uint8_t;
}

// The UI string catalogue of one language. A catalogue is a small immutable
// value (its language code and its table of constant texts): copy it freely.
// Screens get theirs through `of`.
class AppLocalizations {
public:
    // The canonical language code the catalogue was made for ("hi", "kok").
    const QString& localeName() const { return _localeName; }

    // The catalogue installed on the closest of the context and its ancestors.
    // Throws std::logic_error when none is installed there: a view asked for
    // texts before it was placed below the app root.
    static AppLocalizations of(const QWidget* context);
    // The same, or none while the view is not placed below the app root yet.
    static std::optional<AppLocalizations> find(const QWidget* context);

    // Makes the catalogue the one `of` finds on `root` and everything below
    // it, replacing the one installed there before; lays `root` out in the
    // language's reading direction; and loads the toolkit's own texts (button
    // labels, context menus) in the language, or in English where the toolkit
    // has no translation for it.
    static void install(QWidget& root, const AppLocalizations& catalogue);

    // The language codes served, in the order in which locale resolution
    // tries them.
    static const QStringList& supportedLocales();
    // True when the locale's language (country and script ignored) is served.
    static bool isSupported(const QLocale& locale);

    // A text of the catalogue by key; the named accessors below read through it.
    QString text(l10n::Key key) const;

    QString authEmailHint() const;
    QString authPasswordHint() const;
    QString authForgotPassword() const;
    QString authSignIn() const;
    QString authNoAccount() const;
    QString authSignUp() const;

    QString navMarket() const;
    QString navPactoras() const;
    QString navAcademy() const;
    QString navAirspace() const;
    QString homeAppBarPactoras() const;
    QString homeAppBarAcademy() const;
    QString homeAppBarProfile() const;
    QString homeSearchHint() const;
    QString homeTooltipNewPactora() const;
    QString homeTooltipMyStore() const;
    QString homeTooltipCreateListing() const;
    QString homeDesktopSelectPaTitle() const;
    QString homeDesktopSelectPaBody() const;
    QString homeTabActive() const;
    QString homeTabComplete() const;
    QString homeEmptyActive() const;
    QString homeEmptyComplete() const;
    QString homeEmptySearchResults() const;
    QString homeStatPaid() const;
    QString homeStatProfit() const;
    QString homeStatSales() const;
    QString homeStatPurchases() const;
    QString homeStatActive() const;
    QString homeMenuSettings() const;
    QString marketFeedPullToRetry() const;

    QString marketSectionEndingSoon() const;
    QString marketSectionBrowse() const;
    QString marketFeedEmptyAllTitle() const;
    QString marketFeedEmptyAllHint() const;
    QString marketFeedEmptyListingsTitle() const;
    QString marketFeedEmptyListingsHint() const;
    QString marketFeedEmptyAuctionsTitle() const;
    QString marketFeedEmptyAuctionsHint() const;
    QString marketFeedEmptyVezazazevTitle() const;
    QString marketFeedEmptyVezazazevHint() const;

    QString auctionNoBidsYet() const;
    QString auctionBidderAnonymous() const;
    QString auctionLeadingBadge() const;
    QString auctionWithdrawnLabel() const;
    QString auctionAutoBidBadge() const;

    QString profileEditButton() const;
    QString profileSectionAccount() const;
    QString profileSectionAppearance() const;
    QString profileSectionPreferences() const;
    QString profileRowNotifications() const;
    QString profileRowNotificationsSummary() const;
    QString profileRowLanguage() const;
    QString profileThemeRowTitle() const;
    QString profileThemeSystem() const;
    QString profileThemeLight() const;
    QString profileThemeDark() const;
    QString profileSignOut() const;
    QString profileSignOutDialogTitle() const;
    QString profileSignOutDialogBody() const;
    QString commonCancel() const;
    QString languagePickerTitle() const;
    QString languagePickerSearchHint() const;
    QString languagePickerEmpty() const;
    QString languagePickerSystemDefault() const;

    QString commonErrorTitle() const;
    QString commonErrorMessage() const;
    QString commonOfflineTitle() const;
    QString commonOfflineMessage() const;
    QString commonRetry() const;
    QString chatUnableToOpenFile() const;

    // Built texts. Counts are written in plain decimal digits in every
    // language; text arguments are inserted unchanged.
    QString comingSoon(const QString& feature) const;  // "Notifications · coming soon"
    QString auctionBidCount(int count) const;          // "1 bid", "2 bids"
    QString auctionBidHistoryTitle(int count) const;   // "Bid History (7)"
    QString auctionViewAllBids(int count) const;       // "View all 7 bids"
    // "Min increment: ₹500" for the shown amount "₹500".
    QString auctionMinIncrement(const QString& amount) const;

private:
    friend AppLocalizations lookupAppLocalizations(const QString& languageCode);
    AppLocalizations(QString localeName, const QStringView* texts)
        : _localeName(std::move(localeName)), _texts(texts) {}

    QString _localeName;
    const QStringView* _texts;
};

// The catalogue of one of the supported language codes. Any other code throws
// std::invalid_argument; locale resolution never produces one.
AppLocalizations lookupAppLocalizations(const QString& languageCode);

// Picks the supported language for the user's preferred locales (BCP 47 or
// POSIX names, such as "hi-IN" or "mr_IN"), in the user's order: the first
// supported code with the same language wins; "en" when nothing matches or
// the list is empty.
QString resolveLocale(const QStringList& preferredLocales);

}  // namespace vornex
