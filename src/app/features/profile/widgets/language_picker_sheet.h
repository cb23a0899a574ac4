#pragma once

#include <qcoro/qcorotask.h>
#include <QList>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

#include "core/providers/language_provider.h"
#include "core/theme/argb.h"
#include "core/widgets/zuva/zuva_ink.h"
#include "core/widgets/zuva/zuva_sheet.h"

namespace vornex {

struct ZuvaTokens;

class AppLocalizations;
class TextEditingController;
class ZuvaSearchField;

// One choice of the language picker, painted: the system choice as
// "System default" on one line, any other as its own name over its English
// name; the current one in the accent, heavier, with a check. A divider runs
// under it. Up and Down move to the neighbouring rows, Enter and Space choose.
class LanguageRow : public ZuvaInkWell {
    Q_OBJECT

public:
    LanguageRow(AppLocale locale, bool current, const QString& systemDefault,
                QWidget* parent = nullptr);

    AppLocale locale() const { return _locale; }
    // Up and Down go here, before the scroll area around the rows takes them.
    void setOnArrow(std::function<void(int key)> onArrow) { _onArrow = std::move(onArrow); }
    bool isCurrent() const { return _current; }
    // What it shows, line by line.
    QStringList lines() const;
    // The first line's ink: the current choice's is the accent made to read
    // on the sheet.
    static Argb nameInk(const ZuvaTokens& tokens, bool current);

    QSize sizeHint() const override;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    AppLocale _locale;
    bool _current;
    QString _systemDefault;
    std::function<void(int)> _onArrow;
};

// The picker's sheet: the title, the search field, a hairline and the rows
// matching the query. A row closes the sheet with its choice (the AppLocale's
// position), after a selection click of haptic feedback.
class LanguagePickerSheet : public ZuvaSheetCard {
    Q_OBJECT

public:
    LanguagePickerSheet(AppLocale current, const AppLocalizations& texts,
                        QWidget* parent = nullptr);

    // The choices whose English name, own name or code holds the trimmed,
    // lower-cased query, in their order; the system choice always.
    static std::vector<AppLocale> _filtered(const QString& query);

    ZuvaSearchField* searchField() const { return _search; }
    TextEditingController* queryController() const { return _controller; }
    // The rows shown now, in order.
    QList<LanguageRow*> shownRows() const;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void _applyQuery(const QString& query);
    // Moves the keyboard focus on from the search field or a row.
    void _moveFocus(int key);

    TextEditingController* _controller;
    ZuvaSearchField* _search;
    QList<LanguageRow*> _rows;
};

// Opens the picker over `context`'s window: the overlay host's draggable sheet
// at 0.7 of the window's height, between 0.4 and 0.95. Gives the chosen
// language, or none when the sheet is dismissed (dragged down, Esc, a click
// outside) or there is no overlay host.
QCoro::Task<std::optional<AppLocale>> showLanguagePickerSheet(QWidget* context, AppLocale current);

}  // namespace vornex
