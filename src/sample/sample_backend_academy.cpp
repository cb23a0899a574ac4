/*
 * Serves the academy's lessons, categories, progress and leaderboards from memory. Loading reads
 * one JSON resource, draws the lesson covers, checks each lesson against the app's model and turns
 * pilot keys into user ids; the first inconsistency stops it. The endpoints at the end do the
 * refusing and wrap what the academy object returns into JSON replies. After loading, completing a
 * lesson is the one operation here that changes anything: it updates the user's progress, which
 * later lesson and progress replies then show.
 */
#include <QColor>
#include <QUrl>
#include <algorithm>

#include "data/models/academy_models.h"
#include "sample/sample_academy.h"
#include "sample/sample_backend.h"
#include "sample/sample_backend_call.h"
#include "sample/sample_data.h"
#include "sample/sample_images.h"
#include "sample/sample_world.h"

namespace vornex::sample {

namespace {

using namespace data;

// What a completed lesson earns besides its flight hours.
constexpr qint64 creditsPerLesson = 25;

}  // namespace

SampleAcademy SampleAcademy::load(const SampleWorld& world, const QString& picturesFolder,
                                  const QString& picturesAddress) {
    return fromJson(readResource(QStringLiteral(":/sample/academy.json")), world, picturesFolder,
                    picturesAddress);
}

// The order of the sections matters: lessons go in before progress, because each completed lesson
// is looked up among those already loaded. The academy is built locally and returned at the end,
// so a failure part way leaves no half-filled one behind.
SampleAcademy SampleAcademy::fromJson(const Json& data, const SampleWorld& world,
                                      const QString& picturesFolder,
                                      const QString& picturesAddress) {
    SampleAcademy academy(world);
    for (const Json& category : list(data, "categories", QStringLiteral("academy"))) {
        text(category, "id", QStringLiteral("academy category"));
        academy._categories.push_back(category);
    }
    // Taken by value because the loop rewrites the lesson, setting its thumbnail and dropping its
    // cover, while the source data stays const.
    for (Json lesson : list(data, "lessons", QStringLiteral("academy"))) {
        const QString id = text(lesson, "_id", QStringLiteral("academy lesson"));
        // Sees the lessons stored so far, so the second of two with the same id is the one
        // reported. Ids must be unique: they are the lookup key and part of the cover's file name.
        if (academy.find(id)) fail(QStringLiteral("lesson ") + id, QStringLiteral("twice"));
        // "cover" names the picture drawn for the lesson's thumbnail.
        if (const Json* cover = jsonMember(lesson, "cover")) {
            const QString where = QStringLiteral("cover of lesson ") + id;
            const QString glyph = text(*cover, "glyph", where);
            const QColor colour(text(*cover, "colour", where));
            if (!colour.isValid()) fail(where, QStringLiteral("\"colour\" is not a colour"));
            // The glyph and colour above are checked even when there is no folder to draw into;
            // the lesson then keeps whatever thumbnail the data gives it.
            if (!picturesFolder.isEmpty()) {
                const QString name = QStringLiteral("lesson-%1.jpg").arg(id);
                // The joined text holds everything the drawing depends on, with the colour
                // normalised: "red" and "#ff0000" both end it in "#ff0000".
                saveImage(picturesFolder, name,
                          QStringList{QStringLiteral("cover"), glyph, colour.name()}.join(u'|'),
                          [&] { return images::cover(glyph, colour); });
                lesson["thumbnail"] = toStd(picturesAddress + name);
            }
            lesson.erase("cover");
        }
        // Served as the app reads it: a lesson it cannot read stops the start.
        try {
            // Parsed just for the check, after the thumbnail and cover changes, so it sees the
            // final form. The result is dropped; the JSON itself is stored and served.
            Lesson::fromJson(lesson);
        } catch (const ModelReadError& error) {
            fail(QStringLiteral("lesson ") + id, QString::fromUtf8(error.what()));
        }
        academy._lessons.push_back(lesson);
    }
    // The data names pilots by key, while progress and standings are held by user id, which is
    // what the endpoints look up.
    const auto pilotOf = [&world](const QString& key) {
        const SamplePilot* pilot = world.pilotByKey(key);
        if (!pilot) fail(QStringLiteral("academy"), QStringLiteral("no pilot \"%1\"").arg(key));
        return pilot->id;
    };
    const Json& progress = member(data, "progress", QStringLiteral("academy"));
    for (const auto& [key, item] : progress.items()) {
        const QString where = QStringLiteral("academy progress of ") + toQString(key);
        Progress p;
        p.flightHours = number(item, "flightHours", where);
        p.trainingDayStreak = integer(item, "trainingDayStreak", where);
        p.circuitCredits = integer(item, "circuitCredits", where);
        p.batteryLife = integer(item, "batteryLife", where);
        p.weeklyCircuitPoints = integer(item, "weeklyCircuitPoints", where);
        for (const Json& lessonId : list(item, "completedLessons", where)) {
            p.completedLessons << listText(lessonId, where);
            if (!academy.find(p.completedLessons.last()))
                fail(where, QStringLiteral("no lesson ") + p.completedLessons.last());
        }
        academy._progress[pilotOf(toQString(key))] = p;
    }
    const Json& leagues = member(data, "leaderboards", QStringLiteral("academy"));
    for (const char* timeframe : {"weekly", "season"}) {
        const QString where = QStringLiteral("academy leaderboard ") + QLatin1String(timeframe);
        for (const Json& standing : list(leagues, timeframe, where)) {
            // A pilot of the world, or a call sign of the league's own.
            const std::optional<QString> pilot = optionalText(standing, "pilot", where);
            // A standing holds either a pilot's id or its own call sign, never both; "callSign" is
            // read just when "pilot" is absent. The data's order is kept and later becomes the
            // rank, so rows must be listed best first.
            academy._leagues[QLatin1String(timeframe)].push_back(
                {pilot ? pilotOf(*pilot) : QString(),
                 pilot ? QString() : text(standing, "callSign", where),
                 integer(standing, "points", where)});
        }
    }
    return academy;
}

// Null when no lesson has the id. The pointer leads into the stored lessons, so it must not be
// kept across an addition to them.
const Json* SampleAcademy::find(const QString& lessonId) const {
    const auto it = std::find_if(_lessons.begin(), _lessons.end(), [&](const Json& lesson) {
        return jsonText(lesson, "_id") == lessonId;
    });
    return it == _lessons.end() ? nullptr : &*it;
}

// Works on a copy, so one user's marks never reach the stored lesson. Without a user the two
// fields are not set; a user with no progress gets false and 0.0. There is no partial progress.
Json SampleAcademy::marked(Json lesson, const std::optional<QString>& userId) const {
    if (!userId) return lesson;
    const auto progress = _progress.find(*userId);
    const bool done = progress != _progress.end() &&
                      progress->second.completedLessons.contains(*jsonText(lesson, "_id"));
    lesson["isCompleted"] = done;
    lesson["progress"] = done ? 1.0 : 0.0;
    return lesson;
}

// Cuts each unit down to its title and type; the full units come from the single-lesson reply. A
// unit with the title "Yaw", a body and no type is listed as "Yaw" with type "text".
Json SampleAcademy::lessons(const std::optional<QString>& userId) const {
    Json all = Json::array();
    for (const Json& lesson : _lessons) {
        Json slim = marked(lesson, userId);
        Json units = Json::array();
        for (const Json& unit : list(lesson, "units", QStringLiteral("lesson")))
            units.push_back(
                {{"title", unit.value("title", "")}, {"type", unit.value("type", "text")}});
        slim["units"] = units;
        all.push_back(slim);
    }
    return all;
}

std::optional<Json> SampleAcademy::lesson(const QString& lessonId,
                                          const std::optional<QString>& userId) const {
    const Json* lesson = find(lessonId);
    if (!lesson) return std::nullopt;
    return marked(*lesson, userId);
}

// A user without stored progress gets the default values, and asking creates no entry. The daily
// goal, rank, tier, boosts and season rank are the same for everyone.
Json SampleAcademy::progress(const QString& userId) const {
    const auto it = _progress.find(userId);
    const Progress p = it == _progress.end() ? Progress() : it->second;
    Json completed = Json::array();
    for (const QString& id : p.completedLessons) completed.push_back(toStd(id));
    return {{"userId", toStd(userId)},
            {"flightHours", p.flightHours},
            {"dailyFlightHours", 0},
            {"dailyFlightHoursGoal", 50},
            {"trainingDayStreak", p.trainingDayStreak},
            {"circuitCredits", p.circuitCredits},
            {"batteryLife", p.batteryLife},
            {"maxBatteryLife", 5},
            {"pilotRank", "rookie"},
            {"tier", "bronze"},
            {"boostTokens", 0},
            {"fuelCells", 0},
            {"weeklyCircuitPoints", p.weeklyCircuitPoints},
            {"seasonRank", 0},
            {"completedLessons", completed}};
}

// Anything but "season", including no timeframe at all, gives the weekly league.
Json SampleAcademy::leaderboard(const std::optional<QString>& timeframe) const {
    const QString league =
        timeframe == QLatin1String("season") ? QStringLiteral("season") : QStringLiteral("weekly");
    Json rows = Json::array();
    qint64 rank = 0;
    for (const Standing& standing : _leagues.at(league)) {
        const SamplePilot* pilot =
            standing.pilotId.isEmpty() ? nullptr : _world->pilotById(standing.pilotId);
        ++rank;
        // Rows are numbered in stored order, not sorted by points. One without a pilot gets an id
        // made from its place: the third weekly row becomes "league-weekly-3". A pilot's call sign
        // and photo are read from the world on each request.
        Json row{{"userId", toStd(pilot ? standing.pilotId
                                        : QStringLiteral("league-%1-%2").arg(league).arg(rank))},
                 {"callSign", toStd(pilot ? pilot->callSign : standing.callSign)},
                 {"points", standing.points},
                 {"rank", rank}};
        if (pilot && !pilot->photoUrl.isEmpty()) row["photoUrl"] = toStd(pilot->photoUrl);
        rows.push_back(row);
    }
    return rows;
}

// False means no such lesson, found out before an entry is made for the user. Repeating a
// completed lesson returns true but earns nothing: with a reward of 10, the first call adds 10
// flight hours, 25 credits and 25 weekly points, the second none. The leaderboard's standings are
// separate and do not move.
bool SampleAcademy::complete(const QString& userId, const QString& lessonId) {
    const Json* lesson = find(lessonId);
    if (!lesson) return false;
    Progress& p = _progress[userId];
    if (p.completedLessons.contains(lessonId)) return true;
    p.completedLessons << lessonId;
    p.flightHours += double(lesson->value("flightHoursReward", 0));
    p.circuitCredits += creditsPerLesson;
    p.weeklyCircuitPoints += creditsPerLesson;
    return true;
}

// The learning endpoints, for the session's user.

HttpResponse SampleBackend::learnLessons(Call& call) {
    return HttpResponse::json(
        200, Json{{"success", true}, {"lessons", _academy->lessons(call.queryValue("userId"))}});
}

// Unlike the list, the reply is the lesson object itself, with no "success" wrapper.
HttpResponse SampleBackend::learnLesson(Call& call) {
    const std::optional<Json> lesson = _academy->lesson(call.segment, call.queryValue("userId"));
    if (!lesson) refuse(404, QStringLiteral("No such lesson"));
    return HttpResponse::json(200, *lesson);
}

// The permission check comes before the lookup, so a user who is no administrator gets 403 for
// another id whether or not it exists.
HttpResponse SampleBackend::learnProgress(Call& call) {
    if (call.segment != call.caller->id && !call.caller->admin)
        refuse(403, QStringLiteral("Not allowed for another user"));
    // Needed because the academy answers default progress for any id, and an unknown user would
    // look like a beginner.
    if (!_world.pilotById(call.segment)) refuse(404, QStringLiteral("No such user"));
    return HttpResponse::json(200, _academy->progress(call.segment));
}

HttpResponse SampleBackend::learnCategories(Call&) {
    return HttpResponse::json(200, Json{{"success", true}, {"categories", _academy->categories()}});
}

HttpResponse SampleBackend::learnLeaderboard(Call& call) {
    return HttpResponse::json(
        200, Json{{"success", true},
                  {"leaderboard", _academy->leaderboard(call.queryValue("timeframe"))}});
}

// An attempt that was not passed is refused before anything is stored. The reply carries the
// progress after the change, so a repeated request succeeds with the same numbers.
HttpResponse SampleBackend::completeLesson(Call& call) {
    const SamplePilot& pilot = call.actingFor("userId", _world);
    const QString lessonId = call.nonEmptyText("lessonId");
    if (!call.boolean("passed")) refuse(400, QStringLiteral("Only a passed lesson completes"));
    if (!_academy->complete(pilot.id, lessonId)) refuse(404, QStringLiteral("No such lesson"));
    return HttpResponse::json(200,
                              Json{{"success", true}, {"progress", _academy->progress(pilot.id)}});
}

}  // namespace vornex::sample
