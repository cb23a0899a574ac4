#pragma once

#include <QString>

#include "core/widgets/zuva/zuva_page_frame.h"

class QStackedLayout;

namespace vornex {

class NewsfeedPostController;
class NewsfeedPostList;
class ProviderContainer;
class TextEditingController;
class ZuvaIconButton;
class ZuvaInput;
class ZuvaText;

// One post by its id, as the service gives it: the author, the text, the
// pictures, the likes and the comments in one list over a comment composer.
// The author row opens the pilot's profile when the post names one. Likes and
// comments change the post shown here, not the feed's copy.
class NewsfeedPostScreen : public ZuvaPageFrame {
public:
    NewsfeedPostScreen(ProviderContainer& container, const QString& postId,
                       QWidget* parent = nullptr);

    NewsfeedPostController* controller() const { return _controller; }
    NewsfeedPostList* list() const { return _list; }

private:
    void refresh();
    void toggleLike();
    void send();
    void openAuthor();

    ProviderContainer& _container;
    NewsfeedPostController* _controller;
    QStackedLayout* _stack;
    QWidget* _loader;
    QWidget* _notFound;
    ZuvaText* _notFoundText;
    QWidget* _content;
    NewsfeedPostList* _list;
    TextEditingController* _text;
    ZuvaInput* _input;
    ZuvaIconButton* _send;
};

}  // namespace vornex
