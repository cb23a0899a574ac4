#pragma once

#include <QPointer>
#include <QWidget>

#include "platform/async/subscription.h"

class QStackedLayout;
class QVariantAnimation;

namespace vornex {

class NearEndGuard;
class NewsfeedFeedList;
class ProviderContainer;
class ScrollToTopButton;
class ZuvaErrorState;
class ZuvaIconButton;
class ZuvaText;
struct NewsfeedPost;

// The news feed: its own header (back while the page can go back, the title,
// the new-post button) over the feed's state: the loader, the error with
// Retry, "No posts yet." or the cards, paged as the list nears its end (after
// a further page that failed, only once the user comes toward it again). A
// pull at the top (a drag down, the wheel turned up) or F5 refreshes. Home's
// tab 4 and a pushed page; choosing tab 4 again scrolls it to the top.
class NewsfeedHubScreen : public QWidget {
public:
    explicit NewsfeedHubScreen(ProviderContainer& container, QWidget* parent = nullptr);
    ~NewsfeedHubScreen() override;

    NewsfeedFeedList* list() const { return _list; }
    QVariantAnimation* reselectScroll() const { return _scroll; }

protected:
    bool event(QEvent* event) override;

private:
    void refresh();
    void showError(const QString& error);
    void checkNearEnd();
    void reselected(int tab, int counter);
    void updateBack();
    void openImage(const NewsfeedPost& post, int index);

    ProviderContainer& _container;
    ZuvaIconButton* _back;
    ZuvaText* _title;
    ZuvaIconButton* _newPost;
    QStackedLayout* _stack;
    QWidget* _loader;
    QWidget* _errorArea;
    QPointer<ZuvaErrorState> _error;
    ZuvaText* _empty;
    NewsfeedFeedList* _list;
    ScrollToTopButton* _toTop;
    NearEndGuard* _guard = nullptr;
    QVariantAnimation* _scroll;
    Subscription _reselect;
    int _lastCounter = 0;
    bool _watchingNavigator = false;
    bool _polished = false;
};

}  // namespace vornex
