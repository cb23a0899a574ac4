/*
 * Builds a scrolling page of fixed text from a table of headings and paragraphs, with one line
 * that depends on the clock. The constructor lays the table out from top to bottom, giving each
 * text a numbered object name, then hands the column to the shared scrolling helper and fills in
 * the year. Fonts and colours come from callbacks that look them up through the widget they are
 * given, so the constructor fixes no colour itself.
 */
#include "features/settings/screens/privacy_policy_screen.h"

#include <QVBoxLayout>

#include "core/theme/theme_host.h"
#include "core/widgets/zuva/zuva_deal_text.h"
#include "core/widgets/zuva/zuva_text.h"
#include "features/settings/settings_style.h"
#include "features/settings/widgets/settings_parts.h"
#include "platform/async/clock.h"

namespace vornex {
namespace {

namespace st = settings_style;

// Both pointers refer to string literals, which live as long as the program, so entries are never
// freed. The text is decoded as UTF-8 when the page is built.
struct PolicySection {
    const char* heading;
    const char* paragraph;
};

// The order here is the order on the page and also sets the object names: the first entry becomes
// policyHeading0 and policyParagraph0. Inserting an entry in the middle renumbers those after it.
constexpr PolicySection sections[] = {
    {"Information We Collect",
     "We collect information you provide directly to us, such as when you create an account, "
     "send messages, or contact us for support."},
    {"How We Use Your Information",
     "We use the information we collect to provide, maintain, and improve our services, "
     "communicate with you, and ensure the security of our platform."},
    {"Information Sharing",
     "We do not sell, trade, or otherwise transfer your personal information to third parties "
     "without your consent, except as described in this policy."},
    {"Data Security",
     "We implement appropriate security measures to protect your personal information against "
     "unauthorized access, alteration, disclosure, or destruction."},
    {"Your Rights",
     "You have the right to access, update, or delete your personal information. You can also "
     "opt out of certain communications from us."},
    {"Contact Us",
     "If you have any questions about this Privacy Policy, please contact us through the app "
     "settings."},
};

}  // namespace

// The clock is kept by reference and read on later shows, so it must outlive the page.
PrivacyPolicyScreen::PrivacyPolicyScreen(Clock& clock, QWidget* parent)
    : ZuvaPageFrame(QStringLiteral("Privacy Policy"), new QWidget, parent), _clock(clock) {
    setObjectName(QStringLiteral("PrivacyPolicyScreen"));
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(st::policyPadding, st::policyPadding, st::policyPadding,
                               st::policyPadding);
    column->setSpacing(0);
    auto* title = new ZuvaText(QStringLiteral("Privacy Policy"), [](const QWidget* w) {
        return zuvaSansText(zuvaText(w), st::policyTitleSize, 700, zuva(w).ink);
    });
    title->setObjectName(QStringLiteral("policyTitle"));
    column->addWidget(title);
    column->addSpacing(st::policyUpdatedGap);
    // Created without text; _updateYear fills it, so this must exist before that call at the end.
    _updated = new ZuvaText({}, [](const QWidget* w) {
        return zuvaSansText(zuvaText(w), st::policyUpdatedSize, 400, zuva(w).inkMute);
    });
    _updated->setObjectName(QStringLiteral("policyUpdated"));
    column->addWidget(_updated);
    column->addSpacing(st::policySectionGap);
    int index = 0;
    for (const PolicySection& section : sections) {
        auto* heading = new ZuvaText(QString::fromUtf8(section.heading), [](const QWidget* w) {
            return zuvaSansText(zuvaText(w), st::policyHeadingSize, 500, zuva(w).ink);
        });
        heading->setObjectName(QStringLiteral("policyHeading%1").arg(index));
        column->addWidget(heading);
        column->addSpacing(st::policyHeadingGap);
        auto* paragraph = new ZuvaText(QString::fromUtf8(section.paragraph), [](const QWidget* w) {
            ZuvaTextStyle style = zuvaSansText(zuvaText(w), st::policyBodySize, 400, zuva(w).ink);
            style.lineHeight = st::policyLineHeight;
            return style;
        });
        paragraph->setObjectName(QStringLiteral("policyParagraph%1").arg(index));
        column->addWidget(paragraph);
        column->addSpacing(st::policySectionGap);
        ++index;
    }
    // Takes up spare height, so a short text stays at the top instead of spreading out.
    column->addStretch(1);

    settings_parts::scrollingBody(body(), content);
    // Sets the year already here, so the line is complete before the first show.
    _updateYear();
}

// A page that is hidden and shown again after New Year gets the new year; while it stays visible
// the text does not change.
void PrivacyPolicyScreen::showEvent(QShowEvent* event) {
    ZuvaPageFrame::showEvent(event);
    _updateYear();
}

// QString::number adds no digit grouping, so 2031 gives "Last updated: 2031".
void PrivacyPolicyScreen::_updateYear() {
    _updated->setText(QStringLiteral("Last updated: ") +
                      QString::number(_clock.now().date().year()));
}

}  // namespace vornex
