#pragma once

#include <gtest/gtest.h>

#include <QByteArray>
#include <stdexcept>

#include "rest/rest_fixture.h"

namespace vornex::test {

inline Json json(const char* text) {
    auto parsed = parseJson(QByteArray(text));
    if (!parsed) throw std::invalid_argument(text);
    return *parsed;
}

// count listings, each an object holding only its id.
inline Json listingArray(int count) {
    Json list = Json::array();
    for (int i = 0; i < count; ++i) list.push_back(Json{{"_id", "L" + std::to_string(i)}});
    return list;
}

class MarketTest : public RestTest {
protected:
    void SetUp() override { await(api->setAuthToken(QStringLiteral("session"))); }

    // The request sent since the count was taken; null (and a failure) unless
    // exactly one was.
    const RecordedRequest* sentSince(qsizetype before) const {
        EXPECT_EQ(backend.requests().size(), before + 1);
        return backend.requests().size() == before + 1 ? &backend.requests().last() : nullptr;
    }
};

}  // namespace vornex::test
