#pragma once

#include <QDateTime>
#include <QString>
#include <optional>

#include "platform/json/json.h"

// Reading the sample data files, which are ours: a fault names where it is
// and stops the start (SampleDataError).
namespace vornex::sample::data {

[[noreturn]] void fail(const QString& where, const QString& what);

const Json& member(const Json& object, const char* key, const QString& where);
QString text(const Json& object, const char* key, const QString& where);
std::optional<QString> optionalText(const Json& object, const char* key, const QString& where);
double number(const Json& object, const char* key, const QString& where);
qint64 integer(const Json& object, const char* key, const QString& where);
// False when absent.
bool flag(const Json& object, const char* key, const QString& where);
// Empty when absent.
const Json& list(const Json& object, const char* key, const QString& where);
QString listText(const Json& item, const QString& where);
QDateTime minutesBefore(const QDateTime& now, const Json& object, const char* key,
                        const QString& where);

}  // namespace vornex::sample::data
