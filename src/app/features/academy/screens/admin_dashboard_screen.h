#pragma once

#include <QStyledItemDelegate>
#include <vector>

#include "data/models/academy_models.h"
#include "features/academy/widgets/academy_parts.h"

namespace vornex {

class ProviderContainer;
class ZuvaErrorState;
class ZuvaIconButton;

// The lessons as the admin list shows them, in list order.
using AdminLessonModel = AcademyListModel<Lesson, &Lesson::title>;

// Paints a row: the title over "n units · complete" or "· in progress", and
// a pencil at the right.
class AdminLessonDelegate : public QStyledItemDelegate {
public:
    AdminLessonDelegate(QListView* list, const AdminLessonModel* model);

    static QString metaText(const Lesson& lesson);

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    int cardHeight() const;

    QListView* _list;
    const AdminLessonModel* _model;
};

// The lessons for administrators, from academyLessonsProvider, under the app
// bar "Academy Admin" with a "New lesson" button. Editing is not built yet:
// a row or the button only says so in a snack bar for 2 seconds.
//
// Object name "AdminDashboardScreen".
class AdminDashboardScreen : public AcademyPage {
    Q_OBJECT

public:
    enum class Shown { loading, error, empty, rows };

    explicit AdminDashboardScreen(ProviderContainer& container, QWidget* parent = nullptr);
    ~AdminDashboardScreen() override;

    // "<what> — wiring up in a follow-up".
    static QString noticeText(const QString& what);

    Shown shown() const { return _shown; }
    ZuvaIconButton* newLessonButton() const { return _newLesson; }
    AcademyRowList* list() const { return _list; }
    const AdminLessonModel* model() const { return _model; }
    ZuvaErrorState* errorState() const { return _body->errorState(); }
    QWidget* loader() const { return _body->loader(); }

private:
    void _refresh();
    void _notice(const QString& what);

    ProviderContainer& _container;
    Shown _shown = Shown::loading;
    ZuvaIconButton* _newLesson;
    AcademyStateStack* _body;
    AcademyRowList* _list;
    AdminLessonModel* _model;
};

}  // namespace vornex
