/*
 * Drives the sign-up form through its three steps (account, profile, location) with clicks and
 * typed text, and checks its errors, its navigation and the request it sends. The fixture opens
 * the screen on a navigator and fills one step at a time, and Continue has to be pressed between
 * steps because it checks the current one before moving on. On the last step Continue posts the
 * form to the fake backend, whose prepared reply decides what follows: a refusal leaves the screen
 * in place with a message, while an acceptance leads straight to a sign-in with the same email and
 * password.
 */
#include <QAbstractItemModel>
#include <QListView>
#include "core/widgets/zuva/zuva_calendar.h"

#include "auth/auth_screen_fixture.h"
#include "core/widgets/zuva/zuva_form.h"
#include "core/widgets/zuva/zuva_text.h"
#include "core/widgets/zuva/zuva_value_fields.h"

namespace vornex::test {
namespace {

const QByteArray signUpPath = "api/v7/auth/signupapp";

// How the service takes a chosen option.
Json select(const char* value) {
    return Json::array({Json{{"value", value}}});
}

class SignUpScreenTest : public AuthScreenTest {
protected:
    // The screen sits on top of the root page, so the depth is 2 while it is open. Opening again
    // points screen at the new page, which the helpers then work on.
    SignUpScreen* open(const QString& email = {}) {
        screen = new SignUpScreen(services(), email);
        navigator->push(screen);
        return screen;
    }
    ZuvaButton* continueButton() const { return find<ZuvaButton>("stepContinue"); }
    ZuvaButton* backButton() const { return find<ZuvaButton>("stepBack"); }
    void next() { click(continueButton()); }

    // Picks an option as a user would, through the popup in the top overlay. The label must equal
    // an option's text exactly, because the row search stops only at a match. The helper returns
    // void since the ASSERT macros require it.
    void choose(const QString& key, const QString& label) {
        auto* field = find<ZuvaDropdownField>("signup_" + key);
        click(field);
        auto* options = host->topOverlay()->findChild<ZuvaOptionPopup*>();
        ASSERT_TRUE(options);
        QAbstractItemModel* model = options->list()->model();
        int row = 0;
        while (model->index(row, 0).data().toString() != label) ++row;
        QTest::mouseClick(options->list()->viewport(), Qt::LeftButton, {},
                          options->rowRect(row).center());
        // The value and the closing of the popup are awaited separately, so that the next click
        // can't land on an overlay that is still open.
        ASSERT_TRUE(QTest::qWaitFor([&] { return field->value() == label; }));
        ASSERT_TRUE(QTest::qWaitFor([&] { return host->openCount() == 0; }));
    }
    // The date is set on the calendar directly, without paging through months, but it takes effect
    // only through the click on the OK button.
    void pickDate(QDate date) {
        QTest::mouseClick(find<ZuvaInput>("signup_dob")->editor(), Qt::LeftButton);
        ASSERT_TRUE(QTest::qWaitFor([&] { return host->topOverlay(); }));
        auto* picker = host->topOverlay()->findChild<ZuvaDatePicker*>();
        ASSERT_TRUE(picker);
        picker->calendar()->setSelectedDate(date);
        QTest::mouseClick(picker->okButton(), Qt::LeftButton, {},
                          picker->okButton()->boxRect().center());
        ASSERT_TRUE(QTest::qWaitFor([&] { return host->openCount() == 0; }));
        // The choice arrives once the dialog has finished closing.
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return editor("signup_dob")->text() == date.toString("dd MMM yyyy"); }));
    }

    // The outer spaces are deliberate: name, call sign and email are sent without them, while the
    // password keeps its trailing space. Tests that expect sent or kept values rely on these exact
    // texts.
    void fillAccount() {
        type("signup_fName", " Asha ");
        type("signup_lName", "Rao");
        type("signup_callSign", " HAWK ");
        type("signup_email", " asha@mail.in ");
        type("signup_password", "secret pw ");
        type("signup_passwordConfirmation", "secret pw ");
    }
    void fillProfile(const QString& country = "India") {
        pickDate(QDate(1990, 4, 1));
        choose("gender", "Female");
        // India is the form's starting country, so it is left alone, and requests made that way
        // also show that the default is sent.
        if (country != "India") choose("country", country);
        type("signup_phone", " 98765 43210 ");
        choose("level", "Pro");
        QTest::keyClicks(find<ZuvaInput>("signup_exp")->editor(), "Three years ");
    }
    void fillLocation() {
        type("signup_address", "12 Hill Road");
        type("signup_city", "Pune");
        choose("region", "Maharashtra");
        type("signup_zip", "411001");
    }
    // Stops on the filled location step without sending; the caller's next press of Continue makes
    // the request.
    void completeForm(const QString& country = "India") {
        fillAccount();
        next();
        fillProfile(country);
        next();
        fillLocation();
    }
    QMap<QString, QString> errorsAfterContinue() {
        next();
        return screen->errors();
    }

    SignUpScreen* screen = nullptr;
};

TEST_F(SignUpScreenTest, AnEmptyAccountStepShowsEveryRuleButTheConfirmation) {
    open();
    next();
    // The confirmation has no entry because it is checked only against the password, and two empty
    // texts match.
    const QMap<QString, QString> expected{{"fName", "Required"},
                                          {"lName", "Required"},
                                          {"callSign", "CallSign must be 3–12 characters"},
                                          {"email", "Enter a valid email"},
                                          {"password", "At least 8 characters"}};
    EXPECT_EQ(screen->errors(), expected);
    EXPECT_EQ(screen->step(), SignUpScreen::account);
    // Children come in the order they were added, so index 0 is the first name's row.
    const auto fields = screen->findChildren<ZuvaFormField*>();
    EXPECT_EQ(fields[0]->supportText(), "Required");
    EXPECT_TRUE(backend.requestsTo("POST", signUpPath).isEmpty());
}

TEST_F(SignUpScreenTest, AccountRulesCountCharactersAndComparePasswordsExactly) {
    struct Case {
        const char* field;
        QString text;
        QString error;  // under the field; empty when it passes
    };
    // Call signs are measured without outer spaces: " AB " counts as 2 and fails, "  ABC  " as 3
    // and passes. "ÄÖÜ" passes as 3 characters although it takes 6 bytes in UTF-8. Passwords are
    // measured as typed, so "seven  " has 7 and falls one short. The email endings "x" and "indie"
    // fail, where "io" passes.
    const Case cases[] = {
        {"signup_callSign", " AB ", "CallSign must be 3–12 characters"},
        {"signup_callSign", "ABCDEFGHIJKLM", "CallSign must be 3–12 characters"},
        {"signup_callSign", "  ABC  ", ""},
        {"signup_callSign", " ABCDEFGHIJKL ", ""},
        {"signup_callSign", "ÄÖÜ", ""},
        {"signup_password", "seven  ", "At least 8 characters"},
        {"signup_email", "asha@mail.io", ""},
        {"signup_email", "asha@mail.x", "Enter a valid email"},
        {"signup_email", "asha@mail.indie", "Enter a valid email"},
        {"signup_email", "ásha@mail.in", "Enter a valid email"},
    };
    open();
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 '%2'").arg(c.field, c.text).toStdString());
        // Refilling the whole step first leaves the case's own field as the only one changed. A
        // changed password then also differs from its confirmation, which is why just the one key
        // is checked.
        fillAccount();
        type(c.field, c.text);
        // Drops the 7 characters of "signup_", so "signup_email" gives the error key "email".
        const QString key = QString(c.field).mid(7);
        errorsAfterContinue();
        EXPECT_EQ(screen->errorOf(key), c.error);
        // A passing case has moved on to the profile step, and the next one needs the account
        // fields again.
        if (screen->step() != SignUpScreen::account) click(backButton());
    }

    // A password made of spaces alone passes, since nothing is trimmed before its length is taken.
    fillAccount();
    type("signup_password", "        ");
    type("signup_passwordConfirmation", "        ");
    const QMap<QString, QString> none;
    EXPECT_EQ(errorsAfterContinue(), none);
    click(backButton());
    // The two texts differ by a single trailing space, which is enough for a mismatch.
    type("signup_passwordConfirmation", "secret pw  ");
    type("signup_password", "secret pw ");
    EXPECT_EQ(errorsAfterContinue(),
              (QMap<QString, QString>{{"passwordConfirmation", "Passwords do not match"}}));
}

TEST_F(SignUpScreenTest, PhoneAndZipLengthsCountCharacters) {
    struct Case {
        QString text;
        QString error;
    };
    // The upper limit lies between the last two cases: 15 characters pass and 16 don't. "+91 98"
    // is too short with 6.
    const Case phones[] = {
        {" +91 98 76 ", ""},
        {"+91 98", "Invalid number"},
        {"123456789012345", ""},
        {"1234567890123456", "Invalid number"},
    };
    // Both limits are tested from each side: 3 and 11 characters fail, 4 and 10 pass.
    const Case zips[] = {
        {"411", "Zip must be 4–10 characters"},
        {"41100141100", "Zip must be 4–10 characters"},
        {" 4110 ", ""},
        {"4110014110", ""},
    };
    open();
    fillAccount();
    next();
    fillProfile();
    for (const Case& c : phones) {
        SCOPED_TRACE(c.text.toStdString());
        type("signup_phone", c.text);
        next();
        EXPECT_EQ(screen->errorOf("phone"), c.error);
        EXPECT_EQ(screen->step(),
                  c.error.isEmpty() ? SignUpScreen::location : SignUpScreen::profile);
        // An accepted number has opened the location step, so the loop returns to the phone field
        // for the next case.
        if (screen->step() == SignUpScreen::location) click(backButton());
    }
    type("signup_phone", "98765 43210");
    next();
    fillLocation();
    // A passing step is sent; the refusal keeps the screen on it.
    backend.on("POST", signUpPath, {FakeReply::json(422, {{"zip", "Checked"}})});
    for (const Case& c : zips) {
        SCOPED_TRACE(c.text.toStdString());
        // Requests add up over the loop, so each case is measured against the count before it: a
        // refused zip must add none and an accepted one exactly one.
        const auto before = backend.requestsTo("POST", signUpPath).size();
        type("signup_zip", c.text);
        next();
        EXPECT_EQ(screen->errorOf("zip"), c.error);
        if (c.error.isEmpty()) {
            ASSERT_TRUE(QTest::qWaitFor([&] { return screen->message().has_value(); }));
        }
        EXPECT_EQ(backend.requestsTo("POST", signUpPath).size(),
                  before + (c.error.isEmpty() ? 1 : 0));
    }
}

// Once Continue has shown a step's errors, its fields check again as they
// change: an error goes as soon as its field is valid and comes back when it
// is not. A step not yet continued from shows nothing while it is filled in.
TEST_F(SignUpScreenTest, ErrorsFollowTheirFieldsOnceContinueHasShownThem) {
    open();
    // Typing and erasing leaves the field changed but empty, which would be an error if the step
    // were already checking.
    type("signup_fName", "A");
    type("signup_fName", "");
    EXPECT_EQ(screen->errorOf("fName"), "");

    next();
    ASSERT_EQ(screen->errorOf("fName"), "Required");
    const auto fields = screen->findChildren<ZuvaFormField*>();
    // The rows build on each other, as nothing is cleared between them. The password has to come
    // before the confirmation rows, which are compared with it: "secret" differs from "secret pw",
    // and the full text then matches.
    const struct {
        const char* field;
        QString text;
        const char* key;
        QString error;
    } steps[] = {
        {"signup_fName", "Asha", "fName", ""},
        {"signup_fName", "  ", "fName", "Required"},
        {"signup_callSign", "HA", "callSign", "CallSign must be 3–12 characters"},
        {"signup_callSign", "HAWK", "callSign", ""},
        {"signup_email", "asha@mail", "email", "Enter a valid email"},
        {"signup_email", "asha@mail.in", "email", ""},
        {"signup_password", "secret pw", "password", ""},
        // The confirmation follows the password it must match.
        {"signup_passwordConfirmation", "secret", "passwordConfirmation", "Passwords do not match"},
        {"signup_passwordConfirmation", "secret pw", "passwordConfirmation", ""},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(QStringLiteral("%1 '%2'").arg(step.field, step.text).toStdString());
        type(step.field, step.text);
        EXPECT_EQ(screen->errorOf(step.key), step.error);
    }
    // The field rows show the same.
    EXPECT_EQ(fields[0]->supportText(), "Required");
    // The last name hasn't been touched since Continue, so its error stands, whereas the first
    // name was valid for a moment and then blanked again.
    EXPECT_EQ(fields[1]->supportText(), "Required");
    EXPECT_EQ(fields[2]->supportText(), "");
    EXPECT_EQ(screen->errorOf("lName"), "Required");

    // These two were the only errors left on the step; with them gone Continue can go on to the
    // profile.
    type("signup_fName", "Asha");
    type("signup_lName", "Rao");
    next();
    ASSERT_EQ(screen->step(), SignUpScreen::profile);
    // Checking on change is switched on per step: "1" is no valid number, yet nothing shows until
    // Continue is pressed here too.
    type("signup_phone", "1");
    EXPECT_TRUE(screen->errors().isEmpty());
    next();
    EXPECT_EQ(screen->errorOf("gender"), "Required");
    EXPECT_EQ(screen->errorOf("phone"), "Invalid number");
    choose("gender", "Male");
    EXPECT_EQ(screen->errorOf("gender"), "");
    pickDate(QDate(1990, 4, 1));
    EXPECT_EQ(screen->errorOf("dob"), "");
    // Correcting gender and date clears their own errors only; the phone still holds "1".
    EXPECT_EQ(screen->errorOf("phone"), "Invalid number");
}

TEST_F(SignUpScreenTest, StepsMoveBackWithoutCheckingAndReopenFromTheIndicator) {
    open(QStringLiteral("asha@mail.in"));
    EXPECT_EQ(editor("signup_email")->text(), "asha@mail.in");
    EXPECT_FALSE(backButton()->isVisible());
    fillAccount();
    next();
    ASSERT_EQ(screen->step(), SignUpScreen::profile);
    // An empty profile holds the screen on its step, but the errors don't stop the Back button
    // below.
    next();
    EXPECT_EQ(screen->step(), SignUpScreen::profile);
    EXPECT_EQ(screen->errorOf("dob"), "Required");

    click(backButton());
    EXPECT_EQ(screen->step(), SignUpScreen::account);
    // The field keeps the text as typed, spaces included, because trimming applies to the checked
    // and sent values and not to the editor.
    EXPECT_EQ(editor("signup_fName")->text(), " Asha ");
    next();
    fillProfile();
    next();
    ASSERT_EQ(screen->step(), SignUpScreen::location);

    auto* indicator = screen->findChild<ZuvaFormStepIndicator*>();
    // Cell 2 is the step already open, so the click changes nothing. Cell 0 then jumps back over
    // two steps at once.
    QTest::mouseClick(indicator, Qt::LeftButton, {}, indicator->cellRect(2).center());
    EXPECT_EQ(screen->step(), SignUpScreen::location);
    QTest::mouseClick(indicator, Qt::LeftButton, {}, indicator->cellRect(0).center());
    EXPECT_EQ(screen->step(), SignUpScreen::account);
    EXPECT_EQ(editor("signup_phone")->text(), " 98765 43210 ");
}

// Without a date it opens at the latest one allowed, with one at that date.
TEST_F(SignUpScreenTest, TheDatePickerRunsFrom1940ToTodayAndOpensAtTheLatestDate) {
    open();
    fillAccount();
    next();
    QTest::mouseClick(find<ZuvaInput>("signup_dob")->editor(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return host->topOverlay(); }));
    ZuvaCalendar* calendar = host->topOverlay()->findChild<ZuvaDatePicker*>()->calendar();
    EXPECT_EQ(calendar->minimumDate(), QDate(1940, 1, 1));
    // Today is taken from the fixture's clock, the same one the screen gets, so the limit doesn't
    // depend on the day the test runs.
    EXPECT_EQ(calendar->maximumDate(), clock.now().date());
    EXPECT_EQ(calendar->selectedDate(), clock.now().date());
    // Closing without OK leaves the field empty, and the wait makes sure that pickDate finds its
    // own picker and not this one.
    host->dismissTop();
    ASSERT_TRUE(QTest::qWaitFor([&] { return host->openCount() == 0; }));

    pickDate(QDate(1990, 4, 1));
    EXPECT_EQ(editor("signup_dob")->text(), "01 Apr 1990");
    QTest::mouseClick(find<ZuvaInput>("signup_dob")->editor(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return host->topOverlay(); }));
    EXPECT_EQ(host->topOverlay()->findChild<ZuvaDatePicker*>()->calendar()->selectedDate(),
              QDate(1990, 4, 1));
}

TEST_F(SignUpScreenTest, SendsTheFormWithTheCountrysDialCode) {
    struct Case {
        QString country;
        QString phone;
        QString hint;
    };
    // The dial code is put directly before the trimmed number and the inner space stays: "+65" and
    // "98765 43210" give "+6598765 43210". For "Other" there is no code to add, so the number goes
    // out as typed apart from its outer spaces.
    const Case cases[] = {
        {"India", "+9198765 43210", "Without country code"},
        {"Other", "98765 43210", "With country code"},
        {"Singapore", "+6598765 43210", "Without country code"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.country.toStdString());
        // The refusal keeps the screen open after the request, so the loop itself closes it with
        // pop and starts the next country on a fresh form.
        backend.on("POST", signUpPath, {FakeReply::json(422, {{"email", "Taken"}})});
        open();
        completeForm(c.country);
        next();
        ASSERT_TRUE(QTest::qWaitFor([&] { return screen->message().has_value(); }));
        const auto sent = backend.requestsTo("POST", signUpPath);
        ASSERT_FALSE(sent.isEmpty());
        const Json body = sent.back().json();
        EXPECT_EQ(body.at("phone"), c.phone.toStdString());
        EXPECT_EQ(body.at("country"), select(c.country.toStdString().c_str()));
        navigator->pop();
    }
    // These are the values of the first pass, with India. The date is sent as year-month-day,
    // unlike the "01 Apr 1990" style shown in the field.
    const Json expected{{"fName", "Asha"},
                        {"lName", "Rao"},
                        {"callSign", "HAWK"},
                        {"email", "asha@mail.in"},
                        {"password", "secret pw "},
                        {"passwordConfirmation", "secret pw "},
                        {"dob", "1990-04-01"},
                        {"gender", select("Female")},
                        {"phone", "+9198765 43210"},
                        {"level", "Pro"},
                        {"exp", "Three years"},
                        {"address", "12 Hill Road"},
                        {"city", "Pune"},
                        {"region", select("Maharashtra")},
                        {"zip", "411001"},
                        {"country", select("India")}};
    Json first = backend.requestsTo("POST", signUpPath).front().json();
    // Going through the expected keys names the one that differs; additional keys in the body are
    // not reported.
    for (const auto& [key, value] : expected.items()) {
        EXPECT_EQ(first.at(key), value) << key;
    }
}

TEST_F(SignUpScreenTest, OtherCountryChangesThePhoneHint) {
    open();
    fillAccount();
    next();
    auto* phone = find<ZuvaInput>("signup_phone");
    EXPECT_EQ(qobject_cast<QLineEdit*>(phone->editor())->placeholderText(), "Without country code");
    choose("country", "Other");
    EXPECT_EQ(qobject_cast<QLineEdit*>(phone->editor())->placeholderText(), "With country code");
}

TEST_F(SignUpScreenTest, ARefusalShowsTheMessageAndKeepsEveryValue) {
    FakeReply held = FakeReply::json(422, {{"email", "Email already exists"}});
    // Holding the reply keeps the request open, which gives the test time to see the busy state:
    // the label is replaced and neither button takes a tap.
    held.held();
    backend.on("POST", signUpPath, {held});
    open();
    completeForm();
    next();
    ASSERT_TRUE(backend.waitForRequests(1));
    EXPECT_TRUE(screen->isBusy());
    EXPECT_EQ(continueButton()->label(), "…");
    EXPECT_FALSE(continueButton()->hasOnTap());
    EXPECT_FALSE(backButton()->hasOnTap());
    backend.release();

    ASSERT_TRUE(QTest::qWaitFor([&] { return !screen->isBusy(); }));
    // The message joins the reply's key and text with a colon.
    EXPECT_EQ(screen->message(), "email: Email already exists");
    EXPECT_EQ(find<ZuvaText>("signup_message")->text(), "email: Email already exists");
    // The refused email belongs to the first step, but the screen stays on the last one and
    // doesn't jump back to the field.
    EXPECT_EQ(screen->step(), SignUpScreen::location);
    EXPECT_EQ(continueButton()->label(), "Create account");
    EXPECT_EQ(editor("signup_zip")->text(), "411001");
    EXPECT_EQ(editor("signup_email")->text(), " asha@mail.in ");
    EXPECT_EQ(editor("signup_password")->text(), "secret pw ");
    EXPECT_TRUE(backend.requestsTo("POST", signInPath.toByteArray()).isEmpty());
}

TEST_F(SignUpScreenTest, ASuccessSignsInAndReturnsToTheRoot) {
    backend.on("POST", signUpPath, {FakeReply::json(200, {{"ok", true}})});
    answerSignIn({FakeReply::json(200, acceptedSignIn())});
    open();
    completeForm();
    next();
    ASSERT_TRUE(QTest::qWaitFor([&] { return navigator->depth() == 1; }));
    const auto signIns = backend.requestsTo("POST", signInPath.toByteArray());
    ASSERT_EQ(signIns.size(), 1);
    // The sign-in uses the form's own values, prepared like the sign-up's: the email without its
    // outer spaces, the password with its trailing one.
    EXPECT_EQ(signIns[0].json(), Json({{"email", "asha@mail.in"}, {"password", "secret pw "}}));
    EXPECT_TRUE(state().user);
}

TEST_F(SignUpScreenTest, AFailedSignInAfterSignUpShowsTheSessionsError) {
    backend.on("POST", signUpPath, {FakeReply::json(200, {{"ok", true}})});
    // The account was accepted, so this refusal comes from the session. Its text appears without a
    // key in front, and the form stays open and usable at depth 2.
    answerSignIn({FakeReply::json(401, {{"success", false}, {"error", "Account not yet active"}})});
    open();
    completeForm();
    next();
    ASSERT_TRUE(QTest::qWaitFor([&] { return screen->message().has_value(); }));
    EXPECT_EQ(screen->message(), "Account not yet active");
    EXPECT_EQ(navigator->depth(), 2);
    EXPECT_FALSE(screen->isBusy());
}

}  // namespace
}  // namespace vornex::test
