#pragma once

#include <qcoro/qcorotask.h>
#include <QString>

#include "core/widgets/zuva/zuva_page_frame.h"
#include "features/settings/widgets/settings_parts.h"

class QVBoxLayout;

namespace vornex {

class ProviderContainer;
class SettingsNotifier;
class ZuvaAvatar;

// The settings page: the profile, the notification switches, the theme,
// privacy, storage clearing, the administrators' build and payment options,
// the version and help, and sign-out. It follows the session, the settings,
// the theme and the administrator check in place.
class SettingsScreen : public ZuvaPageFrame {
    Q_OBJECT

public:
    explicit SettingsScreen(ProviderContainer& container, QWidget* parent = nullptr);

    QString versionText() const { return _versionText; }
    QString commit() const { return _commit; }
    // The question the "Sign Out" row asks.
    static QWidget* signOutDialog();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void _build(QVBoxLayout* column);
    void _refresh();
    void _refreshProfile();
    void _refreshAdmin(bool isAdmin);
    void _afterFirstFrame();
    QCoro::Task<> _loadVersion();
    void _push(QWidget* screen);
    void _snack(const QString& text);

    void _showTerms();
    void _showHelp();
    void _showAbout();
    QCoro::Task<> _confirmClearCache();
    QCoro::Task<> _confirmClearAll();
    // Asks with `dialog`; on its action runs `clear` and tells how it ended.
    QCoro::Task<> _confirmClear(QWidget* dialog, QCoro::Task<> (SettingsNotifier::*clear)(),
                                QString success, QString failurePrefix);
    QCoro::Task<> _confirmSignOut();
    void _copyCommit();
    void _resetTestMode();
    // Runs a notifier operation from a click: a failure is logged, never thrown.
    void _run(QCoro::Task<> task, const QString& label);

    ProviderContainer& _container;
    bool _started = false;
    QString _versionText = QStringLiteral("Loading...");
    QString _version = QStringLiteral("1.0.0");
    QString _buildNumber = QStringLiteral("1");
    QString _commit = QStringLiteral("unknown");
    QString _avatarKey;

    settings_parts::SettingsRow* _profileRow = nullptr;
    QWidget* _avatarHolder = nullptr;
    ZuvaAvatar* _avatar = nullptr;
    settings_parts::SwitchRow _notifications{};
    settings_parts::SwitchRow _sound{};
    settings_parts::SwitchRow _vibration{};
    settings_parts::SettingsRow* _themeRow = nullptr;
    QWidget* _adminSection = nullptr;
    settings_parts::SettingsRow* _commitRow = nullptr;
    settings_parts::SwitchRow _testMode{};
    settings_parts::SettingsRow* _resetRow = nullptr;
    settings_parts::SettingsRow* _versionRow = nullptr;
};

}  // namespace vornex
