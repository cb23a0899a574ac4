#pragma once

#include <map>

#include "platform/firebase/firebase_storage.h"
#include "platform/plugins/plugin_registry.h"

namespace vornex::firebase {

// The bucket as a folder: objects are files under the root folder, their
// download URLs are file:// URLs. Metadata is kept for the life of the process.
class LocalFirebaseStorage : public platform::Plugin, public FirebaseStorage {
public:
    explicit LocalFirebaseStorage(QString rootFolder, QObject* parent = nullptr);

    // "firebase_storage" in the app's data folder.
    static QString defaultRootFolder();

    QString channel() const override;

    std::shared_ptr<UploadTask> putFile(QString path, QString localFile,
                                        SettableMetadata metadata) override;
    QCoro::Task<QString> getDownloadURL(QString path) override;
    QCoro::Task<> deleteObject(QString path) override;
    // A file:// address (no host) of a regular file whose real path, with
    // ".." and links resolved, lies inside the root folder.
    std::optional<QString> ownFile(const QUrl& url) const override;

    // The metadata the object was stored with, if it was uploaded in this process.
    std::optional<SettableMetadata> metadataOf(const QString& path) const;

private:
    QCoro::Task<> upload(std::shared_ptr<UploadTask> task, QString path, QString source,
                         QString target, SettableMetadata metadata);
    QString objectFile(const QString& path) const;

    QString _root;
    std::map<QString, SettableMetadata> _metadata;
};

}  // namespace vornex::firebase
