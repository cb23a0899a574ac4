#pragma once

#include <qcoro/qcorotask.h>
#include <QUrl>
#include <QWidget>

#include "features/auth/screens/auth_screen_services.h"

namespace vornex {

class TextEditingController;
class ZuvaButton;
class ZuvaFormField;
class ZuvaIconView;
class ZuvaInput;
class ZuvaText;

// Sign-in with e-mail and password. A user the service does not know is
// taken to the sign-up screen with the e-mail filled in; on success the
// session's state changes and the screen does nothing more.
class LoginScreen : public QWidget {
    Q_OBJECT
public:
    explicit LoginScreen(AuthScreenServices services, QWidget* parent = nullptr);
    ~LoginScreen() override;

    // The service's password-reset page, on the web origin of the REST
    // service this session talks to.
    QUrl forgotPasswordUrl() const;

    bool isLoading() const { return _loading; }
    QString emailError() const { return _emailError; }
    QString passwordError() const { return _passwordError; }

protected:
    bool event(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    // Shows the screen as it is while a sign-in runs.
    void setLoading(bool loading);
    // Checks both fields and shows their errors; true when both pass.
    bool validate();

private:
    void retranslate();
    QCoro::Task<> signIn();
    void openForgotPasswordPage();
    void openSignUp(const QString& initialEmail);
    void togglePasswordHidden();
    void focusPassword(bool selectAll);
    void showSnackBar(const QString& message);

    AuthScreenServices _services;
    TextEditingController* _email;
    TextEditingController* _password;
    bool _passwordHidden = true;
    bool _loading = false;
    QString _emailError;
    QString _passwordError;

    ZuvaFormField* _emailField;
    ZuvaFormField* _passwordField;
    ZuvaInput* _emailInput;
    ZuvaInput* _passwordInput;
    ZuvaIconView* _eye;
    ZuvaButton* _forgot;
    ZuvaButton* _submit;
    ZuvaText* _noAccount;
    ZuvaButton* _signUp;
};

}  // namespace vornex
