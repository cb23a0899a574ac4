// Live delivery through Cloud Firestore's protocol, on Google's emulator: one
// client writes a deal message document, another client's query listener (the
// deal room's: newest 50 by time) emits it. Beside it, in the same run, the
// emulator's own REST round trip: the same document written and read back.
// Prints the median and 95th percentile of each and the ratio of the medians.

#include <QCoreApplication>
#include <QJsonObject>
#include <QTextStream>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "bench_support.h"
#include "platform/async/clock.h"
#include "platform/firebase/grpc/grpc_firestore.h"
#include "support/firestore_emulator.h"

using namespace vornex;
using namespace vornex::firestore;
using Clock_ = std::chrono::steady_clock;

namespace {

constexpr int writes = 500;
// Each round times writes / rounds = 100 listener deliveries, then 100 REST round trips, so a slow
// spell of the machine falls on both. The division is integral: a write count that rounds does not
// divide would yield fewer samples than the printed count.
constexpr int rounds = 5;  // the two ways alternate, writes / rounds at a time
constexpr int warmUp = 20;

// Nearest rank, without interpolation, on a copy so that the caller's samples keep their order. Of
// 500 values, p = 0.5 picks index 250 (249.5 + 0.5) and p = 0.95 picks index 474 (474.05 + 0.5,
// truncated). The list must not be empty, as size() - 1 would wrap around.
double percentile(std::vector<double> values, double p) {
    std::sort(values.begin(), values.end());
    return values[size_t(p * double(values.size() - 1) + 0.5)];
}

// The timestamp rises by a second with n, so the document written last sorts first in the
// listener's descending query.
Map message(int n) {
    return {{"senderId", "m-seller"},
            {"senderType", "seller"},
            {"content", QStringLiteral("message %1").arg(n)},
            {"type", "text"},
            {"timestamp", Timestamp{1700000000 + n, 0}}};
}

// The fields of message(n) in REST's typed JSON, the time as an ISO string in UTC, so both ways
// store equal documents.
QJsonObject restMessage(int n) {
    return {{"senderId", QJsonObject{{"stringValue", "m-seller"}}},
            {"senderType", QJsonObject{{"stringValue", "seller"}}},
            {"content", QJsonObject{{"stringValue", QStringLiteral("message %1").arg(n)}}},
            {"type", QJsonObject{{"stringValue", "text"}}},
            {"timestamp",
             QJsonObject{
                 {"timestampValue",
                  QDateTime::fromSecsSinceEpoch(1700000000 + n, Qt::UTC).toString(Qt::ISODate)}}}};
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QString failure;
    test::FirestoreEmulator* emulator = test::FirestoreEmulator::shared(&failure);
    if (!emulator) {
        std::fprintf(stderr, "%s\n", qPrintable(failure));
        return 1;
    }
    // A message left from an earlier run could carry a later timestamp, hold the first place and
    // keep the wait for a new id from ending.
    emulator->clear();
    const FirestoreEndpoint endpoint = FirestoreEndpoint::forEmulator(
        emulator->hostAndPort(), QString::fromLatin1(test::FirestoreEmulator::projectId));
    // Two clients, so a write has to pass through the emulator to reach the reader rather than
    // being echoed from the writer's own state.
    GrpcFirestore writer(endpoint, nullptr, Clock::system());
    GrpcFirestore reader(endpoint, nullptr, Clock::system());
    const QString messages = QStringLiteral("pactora_groups/1042/messages");

    QString newest;
    bool current = false;
    const Subscription listening = reader.collection(messages)
                                       .orderBy(QStringLiteral("timestamp"), true)
                                       .limit(50)
                                       .snapshots()
                                       .listen([&](const QuerySnapshot& snapshot) {
                                           // Set even for an empty snapshot, which is what the
                                           // cleared collection gives first; newest then stays
                                           // null.
                                           current = true;
                                           if (!snapshot.empty()) newest = snapshot.docs[0].id;
                                       });
    // Writes begin once the listener is current, as a deal room's are.
    bench::spinUntil([&] { return current; });
    // Shared by both ways: listener ids skip numbers, but their timestamps still rise.
    int n = 0;
    const auto throughListener = [&] {
        const QString id = QStringLiteral("m%1").arg(++n, 5, 10, QLatin1Char('0'));
        const auto start = Clock_::now();
        // The sample ends when both the write is acknowledged and the listener has shown its id,
        // whichever comes later.
        bench::wait(writer.doc(messages + '/' + id).set(message(n)));
        bench::spinUntil([&] { return newest == id; });
        return std::chrono::duration<double, std::milli>(Clock_::now() - start).count();
    };
    const auto throughRest = [&] {
        // Another deal's collection, so these documents never enter the listener's query.
        const QString path = QStringLiteral("pactora_groups/1043/messages/r%1").arg(++n);
        const auto start = Clock_::now();
        emulator->restWrite(path, restMessage(n));
        emulator->restRead(path);
        return std::chrono::duration<double, std::milli>(Clock_::now() - start).count();
    };

    // These times are dropped; n stands at 40 afterwards, so the first measured message is m00041.
    for (int i = 0; i < warmUp; ++i) {
        throughListener();
        throughRest();
    }
    std::vector<double> listener, rest;
    for (int round = 0; round < rounds; ++round) {
        for (int i = 0; i < writes / rounds; ++i) listener.push_back(throughListener());
        for (int i = 0; i < writes / rounds; ++i) rest.push_back(throughRest());
    }

    QTextStream out(stdout);
    out.setRealNumberNotation(QTextStream::FixedNotation);
    out.setRealNumberPrecision(2);
    out << "write, then another client's query listener emits it (" << writes << " writes): median "
        << percentile(listener, 0.5) << " ms, 95th percentile " << percentile(listener, 0.95)
        << " ms\n";
    out << "the emulator's REST write and read back (" << writes << " times): median "
        << percentile(rest, 0.5) << " ms, 95th percentile " << percentile(rest, 0.95) << " ms\n";
    out << "listener median / REST round-trip median: "
        << percentile(listener, 0.5) / percentile(rest, 0.5) << '\n';
    return 0;
}
