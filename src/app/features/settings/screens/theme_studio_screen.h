#pragma once

#include <qcoro/qcorotask.h>
#include <QFrame>
#include <QString>
#include <functional>
#include <vector>

#include "core/providers/theme_provider.h"
#include "core/theme/app_theme_catalog.h"
#include "core/theme/zuva_text_style.h"
#include "core/widgets/zuva/zuva_ink.h"
#include "core/widgets/zuva/zuva_page_frame.h"

namespace vornex {

class ProviderContainer;
class ZuvaText;
class ZuvaTween;

// A page holding `content` in the middle, as wide as the page up to the
// content's maximum width.
QWidget* centredColumn(QWidget* content);

// Children laid out in rows from the start, wrapping, with one gap between
// children and rows.
class WrapRow : public QWidget {
public:
    WrapRow(int gap, QWidget* parent = nullptr);
    void add(QWidget* child);

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    int place(int width, bool apply) const;

    int _gap;
    std::vector<QWidget*> _children;
};

// One of the built-in theme's appearance modes.
class ThemeModeChip : public ZuvaInkWell {
    Q_OBJECT
public:
    ThemeModeChip(const QString& label, AppThemeMode mode, QWidget* parent = nullptr);

    QString label() const { return _label; }
    AppThemeMode mode() const { return _mode; }
    bool isOn() const { return _on; }
    void setOn(bool on);
    // The label's ink: the chosen one's is the deep accent made to read on
    // its wash over the page.
    static Argb labelInk(const ZuvaTokens& tokens, bool on);

    QSize sizeHint() const override;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QString _label;
    AppThemeMode _mode;
    bool _on = false;
};

// A catalogue theme drawn in its own tokens and fonts.
class ThemePreviewCard : public ZuvaInkWell {
    Q_OBJECT
public:
    explicit ThemePreviewCard(const AppThemeOption& option, QWidget* parent = nullptr);

    const AppThemeOption& option() const { return _option; }
    bool isSelected() const { return _selected; }
    void setSelected(bool selected);
    // The face names and the mode line are drawn with.
    QString sansFamily() const;
    QString monoFamily() const;
    QString nameFamily() const;
    QString modeLine() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    const AppThemeOption& _option;
    ZuvaTokens _tokens;
    ZuvaTween* _frame;
    bool _selected = false;
};

// The catalogue in cells of a fixed aspect, as tall as its rows: two
// columns, more where the width holds more cells of at least minCellWidth.
class ThemePreviewGrid : public QWidget {
public:
    explicit ThemePreviewGrid(QWidget* parent = nullptr);
    const std::vector<ThemePreviewCard*>& cards() const { return _cards; }
    static int columnsFor(int width);

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    std::vector<ThemePreviewCard*> _cards;
};

// The card that opens the custom theme editor.
class CreateYourOwnCard : public ZuvaInkWell {
    Q_OBJECT
public:
    explicit CreateYourOwnCard(QWidget* parent = nullptr);

    bool isActive() const { return _active; }
    void setActive(bool active);
    QString title() const;
    QString subtitle() const;

    QSize sizeHint() const override;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    bool _active = false;
};

// Where the look of the application is chosen: the built-in theme and its
// modes, the catalogue, and the way to the custom theme editor. Every choice
// applies at once; the screen only shows the theme state.
class ThemeStudioScreen : public ZuvaPageFrame {
    Q_OBJECT
public:
    explicit ThemeStudioScreen(ProviderContainer& container, QWidget* parent = nullptr);

    QWidget* zuvaRow() const { return _zuvaRow; }
    bool isZuvaSelected() const { return _zuvaSelected; }
    const std::vector<ThemeModeChip*>& modeChips() const { return _chips; }
    const std::vector<ThemePreviewCard*>& previewCards() const { return _grid->cards(); }
    CreateYourOwnCard* createCard() const { return _create; }

private:
    void refresh();
    QCoro::Task<> selectTheme(QString id);
    QCoro::Task<> selectZuvaMode(AppThemeMode mode);
    void openEditor();

    ProviderContainer& _container;
    QFrame* _zuvaCard;
    ZuvaInkWell* _zuvaRow;
    ZuvaText* _zuvaTrailing;
    QWidget* _zuvaCheck;
    bool _zuvaSelected = false;
    std::vector<ThemeModeChip*> _chips;
    ThemePreviewGrid* _grid;
    CreateYourOwnCard* _create;
};

}  // namespace vornex
