#pragma once

#include <QAbstractListModel>
#include <QImage>
#include <QListView>
#include <QPointer>
#include <QSet>
#include <QWidget>
#include <exception>
#include <functional>
#include <optional>
#include <vector>

#include "core/widgets/zuva/zuva_color.h"
#include "core/widgets/zuva/zuva_error_state.h"
#include "core/widgets/zuva/zuva_page_frame.h"
#include "platform/state/async_value.h"

class QHBoxLayout;
class QPainter;
class QStackedLayout;
class QVBoxLayout;

namespace vornex {

class ZuvaText;

// A page of the academy: the page frame on the paper background.
class AcademyPage : public ZuvaPageFrame {
public:
    using ZuvaPageFrame::ZuvaPageFrame;

protected:
    void paintEvent(QPaintEvent* event) override;
};

// A 3-px bar of a fraction (clamped to 0 … 1) in voltageDeep on the line colour.
class AcademyProgressBar : public QWidget {
public:
    explicit AcademyProgressBar(QWidget* parent = nullptr);

    double fraction() const { return _fraction; }
    void setFraction(double fraction);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double _fraction = 0;
};

// The bar at the foot of the lesson and the quiz: the panel colour with a
// line above it, holding its buttons in a row.
class AcademyBottomBar : public QWidget {
public:
    explicit AcademyBottomBar(QWidget* parent = nullptr);
    QHBoxLayout* row() const { return _row; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QHBoxLayout* _row;
};

// A wrapping text in the kit's sans (or mono) family at a size and weight of
// its own, in a token colour.
struct AcademyTextStyle {
    double size;
    int weight = 400;
    ZuvaColor colour = &ZuvaTokens::ink;
    std::optional<double> lineHeight;
    std::optional<double> letterSpacing;
    bool mono = false;
};
ZuvaText* academyText(const QString& text, const AcademyTextStyle& style,
                      QWidget* parent = nullptr);

// A list of painted rows on the page's own background, inside the list
// padding; it selects nothing.
class AcademyRowList : public QListView {
public:
    explicit AcademyRowList(QWidget* parent = nullptr);
    void setPadding(const QMargins& padding) { setViewportMargins(padding); }
};

// The body of a list page: the 72-px loader, the error (centred, scrolling)
// with its retry, a centred message, or the content.
class AcademyStateStack : public QWidget {
public:
    AcademyStateStack(QWidget* message, QWidget* content, QWidget* parent = nullptr);

    void showLoading();
    void showError(std::exception_ptr error, std::function<void()> onRetry);
    void showMessage();
    void showContent();

    // A list provider's value: its rows (the message when there are none),
    // else its error with the retry, else the loader. Gives the rows, if any.
    template <typename T>
    const std::vector<T>* showList(const AsyncValue<std::vector<T>>& value,
                                   std::function<void()> onRetry) {
        if (const std::vector<T>* rows = value.valueOrNull()) {
            if (rows->empty())
                showMessage();
            else
                showContent();
            return rows;
        }
        if (value.hasError())
            showError(value.error(), std::move(onRetry));
        else
            showLoading();
        return nullptr;
    }

    QWidget* loader() const { return _loader; }
    ZuvaErrorState* errorState() const { return _error; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void buildError();

    QStackedLayout* _stack;
    QWidget* _loader;
    QWidget* _errorPage;
    QVBoxLayout* _errorColumn;
    QPointer<ZuvaErrorState> _error;
    // An error that came before the stack was shown: its texts come from the
    // catalogue above the window, so it is built once the stack shows.
    std::exception_ptr _pendingError;
    std::function<void()> _pendingRetry;
    QWidget* _message;
    QWidget* _content;
};

// The rows of a painted list, replaced whole or appended to; the display
// role is the row's `text` member.
template <typename T, QString T::*text>
class AcademyListModel : public QAbstractListModel {
public:
    using QAbstractListModel::QAbstractListModel;

    void setRows(std::vector<T> rows) {
        beginResetModel();
        _rows = std::move(rows);
        endResetModel();
    }
    void append(T row) {
        const int at = int(_rows.size());
        beginInsertRows({}, at, at);
        _rows.push_back(std::move(row));
        endInsertRows();
    }
    const std::vector<T>& rows() const { return _rows; }

    int rowCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : int(_rows.size());
    }
    QVariant data(const QModelIndex& index, int role) const override {
        if (!index.isValid() || index.row() >= int(_rows.size()) || role != Qt::DisplayRole)
            return {};
        return _rows[size_t(index.row())].*text;
    }

private:
    std::vector<T> _rows;
};

// A picture of the image view's memory cache at `side`: asked for when it is
// not there (`arrived` runs when it comes, while `receiver` lives); none while
// it loads and after it failed, when it is not asked for again.
QImage academyPicture(const QString& url, QSize side, qreal dpr, QObject* receiver,
                      QSet<QString>& failed, std::function<void()> arrived);

// A row's card: the panel colour with a line border.
void paintAcademyCard(QPainter& painter, const QRectF& box, const QWidget* themeSource);

// The first character as the reader sees it, upper-cased; "?" for none.
QString academyInitialOf(const QString& callSign);

// A dialog card with a title, a text and one "OK" button that closes it.
QWidget* academyDialog(const QString& objectName, const QString& title, const QString& text);

}  // namespace vornex
