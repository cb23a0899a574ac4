#pragma once

#include <QSet>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

#include "data/models/model_read_error.h"
#include "platform/json/json.h"

// The academy's records, read from the learning replies of the REST service.
//
// Every fromJson below takes the first of a field's keys that is present and
// not null, and throws ModelReadError when any key it reads (kept or not)
// holds a value of another kind than the one it must hold. Numbers become
// integers by truncation; a real beyond the 64-bit range gives the field's
// default.
namespace vornex {

struct QuizQuestion {
    QString question;
    QStringList options;      // every element in its text form
    qint64 correctIndex = 0;  // 0-based; outside data may put it outside `options`
    std::optional<QString> explanation;

    static QuizQuestion fromJson(const Json& map);
    bool operator==(const QuizQuestion&) const = default;
};

// One step of a lesson; the client gives meaning only to the type "quiz".
struct LessonUnit {
    QString title;
    QString type = QStringLiteral("text");
    std::optional<QString> text;
    std::optional<QString> markdown;
    std::optional<QString> html;
    std::vector<QuizQuestion> questions;

    bool isQuiz() const { return type == QLatin1String("quiz"); }

    // The content is the "content" object; a plain text is read as its
    // "text", anything else as an empty content.
    static LessonUnit fromJson(const Json& map);
    bool operator==(const LessonUnit&) const = default;
};

struct Lesson {
    QString id;
    QString title;
    QString description;
    QString categoryId;
    QString difficulty = QStringLiteral("beginner");
    qint64 duration = 0;  // minutes
    qint64 flightHoursReward = 0;
    bool isLocked = false;
    double progress = 0;
    bool isCompleted = false;
    std::optional<QString> thumbnail;
    std::vector<LessonUnit> units;
    std::optional<qint64> order;

    static Lesson fromJson(const Json& map);
    bool operator==(const Lesson&) const = default;
};

// The outcome of one quiz; made by the quiz screen, never read.
struct QuizResult {
    qint64 score = 0;
    qint64 total = 0;
    bool passed = false;

    bool operator==(const QuizResult&) const = default;
};

struct PilotProgress {
    QString userId;
    double flightHours = 0;
    qint64 trainingDayStreak = 0;
    qint64 circuitCredits = 0;
    qint64 batteryLife = 5;
    QSet<QString> completedLessons;  // lesson ids, every element in its text form

    // The counters shown when there is no progress.
    static PilotProgress empty() { return {}; }
    static PilotProgress fromJson(const Json& map);
    bool operator==(const PilotProgress&) const = default;
};

struct LeaderboardEntry {
    QString userId;
    QString callSign;
    qint64 points = 0;
    qint64 rank = 0;
    std::optional<QString> photoUrl;

    static LeaderboardEntry fromJson(const Json& map);
    bool operator==(const LeaderboardEntry&) const = default;
};

struct LearnCategory {
    QString id;
    QString label;
    qint64 order = 0;
    std::optional<QString> description;

    static LearnCategory fromJson(const Json& map);
    bool operator==(const LearnCategory&) const = default;
};

}  // namespace vornex
