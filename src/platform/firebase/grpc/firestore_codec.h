#pragma once

#include <QString>
#include <string>
#include <vector>

#include "google/firestore/v1/document.pb.h"
#include "google/firestore/v1/query.pb.h"
#include "google/firestore/v1/write.pb.h"
#include "platform/firebase/firestore.h"

// Between the app's values, writes and queries and Firestore's messages.
namespace vornex::firestore::codec {

namespace v1 = google::firestore::v1;

// The resource names of one database's documents.
class Names {
public:
    Names(const QString& projectId, const QString& databaseId);

    const std::string& database() const { return _database; }  // projects/P/databases/D
    const std::string& root() const { return _root; }          // .../documents
    std::string document(const QString& path) const;           // a document's name
    // A document's path from its name; the name itself when it is another database's.
    QString path(const std::string& name) const;
    // The parent of a collection's documents, as queries name it.
    std::string parentOf(const QString& collectionPath) const;

private:
    std::string _database;
    std::string _root;
};

// A field path in the protocol's form: segments that are not plain
// identifiers in backquotes.
std::string fieldPath(const QString& dotted);

v1::Value toProto(const Value& value, const Names& names);
Value fromProto(const v1::Value& value, const Names& names);
Map fieldsOf(const v1::Document& document, const Names& names);
DocumentSnapshot snapshotOf(const v1::Document& document, const Names& names);
DocumentSnapshot missing(const QString& path);

// The writes of a commit. Throws FirebaseException "invalid-argument" on a
// marker where none may stand.
std::vector<v1::Write> writesToProto(const std::vector<Write>& writes, const Names& names);

v1::StructuredQuery queryToProto(const QueryDescription& query);

// The documents of a query in its order (the order the server keeps them),
// at most its limit.
QuerySnapshot ordered(const QueryDescription& query, std::vector<DocumentSnapshot> docs);

}  // namespace vornex::firestore::codec
