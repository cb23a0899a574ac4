#pragma once

#include <QFrame>
#include <QPointer>
#include <functional>
#include <optional>

#include "core/theme/zuva_text_style.h"
#include "core/widgets/zuva/text_editing_controller.h"
#include "core/widgets/zuva/zuva_decoration.h"

class QKeyEvent;
class QLineEdit;

namespace vornex {

class ZuvaTween;

enum class ZuvaInputDensity { compact, comfortable };

// A box with corners of 10 px and a 4-px focus ring, or a pill with fully
// rounded ends and a 3-px ring.
enum class ZuvaInputShape { box, pill };

// The input types a field asks the platform's keyboard for.
enum class ZuvaKeyboardType { text, multiline, number, phone, emailAddress };

struct ZuvaInputOptions {
    QString hint;
    // Placed before and after the text; the input takes them over.
    QWidget* leadingIcon = nullptr;
    QWidget* trailing = nullptr;
    // After each edit by the user, with the whole text.
    std::function<void(const QString&)> onChanged;
    // When the user submits the field with Enter; a multi-line field given
    // one breaks its line with Shift+Enter instead.
    std::function<void(const QString&)> onSubmitted;
    bool obscure = false;
    std::optional<ZuvaKeyboardType> keyboardType;
    int maxLines = 1;
    std::optional<int> minLines;
    bool readOnly = false;
    bool enabled = true;
    ZuvaInputDensity density = ZuvaInputDensity::compact;
    ZuvaInputShape shape = ZuvaInputShape::box;
    // The most characters the user may enter, counted as they see them (an
    // emoji or a letter with its accents is one); none is no cap. An edit past
    // it is cut to the cap, or refused when the text is full already.
    std::optional<int> maxLength;
    // Shows "<characters>/<cap>" under the box, at its right; only with a cap.
    bool showCounter = false;
};

// The kit's text input: a recessed rounded box holding a borderless editor,
// an optional leading icon and trailing component. While the editor has the
// focus the box shows a `voltage` border and a `voltageDim` ring, animated
// over 140 ms; the 1-px border is always reserved, so focusing moves nothing.
//
// One line (and every obscured field, whatever max lines says) is a
// QLineEdit; an obscured one shows "•" for each character. More lines is a
// QTextEdit of plain text that grows from min lines to max lines, then
// scrolls. The text is kept in step with the caller's controller both ways;
// the input never deletes it.
class ZuvaInput : public QFrame {
    Q_OBJECT

public:
    explicit ZuvaInput(TextEditingController* controller, ZuvaInputOptions options = {},
                       QWidget* parent = nullptr);
    ~ZuvaInput() override;

    TextEditingController* controller() const { return _controller; }
    // The QLineEdit or the QTextEdit.
    QWidget* editor() const { return _editor; }
    QWidget* leadingIcon() const { return _options.leadingIcon; }
    QWidget* trailing() const { return _options.trailing; }

    void setHint(const QString& hint);
    void setObscure(bool obscure);
    void setReadOnly(bool readOnly);
    void setOnChanged(std::function<void(const QString&)> onChanged);
    void setOnSubmitted(std::function<void(const QString&)> onSubmitted);

    bool isFocused() const;
    bool isMultiline() const;
    // The error look: a `magma` border, and a `magmaDim` ring while focused.
    void setErrorState(bool error);
    bool hasErrorState() const { return _error; }
    // The lines the editor shows now.
    int visibleLines() const;
    // The box without its layout overflow, and its decoration painted now.
    QRect boxRect() const;
    ZuvaDecoration decoration() const;
    ZuvaTween& focusTween() const { return *_focus; }
    ZuvaTextStyle textStyle() const;

    // The counter's text, "12/1000"; empty without a shown counter.
    QString counterText() const;
    // Characters as the user sees them (grapheme clusters).
    static int characterCount(QStringView text);
    // The first `count` of them.
    static QString firstCharacters(const QString& text, int count);

    // The platform input hints for a keyboard type; none given is text for
    // one line and multiline otherwise.
    static Qt::InputMethodHints keyboardHints(std::optional<ZuvaKeyboardType> type, int lines);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    int effectiveMaxLines() const;
    int effectiveMinLines() const;
    qreal lineHeight() const;
    int editorHeight() const;
    QMargins boxPadding() const;
    void buildEditor();
    void setEchoMode(QLineEdit& line);
    void updateEditorHeight();
    void pushToController();
    void pullFromController();
    QString editorText() const;
    void reportEdit();
    // Holds a user's edit to the cap; true when the text is what it was
    // before the edit (the edit was refused).
    bool holdToMaxLength();
    // Enter in a multi-line field with a submit handler; true when taken.
    bool submitsOnEnter(const QKeyEvent& key);
    void setEditorValue(const QString& text, TextSelection selection);
    int counterSpace() const;

    QPointer<TextEditingController> _controller;
    ZuvaInputOptions _options;
    QWidget* _editor = nullptr;
    ZuvaTween* _focus;
    bool _syncing = false;
    bool _error = false;
    // The text and selection as last accepted from or given to the editor.
    QString _accepted;
    TextSelection _acceptedSelection;
};

// A compact one-line input for searching: the search glyph before the text
// and, while there is text, a clear glyph after it that empties the
// controller and reports "".
class ZuvaSearchField : public ZuvaInput {
    Q_OBJECT

public:
    ZuvaSearchField(TextEditingController* controller, const QString& hint,
                    std::function<void(const QString&)> onChanged = {}, QWidget* parent = nullptr);

    QWidget* clearButton() const { return trailing(); }

private:
    void clear();

    std::function<void(const QString&)> _onChanged;
};

}  // namespace vornex
