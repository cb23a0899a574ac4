/*
 * Checks that the fake backend counts overlapping requests and records paths and queries still
 * percent-encoded.
 */
#include <gtest/gtest.h>

#include "rest/rest_fixture.h"

using namespace vornex;
using namespace vornex::test;

namespace {

api::Operation get(const QString& path) {
    return {.verb = "GET", .path = path, .bearer = api::Bearer::none(), .test = api::ok200};
}

}  // namespace

TEST_F(RestTest, FakeBackendRecordsRawTargetsAndCountsRequestsInFlight) {
    // The delay holds each reply back long enough for the three requests to overlap.
    backend.on("GET", "api/v7/slow", {FakeReply::json(200, Json::object()).delay(100ms)});
    std::vector<QCoro::Task<bool>> calls;
    // The calls are all started before the first await; awaiting each one here would keep the peak
    // at 1.
    for (int i = 0; i < 3; ++i) calls.push_back(api->flag(get(QStringLiteral("api/v7/slow"))));
    for (auto& call : calls) EXPECT_TRUE(await(std::move(call)));
    EXPECT_EQ(backend.maxInFlight(), 3);
    EXPECT_EQ(backend.inFlight(), 0);

    // The test registers no reply for this path, so the flag is false, yet the request is
    // recorded.
    EXPECT_FALSE(
        await(api->flag(get(QStringLiteral("api/v7/x/") + api::segment(QStringLiteral("a/b?c")) +
                            api::query({{"q", QStringLiteral("a b")}})))));
    const RecordedRequest& r = backend.requests().last();
    EXPECT_EQ(r.path, "api/v7/x/a%2Fb%3Fc");
    EXPECT_EQ(r.query, "q=a+b");
}
