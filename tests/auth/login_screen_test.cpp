#include "auth/auth_screen_fixture.h"
#include "core/config/environment_config.h"
#include "core/widgets/zuva/zuva_form.h"
#include "core/widgets/zuva/zuva_icons.h"

namespace vornex::test {
namespace {

using LoginScreenTest = AuthScreenTest;

FakeReply refusal(const char* code) {
    return FakeReply::json(401, {{"success", false}, {"error", "Refused"}, {"code", code}});
}

TEST_F(LoginScreenTest, EmptyFieldsShowBothErrorsAtOnceAndSendNothing) {
    click(find("login_submit"));
    EXPECT_EQ(login->emailError(), "Email is required");
    EXPECT_EQ(login->passwordError(), "Password is required");
    const auto fields = login->findChildren<ZuvaFormField*>();
    ASSERT_EQ(fields.size(), 2);
    EXPECT_EQ(fields[0]->supportText(), "Email is required");
    EXPECT_EQ(fields[1]->supportText(), "Password is required");
    EXPECT_TRUE(signIns().isEmpty());
}

TEST_F(LoginScreenTest, TheAddressMustHaveTheServicesForm) {
    struct Case {
        const char* email;
        const char* error;
    };
    const Case cases[] = {
        {"pilot@mail.x", "Enter a valid email"},
        {"pilot@mail.examp", "Enter a valid email"},
        {"pilöt@mail.example.in", "Enter a valid email"},
        {"pilot@máil.in", "Enter a valid email"},
        {"pilot.mail.in", "Enter a valid email"},
        {"pilot@in", "Enter a valid email"},
        {"first.last-name_2@air-field.co.in", ""},
        {"p@mail.info", ""},
    };
    QTest::keyClicks(editor("login_password"), "secret");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.email);
        type("login_email", QString::fromUtf8(c.email));
        click(find("login_submit"));
        EXPECT_EQ(login->emailError(), c.error);
        EXPECT_TRUE(QTest::qWaitFor([&] { return !login->isLoading(); }));
    }
}

TEST_F(LoginScreenTest, SendsTheTrimmedAddressAndThePasswordAsTypedOnce) {
    FakeReply held = refusal("OTHER");
    held.held();
    answerSignIn({held});
    type("login_email", " pilot@mail.co.in ");
    type("login_password", "  secret ");
    QTest::keyClick(editor("login_password"), Qt::Key_Return);

    ASSERT_TRUE(backend.waitForRequests(1));
    auto* submit = find<ZuvaButton>("login_submit");
    EXPECT_TRUE(login->isLoading());
    EXPECT_EQ(submit->label(), "Signing in…");
    click(submit);
    editor("login_password")->setFocus();
    QTest::keyClick(editor("login_password"), Qt::Key_Return);
    backend.release();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !login->isLoading(); }));

    const auto sent = signIns();
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent[0].json(), Json({{"email", "pilot@mail.co.in"}, {"password", "  secret "}}));
    EXPECT_EQ(submit->label(), "Sign In");
}

TEST_F(LoginScreenTest, TheEyeShowsThePasswordWithoutClearingIt) {
    type("login_password", "secret");
    QLineEdit* line = editor("login_password");
    EXPECT_EQ(line->echoMode(), QLineEdit::Password);
    click(find("login_password_eye"));
    EXPECT_EQ(line->echoMode(), QLineEdit::Normal);
    EXPECT_EQ(line->text(), "secret");
    click(find("login_password_eye"));
    EXPECT_EQ(line->echoMode(), QLineEdit::Password);
    EXPECT_EQ(line->text(), "secret");
}

TEST_F(LoginScreenTest, AnUnknownUserIsTakenToSignUpWithTheAddress) {
    answerSignIn({refusal("USER_NOT_FOUND")});
    type("login_email", "  new@pilot.in ");
    type("login_password", "secret");
    click(find("login_submit"));

    ASSERT_TRUE(QTest::qWaitFor([&] { return navigator->depth() == 2; }));
    EXPECT_TRUE(qobject_cast<SignUpScreen*>(navigator->currentPage()));
    EXPECT_EQ(editor("signup_email")->text(), "new@pilot.in");
    EXPECT_EQ(state().authErrorCode, std::nullopt);
    EXPECT_EQ(snackBar(), "");

    navigator->requestBack();
    EXPECT_EQ(navigator->currentPage(), login);
    EXPECT_EQ(snackBar(), "");
}

TEST_F(LoginScreenTest, OtherRefusalsShowASnackBarAndClearTheSession) {
    struct Case {
        const char* name;
        FakeReply reply;
        QString shown;
    };
    const Case cases[] = {
        {"wrong password", refusal("INVALID_PASSWORD"), "Incorrect password"},
        {"another code", refusal("LOCKED"), "Refused"},
        {"no text", FakeReply::json(401, {{"success", false}}), "Authentication failed"},
    };
    type("login_email", "pilot@mail.in");
    type("login_password", "secret");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        host->clearSnackBars();
        answerSignIn({c.reply});
        click(find("login_submit"));
        ASSERT_TRUE(QTest::qWaitFor([&] { return !snackBar().isEmpty(); }));
        EXPECT_EQ(snackBar(), c.shown);
        EXPECT_EQ(state().error, std::nullopt);
        EXPECT_EQ(state().authErrorCode, std::nullopt);
        EXPECT_EQ(navigator->depth(), 1);
    }
}

// The keyboard alone signs in: the e-mail field has the focus from the start,
// Enter there moves to the password, and a refused password is focused and
// selected for typing again, in its error look until it changes.
TEST_F(LoginScreenTest, TheKeyboardGoesFromAddressToPasswordAndBackToARefusedPassword) {
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    EXPECT_TRUE(editor("login_email")->hasFocus());

    QTest::keyClicks(QApplication::focusWidget(), "pilot@mail.in");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_TRUE(editor("login_password")->hasFocus());
    EXPECT_TRUE(signIns().isEmpty());

    answerSignIn({refusal("INVALID_PASSWORD")});
    QTest::keyClicks(QApplication::focusWidget(), "secret");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !snackBar().isEmpty(); }));
    EXPECT_EQ(snackBar(), "Incorrect password");
    QLineEdit* password = editor("login_password");
    EXPECT_TRUE(password->hasFocus());
    EXPECT_EQ(password->selectedText(), "secret");
    auto* input = find<ZuvaInput>("login_password");
    EXPECT_TRUE(input->hasErrorState());
    EXPECT_EQ(input->decoration().borderColor, zuva(input).magma);

    // Typing replaces the selection and the error look goes.
    QTest::keyClicks(password, "better");
    EXPECT_EQ(password->text(), "better");
    EXPECT_FALSE(input->hasErrorState());

    // Another refusal is not the password's fault: focused and selected, no error look.
    host->clearSnackBars();
    answerSignIn({refusal("LOCKED")});
    QTest::keyClick(password, Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !snackBar().isEmpty(); }));
    EXPECT_TRUE(password->hasFocus());
    EXPECT_EQ(password->selectedText(), "better");
    EXPECT_FALSE(input->hasErrorState());
}

TEST_F(LoginScreenTest, ForgotPasswordOpensTheResetPage) {
    const QUrl page(backend.baseUrl() + "auth/forgotpassvornacct");
    auto* forgot = login->findChildren<ZuvaButton*>().at(0);
    ASSERT_EQ(forgot->label(), "Forgot Password?");
    click(forgot);
    EXPECT_EQ(launcher.urls, QList<QUrl>{page});
    EXPECT_EQ(snackBar(), "");

    launcher.next = platform::LaunchResult::failed("no browser");
    click(forgot);
    EXPECT_EQ(launcher.urls.size(), 2);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !snackBar().isEmpty(); }));
    EXPECT_EQ(snackBar(), "Could not open the password reset page");
    clock.advance(std::chrono::milliseconds(3999));
    EXPECT_EQ(snackBar(), "Could not open the password reset page");
    clock.advance(std::chrono::milliseconds(1));
    EXPECT_TRUE(QTest::qWaitFor([&] { return snackBar().isEmpty(); }));
}

TEST_F(LoginScreenTest, SignUpOpensAnEmptyForm) {
    type("login_email", "pilot@mail.in");
    auto buttons = login->findChildren<ZuvaButton*>();
    auto* signUp = *std::find_if(buttons.begin(), buttons.end(),
                                 [](ZuvaButton* b) { return b->label() == "Sign Up"; });
    click(signUp);
    ASSERT_EQ(navigator->depth(), 2);
    EXPECT_EQ(editor("signup_email")->text(), "");
}

}  // namespace
}  // namespace vornex::test
