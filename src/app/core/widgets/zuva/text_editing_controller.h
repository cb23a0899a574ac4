#pragma once

#include <QObject>
#include <QString>

namespace vornex {

// A selection in a text: from `base` (where it was started) to `extent`
// (where the caret is); equal when nothing is selected.
struct TextSelection {
    int base = 0;
    int extent = 0;

    static TextSelection collapsed(int offset) { return {offset, offset}; }
    int start() const { return qMin(base, extent); }
    int end() const { return qMax(base, extent); }
    bool isCollapsed() const { return base == extent; }

    friend bool operator==(const TextSelection&, const TextSelection&) = default;
};

// The text and selection of a text input, owned by the caller: it reads and
// writes the text here, and the input keeps its editor in step both ways.
// Nothing here knows about widgets.
class TextEditingController : public QObject {
    Q_OBJECT

public:
    explicit TextEditingController(const QString& text = {}, QObject* parent = nullptr);

    QString text() const { return _text; }
    // Replaces the text; the caret goes to its end.
    void setText(const QString& text);
    void clear() { setText({}); }

    TextSelection selection() const { return _selection; }
    // Kept within the text.
    void setSelection(TextSelection selection);

    // Text and selection in one change.
    void setValue(const QString& text, TextSelection selection);

signals:
    // After every change of the text or the selection.
    void changed();

private:
    QString _text;
    TextSelection _selection;
};

}  // namespace vornex
