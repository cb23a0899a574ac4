/*
 * Checks how calls are routed to plugins by channel name, and how strictly JSON fields are read.
 * The registry owns the plugins it is given, finds one by the channel it reports, and passes
 * method and arguments on to it. The JSON test reads one document with fields of several kinds,
 * through readers that give nothing when the kind does not match.
 */
#include <gtest/gtest.h>

#include "platform/json/json.h"
#include "platform/plugins/channels.h"
#include "platform/plugins/plugin_registry.h"

using namespace vornex;
using namespace vornex::platform;

namespace {

class EchoPlugin : public Plugin {
public:
    explicit EchoPlugin(QString channel) : _channel(std::move(channel)) {}
    QString channel() const override { return _channel; }
    MethodResult invoke(const QString& method, const QVariant& args) override {
        if (method == QLatin1String("echo")) return MethodResult::success(args);
        // Methods other than echo fall through to the base class, whose answer is not-implemented.
        return Plugin::invoke(method, args);
    }

private:
    QString _channel;
};

}  // namespace

TEST(PluginRegistry, UnregisteredChannelAndUnknownMethodAnswerNotImplemented) {
    PluginRegistry registry;
    EXPECT_TRUE(
        registry.invoke(QString::fromLatin1(channels::version), QStringLiteral("getVersion"))
            .isNotImplemented());

    registry.registerPlugin(std::make_unique<EchoPlugin>(QStringLiteral("a")));
    EXPECT_EQ(registry.invoke(QStringLiteral("a"), QStringLiteral("echo"), 7).value.toInt(), 7);
    EXPECT_TRUE(registry.invoke(QStringLiteral("a"), QStringLiteral("other")).isNotImplemented());
    EXPECT_NE(registry.get<EchoPlugin>(QStringLiteral("a")), nullptr);
    EXPECT_EQ(registry.find(QStringLiteral("b")), nullptr);
}

TEST(PluginRegistry, KeepsRegistrationOrderAndReplacesByChannel) {
    PluginRegistry registry;
    for (const char* name : {"x", "y", "z"})
        registry.registerPlugin(std::make_unique<EchoPlugin>(name));
    auto* replacement = new EchoPlugin(QStringLiteral("y"));
    // The raw pointer is kept only to compare identity below; the registry owns the object from
    // here on.
    registry.registerPlugin(std::unique_ptr<Plugin>(replacement));
    EXPECT_EQ(registry.channels(), (QStringList{"x", "y", "z"}));
    EXPECT_EQ(registry.find(QStringLiteral("y")), replacement);
}

TEST(Json, StrictReadsTellKindsApart) {
    const auto doc = parseJson(R"({"i": 57, "r": 57.0, "t": "57", "b": true, "n": null})");
    ASSERT_TRUE(doc);
    EXPECT_EQ(jsonInt(*doc, "i"), 57);
    // 57.0 is stored as a real, and is not narrowed to an integer although its value is whole.
    EXPECT_FALSE(jsonInt(*doc, "r"));
    EXPECT_FALSE(jsonInt(*doc, "t"));
    EXPECT_EQ(jsonText(*doc, "t"), QStringLiteral("57"));
    EXPECT_FALSE(jsonText(*doc, "i"));
    EXPECT_EQ(jsonNumber(*doc, "r"), 57.0);
    EXPECT_EQ(jsonBool(*doc, "b"), true);
    EXPECT_FALSE(jsonText(*doc, "n"));
    EXPECT_FALSE(jsonText(*doc, "missing"));
    EXPECT_FALSE(parseJson("{not json"));
    // Keys come out in insertion order, z before a, and 1500.0 keeps its decimal point.
    EXPECT_EQ(dumpJson(Json{{"z", 1}, {"a", 1500.0}}), QByteArray(R"({"z":1,"a":1500.0})"));
}
