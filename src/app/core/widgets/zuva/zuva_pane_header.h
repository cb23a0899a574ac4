#pragma once

#include <QFrame>
#include <QPointer>
#include <functional>
#include <vector>

class QHBoxLayout;

namespace vornex {

class ZuvaIconButton;

// The header of a pane: a leading component (else a back button when there
// is somewhere to go back to), the title over its subtitle, both cut with an
// ellipsis, and trailing actions. The accent line marks the header with the
// accent colour and its glow along the top edge.
class ZuvaPaneHeader final : public QFrame {
    Q_OBJECT

public:
    explicit ZuvaPaneHeader(const QString& title = {}, const QString& subtitle = {},
                            QWidget* parent = nullptr);

    void setTitle(const QString& title);
    void setSubtitle(const QString& subtitle);
    // The header takes the widget; it replaces the back button.
    void setLeading(QWidget* leading);
    void setOnBack(std::function<void()> onBack);
    void setActions(const std::vector<QWidget*>& actions);
    void setAccentLine(bool accentLine);
    bool hasAccentLine() const { return _accentLine; }
    void setTopInset(int inset);

    // The back button while it shows, else null.
    ZuvaIconButton* backButton() const;
    QWidget* leading() const { return _leading; }
    QWidget* titleView() const { return _titleView; }
    QString shownTitle() const;
    QString shownSubtitle() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void updateLeading();

    QHBoxLayout* _row;
    QHBoxLayout* _leadingSlot;
    QHBoxLayout* _actions;
    QPointer<QWidget> _leading;
    ZuvaIconButton* _back = nullptr;
    QWidget* _titleView;
    std::function<void()> _onBack;
    bool _accentLine = false;
    int _topInset = 0;
};

}  // namespace vornex
