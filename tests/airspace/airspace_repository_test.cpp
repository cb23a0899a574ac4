/*
 * Checks how the airspace repository downloads zone files, caches them on disk and cleans up old
 * versions, along with the small records it works with. A zone file is stored under a folder named
 * after the manifest version, such as v12/red.geojson, and the tests look at that folder directly
 * as well as at the returned text. Failures are turned into text by failureOf, while cleanup
 * trouble shows up as a console line. Downloads need signIn() and a scripted zone reply first.
 */
#include <QDir>
#include <QFile>

#include "airspace/airspace_fixture.h"
#include "community/throwing_outcome.h"
#include "features/airspace/models/zone_style.h"

using namespace vornex;
using namespace vornex::test;
using vornex::test::failureOf;

namespace {

// The version decides the cache folder: 12 leads to v12.
ZonesManifest manifestOf(qint64 version) {
    ZonesManifest manifest;
    manifest.version = version;
    return manifest;
}

// ASSERT_TRUE needs a void function and leaves just this helper when it fails; the calling test
// carries on.
void makeFolder(const QString& path) {
    ASSERT_TRUE(QDir().mkpath(path)) << path.toStdString();
}

// The failure of a task without a value, or "no failure".
QString failureOf(QCoro::Task<> task) {
    // Other exception types are not caught, so they reach the test as an unexpected failure
    // instead of passing for an API error.
    try {
        await(std::move(task));
        return QStringLiteral("no failure");
    } catch (const ApiException& e) {
        return e.message();
    }
}

void makeFile(const QString& path) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write("x");
}

}  // namespace

TEST(AirspaceRecords, ZoneTextsAndThePagesColours) {
    EXPECT_EQ(zoneColorText(ZoneColor::airport), "ZoneColor.airport");
    EXPECT_EQ(ZoneStyle::of(ZoneColor::green).fillText(), "#10b981");
    EXPECT_EQ(ZoneStyle::of(ZoneColor::red).lineText(), "#ff2d55");
    EXPECT_EQ(ZoneStyle::of(ZoneColor::airport).fillText(), "#06b6d4");
    EXPECT_EQ(ZoneStyle::of(ZoneColor::yellow).lineWidth, 1.75);
    // The upper eight bits are dropped and leading zeros stay: 0x80000a0b becomes 000a0b, not a0b.
    EXPECT_EQ(ZoneStyle::pageColor(0x80000a0b), "#000a0b") << "alpha dropped, digits kept";

    const AirspaceBootstrapState failed{.error = QStringLiteral("x")};
    // An error left out of the change means "keep", so emptying it needs the separate clearError
    // flag.
    EXPECT_EQ(failed.copyWith({.isLoading = true}).error, "x") << "kept unless given";
    EXPECT_EQ(failed.copyWith({.error = QStringLiteral("y")}).error, "y");
    EXPECT_EQ(failed.copyWith({.clearError = true}).error, std::nullopt);
    EXPECT_EQ(ZoneVisibilityState{}.shown.size(), 4u);
    EXPECT_EQ(AirspaceLocationState{}, AirspaceLocationState{});
}

TEST_F(AirspaceTest, AZoneFileIsDownloadedOnceAndKeptAsTheServerSentIt) {
    signIn();
    serveZone("red", {FakeReply::text(200, zoneBytes("red"))});

    EXPECT_EQ(await(repository->loadZoneGeoJson(ZoneColor::red, manifestOf(12))),
              QString::fromUtf8(zoneBytes("red")));
    EXPECT_EQ(contents(cached("v12/red.geojson")), zoneBytes("red"));
    EXPECT_EQ(await(repository->loadZoneGeoJson(ZoneColor::red, manifestOf(12))),
              QString::fromUtf8(zoneBytes("red")));
    EXPECT_EQ(backend.requests().size(), 1) << "the second read comes from the cache";

    // A manifest read from an empty object has version 0, so its files go to v0 and v12 is not
    // reused.
    const ZonesManifest unversioned = ZonesManifest::fromJson(Json::object());
    await(repository->loadZoneGeoJson(ZoneColor::red, unversioned));
    EXPECT_EQ(contents(cached("v0/red.geojson")), zoneBytes("red"));
    EXPECT_EQ(repository->zoneFilePath(ZoneColor::red, 0), cached("v0/red.geojson"));
}

TEST_F(AirspaceTest, AFailedDownloadOrWriteLeavesNoFile) {
    signIn();
    serveZone("red", {FakeReply::json(404, {{"error", "gone"}})});
    // The message is built from the zone colour and the status; the reply's own "gone" is not
    // used.
    EXPECT_EQ(failureOf(repository->loadZoneGeoJson(ZoneColor::red, manifestOf(12))),
              "Failed to load red zones (404)");
    EXPECT_FALSE(QFile::exists(cached("v12/red.geojson")));

    // The status is 200 but the body breaks off, so success must not be judged by the status
    // alone. The exact text depends on the transport and is left open.
    serveZone("green", {FakeReply::cutMidBody(200, zoneBytes("green"))});
    EXPECT_NE(failureOf(repository->loadZoneGeoJson(ZoneColor::green, manifestOf(12))),
              "no failure");
    EXPECT_FALSE(QFile::exists(cached("v12/green.geojson")));

    // A folder where the file should go: the write fails after the download.
    serveZone("yellow", {FakeReply::text(200, zoneBytes("yellow"))});
    makeFolder(cached("v12/yellow.geojson"));
    EXPECT_TRUE(failureOf(repository->loadZoneGeoJson(ZoneColor::yellow, manifestOf(12)))
                    .startsWith("Failed to save yellow zones: "));
    // A file where the version folder should go.
    makeFile(cached("v13"));
    EXPECT_TRUE(failureOf(repository->loadZoneGeoJson(ZoneColor::yellow, manifestOf(13)))
                    .startsWith("Failed to save yellow zones: "));
    // Hidden entries are listed too, so a temporary file with a leading dot would also be noticed.
    // What remains is the folder this test made itself.
    EXPECT_EQ(QDir(cached("v12")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              QStringList{"yellow.geojson"})
        << "no cut or temporary file is left";
    EXPECT_TRUE(QFileInfo(cached("v12/yellow.geojson")).isDir());
}

TEST_F(AirspaceTest, CleaningDeletesOnlyTheFoldersOfOtherVersions) {
    // With version 4 current, v3 must go together with its contents. "vx" has no number after the
    // v and "misc" does not follow the pattern, so both stay.
    for (const char* folder : {"v3/sub", "v4", "vx", "misc"}) makeFolder(cached(folder));
    makeFile(cached("v3/sub/red.geojson"));
    // The name fits an old version, but this is a file and not a folder, so cleaning leaves it.
    makeFile(cached("v5"));

    await(repository->clearStaleCaches(4));
    QStringList left = QDir(cached("")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    left.sort();
    EXPECT_EQ(left, (QStringList{"misc", "v4", "v5", "vx"}));
    EXPECT_TRUE(console.lines.isEmpty()) << console.lines.join('\n').toStdString();

    // Nothing to clean: no cache folder yet.
    QDir(cached("")).removeRecursively();
    await(repository->clearStaleCaches(4));
    EXPECT_TRUE(console.lines.isEmpty());

    // A cache folder that cannot be listed.
    makeFile(cache.path() + "/airspace");
    await(repository->clearStaleCaches(4));
    ASSERT_EQ(console.lines.size(), 1);
    EXPECT_TRUE(console.lines[0].startsWith("[AirspaceRepository] cache cleanup failed: "))
        << console.lines[0].toStdString();
}

TEST_F(AirspaceTest, PrefetchFetchesTheZonesOneAfterTheOtherAndStopsAtTheFirstFailure) {
    signIn();
    serveAllZones();
    // Replaces the good airport reply set just before.
    serveZone("airport", {FakeReply::json(500, {{"error", "x"}})});
    QStringList progress;
    EXPECT_EQ(failureOf(repository->prefetchAllZones(
                  manifestOf(2),
                  [&](int done, int total) { progress << QString("%1/%2").arg(done).arg(total); })),
              "Failed to load airport zones (500)");
    // Progress is reported after a finished zone. Airport is third and fails, so there is no 3/4
    // and red is not requested.
    EXPECT_EQ(progress.join(' '), "1/4 2/4");
    EXPECT_EQ(zoneRequests(), (QStringList{"green", "yellow", "airport"}));
    EXPECT_EQ(backend.maxInFlight(), 1);
}

// A map closed while a zone file's cache is being read downloads nothing more.
TEST_F(AirspaceTest, APrefetchNoLongerWantedDownloadsNothing) {
    signIn();
    serveAllZones();
    QStringList progress;
    // The last argument is asked whether the files are still wanted. A false ends the prefetch
    // quietly: no exception, no request, no progress.
    await(repository->prefetchAllZones(
        manifestOf(2),
        [&](int done, int total) { progress << QString("%1/%2").arg(done).arg(total); },
        [] { return false; }));
    EXPECT_TRUE(zoneRequests().isEmpty()) << zoneRequests().join(' ').toStdString();
    EXPECT_TRUE(progress.isEmpty());
}
