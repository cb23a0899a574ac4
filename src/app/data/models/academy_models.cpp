/*
 * Builds the learning records from JSON replies, throwing ModelReadError when a checked key holds
 * the wrong kind of value. Each fromJson uses small readers built on first, which tries
 * alternative keys in order; a missing or null value becomes a default or an empty optional. Keys
 * the records do not keep go through check for the same test of kind. Lessons read their units,
 * and units their questions, through objectsOf, so one wrong value deep inside fails the whole
 * read. The keys content and category may take several shapes and are examined directly.
 */
#include "data/models/academy_models.h"

#include <initializer_list>
#include <string_view>

#include "data/models/model_reading.h"

namespace vornex {

namespace {

using Keys = std::initializer_list<std::string_view>;

// wrongKind uses these values as indexes into its list of names, so both must keep the same order.
enum class Kind { text, flag, number, object, list };

[[noreturn]] void wrongKind(std::string_view key, Kind kind) {
    static const char* const names[] = {"text", "a truth value", "a number", "an object", "a list"};
    throw ModelReadError(QStringLiteral("\"%1\" is not %2")
                             .arg(QString::fromUtf8(key.data(), qsizetype(key.size())),
                                  QLatin1String(names[int(kind)])));
}

// A number may be whole or fractional here; turning it into an integer is left to truncated.
bool isOfKind(const Json& value, Kind kind) {
    switch (kind) {
        case Kind::text:
            return value.is_string();
        case Kind::flag:
            return value.is_boolean();
        case Kind::number:
            return value.is_number();
        case Kind::object:
            return value.is_object();
        case Kind::list:
            return value.is_array();
    }
    return false;
}

// The value of the first key that is present and not null. Every key is
// checked, not only the one that wins: a reply is whole or it is not read.
const Json* first(const Json& map, Keys keys, Kind kind) {
    // With keys "_id" and "id", a null "_id" lets "id" win, while a text "_id" beside a numeric
    // "id" throws although "_id" would have won.
    const Json* found = nullptr;
    for (std::string_view key : keys) {
        const Json* value = modelread::present(map, key);
        if (!value) continue;
        if (!isOfKind(*value, kind)) wrongKind(key, kind);
        if (!found) found = value;
    }
    return found;
}

// Keys the records do not keep, checked all the same.
void check(const Json& map, Keys keys, Kind kind) {
    (void)first(map, keys, kind);
}

// Empty only when none of the keys has a value. The kind is already checked by first, so taking
// the string by reference cannot fail.
std::optional<QString> textAt(const Json& map, Keys keys) {
    const Json* value = first(map, keys, Kind::text);
    if (!value) return std::nullopt;
    return toQString(value->get_ref<const std::string&>());
}

// Only a JSON true or false will do; 1 or "true" throws instead of being converted.
std::optional<bool> flagAt(const Json& map, Keys keys) {
    const Json* value = first(map, keys, Kind::flag);
    if (!value) return std::nullopt;
    return value->get<bool>();
}

std::optional<double> realAt(const Json& map, Keys keys) {
    const Json* value = first(map, keys, Kind::number);
    if (!value) return std::nullopt;
    return value->get<double>();
}

// Truncated; none for a number that 64 bits cannot hold, which converting
// would make undefined.
std::optional<qint64> truncated(const Json& number) {
    // Tried before the double, which cannot hold every integer beyond 2^53 exactly.
    if (auto integer = modelread::integerOf(number)) return integer;
    if (number.is_number_unsigned()) return std::nullopt;
    const double value = number.get<double>();
    // The lower bound, -2^63, fits and is included; the upper one, 2^63, is one too many and is
    // excluded. Written as a negation so that NaN, which fails both comparisons, also gives none.
    // Inside the range 2.9 becomes 2 and -2.9 becomes -2.
    if (!(value >= -9223372036854775808.0 && value < 9223372036854775808.0)) return std::nullopt;
    return qint64(value);
}

// Gives none both for a missing value and for one that does not fit; only a wrong kind throws.
std::optional<qint64> optionalWhole(const Json& map, Keys keys) {
    const Json* value = first(map, keys, Kind::number);
    if (!value) return std::nullopt;
    return truncated(*value);
}

// The fallback also replaces a number too large for 64 bits: 1e30 with a fallback of 5 gives 5.
qint64 whole(const Json& map, Keys keys, qint64 fallback) {
    return optionalWhole(map, keys).value_or(fallback);
}

// Every element in its text form, a null as "null".
QStringList textForms(const Json& map, std::string_view key) {
    const Json* list = first(map, {key}, Kind::list);
    QStringList texts;
    if (!list) return texts;
    texts.reserve(qsizetype(list->size()));
    // A null takes a place in the result instead of being dropped, so positions are kept: in ["a",
    // null, "b"] the last stays at index 2, which matters to an index into a question's options.
    for (const Json& element : *list)
        texts << modelread::textForm(element).value_or(QStringLiteral("null"));
    return texts;
}

// The elements that are objects, each read by `read`; the others are skipped.
template <typename Record>
std::vector<Record> objectsOf(const Json& map, std::string_view key) {
    // Order is kept among the objects. Skipping applies only to elements of another kind; an
    // object that fromJson refuses throws and ends the whole read.
    const Json* list = first(map, {key}, Kind::list);
    std::vector<Record> records;
    if (!list) return records;
    for (const Json& element : *list)
        if (element.is_object()) records.push_back(Record::fromJson(element));
    return records;
}

// A category given as text or as an object with an id wins over categoryId. A number, or an object
// without an id, falls back to categoryId, and then to an empty string.
QString categoryOf(const Json& map) {
    // Read before it is needed, so that its kind is checked even when category wins.
    const std::optional<QString> categoryId = textAt(map, {"categoryId"});
    if (const Json* category = modelread::present(map, "category")) {
        if (category->is_string()) return toQString(category->get_ref<const std::string&>());
        if (category->is_object())
            if (std::optional<QString> id = textAt(*category, {"id"})) return *id;
    }
    return categoryId.value_or(QString());
}

}  // namespace

QuizQuestion QuizQuestion::fromJson(const Json& map) {
    check(map, {"_id", "id"}, Kind::text);
    QuizQuestion question;
    question.question = textAt(map, {"question"}).value_or(QString());
    question.options = textForms(map, "options");
    // When both keys are sent, correctAnswer wins; when neither is, the first option counts as
    // correct.
    question.correctIndex = whole(map, {"correctAnswer", "correctIndex"}, 0);
    question.explanation = textAt(map, {"explanation"});
    return question;
}

// The content may be plain text or an object with separate forms. Either way the title and type
// are read first, so they are set on each of the return paths.
LessonUnit LessonUnit::fromJson(const Json& map) {
    check(map, {"_id", "id"}, Kind::text);
    check(map, {"isCompleted", "hidden"}, Kind::flag);
    LessonUnit unit;
    unit.title = textAt(map, {"title"}).value_or(QString());
    unit.type = textAt(map, {"type"}).value_or(QStringLiteral("text"));

    const Json* value = modelread::present(map, "content");
    // Plain text fills only the text field; markdown, html and questions stay empty.
    if (value && value->is_string()) {
        unit.text = toQString(value->get_ref<const std::string&>());
        return unit;
    }
    // Content of another kind is not an error: the unit is returned with its title and type alone.
    if (!value || !value->is_object()) return unit;
    const Json& content = *value;
    check(content, {"imageUrl"}, Kind::text);
    check(content, {"videoUrl"}, Kind::text);
    // Only an object is looked into; an image in another form is passed over without an error.
    if (const Json* image = modelread::present(content, "image"); image && image->is_object())
        check(*image, {"url"}, Kind::text);
    unit.text = textAt(content, {"text"});
    unit.markdown = textAt(content, {"markdown"});
    unit.html = textAt(content, {"html"});
    unit.questions = objectsOf<QuizQuestion>(content, "questions");
    return unit;
}

Lesson Lesson::fromJson(const Json& map) {
    check(map, {"isPassed"}, Kind::flag);
    check(map, {"requiredFlightHours"}, Kind::number);
    check(map, {"passThreshold"}, Kind::number);
    Lesson lesson;
    lesson.id = textAt(map, {"_id", "id"}).value_or(QString());
    lesson.title = textAt(map, {"title"}).value_or(QString());
    lesson.description = textAt(map, {"description", "teaser"}).value_or(QString());
    lesson.categoryId = categoryOf(map);
    lesson.difficulty = textAt(map, {"difficulty"}).value_or(QStringLiteral("beginner"));
    lesson.duration = whole(map, {"duration"}, 0);
    lesson.flightHoursReward = whole(map, {"flightHoursReward"}, 0);
    lesson.isLocked = flagAt(map, {"isLocked"}).value_or(false);
    lesson.progress = realAt(map, {"progress"}).value_or(0);
    lesson.isCompleted = flagAt(map, {"isCompleted", "completed"}).value_or(false);
    lesson.thumbnail = textAt(map, {"thumbnail", "image", "coverImage"});
    lesson.units = objectsOf<LessonUnit>(map, "units");
    // Stays empty when not sent, so a lesson without a place can be told from one at 0.
    lesson.order = optionalWhole(map, {"order"});
    return lesson;
}

PilotProgress PilotProgress::fromJson(const Json& map) {
    // These keys are not alternatives to each other. Listing them together works because first
    // tests each one, whichever comes first.
    check(map,
          {"dailyFlightHours", "dailyFlightHoursGoal", "boostTokens", "fuelCells",
           "weeklyCircuitPoints", "seasonRank", "maxBatteryLife"},
          Kind::number);
    check(map, {"pilotRank", "tier"}, Kind::text);
    PilotProgress progress;
    progress.userId = textAt(map, {"userId"}).value_or(QString());
    progress.flightHours = realAt(map, {"flightHours"}).value_or(0);
    progress.trainingDayStreak = whole(map, {"trainingDayStreak"}, 0);
    progress.circuitCredits = whole(map, {"circuitCredits"}, 0);
    // A missing value counts as 5, while a 0 that was sent stays 0.
    progress.batteryLife = whole(map, {"batteryLife"}, 5);
    const QStringList completed = textForms(map, "completedLessons");
    // The list needs a name of its own because both iterators must come from the same object.
    // Repeated lessons collapse into one, and their order is lost.
    progress.completedLessons = QSet<QString>(completed.begin(), completed.end());
    return progress;
}

// Entries may name the same value differently, and the earlier key wins: without points, a
// weeklyCircuitPoints of 120.7 gives 120 points. A rank that was not sent reads as 0.
LeaderboardEntry LeaderboardEntry::fromJson(const Json& map) {
    LeaderboardEntry entry;
    entry.userId = textAt(map, {"userId", "_id"}).value_or(QString());
    entry.callSign = textAt(map, {"callSign", "name", "displayName"}).value_or(QString());
    entry.points = whole(map, {"points", "weeklyCircuitPoints"}, 0);
    entry.rank = whole(map, {"rank"}, 0);
    entry.photoUrl = textAt(map, {"photoUrl", "avatar"});
    return entry;
}

LearnCategory LearnCategory::fromJson(const Json& map) {
    check(map, {"icon", "color"}, Kind::text);
    check(map, {"active"}, Kind::flag);
    LearnCategory category;
    // Here id comes before _id, the reverse of Lesson, so an entry carrying both is known by id;
    // slug serves only when neither is there.
    category.id = textAt(map, {"id", "_id", "slug"}).value_or(QString());
    category.label = textAt(map, {"label", "title", "name"}).value_or(QString());
    category.order = whole(map, {"order"}, 0);
    category.description = textAt(map, {"description"});
    return category;
}

}  // namespace vornex
