/*
 * Builds the profile hub, a scrolling column with a header and rows that lead to other screens,
 * the theme choice, the language sheet and sign-out. Two methods fill the widgets once the
 * constructor has made them: _retranslate sets the catalogue texts when the screen is polished or
 * the language changes, and _refresh sets the values from the auth, theme and language providers
 * whenever one of them changes. The language and sign-out coroutines take the container reference
 * before they wait and don't touch the screen afterwards, so it may close in the meantime.
 */
#include "features/profile/screens/profile_screen.h"

#include <QEvent>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

#include "core/config/source_revision.h"
#include "core/navigation/navigator.h"
#include "core/navigation/overlay_host.h"
#include "core/navigation/screen_table.h"
#include "core/providers/device_services_provider.h"
#include "core/providers/language_provider.h"
#include "core/providers/theme_provider.h"
#include "core/theme/locale_fonts.h"
#include "core/utils/future_extensions.h"
#include "core/utils/keyboard_utils.h"
#include "core/utils/logger_service.h"
#include "core/widgets/zuva/zuva_button.h"
#include "core/widgets/zuva/zuva_icons.h"
#include "core/widgets/zuva/zuva_scroll_area.h"
#include "core/widgets/zuva/zuva_tabs.h"
#include "features/auth/providers/auth_provider.h"
#include "features/profile/profile_style.h"
#include "features/profile/screens/profile_edit_screen.h"
#include "features/profile/widgets/language_picker_sheet.h"
#include "features/profile/widgets/profile_edit_parts.h"
#include "features/profile/widgets/profile_screen_parts.h"
#include "features/profile/widgets/quick_launch_setting_tile.h"
#include "l10n/app_localizations.h"
#include "platform/state/provider_container.h"
#include "platform/state/widget_watch.h"

namespace vornex {
namespace {

namespace st = profile_style;
using namespace profile_parts;

const LoggerService& logger() {
    // A function static is built on the first call and then kept, so the returned reference stays
    // valid for later callers.
    static const LoggerService instance;
    return instance;
}

// Returns the widget with its own type, so a row can be made, named and stored in its member in
// one expression.
template <typename W>
W* named(W* widget, const char* name) {
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

// The language row's value: "AUTO" for the system's, "EN" for English, else
// the language's own name.
QString languageValue(AppLocale locale) {
    switch (locale) {
        case AppLocale::system:
            return QStringLiteral("AUTO");
        case AppLocale::en:
            return QStringLiteral("EN");
        default:
            // Further languages land here, so a new AppLocale needs no case of its own, only a
            // name from nativeName.
            return nativeName(locale);
    }
}

}  // namespace

ProfileScreen::ProfileScreen(ProviderContainer& container, QWidget* parent)
    : ZuvaPageFrame(QString(), new QWidget, parent), _container(container) {
    setObjectName(QStringLiteral("ProfileScreen"));
    // Relies on the base class having a child of this name: the pointer is used directly.
    findChild<QWidget*>(QStringLiteral("appBar"))->setFixedHeight(st::appBarHeight);

    auto* content = new QWidget;
    KeyboardUtils::dismissOnPress(content);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, st::profileBottom);
    column->setSpacing(0);

    // A new edit screen is made on each tap, without a parent; _push hands it to the navigator or
    // deletes it.
    _header = new ProfileHeader([this] { _push(new ProfileEditScreen(_container)); });
    column->addWidget(_header);

    _account = named(new SectionHeader, "accountSection");
    column->addWidget(_account);
    _bookmarks = named(new ProfileRow(ZuvaIcons::bookmark, false), "bookmarksRow");
    _bookmarks->setTitle(QStringLiteral("Bookmarks"));
    _bookmarks->setSubtitle(QStringLiteral("Saved market listings"));
    _bookmarks->setOnTap([this] { _push(ScreenTable::shared().bookmarks(_container)); });
    column->addWidget(_bookmarks);
    _sellerLevels = named(new ProfileRow(ZuvaIcons::sellerBadge, false), "sellerLevelsRow");
    _sellerLevels->setTitle(QStringLiteral("Seller Levels"));
    // The level is read at the tap, not when the row is built, so the screen gets that of the user
    // signed in at that moment.
    _sellerLevels->setOnTap([this] {
        // Signed out, the level is absent (a null text), not empty.
        const std::optional<UserModel>& user = _container.read(authProvider).user;
        _push(ScreenTable::shared().sellerLevels(_container, user ? user->level : QString()));
    });
    column->addWidget(_sellerLevels);
    // Settings, Notifications and Language get no title here: theirs come from the catalogue in
    // _retranslate, unlike the fixed titles of the other rows.
    _settings = named(new ProfileRow(ZuvaIcons::settings, true), "settingsRow");
    _settings->setSubtitle(QStringLiteral("Notifications, privacy, blocked users"));
    _settings->setOnTap([this] { _push(ScreenTable::shared().settings(_container)); });
    column->addWidget(_settings);

    _appearance = named(new SectionHeader, "appearanceSection");
    column->addWidget(_appearance);
    _themeRow = new ThemeRow([this](int index) { _chooseTheme(index); });
    column->addWidget(_themeRow);
    _themeStudio = named(new ProfileRow(ZuvaIcons::palette, true), "themeStudioRow");
    _themeStudio->setTitle(QStringLiteral("Theme Studio"));
    _themeStudio->setSubtitle(QStringLiteral("Browse & switch app themes and fonts"));
    _themeStudio->setOnTap([this] { _push(ScreenTable::shared().themeStudio(_container)); });
    column->addWidget(_themeStudio);

    _preferences = named(new SectionHeader, "preferencesSection");
    column->addWidget(_preferences);
    _quickLaunch = new QuickLaunchSettingTile(container);
    column->addWidget(_quickLaunch);
    _notifications = named(new ProfileRow(ZuvaIcons::ringingBell, false), "notificationsRow");
    _notifications->setOnTap([this] { _showComingSoon(); });
    column->addWidget(_notifications);
    _language = named(new ProfileRow(ZuvaIcons::language, true), "languageRow");
    _language->setOnTap([this] { openLanguagePicker(); });
    column->addWidget(_language);

    column->addSpacing(st::blockGap);
    _signOut = new SignOutRow;
    _signOut->setOnTap([this] { confirmSignOut(); });
    column->addWidget(_signOut);
    column->addSpacing(st::blockGap);
    // Read once: the package information isn't among the watched providers, so the footer keeps
    // what it gets here.
    _footer = new AppVersionFooter(container.read(packageInfoProvider), sourceRevision());
    column->addWidget(_footer);
    column->addSpacing(st::blockGap);
    // Takes up the spare height when the window is taller than the content, so the rows stay
    // together at the top.
    column->addStretch(1);

    auto* scroll = newZuvaScrollArea(content);
    scroll->setObjectName(QStringLiteral("profileScroll"));
    auto* layout = new QVBoxLayout(body());
    layout->setContentsMargins({});
    layout->addWidget(scroll);

    (new WidgetWatch(this, container, [this] { _refresh(); }))
        ->watch(authProvider)
        .watch(themeProvider)
        .watch(languageProvider);
    // The first values are set by hand. This must follow the building of the column, since
    // _refresh writes to the header, the rows and the theme segments without testing the pointers.
    _refresh();
}

// The call sign comes first and the slug is the fallback. Examples: "hawk" gives "@hawk", "@hawk"
// stays as it is, an empty call sign with the slug "hawk-7" gives "@hawk-7", and with both empty
// there is no handle. Only the call sign is tested for a leading "@".
std::optional<QString> ProfileScreen::_formatHandle(const QString& callSign, const QString& slug) {
    if (!callSign.isEmpty())
        return callSign.startsWith(u'@') ? callSign : QStringLiteral("@") + callSign;
    if (!slug.isEmpty()) return QStringLiteral("@") + slug;
    return std::nullopt;
}

bool ProfileScreen::event(QEvent* event) {
    // The catalogue is found through the parents: texts come once the screen
    // is placed, and again on every change of language.
    if (event->type() == QEvent::Polish || event->type() == QEvent::LanguageChange) _retranslate();
    // The event still goes on to the base class, which has its own work to do on these events.
    return ZuvaPageFrame::event(event);
}

// Covers only the catalogue texts. The values beside them, such as the language row's "EN", belong
// to _refresh, which the language provider triggers on its own.
void ProfileScreen::_retranslate() {
    const AppLocalizations texts = AppLocalizations::of(this);
    _header->editButton()->setLabel(texts.profileEditButton());
    _account->setTitle(texts.profileSectionAccount());
    _appearance->setTitle(texts.profileSectionAppearance());
    _preferences->setTitle(texts.profileSectionPreferences());
    _settings->setTitle(texts.homeMenuSettings());
    _themeRow->setTexts(texts.profileThemeRowTitle(), texts.profileThemeSystem(),
                        texts.profileThemeLight(), texts.profileThemeDark());
    _notifications->setTitle(texts.profileRowNotifications());
    _notifications->setSubtitle(texts.profileRowNotificationsSummary());
    _language->setTitle(texts.profileRowLanguage());
    _signOut->setText(texts.profileSignOut());
}

// Runs for a change in any of the three providers and sets all the values again, without finding
// out which one changed.
void ProfileScreen::_refresh() {
    const std::optional<UserModel>& user = _container.read(authProvider).user;
    if (user)
        _header->setUser(user->displayName, user->initials(), user->photoUrl.value_or(QString()),
                         user->isOnline,
                         _formatHandle(user->callSign, user->slug.value_or(QString())));
    else
        _header->setUser(QStringLiteral("User"), QStringLiteral("?"), QString(), false,
                         std::nullopt);
    // Being signed out and having an empty level look the same here: both show the explanation. A
    // level of "Gold" gives "Current: Gold".
    const QString level = user ? user->level : QString();
    _sellerLevels->setSubtitle(level.isEmpty() ? QStringLiteral("Learn how seller status works")
                                               : QStringLiteral("Current: ") + level);
    // Taken from the provider, so the selected segment also follows a mode that was set somewhere
    // other than this row.
    _themeRow->segments()->setSelectedIndex(
        appearanceIndexOf(_container.read(themeProvider).appThemeMode));
    _language->setValue(languageValue(_container.read(languageProvider).locale));
}

// Takes over the screen it is given: the navigator receives it or, where there is none, it is
// deleted at once, because it has no parent that would do so. Callers must not use the pointer
// afterwards.
void ProfileScreen::_push(QWidget* screen) {
    if (Navigator* navigator = Navigator::of(this))
        navigator->push(screen);
    else
        delete screen;
}

// The index is the tapped segment's place in the row. The method only asks the provider for the
// new mode; the watch then brings the result back through _refresh.
void ProfileScreen::_chooseTheme(int index) {
    // Never OLED: Dark while OLED is in force switches to plain dark.
    FutureExtensions::logIgnored(
        _container.notifier(themeProvider).setAppThemeMode(appearanceModeAt(index)),
        QStringLiteral("ThemeNotifier.setAppThemeMode"), logger());
}

void ProfileScreen::_showComingSoon() {
    OverlayHost* host = OverlayHost::of(this);
    if (!host) return;
    const AppLocalizations texts = AppLocalizations::of(this);
    SnackBarOptions options;
    // The row's own title is put into the message, so the two always use the same words in the
    // current language.
    options.message = texts.comingSoon(texts.profileRowNotifications());
    options.duration = st::snackDuration;
    FutureExtensions::logIgnored(host->showSnackBar(std::move(options)),
                                 QStringLiteral("showSnackBar"), logger());
}

void ProfileScreen::openLanguagePicker() {
    FutureExtensions::logIgnored(_openLanguagePicker(),
                                 QStringLiteral("ProfileScreen._openLanguagePicker"), logger());
}

QCoro::Task<> ProfileScreen::_openLanguagePicker() {
    KeyboardUtils::dismissKeyboard(this);
    // Taken before the sheet opens, because the screen may be gone once an answer comes; the code
    // after the wait uses only this reference and local values.
    ProviderContainer& container = _container;
    const AppLocale current = container.read(languageProvider).locale;
    const std::optional<AppLocale> choice = co_await showLanguagePickerSheet(this, current);
    // Closing the sheet without a choice and picking the language already in use both end here,
    // with no font loaded and nothing set.
    if (!choice || *choice == current) co_return;
    const AppLocale chosen = *choice;
    // The script's font first, so that the new language draws in it at once.
    co_await LocaleFonts::preload(chosen);
    // Not reached if the preload throws: the language then stays as it was and the error goes to
    // logIgnored. On success the watch updates the row's value.
    co_await container.notifier(languageProvider).setLanguage(chosen);
}

void ProfileScreen::confirmSignOut() {
    FutureExtensions::logIgnored(_confirm(), QStringLiteral("ProfileScreen._confirm"), logger());
}

// The texts are looked up by the caller and passed in. The confirming button carries the same
// catalogue text as the sign-out row, so the two match in every language.
QWidget* ProfileScreen::signOutDialog(const AppLocalizations& texts) {
    return profile_edit::confirmDialog(QStringLiteral("signOut"), texts.profileSignOutDialogTitle(),
                                       texts.profileSignOutDialogBody(), texts.commonCancel(),
                                       texts.profileSignOut());
}

QCoro::Task<> ProfileScreen::_confirm() {
    KeyboardUtils::dismissKeyboard(this);
    OverlayHost* host = OverlayHost::of(this);
    if (!host) co_return;
    // Both the container and the texts are taken while the screen surely exists; after the dialog
    // neither is fetched through `this`.
    ProviderContainer& container = _container;
    const AppLocalizations texts = AppLocalizations::of(this);
    // The answer's type is tested as well as its value, since toBool alone would also turn other
    // values, such as the number 1, into true.
    const QVariant answer = co_await host->showDialog(signOutDialog(texts));
    // Only an explicit "Sign Out" goes on; a click outside gives nothing.
    if (answer.typeId() != QMetaType::Bool || !answer.toBool()) co_return;
    // Started but not awaited: this coroutine ends here, and a failed sign-out is left to the
    // logger.
    FutureExtensions::logIgnored(container.notifier(authProvider).signOut(),
                                 QStringLiteral("AuthNotifier.signOut"), logger());
}

}  // namespace vornex
