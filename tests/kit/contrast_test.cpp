#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <algorithm>
#include <cmath>

#include "core/navigation/overlay_host.h"
#include "core/theme/app_theme_catalog.h"
#include "core/theme/text_ink.h"
#include "core/theme/theme_host.h"
#include "core/theme/zuva_contrast.h"
#include "core/widgets/zuva/zuva_button.h"
#include "core/widgets/zuva/zuva_pa_action_bar.h"
#include "core/widgets/zuva/zuva_pa_row.h"
#include "core/widgets/zuva/zuva_pa_strip.h"
#include "core/widgets/zuva/zuva_sheet.h"
#include "core/widgets/zuva/zuva_text.h"
#include "features/academy/widgets/lesson_html_view.h"
#include "features/home/widgets/pactoras_tab_parts.h"
#include "features/market/auctions/screens/auction_detail_style.h"
#include "features/market/auctions/screens/auction_winner_screen.h"
#include "features/market/auctions/screens/auction_winner_style.h"
#include "features/market/listings/store_style.h"
#include "features/market/listings/widgets/store_tab_switch.h"
#include "features/pactoras/pactoras_style.h"
#include "features/pactoras/widgets/chat/pactora_typing_indicator.h"
#include "features/pactoras/widgets/chat/pinned_bar.h"
#include "features/pactoras/widgets/chat/quick_reply_suggestions.h"
#include "features/pactoras/widgets/room/admin_controls.h"
#include "features/pactoras/widgets/room/deal_closing.h"
#include "features/pactoras/widgets/room/return_banner.h"
#include "features/pactoras/widgets/room/step_sheets.h"
#include "features/profile/screens/profile_screen.h"
#include "features/profile/widgets/language_picker_sheet.h"
#include "features/profile/widgets/profile_edit_parts.h"
#include "features/settings/screens/settings_screen.h"
#include "features/settings/screens/theme_studio_screen.h"
#include "features/settings/widgets/settings_parts.h"
#include "l10n/app_localizations.h"
#include "support/shipped_themes.h"

using namespace vornex;
namespace contrast = zuva_contrast;

namespace {

struct NamedTheme {
    QString name;
    AppTheme theme;
};

std::vector<NamedTheme> everyTheme() {
    std::vector<NamedTheme> themes;
    for (auto& [name, theme] : test::shippedThemes()) themes.push_back({name, std::move(theme)});
    return themes;
}

// A text, its colour and the opaque colour it is painted on.
struct Painted {
    const char* what;
    Argb text;
    Argb background;
};

std::vector<Painted> rowTexts(const ZuvaPaRow::TextColors& c) {
    return {{"thumb", c.thumb, c.tile},     {"pill", c.pill, c.tile},
            {"name", c.name, c.row},        {"amount", c.amount, c.row},
            {"title", c.title, c.row},      {"prefix", c.prefix, c.row},
            {"content", c.content, c.row},  {"say hello", c.chip, c.chipFill},
            {"time", c.time, c.row},        {"badge", c.badge, c.badgeFill},
            {"step", c.step, c.row},        {"step count", c.stepCount, c.row},
            {"deletion", c.deletion, c.row}};
}

struct RowCase {
    const char* name;
    ZuvaPaRow::View view;
    bool selected;
};

std::vector<RowCase> rowCases() {
    ZuvaPaRow::View active;
    ZuvaPaRow::View unread = active;
    unread.unread = true;
    unread.unreadCount = 3;
    ZuvaPaRow::View cancelled = active;
    cancelled.complete = cancelled.cancelled = true;
    ZuvaPaRow::View complete = active;
    complete.complete = true;
    ZuvaPaRow::View deleting = active;
    deleting.pendingDeletion = true;
    return {{"active", active, false},         {"unread", unread, false},
            {"selected", active, true},        {"cancelled", cancelled, false},
            {"complete", complete, false},     {"pending deletion", deleting, false},
            {"unread, selected", unread, true}};
}

}  // namespace

TEST(Contrast, RatiosFollowTheWcagFormula) {
    EXPECT_NEAR(contrast::ratio(0xFF000000, 0xFFFFFFFF), 21.0, 1e-9);
    EXPECT_NEAR(contrast::ratio(0xFFFFFFFF, 0xFFFFFFFF), 1.0, 1e-9);
    // A translucent text is measured as painted.
    EXPECT_NEAR(contrast::ratio(0x00000000, 0xFF777777), 1.0, 1e-9);
    EXPECT_EQ(contrast::over(0x80FFFFFF, 0xFF000000), Argb(0xFF808080));

    // A colour that reads is kept; one that does not keeps its hue and moves
    // its lightness just past the line, to the side that reads.
    EXPECT_EQ(contrast::readable(0xFF0B0E14, 0xFFFFFFFF), Argb(0xFF0B0E14));
    const Argb darkened = contrast::readable(0xFF00E5A0, 0xFFFFFFFF);
    EXPECT_GE(contrast::ratio(darkened, 0xFFFFFFFF), contrast::textRatio);
    EXPECT_LT(contrast::ratio(darkened, 0xFFFFFFFF), contrast::textRatio + 0.2);
    EXPECT_NEAR(QColor(darkened).hslHueF(), QColor(0xFF00E5A0).hslHueF(), 0.01);
    EXPECT_GE(contrast::ratio(contrast::readable(0xFF5C6470, 0xFF11151D), 0xFF11151D),
              contrast::textRatio);
}

// A text's ink is its design colour as painted on its ground, opaque: kept
// where it reaches inkOn's line, else of the same hue moved in lightness.
TEST(Contrast, ATextsInkIsItsColourAsPaintedMovedOnlyInLightness) {
    const Argb accent = 0xFF00E5A0, white = 0xFFFFFFFF, night = 0xFF06080C;
    EXPECT_EQ(contrast::textInk(accent.withOpacity(0.7), night),
              contrast::over(accent.withOpacity(0.7), night));
    for (const Argb design : {accent, accent.withOpacity(0.7)}) {
        const Argb ink = contrast::textInk(design, white);
        EXPECT_EQ(ink.alpha(), 255);
        EXPECT_GE(contrast::ratio(ink, white), contrast::inkRatio);
        EXPECT_NEAR(QColor(ink).hslHueF(), QColor(accent).hslHueF(), 0.01);
    }
}

TEST(Contrast, TheAccentTextIsTheThemesOwn) {
    // The light set's deep accent does not read on white; its text-safe accent does.
    const ZuvaTokens& light = ZuvaTokens::light;
    EXPECT_EQ(contrast::accentText(light, light.panel), light.voltageText);
    // Where the deep accent reads it stays.
    EXPECT_EQ(contrast::accentText(ZuvaTokens::dark, ZuvaTokens::dark.panel),
              ZuvaTokens::dark.voltageDeep);
    // A catalogue theme keeps the base's green text accent, which is not its own.
    const ZuvaTokens coral = AppThemeCatalog::byId(QStringLiteral("coral-light"))->tokens();
    const Argb text = contrast::accentText(coral, coral.paper2);
    EXPECT_NE(text, coral.voltageText);
    EXPECT_NEAR(QColor(text).hslHueF(), QColor(coral.voltageDeep).hslHueF(), 0.02);
}

// The roles the row, the snack bar and the strip used to paint their texts
// with fail this check on the light theme; the colours they paint with now
// pass it in every theme.
TEST(Contrast, TheOldRolesFailOnTheLightTheme) {
    const ZuvaTokens& t = ZuvaTokens::light;
    const Painted old[] = {
        {"unread preview", t.voltage, t.paper2},
        {"deal-number pill", t.voltageDeep, contrast::over(t.voltageDim, t.paper2)},
        {"step name", t.voltageDeep, t.panel2},
        {"snack-bar action", t.voltageDeep, t.panel},
        {"error snack bar", t.ink, 0xFF3A1010},
        {"stat label", t.inkSoft, t.panel},
    };
    for (const Painted& p : old)
        EXPECT_LT(contrast::ratio(p.text, p.background), contrast::textRatio) << p.what;
}

TEST(Contrast, EveryTextOfTheDealRowReadsInEveryTheme) {
    for (const NamedTheme& named : everyTheme()) {
        const ZuvaTokens& t = named.theme.tokens;
        // On the deals list's base and on a page.
        for (const Argb surface : {t.paper2, t.paper}) {
            for (const RowCase& c : rowCases()) {
                const auto colours = ZuvaPaRow::textColors(t, c.view, c.selected, surface);
                for (const Painted& p : rowTexts(colours))
                    EXPECT_GE(contrast::ratio(p.text, p.background), contrast::textRatio)
                        << named.name.toStdString() << ", " << c.name << ": " << p.what << " "
                        << p.text << " on " << p.background;
            }
        }
    }
}

TEST(Contrast, TheStripTheTotalsAndEverySnackBarReadInEveryTheme) {
    for (const NamedTheme& named : everyTheme()) {
        const AppTheme& theme = named.theme;
        const ZuvaTokens& t = theme.tokens;
        const auto strip = ZuvaPaStrip::textColors(t);
        const auto stat = pactoras_tab::StatCard::colors(t);
        std::vector<Painted> texts{
            {"strip number", strip.number, strip.background},
            {"strip title", strip.title, strip.background},
            {"strip amount", strip.amount, strip.background},
            {"strip step", strip.step, strip.background},
            {"strip count", strip.count, strip.background},
            {"stat value", stat.value, stat.background},
            {"stat label", stat.label, stat.background},
        };
        const std::pair<const char*, ZuvaSnackBarColors> bars[] = {
            {"standard", ZuvaSnackBarColors::of(theme, SnackBarTone::standard)},
            {"error", ZuvaSnackBarColors::of(theme, SnackBarTone::error)},
            {"on the scheme's error",
             ZuvaSnackBarColors::of(theme, SnackBarTone::standard, theme.colorScheme.error)},
            {"on a dark maroon", ZuvaSnackBarColors::of(theme, SnackBarTone::error, 0xFF3A1010)},
            {"on white", ZuvaSnackBarColors::of(theme, SnackBarTone::standard, 0xFFFFFFFF)},
        };
        for (const auto& [kind, bar] : bars) {
            texts.push_back({kind, bar.text, bar.background});
            texts.push_back({kind, bar.action, bar.background});
        }
        for (const Painted& p : texts)
            EXPECT_GE(contrast::ratio(p.text, p.background), contrast::textRatio)
                << named.name.toStdString() << ": " << p.what << " " << p.text << " on "
                << p.background;
    }
}

// What lies over pictures and gradients on the auction pages: the back
// button's arrow on its shade over any picture and over the pinned toolbar,
// and the winner card's white texts and trophy on its gradient.
TEST(Contrast, TheAuctionPagesMarksOverPicturesAndTheWinnerCardReadInEveryTheme) {
    namespace dst = auction_detail_style;
    namespace wst = auction_winner_style;
    // White, a pale yellow, a light blue and black pictures, and every theme's page.
    std::vector<Argb> behind{0xFFFFFFFF, 0xFFFFF4B0, 0xFF9CB8E0, 0xFF000000};
    for (const NamedTheme& named : everyTheme()) behind.push_back(named.theme.tokens.paper);
    for (const Argb picture : behind)
        EXPECT_GE(contrast::ratio(dst::backArrow, contrast::over(dst::backShade, picture)),
                  contrast::largeTextRatio)
            << "back arrow over " << picture;

    for (const NamedTheme& named : everyTheme()) {
        const ColorScheme& scheme = named.theme.colorScheme;
        const auto [from, to] = AuctionWinnerScreen::headerGradient(scheme);
        for (const Argb end : {from, to}) {
            const Painted card[] = {
                {"congratulation and amount", wst::onCard, end},
                {"auction line", wst::onCard.withOpacity(wst::wonOpacity), end},
            };
            for (const Painted& p : card)
                EXPECT_GE(contrast::ratio(p.text, p.background), contrast::textRatio)
                    << named.name.toStdString() << ": " << p.what << " on " << p.background;
        }
        // Still the theme's own colours, only deepened: the hue stays.
        if (QColor(scheme.primary).hslSaturationF() > 0.2) {
            const double turn = std::abs(QColor(from).hslHueF() - QColor(scheme.primary).hslHueF());
            EXPECT_LT(std::min(turn, 1 - turn), 0.02) << named.name.toStdString();
        }
    }
    // White on the dark theme's own primary, as the card was painted, does not read.
    EXPECT_LT(contrast::ratio(wst::onCard, AppTheme::darkTheme().colorScheme.primary),
              contrast::textRatio);
}

// A filled button's label on its fill: the kit's primary and honour buttons,
// the administrator's green "Confirm Payment" with its white label, and a
// quick reply's chip, painted on the composer's panel (its label's most
// contrasting pixel against the chip's wash beside it).
TEST(Contrast, FilledButtonsLabelsReadInEveryTheme) {
    for (const NamedTheme& named : everyTheme()) {
        ThemeScope scope(named.theme);
        std::vector<Painted> labels{
            {"Confirm Payment", ConfirmPaymentButton::labelInk, ConfirmPaymentButton::fill()}};
        QuickReplySuggestions strip(&scope);
        strip.setSuggestions({QStringLiteral("Ready for shipping?")});
        QWidget* chip = strip.chips().first();
        chip->resize(chip->sizeHint());
        QImage image(chip->size(), QImage::Format_ARGB32);
        image.fill(named.theme.tokens.panel.color());
        chip->render(&image, {}, {}, QWidget::DrawChildren);
        const Argb wash(image.pixel(3, image.height() / 2));
        Painted chipLabel{"quick reply", wash, wash};
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (contrast::ratio(Argb(image.pixel(x, y)), wash) >
                    contrast::ratio(chipLabel.text, wash))
                    chipLabel.text = Argb(image.pixel(x, y));
        labels.push_back(chipLabel);
        for (const auto& [what, variant] : {std::pair{"primary", ZuvaButtonVariant::primary},
                                            std::pair{"honor", ZuvaButtonVariant::honor}}) {
            const ZuvaButtonLook look =
                ZuvaButton(
                    QStringLiteral("Place bid"), [] {}, variant, ZuvaButtonSize::md, &scope)
                    .look();
            labels.push_back(
                {what, look.foreground, contrast::over(look.box.fill, named.theme.tokens.paper)});
        }
        for (const Painted& p : labels)
            EXPECT_GE(contrast::ratio(p.text, p.background), contrast::textRatio)
                << named.name.toStdString() << ": " << p.what << " " << p.text << " on "
                << p.background;
    }
}

// Every text drawn in the accent or the primary (at its own opacity), and the
// texts beside them on the same grounds, on each ground it may stand on: a
// deal's texts on the paper and on the pane beside the deals list, a sheet's
// on its card, a bar's on its wash. The design's colours fail here on the
// light theme (the typing line at 1.6:1, the turn bar's step at 1.9:1).
TEST(Contrast, EveryAccentTextReadsOnEveryGroundInEveryTheme) {
    using contrast::over;
    for (const NamedTheme& named : everyTheme()) {
        const AppTheme& theme = named.theme;
        const ZuvaTokens& t = theme.tokens;
        const Argb pages[] = {t.paper, theme.paneGround()};
        const Argb panel = over(t.panel, t.paper);
        std::vector<Painted> texts{
            {"current language", LanguageRow::nameInk(t, true), panel},
            {"current theme mode", ThemeModeChip::labelInk(t, true), over(t.voltageDim, t.paper)},
            {"store's selected tab", StoreTabButton::selectedLabelInk(t, t.voltage),
             over(t.voltage.withOpacity(store_style::tintOpacity), t.paper)},
            {"settings section header", settings_parts::headerInk(t), t.paper},
            {"selected bar label", theme.navigationBarTheme.labelColor.resolve(true), panel},
            {"snack-bar action", theme.snackBarTheme.actionText, panel},
        };
        for (const auto& [what, colour] :
             {std::pair{"dialog action", &ZuvaTokens::voltage},
              std::pair{"dialog destructive action", &ZuvaTokens::magma},
              std::pair{"dialog dismissal", &ZuvaTokens::inkSoft}})
            texts.push_back({what, settings_parts::dialogButtonInk(t, colour), panel});
        ThemeScope scope(theme);
        const ZuvaButton secondary(
            QStringLiteral("Contact"), [] {}, ZuvaButtonVariant::secondary, ZuvaButtonSize::md,
            &scope);
        const QPalette palette = theme.palette();
        const Argb washed = over(t.voltageDeep.withOpacity(0.08), t.paper);
        for (const Argb ground : {t.paper, over(t.paper2, t.paper), panel}) {
            texts.push_back({"link", Argb(palette.color(QPalette::Link).rgba()), ground});
            texts.push_back({"text button", theme.textButtonTheme.foreground, ground});
            texts.push_back({"secondary button", secondary.look().foreground, ground});
        }
        for (const Argb ground : {t.paper, panel, over(t.panel2, t.paper), washed})
            texts.push_back({"lesson link", LessonHtmlView::linkInk(t), ground});
        for (const Argb page : pages) {
            texts.push_back({"typing line", PactoraTypingIndicator::ink(theme), page});
            texts.push_back({"pinned preview", PinnedBar::previewInk(theme), over(t.panel, page)});
            texts.push_back({"resume", UnderDeletionBanner::resumeInk(theme),
                             over(t.magma.withOpacity(0.12), page)});
            for (const auto variant : {ZuvaPaActionVariant::turn, ZuvaPaActionVariant::waiting,
                                       ZuvaPaActionVariant::complete}) {
                const auto look = ZuvaPaActionBar::stylesFor(variant, t, theme.isDark());
                const auto inks = ZuvaPaActionBar::textInks(variant, theme);
                const Argb bar = over(look.background, page);
                texts.push_back({"action bar label", inks.label, bar});
                texts.push_back({"action bar step", inks.step, bar});
                texts.push_back({"action bar headline", inks.headline, bar});
                texts.push_back({"action bar description", inks.description, bar});
            }
        }
        for (const Painted& p : texts)
            EXPECT_GE(contrast::ratio(p.text, p.background), contrast::textRatio)
                << named.name.toStdString() << ": " << p.what << " " << p.text << " on "
                << p.background;
    }
}

// Texts that were painted in the design's colours on grounds they do not read
// on: the return's outlined buttons and its step pill, the profile page's
// sign-out choices, the agreed total in the dark theme, the store's count
// badge and the administrator's step numbers.
TEST(Contrast, TheDesignColoursOnTheirGroundsFailWhereTheyWerePainted) {
    using contrast::over;
    const AppTheme light = AppTheme::lightTheme(), dark = AppTheme::darkTheme();
    const auto outlinedOn = [](const AppTheme& theme) {
        return Painted{"return button on the paper", theme.colorScheme.primary, theme.tokens.paper};
    };
    const auto stepPill = [](const AppTheme& theme) {
        const Argb primary = theme.colorScheme.primary;
        return Painted{"step pill", primary, over(primary.withOpacity(0.15), theme.tokens.paper)};
    };
    const auto agreed = [](const AppTheme& theme) {
        const Argb bar =
            over(theme.colorScheme.primaryContainer.withOpacity(0.3), theme.tokens.paper);
        return std::vector<Painted>{{"agreed total label", theme.tokens.inkMute, bar},
                                    {"agreed total amount", pactoras_style::successGreen, bar}};
    };
    const ZuvaTokens& t = light.tokens;
    std::vector<Painted> old{
        outlinedOn(light),
        stepPill(light),
        {"profile sign-out cancel", t.inkSoft, t.panel},
        {"profile sign-out confirm", t.magma, t.panel},
        {"store count badge", 0xFFFFFFFF, t.voltage},
        {"step badge number", light.colorScheme.primary,
         over(light.colorScheme.primary.withOpacity(0.18), t.panel)},
        {"current step tag", light.colorScheme.onPrimaryContainer,
         over(light.colorScheme.primaryContainer, t.panel)},
    };
    for (const Painted& p : agreed(dark)) old.push_back(p);
    for (const Painted& p : old)
        EXPECT_LT(contrast::ratio(p.text, p.background), contrast::textRatio) << p.what;
}

TEST(Contrast, TheReturnTheAgreedTotalAndTheBadgesReadInEveryTheme) {
    using contrast::over;
    for (const NamedTheme& named : everyTheme()) {
        const AppTheme& theme = named.theme;
        const ZuvaTokens& t = theme.tokens;
        const ColorScheme& scheme = theme.colorScheme;
        std::vector<Painted> texts{
            {"return button, filled", ReturnButton::labelInk(theme, true, true), scheme.primary},
        };
        const std::pair<ReturnPillTone, Argb> tones[] = {
            {ReturnPillTone::amber, pactoras_style::confidenceAmber},
            {ReturnPillTone::primary, scheme.primary},
            {ReturnPillTone::green, pactoras_style::successGreen},
            {ReturnPillTone::error, scheme.error},
            {ReturnPillTone::neutral, t.inkMute}};
        const AgreedPriceSummaryBar::Inks agreed = AgreedPriceSummaryBar::inks(theme);
        for (const Argb page : {t.paper, theme.paneGround()}) {
            texts.push_back(
                {"return button, outlined", ReturnButton::labelInk(theme, false, true), page});
            for (const auto& [tone, colour] : tones)
                texts.push_back({"return pill", ReturnActionBanner::pillInk(theme, tone),
                                 over(colour.withOpacity(0.15), page)});
            const Argb bar = over(scheme.primaryContainer.withOpacity(0.3), page);
            texts.push_back({"agreed total label", agreed.label, bar});
            texts.push_back({"agreed total amount", agreed.amount, bar});
        }
        for (const Argb accent : {t.voltage, t.grey})
            texts.push_back(
                {"store count badge", StoreTabButton::badgeInk(t, accent), over(accent, t.paper)});
        const Argb card = contrast::cardGround(t);
        texts.push_back({"reached step badge", AdminStepRow::badgeInk(theme, true),
                         over(scheme.primary.withOpacity(0.18), card)});
        texts.push_back({"step badge", AdminStepRow::badgeInk(theme, false), card});
        texts.push_back({"current step tag", AdminStepRow::currentTagInk(theme),
                         over(scheme.primaryContainer, card)});
        for (const Painted& p : texts)
            EXPECT_GE(contrast::ratio(p.text, p.background), contrast::textRatio)
                << named.name.toStdString() << ": " << p.what << " " << p.text << " on "
                << p.background;
    }
}

// The profile page and the settings page ask the same question before signing
// out: every text of both reads on the dialog's card, and their choices are
// the same inks.
TEST(Contrast, BothSignOutDialogsReadAndAgreeInEveryTheme) {
    for (const NamedTheme& named : everyTheme()) {
        const ZuvaTokens& t = named.theme.tokens;
        ThemeScope scope(named.theme);
        QWidget* profile =
            ProfileScreen::signOutDialog(lookupAppLocalizations(QStringLiteral("en")));
        QWidget* settings = SettingsScreen::signOutDialog();
        profile->setParent(&scope);
        settings->setParent(&scope);
        const Argb card = contrast::cardGround(t);
        for (QWidget* dialog : {profile, settings})
            for (const ZuvaText* text : dialog->findChildren<ZuvaText*>())
                EXPECT_GE(contrast::ratio(text->textStyle().color, card), contrast::textRatio)
                    << named.name.toStdString() << ": " << text->text().toStdString();
        const auto settingsInk = [settings](int button) {
            return settings->findChild<QWidget*>(QStringLiteral("signOutButton%1").arg(button))
                ->findChild<ZuvaText*>()
                ->textStyle()
                .color;
        };
        EXPECT_EQ(profile_edit::SheetTile::labelInk(t, &ZuvaTokens::inkSoft), settingsInk(0))
            << named.name.toStdString();
        EXPECT_EQ(profile_edit::SheetTile::labelInk(t, &ZuvaTokens::magma), settingsInk(1))
            << named.name.toStdString();
    }
}
