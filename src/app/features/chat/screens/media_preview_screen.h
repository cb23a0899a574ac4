#pragma once

#include <QString>
#include <QWidget>

#include "data/models/message_model.h"

namespace vornex {

class ZuvaInkWell;

// One media message on a black full-window page: a picture that can be
// zoomed and dragged, or the video's, audio's or file's details.
class MediaPreviewScreen : public QWidget {
    Q_OBJECT

public:
    explicit MediaPreviewScreen(MessageModel message, QWidget* parent = nullptr);

    static QString titleOf(const MessageModel& message);
    // The picture shown: the content's address, else this device's own file
    // of an image it sent; empty when there is none.
    static QString pictureOf(const MessageModel& message);
    // Whether that picture is this device's own file.
    static bool pictureIsOwnFile(const MessageModel& message);

    QString title() const { return _title; }
    // The body's lines of text, top to bottom, as shown (a picture has none
    // until it fails).
    QStringList bodyTexts() const;
    ZuvaInkWell* closeButton() const { return _close; }
    QWidget* picture() const { return _picture; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    MessageModel _message;
    QString _title;
    ZuvaInkWell* _close;
    QWidget* _picture = nullptr;
    QWidget* _details = nullptr;
    QStringList _lines;
};

}  // namespace vornex
