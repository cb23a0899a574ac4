#pragma once

#include <qcoro/qcorotask.h>
#include <QString>
#include <optional>

#include "core/services/platform_image_picker.h"
#include "core/widgets/zuva/zuva_page_frame.h"

class QStackedLayout;

namespace vornex {

class ProviderContainer;
class TextEditingController;
class ZuvaButton;
class ZuvaHairline;
class ZuvaText;
struct UserModel;

namespace profile_edit {
class AvatarBlock;
class InfoTile;
class LabeledField;
class TextAction;
}  // namespace profile_edit

// The signed-in user's profile: the photo, the display name, e-mail address
// and phone number, edited in place and saved through the session's
// updateProfile; the photo changed or removed from a sheet; and sign-out.
// While the session loads without a user it shows a loader; without a user
// it shows the session's error (or "User not found") with "Retry".
//
// The fields are checked only on Save, and only the values that changed are
// sent. Work after a photo is picked goes on when the screen closes: the
// compressed copy is always deleted, and nothing is shown once the screen is gone.
//
// Object name "ProfileEditScreen".
class ProfileEditScreen : public ZuvaPageFrame {
    Q_OBJECT

public:
    enum class Page { loading, missing, profile };
    enum class SnackTone { success, error };

    static constexpr qint64 maxPhotoBytes = 10485760;
    static constexpr int photoMaxSide = 1024;
    static constexpr int photoQuality = 85;

    explicit ProfileEditScreen(ProviderContainer& container, QWidget* parent = nullptr);
    ~ProfileEditScreen() override;

    Page page() const { return _page; }
    bool isEditing() const { return _editing; }
    bool isSaving() const { return _saving; }
    bool isUploading() const { return _uploading; }

    TextEditingController* nameController() const { return _name; }
    TextEditingController* emailController() const { return _email; }
    TextEditingController* phoneController() const { return _phone; }
    profile_edit::LabeledField* nameField() const { return _nameField; }
    profile_edit::LabeledField* emailField() const { return _emailField; }
    profile_edit::LabeledField* phoneField() const { return _phoneField; }
    profile_edit::AvatarBlock* avatarBlock() const { return _avatar; }
    profile_edit::TextAction* editAction() const { return _edit; }
    profile_edit::TextAction* cancelAction() const { return _cancelAction; }
    profile_edit::TextAction* saveAction() const { return _saveAction; }
    ZuvaButton* logoutButton() const { return _logout; }
    ZuvaText* missingText() const { return _missingText; }
    ZuvaButton* retryButton() const { return _retry; }

    // "d/M/yyyy" without leading zeros.
    static QString memberSince(const QDateTime& createdAt);

    // The actions, as the taps run them.
    void startEditing();
    void save();
    void cancel();
    void openPhotoSheet();
    void confirmLogout();
    // The saving and uploading looks without any work behind them (gallery).
    void previewBusy(bool saving, bool uploading);

private:
    void _refresh();
    void _fill(const UserModel& user);
    void _applyFlags();
    void _setSaving(bool saving);
    void _setUploading(bool uploading);
    bool _validate();
    void _showSnack(const QString& message, SnackTone tone);
    QCoro::Task<> _save();
    QCoro::Task<> _pickProfilePicture();
    QCoro::Task<> _pickImage(PlatformImagePicker::ImageSource source);
    QCoro::Task<> _removeProfilePicture();
    QCoro::Task<> _confirmLogout();

    ProviderContainer& _container;
    Page _page = Page::loading;
    bool _editing = false;
    bool _saving = false;
    bool _uploading = false;
    bool _filled = false;
    std::optional<QString> _serverEmailError;

    TextEditingController* _name;
    TextEditingController* _email;
    TextEditingController* _phone;
    QWidget* _appBar;
    QStackedLayout* _stack;
    QWidget* _loaderPage;
    QWidget* _missingPage;
    ZuvaText* _missingText;
    ZuvaButton* _retry;
    QWidget* _profilePage;
    profile_edit::AvatarBlock* _avatar;
    profile_edit::LabeledField* _nameField;
    profile_edit::LabeledField* _emailField;
    profile_edit::LabeledField* _phoneField;
    QWidget* _viewOnly;
    profile_edit::InfoTile* _memberSince;
    profile_edit::InfoTile* _status;
    ZuvaButton* _logout;
    profile_edit::TextAction* _edit;
    profile_edit::TextAction* _cancelAction;
    profile_edit::TextAction* _saveAction;
};

}  // namespace vornex
