#pragma once

#include <QString>
#include <QStringList>
#include <map>
#include <optional>
#include <vector>

#include "platform/json/json.h"

namespace vornex::sample {

class SampleWorld;

// The sample world's academy as the learning endpoints serve it: its
// categories, its lessons, a weekly and a season league, and each pilot's
// progress, which grows as lessons are completed.
class SampleAcademy {
public:
    // From src/sample/data/academy.json. Throws SampleDataError. Lesson
    // covers are drawn into `picturesFolder` and served under
    // `picturesAddress`; without a folder the lessons have none.
    static SampleAcademy load(const SampleWorld& world, const QString& picturesFolder = {},
                              const QString& picturesAddress = {});
    static SampleAcademy fromJson(const Json& data, const SampleWorld& world,
                                  const QString& picturesFolder = {},
                                  const QString& picturesAddress = {});

    // Every lesson, slim (units without their content), marked completed for
    // the user when one is given.
    Json lessons(const std::optional<QString>& userId) const;
    // The whole lesson; none when there is no such lesson.
    std::optional<Json> lesson(const QString& lessonId, const std::optional<QString>& userId) const;
    const Json& categories() const { return _categories; }
    // A pilot who has not started yet has fresh counters.
    Json progress(const QString& userId) const;
    // "season", else the weekly league; ranked in order.
    Json leaderboard(const std::optional<QString>& timeframe) const;
    // Adds the lesson to the user's completed lessons, with its reward the
    // first time; false when there is no such lesson.
    bool complete(const QString& userId, const QString& lessonId);

private:
    struct Progress {
        double flightHours = 0;
        qint64 trainingDayStreak = 0;
        qint64 circuitCredits = 0;
        qint64 batteryLife = 5;
        qint64 weeklyCircuitPoints = 0;
        QStringList completedLessons;
    };
    // A pilot of the world, or one known to the league only by call sign.
    struct Standing {
        QString pilotId;
        QString callSign;
        qint64 points;
    };

    explicit SampleAcademy(const SampleWorld& world) : _world(&world) {}
    const Json* find(const QString& lessonId) const;
    Json marked(Json lesson, const std::optional<QString>& userId) const;

    const SampleWorld* _world;
    Json _categories = Json::array();
    std::vector<Json> _lessons;
    std::map<QString, Progress> _progress;  // by user id
    std::map<QString, std::vector<Standing>> _leagues;
};

}  // namespace vornex::sample
