/*
 * Fetches learning content through the API service and turns the JSON replies into typed records.
 * Each method awaits one service call and hands the reply to a shared converter, except the
 * completion call, which passes on the service's result. A single installed repository is
 * reachable through instance(), and start-up code must set it before the first use.
 */
#include "data/repositories/academy_repository.h"

#include <algorithm>
#include <stdexcept>

#include "core/services/vorn_api_service.h"

namespace vornex {

namespace {

// Not owned: replacing or clearing it deletes nothing.
AcademyRepository* installed = nullptr;

// A missing reply and an empty list both come back as an empty vector, so callers cannot tell them
// apart. Elements that are not objects are skipped.
template <typename Record>
std::vector<Record> recordsOf(const std::optional<std::vector<Json>>& reply) {
    std::vector<Record> records;
    if (!reply) return records;
    for (const Json& element : *reply)
        if (element.is_object()) records.push_back(Record::fromJson(element));
    return records;
}

template <typename Record>
std::optional<Record> recordOf(const std::optional<Json>& reply) {
    if (!reply || !reply->is_object()) return std::nullopt;
    return Record::fromJson(*reply);
}

}  // namespace

AcademyRepository::AcademyRepository(VornApiService& api) : _api(api) {}

AcademyRepository::~AcademyRepository() {
    // Only the installed repository clears the pointer, so destroying an older one leaves its
    // replacement in place.
    if (installed == this) installed = nullptr;
}

AcademyRepository& AcademyRepository::instance() {
    if (!installed) throw std::logic_error("AcademyRepository used before start-up installed it");
    return *installed;
}

void AcademyRepository::setInstance(AcademyRepository* repository) {
    installed = repository;
}

// The argument is taken by value so that the coroutine holds its own copy and does not depend on
// the caller's variable.
QCoro::Task<std::vector<Lesson>> AcademyRepository::getLessons(std::optional<QString> userId) {
    co_return recordsOf<Lesson>(co_await _api.learnGetLessons(std::move(userId)));
}

QCoro::Task<std::optional<Lesson>> AcademyRepository::getLesson(QString lessonId,
                                                                std::optional<QString> userId) {
    co_return recordOf<Lesson>(
        co_await _api.learnGetLesson(std::move(lessonId), std::move(userId)));
}

QCoro::Task<std::optional<PilotProgress>> AcademyRepository::getProgress(QString userId) {
    co_return recordOf<PilotProgress>(co_await _api.learnGetProgress(std::move(userId)));
}

QCoro::Task<std::vector<LearnCategory>> AcademyRepository::getCategories() {
    std::vector<LearnCategory> categories =
        recordsOf<LearnCategory>(co_await _api.learnGetCategories());
    // The stable sort keeps categories of equal order in the sequence the reply gave them.
    std::stable_sort(
        categories.begin(), categories.end(),
        [](const LearnCategory& a, const LearnCategory& b) { return a.order < b.order; });
    co_return categories;
}

QCoro::Task<std::vector<LeaderboardEntry>> AcademyRepository::getLeaderboard(
    std::optional<QString> timeframe) {
    co_return recordsOf<LeaderboardEntry>(co_await _api.learnGetLeaderboard(std::move(timeframe)));
}

QCoro::Task<bool> AcademyRepository::markLessonComplete(QString lessonId, QString userId) {
    co_return co_await _api.learnCompleteLesson(std::move(lessonId), std::move(userId));
}

}  // namespace vornex
