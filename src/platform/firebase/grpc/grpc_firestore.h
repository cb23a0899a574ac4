#pragma once

#include <memory>

#include "platform/firebase/firestore.h"
#include "platform/firebase/module_firestore.h"

namespace vornex::firestore {

// Cloud Firestore over gRPC: GetDocument, RunQuery and Commit calls, each with
// the endpoint's deadline, and one Listen stream for all live listeners, a
// target each. A target's snapshot is emitted when the server says the
// target is current and the result differs from the one last emitted; its
// resume token lets a reopened stream go on where the broken one stopped.
// Lives on the thread that made it; answers arrive on its event loop.
class GrpcFirestore : public FirebaseFirestore {
public:
    GrpcFirestore(FirestoreEndpoint endpoint, firebase::FirebaseAuth* auth, Clock& clock);
    ~GrpcFirestore() override;

    void setSettings(const Settings& settings) override;
    Settings settings() const override;

    QString autoId() override;
    QCoro::Task<DocumentSnapshot> getDocument(QString path) override;
    QCoro::Task<QuerySnapshot> getQuery(QueryDescription query) override;
    QCoro::Task<> commit(std::vector<Write> writes) override;
    Stream<DocumentSnapshot> watchDocument(QString path) override;
    Stream<QuerySnapshot> watchQuery(QueryDescription query) override;

    // What the listen stream has done so far, for tests and diagnostics.
    struct ListenStats {
        int streamsOpened = 0;
        int activeTargets = 0;
        // Removals of cancelled listeners' targets the server has confirmed.
        int removalsConfirmed = 0;
        // Changes the server sent for targets no longer listened to, after it
        // had confirmed their removal.
        int changesForRemovedTargets = 0;
        // Streams opened again because they went quiet with targets unanswered.
        int quietRestarts = 0;
    };
    ListenStats listenStats() const;

    class Impl;

private:
    std::shared_ptr<Impl> _impl;
};

}  // namespace vornex::firestore
