#pragma once

#include <QByteArray>

namespace vornex::test {

// An object whose "a" holds `arrays` arrays one inside the other: arrays + 1
// levels deep.
inline QByteArray nestedJson(int arrays) {
    return "{\"a\":" + QByteArray(arrays, '[') + QByteArray(arrays, ']') + ",\"b\":0}";
}

// A hostile body of about 120 KB, deep enough to exhaust any stack that
// follows it level by level.
inline QByteArray hostileNestedJson() {
    return nestedJson(60000);
}

}  // namespace vornex::test
