#pragma once

#include <QWidget>

class QHBoxLayout;

namespace vornex {

class ZuvaAppBarTitle;
class ZuvaIconButton;

// A page with the app bar of the theme's app-bar record over its body: the
// record's background, the title in its title style at the start, 22-px
// icons in its icon colour, and a back button while the navigator holding
// the page can go back (it makes the navigator's back request).
class ZuvaPageFrame : public QWidget {
    Q_OBJECT
public:
    static constexpr int barHeight = 56;

    ZuvaPageFrame(const QString& title, QWidget* body, QWidget* parent = nullptr);

    QString title() const;
    void setTitle(const QString& title);
    QWidget* body() const { return _body; }
    ZuvaIconButton* backButton() const { return _back; }
    // Placed at the end of the bar, in the order added.
    void addAction(QWidget* action);
    // Placed before the title, `gap` px from it (a brand mark).
    void setTitleMark(QWidget* mark, int gap);
    // Shown in the title's place, filling the bar's width (a search field).
    void setTitleWidget(QWidget* widget);

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void updateBack();

    QWidget* _body;
    ZuvaAppBarTitle* _titleView;
    ZuvaIconButton* _back;
    QHBoxLayout* _bar;
    bool _watching = false;
};

}  // namespace vornex
