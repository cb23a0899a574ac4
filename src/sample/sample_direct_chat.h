#pragma once

#include <qcoro/qcorotask.h>
#include <QDateTime>
#include <QString>
#include <vector>

#include "data/models/chat_model.h"
#include "data/models/message_model.h"
#include "platform/async/alive_token.h"
#include "platform/firebase/firestore.h"
#include "sample/server_commit.h"

namespace vornex {
class AppDatabase;
}

namespace vornex::sample {

class SampleWorld;

// The sample buyer's direct conversation with the seller: some sixty messages
// over four days (texts, a reply, an edit, pictures, a clip, a voice note and
// a document) and the calls the buyer placed in it. Direct chats live in the
// app's own store, so the sample program writes them there once the buyer
// has signed in, as if they had been written on this computer.
struct SampleDirectChat {
    ChatModel chat;
    QStringList members;                  // the buyer first
    std::vector<MessageModel> messages;   // oldest first
    std::vector<firestore::Write> calls;  // calls/<id>, as the call service writes them

    // The conversation counted back from `now`; its pictures, clip and
    // document are written into `picturesFolder`, which the sample service
    // answers under `picturesAddress`.
    static SampleDirectChat of(const SampleWorld& world, const QDateTime& now,
                               const QString& picturesFolder, const QString& picturesAddress);
};

// Writes the chat, its members and messages into the store and their copies
// and the calls into the documents. A chat already in the store (a kept data
// folder) is left as it is; then nothing is written and it gives false. The
// store and the documents are not touched once `alive` has ended: the writes
// resume after their owner may be gone.
QCoro::Task<bool> seedDirectChat(AppDatabase& db, ServerCommit commit, SampleDirectChat chat,
                                 AliveToken alive);

}  // namespace vornex::sample
