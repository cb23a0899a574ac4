#pragma once

#include <QPointer>
#include <QString>

#include "core/widgets/zuva/zuva_button.h"
#include "core/widgets/zuva/zuva_error_state.h"
#include "core/widgets/zuva/zuva_page_frame.h"
#include "features/profile/widgets/pilot_profile_parts.h"

class QStackedLayout;
class QVBoxLayout;

namespace vornex {

class AppImageMemoryCache;
class ProviderContainer;
struct PilotProfile;

// Another pilot's public, read-only profile, from pilotProfileProvider for
// the slug: a loader, the load-failure panel with "Retry", or the avatar,
// name, handle, seller badge, about text, the points, listings and rating
// boxes, the location and the YouTube and Instagram buttons. The social
// buttons open only web addresses (see youtubeAddress, instagramAddress).
//
// Object name "PilotProfileScreen", with the property "slug".
class PilotProfileScreen : public ZuvaPageFrame {
    Q_OBJECT

public:
    enum class Shown { loading, error, profile };

    PilotProfileScreen(ProviderContainer& container, const QString& slug,
                       QWidget* parent = nullptr);
    ~PilotProfileScreen() override;

    // Pictures from this cache instead of the app's (gallery, tests); before the profile shows.
    void setMemoryCache(AppImageMemoryCache* cache) { _cache = cache; }

    const QString& slug() const { return _slug; }
    Shown shown() const { return _shown; }
    ZuvaErrorState* errorState() const { return _error; }
    pilot_profile::PilotAvatar* avatar() const { return _avatar; }
    ZuvaButton* youtubeButton() const { return _youtube; }
    ZuvaButton* instagramButton() const { return _instagram; }

    void retry();

private:
    void _refresh();
    void _showProfile(const PilotProfile& profile);
    void _open(const QString& address, bool instagram);

    ProviderContainer& _container;
    QString _slug;
    Shown _shown = Shown::loading;
    AppImageMemoryCache* _cache = nullptr;

    QStackedLayout* _stack;
    QWidget* _loaderPage;
    QWidget* _errorPage;
    QVBoxLayout* _errorColumn;
    QPointer<ZuvaErrorState> _error;
    QWidget* _profilePage;
    QVBoxLayout* _profileColumn;
    QPointer<pilot_profile::PilotAvatar> _avatar;
    QPointer<ZuvaButton> _youtube;
    QPointer<ZuvaButton> _instagram;
};

}  // namespace vornex
