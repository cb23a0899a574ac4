/*
 * Lays out a grid of colour tiles, and a tap on one saves its colour as the wallpaper of the chat
 * given by _chatId. _choices holds the colours used for saving, while the tiles hold copies for
 * painting, so a colour that changes later has to be set in both places, as event() does for the
 * first choice. Tiles are found again by object name. A saved choice is confirmed and pops the
 * page; a failed one shows the error and leaves the page open.
 */
#include "features/chat/screens/wallpaper_selection_screen.h"

#include <QGridLayout>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>
#include <exception>

#include "core/navigation/navigator.h"
#include "core/navigation/overlay_host.h"
#include "core/providers/app_services_provider.h"
#include "core/theme/app_theme.h"
#include "core/theme/zuva_text_layout.h"
#include "core/theme/zuva_text_styles.h"
#include "core/theme/zuva_tokens.h"
#include "core/utils/app_exception.h"
#include "core/widgets/zuva/zuva_deal_text.h"
#include "core/widgets/zuva/zuva_ink.h"
#include "core/widgets/zuva/zuva_scroll_area.h"
#include "core/widgets/zuva/zuva_text.h"
#include "features/chat/chat_style.h"
#include "features/chat/providers/chat_wallpaper.h"
#include "platform/state/provider_container.h"

namespace vornex {

namespace st = chat_style;

namespace {

// A tile filled with its colour, 1.5 times as wide as high, its name centred.
class WallpaperTile : public ZuvaInkWell {
public:
    // The object name, such as wallpaperBlue, is what WallpaperSelectionScreen::tile() searches
    // for, so the prefix must be the same in both places.
    explicit WallpaperTile(WallpaperSelectionScreen::Choice choice) : _choice(std::move(choice)) {
        setObjectName(QStringLiteral("wallpaper") + _choice.name);
        setAccessibleName(_choice.name);
        setCursor(Qt::PointingHandCursor);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override { return int(width / st::wallpaperAspect); }
    QSize sizeHint() const override { return {150, 100}; }

protected:
    void resizeEvent(QResizeEvent* event) override {
        ZuvaInkWell::resizeEvent(event);
        // The ratio is enforced as a minimum height, so a tile 300 wide is at least 200 high. The
        // height depends on the width alone, so the relayout this causes settles.
        setMinimumHeight(heightForWidth(width()));
    }
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QColor fill = QColor::fromRgba(_choice.argb);
        // Half a pixel in on each side keeps the 1-wide outline inside the widget instead of
        // cutting it at the edge.
        const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        p.setPen(QPen(
            QColor(appTheme(this).colorScheme.outline.withOpacity(st::wallpaperBorderOpacity)), 1));
        p.setBrush(fill);
        p.drawRoundedRect(box, st::wallpaperRadius, st::wallpaperRadius);
        // Drawn after the fill and before the name, so the ink effect covers the colour but not
        // the text.
        paintInk(p, box, st::wallpaperRadius);
        // The name in the ink that reads on the fill.
        const Argb ink =
            Argb(fill.lightnessF() > 0.5 ? st::wallpaperNameInk : st::wallpaperNameInkOnDark);
        drawText(p, box, _choice.name,
                 zuvaSansText(zuvaText(this), st::wallpaperNameSize, st::wallpaperNameWeight, ink),
                 Qt::AlignCenter, 1);
    }

public:
    void setColour(QRgb argb) {
        _choice.argb = argb;
        update();
    }

private:
    WallpaperSelectionScreen::Choice _choice;
};

}  // namespace

WallpaperSelectionScreen::WallpaperSelectionScreen(ProviderContainer& container, QString chatId,
                                                   QWidget* parent)
    : ZuvaPageFrame(QStringLiteral("Select Wallpaper"), new QWidget, parent),
      _container(container),
      _chatId(std::move(chatId)) {
    setObjectName(QStringLiteral("WallpaperSelectionScreen"));
    setProperty("chatId", _chatId);
    // "Default" is the theme's page colour when the page is built.
    _choices = {{QStringLiteral("Default"), appTheme(this).scaffoldBackgroundColor.value()},
                {QStringLiteral("Blue"), st::wallpaperBlue},
                {QStringLiteral("Green"), st::wallpaperGreen},
                {QStringLiteral("Purple"), st::wallpaperPurple},
                {QStringLiteral("Orange"), st::wallpaperOrange},
                {QStringLiteral("Pink"), st::wallpaperPink},
                {QStringLiteral("Teal"), st::wallpaperTeal},
                {QStringLiteral("Indigo"), st::wallpaperIndigo}};

    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(st::wallpaperMargin);
    column->setSpacing(st::wallpaperHeadingGap);
    auto* heading =
        new ZuvaText(QStringLiteral("Choose a wallpaper for this chat"), [](const QWidget* w) {
            ZuvaTextStyle style = zuvaText(w).title;
            style.weight = 600;
            return style;
        });
    column->addWidget(heading);
    auto* grid = new QGridLayout;
    grid->setSpacing(st::wallpaperGap);
    for (int i = 0; i < int(_choices.size()); ++i) {
        auto* tile = new WallpaperTile(_choices[i]);
        // The tap looks the colour up by index when it happens, so the first tile saves the colour
        // read at Polish, not the one from construction.
        tile->setOnTap([this, i] { selectWallpaper(_choices[i].argb); });
        // Fills the grid row by row; with two columns, i = 5 would give row 2, column 1.
        grid->addWidget(tile, i / st::wallpaperColumns, i % st::wallpaperColumns);
    }
    column->addLayout(grid);
    column->addStretch(1);

    auto* scroll = newZuvaScrollArea(nullptr, Qt::ScrollBarAsNeeded);
    scroll->setWidget(content);
    auto* layout = new QVBoxLayout(body());
    layout->setContentsMargins({});
    layout->addWidget(scroll);
}

bool WallpaperSelectionScreen::event(QEvent* event) {
    // Once in its window (and its theme), the page colour is read again.
    if (event->type() == QEvent::Polish && !_polished) {
        _polished = true;
        _choices[0].argb = appTheme(this).scaffoldBackgroundColor.value();
        // The cast relies on the constructor having made a WallpaperTile for each choice under
        // this name. The tile paints from its own copy of the colour and must be told.
        static_cast<WallpaperTile*>(tile(_choices[0].name))->setColour(_choices[0].argb);
    }
    return ZuvaPageFrame::event(event);
}

ZuvaInkWell* WallpaperSelectionScreen::tile(const QString& name) const {
    return findChild<ZuvaInkWell*>(QStringLiteral("wallpaper") + name);
}

void WallpaperSelectionScreen::selectWallpaper(QRgb argb) {
    // Looked up ahead of the try block because both outcomes report through it; without a host
    // neither shows a message.
    OverlayHost* host = OverlayHost::of(this);
    try {
        chat_wallpaper::store(_container.read(appPreferencesProvider), _chatId, argb);
    } catch (...) {
        // std::current_exception() yields the failure only while it is being handled, so the
        // message is built inside the handler.
        if (host)
            (void)host->showSnackBar({.message = QStringLiteral("Failed to save wallpaper: ") +
                                                 describeFailure(std::current_exception()),
                                      .tone = SnackBarTone::error});
        return;
    }
    // The message goes up before the pop, while the page is still in place; its background is the
    // saved colour itself.
    if (host)
        (void)host->showSnackBar({.message = QStringLiteral("Wallpaper applied successfully"),
                                  .background = Argb(argb)});
    if (Navigator* navigator = Navigator::of(this)) navigator->pop();
}

}  // namespace vornex
