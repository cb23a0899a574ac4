/*
 * Checks how a language picks the font family for its script and how that family is added to a
 * theme. fallbackForLocale maps a locale to a family and asks the font service for it,
 * applyToTheme puts that family behind the theme's text styles, and preload gives a task that ends
 * when the family has arrived or failed. These functions take no service argument, so the fixture
 * installs its own as the shared instance, and the tests read the status there to see what was
 * requested.
 */
#include <gtest/gtest.h>

#include <QFont>

#include "core/theme/locale_fonts.h"
#include "platform/async/manual_clock.h"
#include "platform/fonts/font_service.h"
#include "support/async.h"

using namespace vornex;
using platform::FontService;

namespace {

// The distinct families of the locale table below. untouched() looks at just these names, so the
// family of a newly added script belongs here too, or a request for it would go unnoticed.
const QStringList scriptFamilies = {
    "Noto Sans Devanagari", "Noto Sans Bengali",  "Noto Naskh Arabic", "Noto Sans Tamil",
    "Noto Sans Telugu",     "Noto Sans Gujarati", "Noto Sans Kannada", "Noto Sans Malayalam",
    "Noto Sans Gurmukhi",   "Noto Sans Oriya"};

// A font service of the test's own, on a manual clock.
class LocaleFontsTest : public ::testing::Test {
protected:
    // This body runs after the members are built, and the destructor's body runs before they are
    // destroyed, so the installed pointer refers to a live service throughout.
    LocaleFontsTest() { FontService::setInstance(&fonts); }
    ~LocaleFontsTest() override { FontService::setInstance(nullptr); }

    bool untouched() const {
        for (const QString& family : scriptFamilies)
            if (fonts.status(family) != FontService::Status::notRequested) return false;
        return true;
    }

    static constexpr std::chrono::seconds timeLimit{10};
    ManualClock clock;
    FontService fonts{clock, timeLimit};
};

}  // namespace

TEST_F(LocaleFontsTest, TheFamilyOfEachLanguagesScript) {
    const struct {
        AppLocale locale;
        const char* family;  // none: no fallback
    } cases[] = {
        {AppLocale::system, nullptr},
        {AppLocale::en, nullptr},
        {AppLocale::hi, "Noto Sans Devanagari"},
        {AppLocale::mr, "Noto Sans Devanagari"},
        {AppLocale::sa, "Noto Sans Devanagari"},
        {AppLocale::kok, "Noto Sans Devanagari"},
        {AppLocale::ne, "Noto Sans Devanagari"},
        {AppLocale::bn, "Noto Sans Bengali"},
        {AppLocale::as, "Noto Sans Bengali"},
        {AppLocale::mni, "Noto Sans Bengali"},
        {AppLocale::ur, "Noto Naskh Arabic"},
        {AppLocale::sd, "Noto Naskh Arabic"},
        {AppLocale::ks, "Noto Naskh Arabic"},
        {AppLocale::ta, "Noto Sans Tamil"},
        {AppLocale::te, "Noto Sans Telugu"},
        {AppLocale::gu, "Noto Sans Gujarati"},
        {AppLocale::kn, "Noto Sans Kannada"},
        {AppLocale::ml, "Noto Sans Malayalam"},
        {AppLocale::pa, "Noto Sans Gurmukhi"},
        {AppLocale::or_, "Noto Sans Oriya"},
    };
    // Fails when a locale is added without a row here, which the loop alone would not notice.
    ASSERT_EQ(std::size(cases), appLocaleValues.size());
    for (const auto& c : cases) {
        SCOPED_TRACE(toString(c.locale).toStdString());
        const std::optional<QStringList> fallback = LocaleFonts::fallbackForLocale(c.locale);
        // A locale without a fallback gives nullopt, which is not the same as an empty list.
        if (!c.family) {
            EXPECT_EQ(fallback, std::nullopt);
            continue;
        }
        EXPECT_EQ(fallback, QStringList{c.family});
        // Asked for, and the system has it.
        EXPECT_EQ(fonts.status(c.family), FontService::Status::available);
    }
}

TEST_F(LocaleFontsTest, EnglishAndTheSystemChoiceLeaveTheThemeAlone) {
    const AppTheme theme = AppTheme::darkTheme();
    EXPECT_EQ(LocaleFonts::applyToTheme(theme, AppLocale::en), theme);
    EXPECT_EQ(LocaleFonts::applyToTheme(theme, AppLocale::system), theme);
    EXPECT_TRUE(untouched());
}

TEST_F(LocaleFontsTest, TheFallbackGoesBehindTheThemesTextStyles) {
    const QStringList tamil{"Noto Sans Tamil"};
    // A display family other than the default gives the slots different first families, so the
    // checks below can tell whether each one keeps its own.
    const AppTheme theme = AppTheme::build(ZuvaTokens::light, Brightness::light, {}, {},
                                           QStringLiteral("InstrumentSerif"));
    const AppTheme applied = LocaleFonts::applyToTheme(theme, AppLocale::ta);

    const auto slotsOf = [](const TextTheme& t) {
        // These are pointers into the theme passed in, which therefore has to outlive the array;
        // theme and applied both last to the end of the test.
        return std::array{&t.displayLarge,   &t.displayMedium, &t.displaySmall, &t.headlineLarge,
                          &t.headlineMedium, &t.headlineSmall, &t.titleLarge,   &t.titleMedium,
                          &t.titleSmall,     &t.bodyLarge,     &t.bodyMedium,   &t.bodySmall,
                          &t.labelLarge,     &t.labelMedium,   &t.labelSmall};
    };
    const auto before = slotsOf(theme.textTheme);
    const auto after = slotsOf(applied.textTheme);
    int set = 0;
    for (std::size_t i = 0; i < before.size(); ++i) {
        ASSERT_EQ(before[i]->has_value(), after[i]->has_value()) << i;
        if (!after[i]->has_value()) continue;
        ++set;
        EXPECT_EQ((*after[i])->fallbackFamilies, tamil) << i;
        // Order matters: Qt tries the families from first to last, so the theme's own face draws
        // what it covers and the fallback fills in the rest.
        EXPECT_EQ((*after[i])->font().families(), (QStringList{(*before[i])->family} << tamil));
        ZuvaTextStyle restored = **after[i];
        restored.fallbackFamilies.clear();
        EXPECT_EQ(restored, **before[i]) << i;  // nothing else changed
    }
    // Eight of the fifteen slots are set. Without the count, the loop would also pass for a theme
    // whose slots were all empty.
    EXPECT_EQ(set, 8);
    EXPECT_EQ(applied.primaryTextTheme, applied.textTheme);
    EXPECT_EQ(applied.textTheme.displayLarge->font().families(),
              (QStringList{"InstrumentSerif", "Noto Sans Tamil"}));

    EXPECT_EQ(applied.appBarTheme.titleStyle.fallbackFamilies, tamil);
    EXPECT_EQ(applied.inputDecorationTheme.hintStyle.fallbackFamilies, tamil);
    EXPECT_EQ(applied.inputDecorationTheme.labelStyle.fallbackFamilies, tamil);
    EXPECT_EQ(applied.snackBarTheme.contentStyle.fallbackFamilies, tamil);
    EXPECT_EQ(applied.tooltipTheme.textStyle.fallbackFamilies, tamil);

    // The kit's own styles and everything else stay as they were.
    AppTheme rest = applied;
    // Puts back the six parts that are meant to change, so that the comparison fails if any other
    // compared field of the theme differs. A further part that takes the fallback would have to be
    // put back here too.
    rest.textTheme = theme.textTheme;
    rest.primaryTextTheme = theme.primaryTextTheme;
    rest.appBarTheme = theme.appBarTheme;
    rest.inputDecorationTheme = theme.inputDecorationTheme;
    rest.snackBarTheme = theme.snackBarTheme;
    rest.tooltipTheme = theme.tooltipTheme;
    EXPECT_EQ(rest, theme);
    EXPECT_EQ(applied.text, theme.text);
}

TEST_F(LocaleFontsTest, PreloadAlwaysCompletes) {
    // No fallback: at once, without asking the font service.
    QCoro::Task<> english = LocaleFonts::preload(AppLocale::en);
    // Ready without any await, so the task ran to its end inside the call.
    EXPECT_TRUE(english.isReady());
    EXPECT_TRUE(untouched());

    // The system's family: at once.
    QCoro::Task<> tamil = LocaleFonts::preload(AppLocale::ta);
    EXPECT_TRUE(tamil.isReady());
    EXPECT_EQ(fonts.status("Noto Sans Tamil"), FontService::Status::available);

    // A family that does not arrive: once the service gives up, at the latest
    // when its time limit passes.
    fonts.addBundledFamily("Noto Sans Telugu", {":/no/such/font.ttf"});
    fonts.addBundledFamily("Noto Sans Kannada", {":/fonts/GeistMono/GeistMono-Regular.ttf"});
    fonts.lookup("Noto Sans Kannada");  // another load, still pending
    QCoro::Task<> telugu = LocaleFonts::preload(AppLocale::te);
    EXPECT_FALSE(telugu.isReady());
    // Moves the service's clock by the full 10 seconds without any real waiting.
    clock.advance(timeLimit);
    // The task has to end normally even though the family failed; the failure shows only in the
    // status. It is moved because a QCoro task cannot be copied.
    test::await(std::move(telugu));
    EXPECT_EQ(fonts.status("Noto Sans Telugu"), FontService::Status::unavailable);
}
