#pragma once

#include <QWidget>
#include <functional>

class QHBoxLayout;
class QLineEdit;

namespace vornex {

class ZuvaAppBarTitle;
class ZuvaIconButton;
enum class ZuvaIconTone;
struct ZuvaIcon;

// The home screen's app bar, from the theme's app-bar record: the brand mark
// and a title, or in place of both a borderless search field; icon actions at
// the end.
class HomeAppBar final : public QWidget {
    Q_OBJECT

public:
    explicit HomeAppBar(QWidget* parent = nullptr);

    QString title() const;
    void setTitle(const QString& title);

    // Shows the search field in place of the brand mark and title, or hides it.
    void setSearching(bool searching);
    bool isSearching() const;
    QLineEdit* searchField() const { return _search; }

    // An icon button in the record's icon colour, with `tooltip`; placed after
    // the actions added before. The bar owns it until clearActions().
    ZuvaIconButton* addAction(const QString& name, ZuvaIcon icon, const QString& tooltip,
                              std::function<void()> onTap);
    void clearActions();
    // The action of that object name; null when none.
    ZuvaIconButton* action(const QString& name) const;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void restyleSearch();

    QWidget* _brand;
    ZuvaAppBarTitle* _titleView;
    QLineEdit* _search;
    QHBoxLayout* _actions;
};

}  // namespace vornex
