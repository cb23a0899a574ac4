/*
 * Looks up exported functions of run-time modules by module and function name, checking that a
 * repeated lookup agrees with the first and that a failed one throws an error saying what was
 * absent.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdexcept>

#include "platform/modules/platform_module.h"

using namespace vornex;
using ::testing::HasSubstr;

TEST(PlatformModule, FindsAModuleBesideTheAppLibraryOnce) {
    const QFunctionPointer create = platform::moduleFunction("http", "vornexHttpTransport");
    ASSERT_NE(create, nullptr);
    EXPECT_EQ(platform::moduleFunction("http", "vornexHttpTransport"), create);
}

TEST(PlatformModule, AMissingModuleOrFunctionIsAnErrorThatNamesIt) {
    struct Case {
        const char* module;
        const char* function;
        const char* named;
    };
    // The first row fails while loading the module; the second gets past that and fails on the
    // function.
    const Case cases[] = {
        {"nowhere", "vornexHttpTransport", "vornex_nowhere could not be loaded"},
        {"http", "vornexNothing", "vornex_http lacks vornexNothing"},
    };
    for (const Case& c : cases) {
        try {
            platform::moduleFunction(c.module, c.function);
            ADD_FAILURE() << c.module << ' ' << c.function;
        } catch (const std::runtime_error& e) {
            EXPECT_THAT(e.what(), HasSubstr(c.named));
        }
    }
}
