#pragma once

class QPlainTextEdit;
class QString;
class QWidget;

namespace vornex {

// The whole of a text that a list shows cut (BoundedText): a sheet over the
// window of `context`, read-only and selectable, scrolled inside its own
// view. The sheet's text view, or null where there is no window to open on.
QPlainTextEdit* showFullText(QWidget* context, const QString& text);

}  // namespace vornex
