#pragma once

#include <QString>
#include <vector>

#include "core/widgets/zuva/zuva_page_frame.h"
#include "data/models/message_model.h"

class QListView;
class QStackedLayout;

namespace vornex {

class ProviderContainer;

// "Media & Files": the pictures, videos, audio and files among the open
// chat's loaded messages (this chat's only, none deleted, newest first) as a
// grid of three columns; a click or Enter on a tile opens its preview.
class MediaGalleryScreen : public ZuvaPageFrame {
    Q_OBJECT

public:
    MediaGalleryScreen(ProviderContainer& container, QString chatId, QWidget* parent = nullptr);

    // The media messages of `chatId` among `messages`, in their order.
    static std::vector<MessageModel> mediaOf(const std::vector<MessageModel>& messages,
                                             const QString& chatId);
    // What a tile draws: a picture at `source` (empty: none) or a plain tile
    // with the icon; a video's play mark over either.
    struct Thumbnail {
        QString source;
        bool playMark = false;
        enum class Icon { image, videoCollection, musicNote, file } icon = Icon::image;
        bool operator==(const Thumbnail&) const = default;
    };
    static Thumbnail thumbnailOf(const MessageModel& message);

    const std::vector<MessageModel>& media() const { return _media; }
    QListView* grid() const { return _grid; }
    bool showsEmptyPanel() const;
    // Opens the preview of the message.
    void showMediaPreview(const MessageModel& message);

private:
    class Model;
    void refresh();

    ProviderContainer& _container;
    QString _chatId;
    std::vector<MessageModel> _media;
    QStackedLayout* _stack;
    QWidget* _empty;
    QListView* _grid;
    Model* _model;
};

}  // namespace vornex
