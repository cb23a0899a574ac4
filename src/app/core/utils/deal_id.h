#pragma once

#include <QStringView>
#include <algorithm>

namespace vornex {

// A deal id from outside the app (a link, a notification) goes into document
// and request paths: it is taken only as plain decimal digits.
inline bool isDealIdText(QStringView text) {
    return !text.isEmpty() &&
           std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

}  // namespace vornex
