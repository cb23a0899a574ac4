#pragma once

#include <gtest/gtest.h>
#include <QTest>
#include <memory>

#include "platform/async/clock.h"
#include "platform/firebase/grpc/grpc_firestore.h"
#include "support/async.h"
#include "support/firestore_emulator.h"

namespace vornex::test {

// A client of the emulator, each test starting from an empty database.
class EmulatorTest : public ::testing::Test {
protected:
    void SetUp() override {
        QString failure;
        emulator = FirestoreEmulator::shared(&failure);
        ASSERT_NE(emulator, nullptr) << failure.toStdString();
        emulator->clear();
    }

    // A client of the emulator (or of another host:port in front of it), with
    // short reconnection delays and a patient wait for a quiet stream.
    std::unique_ptr<firestore::GrpcFirestore> client(
        QString hostAndPort = {}, firebase::FirebaseAuth* auth = nullptr,
        std::chrono::milliseconds callTimeout = std::chrono::seconds(10)) {
        auto endpoint = firestore::FirestoreEndpoint::forEmulator(
            hostAndPort.isEmpty() ? emulator->hostAndPort() : hostAndPort,
            QString::fromLatin1(FirestoreEmulator::projectId));
        endpoint.callTimeout = callTimeout;
        endpoint.firstReconnectDelay = std::chrono::milliseconds(50);
        endpoint.maxReconnectDelay = std::chrono::milliseconds(400);
        // Tests that count streams must not see a restart of a slow answer.
        endpoint.quietListenLimit = std::chrono::seconds(10);
        return std::make_unique<firestore::GrpcFirestore>(endpoint, auth, Clock::system());
    }

    FirestoreEmulator* emulator = nullptr;
};

}  // namespace vornex::test
