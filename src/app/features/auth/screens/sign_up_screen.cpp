/*
 * Builds a form of three pages, checks one page at a time and, after the last, creates the account
 * and signs in with it. Text lives in controllers, choices in optional members; errorsOf reads
 * both and returns errors under string keys, which showErrors hands to the fields that row
 * registered under the same keys. Continue, and Enter in boxes made by input or passwordInput,
 * lead to continueStep, which moves on only when the current page passes. showStep draws both
 * _step and _busy. submit and pickDate are coroutines, so after each wait they test whether the
 * screen still exists.
 */
#include "features/auth/screens/sign_up_screen.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPointer>
#include <QVBoxLayout>

#include "core/navigation/navigator.h"
#include "core/navigation/overlay_host.h"
#include "core/theme/zuva_tokens.h"
#include "core/utils/keyboard_utils.h"
#include "core/widgets/zuva/text_editing_controller.h"
#include "core/widgets/zuva/zuva_brand_mark.h"
#include "core/widgets/zuva/zuva_button.h"
#include "core/widgets/zuva/zuva_eyebrow.h"
#include "core/widgets/zuva/zuva_form.h"
#include "core/widgets/zuva/zuva_icons.h"
#include "core/widgets/zuva/zuva_text.h"
#include "core/widgets/zuva/zuva_value_fields.h"
#include "features/auth/providers/auth_provider.h"
#include "features/auth/screens/auth_form_rules.h"
#include "features/auth/screens/auth_style.h"

namespace vornex {

namespace {

// Each entry of these lists is both the text shown and the value sent, so rewording one also
// changes what the service receives.
const QStringList genders{QStringLiteral("Male"), QStringLiteral("Female")};
const QStringList levels{QStringLiteral("Beginner"), QStringLiteral("Intermediate"),
                         QStringLiteral("Pro")};
const QStringList regions{
    QStringLiteral("Andhra Pradesh"), QStringLiteral("Assam"),     QStringLiteral("Bihar"),
    QStringLiteral("Delhi"),          QStringLiteral("Goa"),       QStringLiteral("Gujarat"),
    QStringLiteral("Haryana"),        QStringLiteral("Karnataka"), QStringLiteral("Kerala"),
    QStringLiteral("Maharashtra"),    QStringLiteral("Punjab"),    QStringLiteral("Rajasthan"),
    QStringLiteral("Tamil Nadu"),     QStringLiteral("Telangana"), QStringLiteral("Uttar Pradesh"),
    QStringLiteral("West Bengal")};

struct Country {
    QString name;
    QString dialCode;
};
// Looked up by name, since a code need not be unique: two entries share +1. The empty code of the
// last entry means that the user types the country code, and the initial value of _country has to
// match a name here.
const QList<Country> countries{
    {QStringLiteral("India"), QStringLiteral("+91")},
    {QStringLiteral("United States"), QStringLiteral("+1")},
    {QStringLiteral("Canada"), QStringLiteral("+1")},
    {QStringLiteral("Mexico"), QStringLiteral("+52")},
    {QStringLiteral("Singapore"), QStringLiteral("+65")},
    {QStringLiteral("South Korea"), QStringLiteral("+82")},
    {QStringLiteral("Australia"), QStringLiteral("+61")},
    {QStringLiteral("Other"), QString()},
};

const QString required = QStringLiteral("Required");
const QDate firstBirthDate(1940, 1, 1);
// The same day has two forms: 2 January 1990 is shown as "02 Jan 1990" and sent as "1990-01-02".
const QString dateShown = QStringLiteral("dd MMM yyyy");
const QString dateSent = QStringLiteral("yyyy-MM-dd");

// Both ends are included: with 3 and 12, a text of 3 or 12 characters passes and one of 2 or 13
// fails. Callers trim first, so outer spaces do not count.
bool inLength(const QString& text, int min, int max) {
    const int count = auth::characterCount(text);
    return count >= min && count <= max;
}

// Stacks the children in the given order. The layout makes the page their parent, and the page
// itself gets its parent when the constructor adds it to the content.
QWidget* column(const std::vector<QWidget*>& children) {
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins({});
    layout->setSpacing(auth::st::fieldGap);
    for (QWidget* child : children) layout->addWidget(child);
    return page;
}

}  // namespace

SignUpScreen::SignUpScreen(AuthScreenServices services, const QString& initialEmail,
                           QWidget* parent)
    : QWidget(parent), _services(services) {
    for (TextEditingController** text :
         {&_fName, &_lName, &_callSign, &_email, &_password, &_confirmation, &_phone, &_exp,
          &_address, &_city, &_zip, &_dobText}) {
        *text = new TextEditingController({}, this);
        // Every edit goes to recheck, also one made by code, such as the date text set in
        // pickDate.
        connect(*text, &TextEditingController::changed, this, &SignUpScreen::recheck);
    }
    // The signal is already connected here, but no step is in _checked yet, so recheck returns
    // before it needs any field.
    if (!initialEmail.isEmpty()) _email->setText(initialEmail);

    auto* content = new QWidget;
    content->setMaximumWidth(auth::st::maxContentWidth);
    auto* contentLayout = new QVBoxLayout(content);
    contentLayout->setContentsMargins(auth::st::signUpPadding);
    contentLayout->setSpacing(auth::st::sectionGap);
    // A tap only leads back: on the third step, taps on 0 and 1 are followed and a tap on 2 is
    // ignored. Going forward is left to continueStep, so no step is reached without the ones
    // before it having passed.
    _indicator = new ZuvaFormStepIndicator(
        {QStringLiteral("Account"), QStringLiteral("Profile"), QStringLiteral("Location")}, _step,
        [this](int tapped) {
            if (!_busy && tapped < _step) showStep(tapped);
        });
    contentLayout->addWidget(_indicator);
    // The order must follow the Step enum, because showStep uses the step's value as the index
    // into this list.
    _pages = {buildAccount(), buildProfile(), buildLocation()};
    for (QWidget* page : _pages) contentLayout->addWidget(page);
    _messageView = new ZuvaText({}, &ZuvaTextStyles::body, &ZuvaTokens::magma);
    _messageView->setAlignment(Qt::AlignHCenter);
    _messageView->setObjectName(QStringLiteral("signup_message"));
    contentLayout->addWidget(_messageView);
    contentLayout->addStretch();

    auto* body = new QWidget;
    auto* centred = new QHBoxLayout(body);
    centred->setContentsMargins({});
    // The column takes the width up to its maximum; the sides share the rest.
    centred->addStretch(1);
    centred->addWidget(content, auth::st::contentStretch, Qt::AlignTop);
    centred->addStretch(1);

    // The count given here and in showStep has to match the number of pages and of indicator
    // labels.
    _stepBar = new ZuvaFormStepBar(
        {.current = _step, .count = 3, .finalLabel = QStringLiteral("Create account")},
        [this] { back(); }, [this] { continueStep(); }, ZuvaButtonSize::lg);
    auto* scaffold =
        new ZuvaFormScaffold(QStringLiteral("Create account"), {}, body, _stepBar, QMargins());
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins({});
    layout->addWidget(scaffold);
    // Has to come last: it uses the pages, the indicator and the step bar, and it hides the two
    // pages that are not current.
    showStep(account);
}

SignUpScreen::~SignUpScreen() = default;

// An unknown name gives the same empty result as a country listed without a code, and callers then
// treat the number as typed in full.
QString SignUpScreen::dialCode(const QString& country) {
    for (const Country& c : countries) {
        if (c.name == country) return c.dialCode;
    }
    return {};
}

// Registers the field under its key so that showErrors can reach it. The key must equal the one
// errorsOf uses; otherwise the error would still stop the step but appear under no field. An empty
// key is for a row that is never checked, such as the country, which has a value from the start.
ZuvaFormField* SignUpScreen::row(const QString& key, const QString& label, QWidget* input) {
    auto* field = new ZuvaFormField(label, input, {.required = true});
    if (!key.isEmpty()) _fields.insert(key, field);
    return field;
}

// Enter in the box does the same as the Continue button, including the check of the whole step
// and, on the last one, the submit.
ZuvaInput* SignUpScreen::input(TextEditingController* text, const QString& key, const QString& hint,
                               std::optional<ZuvaKeyboardType> keyboard) {
    auto* box = new ZuvaInput(text, {.hint = hint,
                                     .onSubmitted = [this](const QString&) { continueStep(); },
                                     .keyboardType = keyboard,
                                     .density = ZuvaInputDensity::comfortable});
    box->setObjectName(QStringLiteral("signup_") + key);
    return box;
}

// The flag behind hidden is a member of the screen, and the tap handler keeps the pointer, so it
// must live as long as the box. The box starts obscured without reading the flag, which agrees
// with both flags starting as true.
ZuvaInput* SignUpScreen::passwordInput(TextEditingController* text, const QString& key,
                                       const QString& hint, bool* hidden) {
    auto* eye =
        new ZuvaIconView(ZuvaIcons::showText, auth::st::fieldIconSize, &ZuvaTokens::inkMute);
    auto* box = new ZuvaInput(text, {.hint = hint,
                                     .trailing = eye,
                                     .onSubmitted = [this](const QString&) { continueStep(); },
                                     .obscure = true,
                                     .density = ZuvaInputDensity::comfortable});
    box->setObjectName(QStringLiteral("signup_") + key);
    eye->setObjectName(QStringLiteral("signup_") + key + QStringLiteral("_eye"));
    // The icon shows what a tap will do, not the present state: hidden text gets showText, visible
    // text gets hideText.
    eye->setOnTap([box, eye, hidden] {
        *hidden = !*hidden;
        box->setObscure(*hidden);
        eye->setIcon(*hidden ? ZuvaIcons::showText : ZuvaIcons::hideText);
    });
    return box;
}

// Builds a dropdown whose handler both shows the choice in the field and stores it through chosen.
// Value and label of an option are the same string.
ZuvaDropdownField* SignUpScreen::dropdown(const QString& key, const QStringList& options,
                                          const QString& hint,
                                          std::function<void(const QString&)> chosen) {
    std::vector<ZuvaDropdownOption> items;
    for (const QString& option : options) items.push_back({option, option});
    // The handler needs the field, which does not exist until its constructor has taken the
    // handler. The shared slot starts null and is filled right after construction, before a user
    // can choose anything.
    auto self = std::make_shared<ZuvaDropdownField*>(nullptr);
    auto* field =
        new ZuvaDropdownField(std::move(items), {}, hint,
                              [this, self, chosen = std::move(chosen)](const QVariant& value) {
                                  (*self)->setValue(value);
                                  // Must run before recheck: errorsOf reads the member that chosen
                                  // sets, and would otherwise still report the field as missing.
                                  chosen(value.toString());
                                  recheck();
                              });
    *self = field;
    field->setObjectName(QStringLiteral("signup_") + key);
    return field;
}

// The keys given to row here are those of the account case in errorsOf. The header is a plain
// child without a row, so it never shows an error.
QWidget* SignUpScreen::buildAccount() {
    auto* header = new QWidget;
    auto* headerLayout = new QVBoxLayout(header);
    headerLayout->setContentsMargins({});
    headerLayout->setSpacing(auth::st::headerGap);
    headerLayout->addWidget(new ZuvaBrandMark(auth::st::brandMarkSize), 0, Qt::AlignHCenter);
    headerLayout->addWidget(new ZuvaEyebrow(QStringLiteral("Join Vornex")), 0, Qt::AlignHCenter);

    auto* email = input(_email, QStringLiteral("email"), QStringLiteral("pilot@example.com"),
                        ZuvaKeyboardType::emailAddress);
    return column({
        header,
        row(QStringLiteral("fName"), QStringLiteral("First name"),
            input(_fName, QStringLiteral("fName"), QStringLiteral("First name"))),
        row(QStringLiteral("lName"), QStringLiteral("Last name"),
            input(_lName, QStringLiteral("lName"), QStringLiteral("Last name"))),
        row(QStringLiteral("callSign"), QStringLiteral("CallSign"),
            input(_callSign, QStringLiteral("callSign"), QStringLiteral("3–12 characters"))),
        row(QStringLiteral("email"), QStringLiteral("Email"), email),
        row(QStringLiteral("password"), QStringLiteral("Password"),
            passwordInput(_password, QStringLiteral("password"), QStringLiteral("Min 8 characters"),
                          &_passwordHidden)),
        row(QStringLiteral("passwordConfirmation"), QStringLiteral("Confirm password"),
            passwordInput(_confirmation, QStringLiteral("passwordConfirmation"),
                          QStringLiteral("Repeat password"), &_confirmationHidden)),
    });
}

// Builds the second page and sets _dobInput and _phoneInput, which eventFilter and countryChanged
// use later.
QWidget* SignUpScreen::buildProfile() {
    _dobInput = new ZuvaInput(_dobText, {.hint = QStringLiteral("Select date"),
                                         .readOnly = true,
                                         .density = ZuvaInputDensity::comfortable});
    _dobInput->setObjectName(QStringLiteral("signup_dob"));
    // The box holds an inner editor that receives events of its own, so both are watched; with
    // only one, some clicks or keys would not open the picker.
    _dobInput->installEventFilter(this);
    _dobInput->editor()->installEventFilter(this);

    QStringList countryNames;
    for (const Country& c : countries) countryNames << c.name;
    auto* country =
        dropdown(QStringLiteral("country"), countryNames, QStringLiteral("Select country"),
                 [this](const QString& chosen) { countryChanged(chosen); });
    // Shows the default that _country already holds. The phone hint below is written for it, as it
    // has a dial code.
    country->setValue(_country);

    _phoneInput = input(_phone, QStringLiteral("phone"), QStringLiteral("Without country code"),
                        ZuvaKeyboardType::phone);
    // Made without the input helper because it spans several lines, and it gets no submit handler,
    // so typing here never triggers Continue.
    auto* exp = new ZuvaInput(_exp, {.hint = QStringLiteral("Tell us about your experience"),
                                     .maxLines = auth::st::experienceLines,
                                     .minLines = auth::st::experienceLines,
                                     .density = ZuvaInputDensity::comfortable});
    exp->setObjectName(QStringLiteral("signup_exp"));
    return column({
        row(QStringLiteral("dob"), QStringLiteral("Date of birth"), _dobInput),
        row(QStringLiteral("gender"), QStringLiteral("Gender"),
            dropdown(QStringLiteral("gender"), genders, QStringLiteral("Select gender"),
                     [this](const QString& chosen) { _gender = chosen; })),
        row({}, QStringLiteral("Country"), country),
        row(QStringLiteral("phone"), QStringLiteral("WhatsApp number"), _phoneInput),
        row(QStringLiteral("level"), QStringLiteral("Pilot level"),
            dropdown(QStringLiteral("level"), levels, QStringLiteral("Select level"),
                     [this](const QString& chosen) { _level = chosen; })),
        row(QStringLiteral("exp"), QStringLiteral("Flying experience"), exp),
    });
}

// Builds the last page. Since Enter runs continueStep, pressing it in the address, city or zip box
// submits the form once this page passes.
QWidget* SignUpScreen::buildLocation() {
    return column({
        row(QStringLiteral("address"), QStringLiteral("Address"),
            input(_address, QStringLiteral("address"), QStringLiteral("Street address"))),
        row(QStringLiteral("city"), QStringLiteral("City"),
            input(_city, QStringLiteral("city"), QStringLiteral("City"))),
        row(QStringLiteral("region"), QStringLiteral("State / region"),
            dropdown(QStringLiteral("region"), regions, QStringLiteral("Select state"),
                     [this](const QString& chosen) { _region = chosen; })),
        row(QStringLiteral("zip"), QStringLiteral("Zip / PIN"),
            input(_zip, QStringLiteral("zip"), QStringLiteral("Postal code"),
                  ZuvaKeyboardType::number)),
    });
}

// Turns clicks and keys on the read-only date box into opening the picker. Returning true keeps
// the event from the box; other keys, such as Tab, pass on, so focus can still move. While busy
// nothing is caught and the date cannot change.
bool SignUpScreen::eventFilter(QObject* watched, QEvent* event) {
    const bool onDate = watched == _dobInput || (_dobInput && watched == _dobInput->editor());
    if (onDate && !_busy) {
        // Qt reports the second press of a quick pair as a double click instead of a press, so
        // both types are handled.
        if (event->type() == QEvent::MouseButtonPress ||
            event->type() == QEvent::MouseButtonDblClick) {
            pickDate();
            return true;
        }
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Space || key == Qt::Key_Down) {
                pickDate();
                return true;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

// Gets the clicks that no child has taken, so a press on an empty area closes the keyboard.
void SignUpScreen::mousePressEvent(QMouseEvent* event) {
    KeyboardUtils::dismissKeyboard(this);
    QWidget::mousePressEvent(event);
}

// Waits for the date picker without blocking. Dates from firstBirthDate up to today on the
// injected clock can be chosen. Without an overlay host nothing opens, and a cancelled picker
// leaves the earlier date in place.
QCoro::Task<> SignUpScreen::pickDate() {
    auto* host = OverlayHost::of(this);
    if (!host) co_return;
    // The screen can be destroyed while the picker is open; this pointer then turns null and the
    // code below touches no member.
    QPointer<SignUpScreen> self(this);
    const QDate today = _services.clock.now().date();
    // Without a date yet it opens at the latest one allowed; the month and
    // year jump reach the rest.
    const std::optional<QDate> picked =
        co_await host->showDatePicker(_dob.value_or(today), firstBirthDate, today);
    if (!self || !picked) co_return;
    // Set before the text, because the text's change signal runs recheck, which looks at _dob and
    // not at the text.
    _dob = *picked;
    _dobText->setText(picked->toString(dateShown));
}

// Only the hint follows the country. The number already typed stays as it is, and phoneToSend
// looks up the dial code when it is needed.
void SignUpScreen::countryChanged(const QString& country) {
    _country = country;
    _phoneInput->setHint(dialCode(country).isEmpty() ? QStringLiteral("With country code")
                                                     : QStringLiteral("Without country code"));
}

// With Canada chosen, " 5550100 " is sent as "+15550100". With "Other" there is no prefix, so the
// typed number goes out as it is, only trimmed.
QString SignUpScreen::phoneToSend() const {
    return dialCode(_country) + _phone->text().trimmed();
}

// The one place that brings pages, indicator and step bar in line with _step and _busy. It checks
// nothing itself, and a value outside the enum would hide all the pages.
void SignUpScreen::showStep(int step) {
    _step = step;
    for (int i = 0; i < _pages.size(); ++i) _pages[i]->setVisible(i == step);
    _indicator->setCurrent(step);
    _stepBar->setState({.current = step,
                        .count = 3,
                        .finalLabel = QStringLiteral("Create account"),
                        .busy = _busy});
}

// Redraws the current step so that the step bar learns the flag. The text boxes are not disabled;
// the flag works through the tests in continueStep, back, recheck, eventFilter and the indicator's
// tap handler.
void SignUpScreen::setBusy(bool busy) {
    _busy = busy;
    showStep(_step);
}

// No value hides the line, while an empty string leaves it visible without text.
void SignUpScreen::setMessage(std::optional<QString> message) {
    _message = std::move(message);
    _messageView->setText(_message.value_or(QString()));
    _messageView->setVisible(_message.has_value());
}

// Removes the message of an earlier attempt, then replaces _errors as a whole, so errors of
// another step do not linger. It does not touch _checked; callers add the step when this returns
// false.
bool SignUpScreen::checkStep() {
    setMessage(std::nullopt);
    _errors = errorsOf(_step);
    showErrors();
    return _errors.isEmpty();
}

void SignUpScreen::recheck() {
    // Only a step whose Continue has shown its errors follows every change.
    if (!_checked.contains(_step) || _busy) return;
    const QMap<QString, QString> errors = errorsOf(_step);
    // Most keystrokes leave the result unchanged, and the fields are then left alone.
    if (errors == _errors) return;
    _errors = errors;
    showErrors();
}

// Only reads, so it can run on every change. An empty map means that the step passes. The keys
// must match those given to row, and text is trimmed as submit trims it, except for the passwords.
QMap<QString, QString> SignUpScreen::errorsOf(int step) const {
    QMap<QString, QString> errors;
    const auto fail = [&errors](const char* key, const QString& error) {
        errors.insert(QString::fromLatin1(key), error);
    };
    switch (step) {
        case account:
            if (_fName->text().trimmed().isEmpty()) fail("fName", required);
            if (_lName->text().trimmed().isEmpty()) fail("lName", required);
            // "  Ace " passes because 3 characters remain after trimming, while "Al" fails.
            if (!inLength(_callSign->text().trimmed(), 3, 12)) {
                fail("callSign", QStringLiteral("CallSign must be 3–12 characters"));
            }
            if (!auth::isValidEmail(_email->text().trimmed())) {
                fail("email", QStringLiteral("Enter a valid email"));
            }
            // Not trimmed, because submit sends the password exactly as typed; spaces count
            // towards the 8.
            if (auth::characterCount(_password->text()) < 8) {
                fail("password", QStringLiteral("At least 8 characters"));
            }
            // An exact comparison, so two empty boxes give only the length error above.
            if (_confirmation->text() != _password->text()) {
                fail("passwordConfirmation", QStringLiteral("Passwords do not match"));
            }
            break;
        case profile:
            if (!_dob) fail("dob", required);
            if (!_gender) fail("gender", required);
            // Counts the typed part alone, without the dial code: 6 characters fail, 7 and 15
            // pass, 16 fail.
            if (!inLength(_phone->text().trimmed(), 7, 15)) {
                fail("phone", QStringLiteral("Invalid number"));
            }
            if (!_level) fail("level", required);
            if (_exp->text().trimmed().isEmpty()) fail("exp", required);
            break;
        case location:
            if (_address->text().trimmed().isEmpty()) fail("address", required);
            if (_city->text().trimmed().isEmpty()) fail("city", required);
            if (!_region) fail("region", required);
            if (!inLength(_zip->text().trimmed(), 4, 10)) {
                fail("zip", QStringLiteral("Zip must be 4–10 characters"));
            }
            break;
    }
    return errors;
}

// Goes over the fields of all steps, not just over the errors: a key without an error yields an
// empty string, which clears what the field showed before.
void SignUpScreen::showErrors() {
    for (auto it = _fields.cbegin(); it != _fields.cend(); ++it) {
        it.value()->setError(_errors.value(it.key()));
    }
}

// A failed check puts the step in _checked, and from then on recheck updates its errors while the
// user types. The busy test drops a second Enter or click while submit is running.
void SignUpScreen::continueStep() {
    if (_busy) return;
    if (!checkStep()) {
        _checked.insert(_step);
        return;
    }
    // Relies on the enum order, where location is the last and highest step.
    if (_step < location) {
        showStep(_step + 1);
    } else {
        submit();
    }
}

// Leaves without a check, so an incomplete step can be left; its values stay in the controllers
// and members.
void SignUpScreen::back() {
    if (_busy || _step == account) return;
    showStep(_step - 1);
}

// Creates the account, then signs in with the same e-mail and password. A failure in either part
// ends the busy state and shows a message, with the form still filled in. The check covers only
// the current step; _dob can be dereferenced below because the profile step had to pass first and
// nothing clears the date.
QCoro::Task<> SignUpScreen::submit() {
    if (!checkStep()) {
        _checked.insert(_step);
        co_return;
    }
    KeyboardUtils::dismissKeyboard(this);
    // Set before the first wait, so that no second submit can start meanwhile.
    setBusy(true);
    setMessage(std::nullopt);

    QPointer<SignUpScreen> self(this);
    AuthNotifier& session = _services.container.notifier(authProvider);
    // Copies kept for the whole coroutine: the boxes can still be edited during the wait, and the
    // sign-in must use what the account was created with.
    const QString email = _email->text().trimmed();
    const QString password = _password->text();
    // Built apart: GCC 12 destroys a braced temporary inside co_await twice.
    VornSignUpDetails details{
        .address = _address->text().trimmed(),
        .callSign = _callSign->text().trimmed(),
        .city = _city->text().trimmed(),
        .country = _country,
        .dob = _dob->toString(dateSent),
        .email = email,
        .exp = _exp->text().trimmed(),
        .fName = _fName->text().trimmed(),
        .gender = _gender.value_or(QString()),
        .lName = _lName->text().trimmed(),
        .level = _level.value_or(QString()),
        .password = password,
        .passwordConfirmation = _confirmation->text(),
        .phone = phoneToSend(),
        .region = _region.value_or(QString()),
        .zip = _zip->text().trimmed(),
    };
    // The result is the failure: no value means that the account was created.
    const std::optional<QVariantMap> failure = co_await session.signUpWithVorn(std::move(details));
    if (!self) co_return;
    if (failure) {
        setBusy(false);
        setMessage(failure->value(QStringLiteral("message")).toString());
        co_return;
    }

    // Stays false when the sign-in throws, so an exception and a plain refusal take the same path
    // below.
    bool signedIn = false;
    try {
        signedIn = co_await session.signInWithEmail(email, password);
    } catch (const std::exception&) {
        // Reported below as the session's error.
    }
    if (!self) co_return;
    // Done before leaving, since popping the routes may remove this screen; nothing touches a
    // member after the pop.
    setBusy(false);
    if (signedIn) {
        if (auto* navigator = Navigator::of(this)) navigator->popToRoot();
        co_return;
    }
    // The session's own error is preferred; a missing or empty one is replaced by a fixed text, so
    // the message is never blank here.
    const std::optional<QString> error = _services.container.read(authProvider).error;
    setMessage(error && !error->isEmpty() ? *error : QStringLiteral("Sign in failed"));
}

}  // namespace vornex
