#pragma once

#include <qcoro/qcorotask.h>
#include <QString>
#include <optional>
#include <vector>

#include "data/models/academy_models.h"

namespace vornex {

class VornApiService;

// The academy's one way to the REST service. It keeps nothing: every call
// reads afresh. A failed read (no session, a bad status, the network, the
// time limit, a reply of the wrong shape) gives an empty list or none; a
// record that does not read throws ModelReadError, which the caller's
// provider carries as its error.
class AcademyRepository {
public:
    explicit AcademyRepository(VornApiService& api);
    ~AcademyRepository();
    AcademyRepository(const AcademyRepository&) = delete;
    AcademyRepository& operator=(const AcademyRepository&) = delete;

    // The app's repository. Start-up installs it before anything uses it.
    static AcademyRepository& instance();
    static void setInstance(AcademyRepository* repository);

    // The list reads keep the objects of the reply, in its order.
    QCoro::Task<std::vector<Lesson>> getLessons(std::optional<QString> userId);
    QCoro::Task<std::optional<Lesson>> getLesson(QString lessonId, std::optional<QString> userId);
    QCoro::Task<std::optional<PilotProgress>> getProgress(QString userId);
    // By order, ascending; equal orders keep the reply's order.
    QCoro::Task<std::vector<LearnCategory>> getCategories();
    QCoro::Task<std::vector<LeaderboardEntry>> getLeaderboard(std::optional<QString> timeframe);
    // True when the service accepted the completion.
    QCoro::Task<bool> markLessonComplete(QString lessonId, QString userId);

private:
    VornApiService& _api;
};

}  // namespace vornex
