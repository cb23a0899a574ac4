#pragma once

#include <QFrame>
#include <QMargins>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

#include "core/widgets/zuva/zuva_button.h"
#include "core/widgets/zuva/zuva_input.h"

class QHBoxLayout;
class QScrollArea;
class QVariantAnimation;

namespace vornex {

class ZuvaText;
class ZuvaTween;

// The page of a form: a flat app bar with a back arrow (the navigator's back
// request) and the eyebrow title over an optional subtitle, the body in a
// vertical scroll, and the bottom action in a sticky bar that rides above
// the on-screen keyboard.
class ZuvaFormScaffold : public QWidget {
    Q_OBJECT
public:
    static constexpr QMargins defaultBodyPadding{16, 20, 16, 20};

    ZuvaFormScaffold(const QString& title, const QString& subtitle, QWidget* body,
                     QWidget* bottomAction, QMargins bodyPadding = defaultBodyPadding,
                     QWidget* parent = nullptr);

    QWidget* body() const { return _body; }
    QWidget* backButton() const { return _back; }
    QScrollArea* scrollArea() const { return _scroll; }
    // The body back at its top: where a step of a form opens, wherever the
    // last one was left.
    void scrollToTop();
    // The sticky bar holding the bottom action.
    QWidget* actionBar() const { return _actionBar; }
    // Null without a subtitle.
    QWidget* subtitleView() const { return _subtitle; }
    QWidget* titleView() const { return _title; }
    // The bar's bottom inset for the keyboard, animated over 80 ms.
    QVariantAnimation* keyboardAnimation() const { return _keyboard; }
    int keyboardInset() const { return _inset; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void followKeyboard();

    QWidget* _body;
    QWidget* _back;
    QWidget* _title;
    QWidget* _subtitle = nullptr;
    QScrollArea* _scroll;
    QWidget* _actionBar;
    QVariantAnimation* _keyboard;
    int _inset = 0;
};

// Fields under an eyebrow heading and an optional description, 16 px apart.
class ZuvaFormSection : public QWidget {
    Q_OBJECT
public:
    ZuvaFormSection(const QString& title, const QString& description,
                    const std::vector<QWidget*>& children, int spacing = 16,
                    QWidget* parent = nullptr);

    // The field's required mark after the heading, for a section that is
    // itself one required value (a form's photos).
    void markRequired();
    bool isMarkedRequired() const { return _requiredMark != nullptr; }

private:
    QHBoxLayout* _headingRow;
    QWidget* _requiredMark = nullptr;
};

struct ZuvaFormFieldOptions {
    QString help;
    QString error;
    bool required = false;
    bool optional = false;
    ZuvaInputDensity density = ZuvaInputDensity::comfortable;
    // An empty support line keeps one line's room, so that a help text that
    // comes and goes as the user types does not move the fields below.
    bool keepsSupportRoom = false;
};

// One labelled field row: the label with its required and optional marks,
// the input, and a support line (the error in `magma` before the help text
// in `inkMute`) that cross-fades over 140 ms while the row's height follows.
// It leaves its children's focus rings and shadows room on every side.
class ZuvaFormField : public QFrame {
    Q_OBJECT
public:
    static constexpr QMargins overflow{4, 4, 4, 4};

    ZuvaFormField(const QString& label, QWidget* child, ZuvaFormFieldOptions options = {},
                  QWidget* parent = nullptr);

    QWidget* child() const { return _child; }
    void setError(const QString& error);
    void setHelp(const QString& help);
    // The line shown once the fade ends: the error, else the help text, else "".
    QString supportText() const;
    bool showsError() const;
    // 0 → 1 through the fade; 1 at rest.
    double supportProgress() const { return _progress; }
    QVariantAnimation* supportAnimation() const { return _fade; }
    // The marks after the label, in order ("*", "OPTIONAL").
    QStringList marks() const;

private:
    friend class ZuvaSupportLine;
    void changeSupport();

    ZuvaFormFieldOptions _options;
    QWidget* _child;
    QWidget* _line;
    QWidget* _labelRow;
    QString _fromText;
    bool _fromError = false;
    double _progress = 1;
    QVariantAnimation* _fade;
};

// A row of step dots with labels; only finished steps take clicks.
class ZuvaFormStepIndicator : public QWidget {
    Q_OBJECT
public:
    ZuvaFormStepIndicator(QStringList labels, int current, std::function<void(int)> onStepTap,
                          QWidget* parent = nullptr);

    void setCurrent(int current);
    int current() const { return _current; }
    // The cell of step i, in this widget's coordinates.
    QRect cellRect(int step) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QStringList _labels;
    int _current;
    std::function<void(int)> _onStepTap;
    ZuvaTween* _progress;
};

struct ZuvaFormStepBarState {
    int current = 0;
    int count = 3;
    bool canContinue = true;
    QString finalLabel;
    bool busy = false;
    // What the step still lacks, shown beside the main button while it
    // cannot be pressed, so a disabled button never stands without a reason.
    QString blockedReason;
};

// Back (from the second step on) and Continue, at the end of the row.
class ZuvaFormStepBar : public QWidget {
    Q_OBJECT
public:
    ZuvaFormStepBar(ZuvaFormStepBarState state, std::function<void()> onBack,
                    std::function<void()> onContinue, ZuvaButtonSize size = ZuvaButtonSize::md,
                    QWidget* parent = nullptr);

    void setState(ZuvaFormStepBarState state);
    const ZuvaFormStepBarState& state() const { return _state; }
    ZuvaButton* backButton() const { return _back; }
    ZuvaButton* continueButton() const { return _continue; }
    // The blocked reason's line; empty while the main button can be pressed.
    ZuvaText* reasonView() const { return _reason; }

private:
    ZuvaFormStepBarState _state;
    std::function<void()> _onBack;
    std::function<void()> _onContinue;
    ZuvaButton* _back;
    ZuvaButton* _continue;
    ZuvaText* _reason;
};

}  // namespace vornex
