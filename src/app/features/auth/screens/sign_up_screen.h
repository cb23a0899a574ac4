#pragma once

#include <qcoro/qcorotask.h>
#include <QDate>
#include <QMap>
#include <QSet>
#include <QWidget>
#include <optional>

#include "core/widgets/zuva/zuva_input.h"
#include "features/auth/screens/auth_screen_services.h"

namespace vornex {

class TextEditingController;
class ZuvaDropdownField;
class ZuvaFormField;
class ZuvaFormStepBar;
class ZuvaFormStepIndicator;
class ZuvaIconView;
class ZuvaText;

// Creates an account in three checked steps (Account, Profile, Location),
// then signs the new user in and returns to the root route.
class SignUpScreen : public QWidget {
    Q_OBJECT
public:
    enum Step { account, profile, location };

    explicit SignUpScreen(AuthScreenServices services, const QString& initialEmail = {},
                          QWidget* parent = nullptr);
    ~SignUpScreen() override;

    // The dial code put before the number; none for "Other".
    static QString dialCode(const QString& country);

    int step() const { return _step; }
    bool isBusy() const { return _busy; }
    std::optional<QString> message() const { return _message; }
    // The error shown under the field of `key`; empty when none.
    QString errorOf(const QString& key) const { return _errors.value(key); }
    const QMap<QString, QString>& errors() const { return _errors; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    // For previews: the screen on a step, busy, or with a failure message.
    void showStep(int step);
    void setBusy(bool busy);
    void setMessage(std::optional<QString> message);
    // Checks the current step's fields and shows their errors; true when all pass.
    bool checkStep();

private:
    QWidget* buildAccount();
    QWidget* buildProfile();
    QWidget* buildLocation();
    ZuvaFormField* row(const QString& key, const QString& label, QWidget* input);
    ZuvaInput* input(TextEditingController* text, const QString& key, const QString& hint,
                     std::optional<ZuvaKeyboardType> keyboard = {});
    ZuvaDropdownField* dropdown(const QString& key, const QStringList& options, const QString& hint,
                                std::function<void(const QString&)> chosen);
    ZuvaInput* passwordInput(TextEditingController* text, const QString& key, const QString& hint,
                             bool* hidden);

    // The errors of a step's fields as they are now.
    QMap<QString, QString> errorsOf(int step) const;
    // After a change of any value: the step's errors again, once its Continue has shown them.
    void recheck();
    void showErrors();
    void continueStep();
    void back();
    QCoro::Task<> submit();
    QCoro::Task<> pickDate();
    void countryChanged(const QString& country);
    QString phoneToSend() const;

    AuthScreenServices _services;
    int _step = account;
    bool _busy = false;
    std::optional<QString> _message;
    QMap<QString, QString> _errors;
    QSet<int> _checked;  // steps whose Continue has shown errors

    TextEditingController *_fName, *_lName, *_callSign, *_email, *_password, *_confirmation,
        *_phone, *_exp, *_address, *_city, *_zip, *_dobText;
    std::optional<QDate> _dob;
    std::optional<QString> _gender, _level, _region;
    QString _country = QStringLiteral("India");
    bool _passwordHidden = true;
    bool _confirmationHidden = true;

    QMap<QString, ZuvaFormField*> _fields;
    QList<QWidget*> _pages;
    ZuvaInput* _phoneInput = nullptr;
    ZuvaInput* _dobInput = nullptr;
    ZuvaFormStepIndicator* _indicator;
    ZuvaText* _messageView;
    ZuvaFormStepBar* _stepBar;
};

}  // namespace vornex
