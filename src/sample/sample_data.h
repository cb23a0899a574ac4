#pragma once

// How the sample world reads its data files; private to its sources. Every
// reader names where it was reading when a value is missing or of the wrong
// kind, and throws SampleDataError.

#include <QDateTime>
#include <QImage>
#include <QString>
#include <functional>
#include <optional>

#include "platform/json/json.h"

namespace vornex::sample::data {

[[noreturn]] void fail(const QString& where, const QString& what);
const Json& member(const Json& object, const char* key, const QString& where);
QString text(const Json& object, const char* key, const QString& where);
std::optional<QString> optionalText(const Json& object, const char* key, const QString& where);
double number(const Json& object, const char* key, const QString& where);
qint64 integer(const Json& object, const char* key, const QString& where);
// False when missing.
bool flag(const Json& object, const char* key, const QString& where);
// Empty when missing.
const Json& list(const Json& object, const char* key, const QString& where);
QString listText(const Json& item, const QString& where);
QDateTime minutesBefore(const QDateTime& now, const Json& object, const char* key,
                        const QString& where);
Json readResource(const QString& path);
// Writes the bytes `make` gives (made once per process and recipe) into the
// folder, and gives the file's address.
QString saveFile(const QString& folder, const QString& name, const QString& recipe,
                 const std::function<QByteArray()>& make);
// Draws a picture into the folder once per process and recipe, and gives its address.
QString saveImage(const QString& folder, const QString& name, const QString& recipe,
                  const std::function<QImage()>& draw);

}  // namespace vornex::sample::data
