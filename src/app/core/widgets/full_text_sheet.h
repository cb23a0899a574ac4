#pragma once

#include <QString>

class QPlainTextEdit;
class QWidget;

namespace vornex {

// The whole of a text that a list shows cut (BoundedText): a sheet over the
// window of `context`, a fixed part of the window tall, headed by `title`
// (the sender's name, say; none when empty) and a close button, with the text
// read-only and selectable in a view that scrolls itself and lays out only
// what it shows, inset as the title is. Copying the whole text gives it as
// it was given. The sheet's text view, or null where there is no window to
// open on.
QPlainTextEdit* showFullText(QWidget* context, const QString& text, const QString& title = {});

// The text as the sheet's view holds it: each line end a '\n', marks bound
// per character, and a paragraph whole unless it runs far past any text the
// service takes (16 Ki units), when it is broken (at a space where one is
// near) so that no block costs much to lay out.
QString fullTextBlocks(const QString& text);

}  // namespace vornex
