#pragma once

#include <qcoro/qcorotask.h>
#include <QPointer>
#include <QVariant>
#include <QWidget>
#include <functional>
#include <optional>
#include <vector>

#include "platform/async/completer.h"

class QStackedLayout;

namespace vornex {

// What a back handler made of a back request: let it go on (to the next
// handler, then to the pop), or stop it because the handler acted itself.
enum class BackDecision { allow, refuse };
// What asked to go back: the back action (Alt+Left, the mouse's back button,
// the kit's back buttons), Esc, which dismisses what is on top and never
// switches a tab, or Ctrl+W, which closes an overlay or a pushed page.
enum class BackKind { back, dismiss, close };
using BackHandler = std::function<BackDecision()>;
using KindedBackHandler = std::function<BackDecision(BackKind)>;

class Navigator;

// Reaches the navigator it was given to, for as long as that navigator lives.
class NavigatorKey {
public:
    NavigatorKey() = default;
    NavigatorKey(const NavigatorKey&) = delete;
    NavigatorKey& operator=(const NavigatorKey&) = delete;

    // Null while no navigator holds the key.
    Navigator* currentState() const { return _navigator; }

private:
    friend class Navigator;
    QPointer<Navigator> _navigator;
};

// The window's stack of pages. Only the top page is shown, filling the
// navigator; the first page pushed is the root, which pop never removes.
// A page belongs to the navigator once pushed and is deleted (deleteLater,
// so a page may pop itself from its own handlers) when it leaves the stack.
// A page shown again gives the keys back to the widget of it that had them
// when another page covered it (a chat's composer), if that one is still
// shown and enabled, rather than to the first control of its focus chain.
//
// Back requests come from Esc, Alt+Left and Ctrl+W that nothing in the
// window took, from the mouse's back button anywhere in the window, and from
// requestBack() (the kit's back buttons). The back handlers of visible owners
// are asked, latest first; any one of them may refuse and act instead (leave
// a search, close an overlay, switch to the first tab). When none refuses,
// the top page is popped, unless it is the root.
class Navigator : public QWidget {
    Q_OBJECT
public:
    explicit Navigator(QWidget* parent = nullptr, NavigatorKey* key = nullptr);
    ~Navigator() override;

    // The navigator holding `widget`, or else the one in its window; null when none.
    static Navigator* of(const QWidget* widget);

    // Shows `page` above the current one; `onBack` is asked while it is on top.
    void push(QWidget* page, BackHandler onBack = {});
    // As push; completes when the page leaves the stack, with what pop() was
    // given (an invalid QVariant when it left otherwise).
    QCoro::Task<QVariant> pushForResult(QWidget* page, BackHandler onBack = {});
    // Puts `page` in place of the top page (of the root when it is the only
    // one); the replaced page's waiter gets `result`.
    void replace(QWidget* page, BackHandler onBack = {}, QVariant result = {});
    // Removes the top page unless it is the root; false when nothing was popped.
    bool pop(QVariant result = {});
    // Removes `page` wherever it is in the stack (as pop() when on top), unless
    // it is the root; false when it is not there.
    bool remove(QWidget* page, QVariant result = {});
    void popToRoot();

    // A back request; true when a page was popped.
    bool requestBack(BackKind kind = BackKind::back);
    // `handler` is asked on back requests of every kind while `owner` lives
    // and would be shown with its window (a widget of a covered page is
    // hidden, and so is a closed overlay). Owners may sit outside the
    // navigator, in its window.
    void addBackHandler(QWidget* owner, BackHandler handler);
    // The same, told which kind of request it is.
    void addBackHandler(QWidget* owner, KindedBackHandler handler);

    QWidget* currentPage() const;
    QWidget* rootPage() const;
    int depth() const { return static_cast<int>(_routes.size()); }
    bool canPop() const { return depth() > 1; }

signals:
    // After every push, pop, remove, replace, and after a page was deleted by others.
    void stackChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Route {
        QPointer<QWidget> page;
        const QObject* identity;  // names the page while it is being destroyed
        Completer<QVariant> result;
        // The widget of the page that had the keys when a page covered it.
        QPointer<QWidget> focus;
    };
    struct Handler {
        QPointer<QWidget> owner;
        KindedBackHandler decide;
    };

    Completer<QVariant> _add(QWidget* page, BackHandler onBack);
    void _remove(Route route, const QVariant& result);
    void _showTop();
    void _forget(QObject* page);
    // The kind of request a key makes, or none.
    std::optional<BackKind> _backKey(const QEvent* event) const;

    QStackedLayout* _layout;
    std::vector<Route> _routes;
    std::vector<Handler> _handlers;
    bool _swallowBackRelease = false;
};

}  // namespace vornex
