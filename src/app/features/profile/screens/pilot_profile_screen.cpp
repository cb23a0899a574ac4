/*
 * Shows one pilot's public profile as a stack of three pages: loader, error and profile. The
 * constructor builds the empty pages and watches the slug's provider; each change leads to
 * _refresh, which reads the state and picks the page. The error and profile columns are emptied
 * and built anew each time, so the pointers kept to widgets inside them are valid only until the
 * next rebuild. A retry only invalidates the provider, and the new state comes back through the
 * same watch.
 */
#include "features/profile/screens/pilot_profile_screen.h"

#include <QHBoxLayout>
#include <QScrollArea>
#include <QStackedLayout>
#include <QVBoxLayout>

#include "core/theme/zuva_tokens.h"
#include "core/widgets/zuva/zuva_brand_mark.h"
#include "core/widgets/zuva/zuva_button.h"
#include "core/widgets/zuva/zuva_deal_text.h"
#include "core/widgets/zuva/zuva_error_state.h"
#include "core/widgets/zuva/zuva_icons.h"
#include "core/widgets/zuva/zuva_loaders.h"
#include "core/widgets/zuva/zuva_scroll_area.h"
#include "core/widgets/zuva/zuva_text.h"
#include "features/profile/profile_style.h"
#include "features/profile/providers/pilot_profile_provider.h"
#include "features/profile/providers/profile_tools.h"
#include "features/profile/widgets/pilot_profile_parts.h"
#include "platform/state/provider_container.h"
#include "platform/state/widget_watch.h"
#include "platform/url_launcher/url_launcher.h"

namespace vornex {

namespace st = profile_style;
using namespace pilot_profile;

namespace {

// The style is a function of the widget, not a fixed value, so font and colour come from the theme
// in force whenever it is asked. It captures by copy because it outlives this call.
ZuvaText* centred(const QString& text, const char* name, double size, int weight, ZuvaColor colour,
                  std::optional<double> lineHeight = {}) {
    auto* view = new ZuvaText(text, [=](const QWidget* w) {
        ZuvaTextStyle s = zuvaSansText(zuvaText(w), size, weight, zuva(w).*colour);
        s.lineHeight = lineHeight;
        return s;
    });
    view->setObjectName(QString::fromLatin1(name));
    view->setAlignment(Qt::AlignHCenter);
    return view;
}

// Empties a column for its next rebuild. takeAt passes ownership of the item to the caller, and
// deleting a layout item does not delete its widget, so both are deleted. Rows nested in the
// column are emptied first, since their widgets belong to the parent widget and would stay on
// screen. It goes one level down, which is as deep as this screen nests; a row within a row would
// need more.
void clear(QVBoxLayout* column) {
    while (QLayoutItem* item = column->takeAt(0)) {
        if (QLayout* inner = item->layout()) {
            while (QLayoutItem* child = inner->takeAt(0)) {
                delete child->widget();
                delete child;
            }
        }
        delete item->widget();
        delete item;
    }
}

}  // namespace

PilotProfileScreen::PilotProfileScreen(ProviderContainer& container, const QString& slug,
                                       QWidget* parent)
    : ZuvaPageFrame(QStringLiteral("Pilot"), new QWidget, parent),
      _container(container),
      _slug(slug),
      _stack(new QStackedLayout(body())) {
    setObjectName(QStringLiteral("PilotProfileScreen"));
    setProperty("slug", slug);

    // The brand mark stands before the title.
    if (auto* title = findChild<QWidget*>(QStringLiteral("appBarTitle"))) {
        if (auto* bar = qobject_cast<QHBoxLayout*>(title->parentWidget()->layout())) {
            // The mark takes the title's place and the gap goes right after it: a title at index 1
            // ends up at 3, behind the mark at 1 and the gap at 2. Without a title or a horizontal
            // bar the page simply has no mark.
            const int at = bar->indexOf(title);
            auto* mark = new ZuvaBrandMark(st::brandMarkSize);
            mark->setObjectName(QStringLiteral("pilotBrandMark"));
            bar->insertWidget(at, mark);
            bar->insertSpacing(at + 1, st::titleGap);
        }
    }

    _loaderPage = new ZuvaDroneLoaderCentered(st::loaderSize);
    _loaderPage->setObjectName(QStringLiteral("pilotLoader"));
    _stack->addWidget(_loaderPage);

    auto* errorContent = new QWidget;
    _errorColumn = new QVBoxLayout(errorContent);
    _errorColumn->setContentsMargins(st::missingPadding);
    _errorPage = newZuvaScrollArea(errorContent);
    _stack->addWidget(_errorPage);

    auto* profileContent = new QWidget;
    _profileColumn = new QVBoxLayout(profileContent);
    _profileColumn->setContentsMargins(st::pilotPadding);
    // No automatic spacing: the gaps are those that _showProfile adds with each section, so an
    // absent section leaves no double gap.
    _profileColumn->setSpacing(0);
    _profilePage = newZuvaScrollArea(profileContent);
    _profilePage->setObjectName(QStringLiteral("pilotProfilePage"));
    _stack->addWidget(_profilePage);

    (new WidgetWatch(this, container, [this] { _refresh(); }))->watch(pilotProfileProvider(slug));
    // Shows the state that already exists, without waiting for a change. The watch is set first
    // because the provider is disposed of automatically when nobody watches it.
    _refresh();
}

PilotProfileScreen::~PilotProfileScreen() = default;

void PilotProfileScreen::retry() {
    _container.invalidate(pilotProfileProvider(_slug));
}

void PilotProfileScreen::_refresh() {
    const auto value = _container.read(pilotProfileProvider(_slug));
    // The value is tested before the error, so a state that holds both keeps the profile on
    // screen.
    if (value.hasValue()) return _showProfile(value.value());
    if (!value.hasError()) {
        _shown = Shown::loading;
        _stack->setCurrentWidget(_loaderPage);
        return;
    }
    // Removes the view of the previous failure; without this, repeated failures would pile up in
    // the column.
    clear(_errorColumn);
    _error = ZuvaErrorState::from(value.error(), [this] { retry(); });
    _error->setObjectName(QStringLiteral("pilotError"));
    // Equal stretches above and below centre the message vertically.
    _errorColumn->addStretch(1);
    _errorColumn->addWidget(_error);
    _errorColumn->addStretch(1);
    _shown = Shown::error;
    _stack->setCurrentWidget(_errorPage);
}

void PilotProfileScreen::_showProfile(const PilotProfile& p) {
    _shown = Shown::profile;
    _stack->setCurrentWidget(_profilePage);
    // Deletes the old avatar, texts and buttons, so every member that points at one of them must
    // be set again below.
    clear(_profileColumn);
    QVBoxLayout* column = _profileColumn;

    _avatar = new PilotAvatar(p.name, p.photo);
    _avatar->setObjectName(QStringLiteral("pilotAvatar"));
    // The avatar is new at every rebuild, so a cache that was set has to be handed over each time.
    if (_cache) _avatar->setMemoryCache(_cache);
    column->addWidget(_avatar, 0, Qt::AlignHCenter);
    column->addSpacing(st::nameAbove);
    column->addWidget(centred(p.name.isEmpty() ? QStringLiteral("Pilot") : p.name, "pilotName",
                              st::nameSize, st::nameWeight, &ZuvaTokens::ink));
    // The handle is the slug the page was opened with, not p.slug, so it appears even when the
    // reply names none.
    if (!_slug.isEmpty()) {
        column->addSpacing(st::handleAbove);
        column->addWidget(centred(QStringLiteral("@") + _slug, "pilotHandle", st::handleSize, 400,
                                  &ZuvaTokens::inkMute));
    }
    // Each optional section adds its own gap and widget together, here only for a level above 0.
    if (const auto badge = pilot_profile_text::sellerBadge(p.sellerLevel)) {
        column->addSpacing(st::badgeAbove);
        auto* pill = new SellerBadge(*badge);
        pill->setObjectName(QStringLiteral("pilotSellerBadge"));
        column->addWidget(pill, 0, Qt::AlignHCenter);
    }
    if (!p.about.isEmpty()) {
        column->addSpacing(st::aboutAbove);
        column->addWidget(centred(p.about, "pilotAbout", st::aboutSize, 400, &ZuvaTokens::inkSoft,
                                  st::aboutLineHeight));
    }

    column->addSpacing(st::statsAbove);
    auto* stats = new QHBoxLayout;
    stats->setSpacing(st::statGap);
    const std::pair<const char*, StatBox*> boxes[] = {
        {"pilotPoints", new StatBox(pilot_profile_text::count(p.points), QStringLiteral("Points"))},
        {"pilotListings",
         new StatBox(pilot_profile_text::count(p.listings), QStringLiteral("Listings"))},
        {"pilotRating", new StatBox(pilot_profile_text::rating(p.averageRating),
                                    pilot_profile_text::ratingLabel(p.ratingCount))},
    };
    for (const auto& [name, box] : boxes) {
        box->setObjectName(QString::fromLatin1(name));
        // The equal stretch factors share the row's width among the boxes, whatever the length of
        // their texts.
        stats->addWidget(box, 1);
    }
    column->addLayout(stats);

    if (!p.location.isEmpty()) {
        column->addSpacing(st::locationAbove);
        auto* row = new QHBoxLayout;
        row->setSpacing(st::pinGap);
        row->addStretch(1);
        row->addWidget(new ZuvaIconView(ZuvaIcons::mapPin, st::pinSize, &ZuvaTokens::inkMute));
        auto* place =
            centred(p.location, "pilotLocation", st::locationSize, 400, &ZuvaTokens::inkSoft);
        // This policy does not ask for spare width, so that goes to the two stretches and the pin
        // stays beside its text in the middle.
        place->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        row->addWidget(place);
        row->addStretch(1);
        column->addLayout(row);
    }

    // The old buttons were deleted with the column. Without this reset, a new profile lacking one
    // of the values would leave its pointer dangling.
    _youtube = nullptr;
    _instagram = nullptr;
    if (!p.youtube.isEmpty() || !p.instagram.isEmpty()) {
        column->addSpacing(st::socialAbove);
        auto* row = new QHBoxLayout;
        row->setSpacing(st::socialGap);
        row->addStretch(1);
        // Builds one button and adds it to the row. The press handler copies the value, because it
        // runs long after the profile reference is gone.
        const auto social = [&](const QString& value, const char* label, const char* name,
                                ZuvaIcon icon, bool instagram) {
            auto* button = new ZuvaButton(
                QString::fromLatin1(label), [this, value, instagram] { _open(value, instagram); },
                ZuvaButtonVariant::secondary, ZuvaButtonSize::sm);
            button->setObjectName(QString::fromLatin1(name));
            button->setLeadingIcon(icon);
            row->addWidget(button);
            return button;
        };
        // Either value alone is enough for the row; each button appears only for its own value,
        // and the other pointer stays null.
        if (!p.youtube.isEmpty())
            _youtube = social(p.youtube, "YouTube", "pilotYoutube", ZuvaIcons::youtube, false);
        if (!p.instagram.isEmpty())
            _instagram =
                social(p.instagram, "Instagram", "pilotInstagram", ZuvaIcons::instagram, true);
        row->addStretch(1);
        column->addLayout(row);
    }
    // Takes up the height left over, which keeps a short profile at the top of the page.
    column->addStretch(1);
}

// The value is turned into an address only at the press. One that gives no http or https address
// makes the press do nothing.
void PilotProfileScreen::_open(const QString& value, bool instagram) {
    const std::optional<QUrl> address = instagram ? instagramAddress(value) : youtubeAddress(value);
    if (!address) return;
    // Read from the container at each press, so a replaced ProfileTools is respected; its launcher
    // is null by default, hence the test.
    platform::UrlLauncher* launcher = _container.read(profileToolsProvider).launcher;
    // A launch that fails shows nothing.
    if (launcher) (void)launcher->launchUrl(*address);
}

}  // namespace vornex
