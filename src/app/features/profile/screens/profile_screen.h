#pragma once

#include <qcoro/qcorotask.h>
#include <QString>
#include <optional>

#include "core/widgets/zuva/zuva_page_frame.h"

namespace vornex {

class AppLocalizations;
class ProviderContainer;
class QuickLaunchSettingTile;

namespace profile_parts {
class AppVersionFooter;
class ProfileHeader;
class ProfileRow;
class SectionHeader;
class SignOutRow;
class ThemeRow;
}  // namespace profile_parts

// The signed-in user's own hub: who is signed in (with the way to the
// profile editor), the bookmarks, seller levels, settings and theme studio,
// the appearance, quick-launch and language choices, sign-out and the
// application's version. It keeps no state: it follows the session, the
// theme and the language in place, also with nobody signed in ("User", "?").
// Its texts re-read on a change of language.
//
// Object name "ProfileScreen".
class ProfileScreen : public ZuvaPageFrame {
    Q_OBJECT

public:
    explicit ProfileScreen(ProviderContainer& container, QWidget* parent = nullptr);

    // The handle line: the call sign with one leading "@", else "@" and the
    // slug as it is, else none.
    static std::optional<QString> _formatHandle(const QString& callSign, const QString& slug);

    profile_parts::ProfileHeader* header() const { return _header; }
    profile_parts::ThemeRow* themeRow() const { return _themeRow; }
    QuickLaunchSettingTile* quickLaunchTile() const { return _quickLaunch; }
    profile_parts::AppVersionFooter* footer() const { return _footer; }

    // The actions, as the rows run them.
    void openLanguagePicker();
    void confirmSignOut();
    // The question confirmSignOut asks.
    static QWidget* signOutDialog(const AppLocalizations& texts);

protected:
    bool event(QEvent* event) override;

private:
    void _refresh();
    void _retranslate();
    void _push(QWidget* screen);
    void _chooseTheme(int index);
    void _showComingSoon();
    QCoro::Task<> _openLanguagePicker();
    QCoro::Task<> _confirm();

    ProviderContainer& _container;
    profile_parts::ProfileHeader* _header;
    profile_parts::SectionHeader* _account;
    profile_parts::SectionHeader* _appearance;
    profile_parts::SectionHeader* _preferences;
    profile_parts::ProfileRow* _bookmarks;
    profile_parts::ProfileRow* _sellerLevels;
    profile_parts::ProfileRow* _settings;
    profile_parts::ThemeRow* _themeRow;
    profile_parts::ProfileRow* _themeStudio;
    QuickLaunchSettingTile* _quickLaunch;
    profile_parts::ProfileRow* _notifications;
    profile_parts::ProfileRow* _language;
    profile_parts::SignOutRow* _signOut;
    profile_parts::AppVersionFooter* _footer;
};

}  // namespace vornex
