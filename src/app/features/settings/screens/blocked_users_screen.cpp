/*
 * Lays out a fixed empty state, an icon with two lines of text under it, in the middle of a titled
 * page, all of it in the constructor.
 */
#include "features/settings/screens/blocked_users_screen.h"

#include <QVBoxLayout>

#include "core/theme/theme_host.h"
#include "core/widgets/zuva/zuva_deal_text.h"
#include "core/widgets/zuva/zuva_icons.h"
#include "core/widgets/zuva/zuva_text.h"
#include "features/settings/settings_style.h"

namespace vornex {

namespace st = settings_style;

BlockedUsersScreen::BlockedUsersScreen(QWidget* parent)
    : ZuvaPageFrame(QStringLiteral("Blocked Users"), new QWidget, parent) {
    setObjectName(QStringLiteral("BlockedUsersScreen"));
    auto* column = new QVBoxLayout(body());
    column->setSpacing(st::blockedGap);
    // This stretch and the equal one at the end share the spare height, which keeps the group in
    // the vertical middle. Removing one would push the group to that side.
    column->addStretch(1);
    auto* icon =
        new ZuvaIconView(ZuvaIcons::messageDeleted, st::blockedIcon, &ZuvaTokens::lineStrong);
    icon->setObjectName(QStringLiteral("blockedIcon"));
    column->addWidget(icon, 0, Qt::AlignHCenter);
    auto* heading = new ZuvaText(QStringLiteral("No blocked users"), [](const QWidget* w) {
        return zuvaSansText(zuvaText(w), st::blockedHeadingSize, 600, zuva(w).ink);
    });
    heading->setObjectName(QStringLiteral("blockedHeading"));
    heading->setAlignment(Qt::AlignHCenter);
    column->addWidget(heading);
    auto* line =
        new ZuvaText(QStringLiteral("Users you block will appear here"), [](const QWidget* w) {
            // The line uses the heading's ink at a lower opacity, so it follows the theme as the
            // heading does.
            return zuvaSansText(zuvaText(w), st::policyBodySize, 400,
                                zuva(w).ink.withOpacity(st::faintOpacity));
        });
    line->setObjectName(QStringLiteral("blockedLine"));
    line->setAlignment(Qt::AlignHCenter);
    column->addWidget(line);
    column->addStretch(1);
}

}  // namespace vornex
