#pragma once

#include <qcoro/qcorotask.h>
#include <QFrame>
#include <QPointer>
#include <QVariant>
#include <functional>
#include <optional>
#include <vector>

#include "core/widgets/zuva/zuva_ink.h"
#include "core/widgets/zuva/zuva_input.h"

class QLineEdit;
class QListView;
class QStyledItemDelegate;

namespace vornex {

class OverlayHost;
class ZuvaSwitch;
class ZuvaTween;

enum class ZuvaCurrencySize { md, lg };

struct ZuvaCurrencyFieldOptions {
    QString hint;
    // After every edit: the whole rupees, or nothing while the field is empty.
    std::function<void(std::optional<qint64>)> onChanged;
    bool autofocus = false;
    bool enabled = true;
    ZuvaCurrencySize size = ZuvaCurrencySize::md;
};

// A whole-rupee amount, grouped the Indian way as the user types ("12,34,567").
// Anything but digits is dropped after each edit (a pasted "₹ 1,00,000" keeps
// 100000); an edit that would make more than 15 digits is refused, so the
// amount shown is always the one reported. The caller's controller holds the
// formatted text.
class ZuvaCurrencyField : public QFrame {
    Q_OBJECT
public:
    static constexpr int maxDigits = 15;

    ZuvaCurrencyField(TextEditingController* controller, ZuvaCurrencyFieldOptions options = {},
                      QWidget* parent = nullptr);

    QLineEdit* editor() const { return _editor; }
    bool isFocused() const;
    QColor rupeeColor() const;
    ZuvaTween& focusTween() const { return *_focus; }
    QRect boxRect() const;

    // Indian grouping of a digit string, leading zeros kept ("0123" → "0,123").
    static QString groupDigits(const QString& digits);

    QSize sizeHint() const override;

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void edited(const QString& text);
    void restyle();

    QPointer<TextEditingController> _controller;
    ZuvaCurrencyFieldOptions _options;
    QLineEdit* _editor;
    ZuvaTween* _focus;
};

// A duration in whole days, picked from a sheet of presets or an end date.
class ZuvaDateDurationField : public ZuvaInkWell {
    Q_OBJECT
public:
    ZuvaDateDurationField(int value, std::function<void(int)> onChanged,
                          std::vector<int> presets = {1, 3, 5, 7, 14}, int maxDays = 30,
                          QWidget* parent = nullptr);

    int value() const { return _value; }
    void setValue(int value);
    // "DAY" or "DAYS".
    QString unitText() const;
    // Opens the sheet; the result is also reported through on-changed.
    QCoro::Task<std::optional<int>> pick();

    QSize sizeHint() const override;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    int _value;
    std::function<void(int)> _onChanged;
    std::vector<int> _presets;
    int _maxDays;
};

// The body of the duration sheet: a row per preset (the current value
// highlighted and checked) and "Pick end date", which opens the date picker
// from tomorrow to today + max days. Closes with a number of days.
class ZuvaDurationSheet : public QWidget {
    Q_OBJECT
public:
    ZuvaDurationSheet(int value, const std::vector<int>& presets, int maxDays,
                      QWidget* parent = nullptr);
    // The card holding it, with its "Auction duration" heading.
    static QWidget* card(int value, const std::vector<int>& presets, int maxDays);

    QWidget* endDateRow() const { return _endDate; }
    // The end-date flow: picker, then close with the days up to the picked day.
    QCoro::Task<> pickEndDate();

private:
    int _maxDays;
    QWidget* _endDate;
};

struct ZuvaDropdownOption {
    QVariant value;
    QString label;
};

// The current choice of a fixed list; a click (or Space, Enter) opens the
// option pop-up under the field, as wide as the field.
class ZuvaDropdownField : public ZuvaInkWell {
    Q_OBJECT
public:
    ZuvaDropdownField(std::vector<ZuvaDropdownOption> options, QVariant value, const QString& hint,
                      std::function<void(const QVariant&)> onChanged, bool enabled = true,
                      ZuvaInputDensity density = ZuvaInputDensity::comfortable,
                      QWidget* parent = nullptr);

    void setValue(const QVariant& value);
    QVariant value() const { return _value; }
    // The chosen option's label, or the hint.
    QString shownText() const;
    QColor shownColor() const;
    QCoro::Task<std::optional<QVariant>> pick();

    QSize sizeHint() const override;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    const ZuvaDropdownOption* selected() const;
    ZuvaTextStyle textStyle() const;

    std::vector<ZuvaDropdownOption> _options;
    QVariant _value;
    QString _hint;
    std::function<void(const QVariant&)> _onChanged;
    ZuvaInputDensity _density;
};

// The option sheet's list: painted rows, the chosen one in `voltageDeep`
// with a check; a click closes the sheet with that row's value.
class ZuvaOptionSheet : public QWidget {
    Q_OBJECT
public:
    ZuvaOptionSheet(const std::vector<ZuvaDropdownOption>& options, const QVariant& value,
                    QWidget* parent = nullptr);
    static QWidget* card(const std::vector<ZuvaDropdownOption>& options, const QVariant& value,
                         const QString& hint);

    QListView* list() const { return _list; }
    QRect rowRect(int row) const;

    QSize sizeHint() const override;

private:
    QListView* _list;
    int _rows;
};

// The option pop-up's list: painted rows, the chosen one in `voltageDeep`
// with a check, the keyboard's row under the hover ink; at most eight rows
// show, the rest scroll. It starts on the chosen option; Up, Down and typing
// the first letters of an option move, and Enter or a click closes the
// pop-up with that row's value.
class ZuvaOptionPopup : public QWidget {
    Q_OBJECT
public:
    ZuvaOptionPopup(const std::vector<ZuvaDropdownOption>& options, const QVariant& value,
                    QWidget* parent = nullptr);
    // The pop-up card holding it, `width` wide.
    static QWidget* card(ZuvaOptionPopup* popup, int width);

    QListView* list() const { return _list; }
    QRect rowRect(int row) const;

    QSize sizeHint() const override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    QListView* _list;
    QStyledItemDelegate* _delegate;
    int _rows;
};

// A labelled switch row: a click on the switch reports the switch's new
// state, anywhere else on the row the opposite of value.
class ZuvaToggleField : public ZuvaInkWell {
    Q_OBJECT
public:
    ZuvaToggleField(const QString& label, const QString& description, bool value,
                    std::function<void(bool)> onChanged, bool enabled = true,
                    QWidget* parent = nullptr);

    void setValue(bool value);
    bool value() const { return _value; }
    ZuvaSwitch* toggle() const { return _switch; }
    QWidget* descriptionView() const { return _description; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool _value;
    std::function<void(bool)> _onChanged;
    ZuvaSwitch* _switch;
    QWidget* _description;
};

}  // namespace vornex
