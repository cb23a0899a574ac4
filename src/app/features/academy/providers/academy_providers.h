#pragma once

#include <qcoro/qcorotask.h>
#include <QString>
#include <optional>
#include <vector>

#include "data/models/academy_models.h"
#include "data/repositories/academy_repository.h"
#include "features/auth/providers/auth_provider.h"
#include "platform/state/provider.h"

// What the academy's screens watch. Every value is read afresh from the REST
// service while a screen watches it, and dropped when none does.
namespace vornex {

// The app's repository; tests put one of their own behind it.
inline const Provider<AcademyRepository*> academyRepositoryProvider([](Ref&) {
    return &AcademyRepository::instance();
});

// The user the academy is read for: the REST service's id of the signed-in
// user (an empty one as it is), else the user's own id; none when signed out.
std::optional<QString> academyUserIdOf(const AuthState& auth);

// Follows the session, and tells its watchers only when the id itself
// changes, so that the loading flag or a profile edit reads nothing again.
inline const Provider<std::optional<QString>> academyUserIdProvider(
    [](Ref& ref) { return academyUserIdOf(ref.watch(authProvider)); }, {.autoDispose = true});

inline const FutureProvider<std::vector<Lesson>> academyLessonsProvider(
    [](Ref& ref) {
        return ref.watch(academyRepositoryProvider)->getLessons(ref.watch(academyUserIdProvider));
    },
    {.autoDispose = true});

// Keyed by lesson id; none when the lesson cannot be read.
inline const FutureProviderFamily<QString, std::optional<Lesson>> academyLessonProvider(
    [](Ref& ref, const QString& lessonId) {
        return ref.watch(academyRepositoryProvider)
            ->getLesson(lessonId, ref.watch(academyUserIdProvider));
    },
    {.autoDispose = true});

// None while nobody is signed in, without asking the service.
QCoro::Task<std::optional<PilotProgress>> readPilotProgress(AcademyRepository* repository,
                                                            std::optional<QString> userId);
inline const FutureProvider<std::optional<PilotProgress>> pilotProgressProvider(
    [](Ref& ref) {
        return readPilotProgress(ref.watch(academyRepositoryProvider),
                                 ref.watch(academyUserIdProvider));
    },
    {.autoDispose = true});

inline const FutureProvider<std::vector<LearnCategory>> academyCategoriesProvider(
    [](Ref& ref) { return ref.watch(academyRepositoryProvider)->getCategories(); },
    {.autoDispose = true});

// Keyed by the timeframe ("weekly", "season"); none asks for the service's default.
inline const FutureProviderFamily<std::optional<QString>, std::vector<LeaderboardEntry>>
    academyLeaderboardProvider(
        [](Ref& ref, const std::optional<QString>& timeframe) {
            return ref.watch(academyRepositoryProvider)->getLeaderboard(timeframe);
        },
        {.autoDispose = true});

}  // namespace vornex
