/*
 * Marks widgets with a dynamic property and installs one accessibility factory that recognises
 * them by it.
 */
#include "core/widgets/zuva/zuva_accessible.h"

#include <QAccessibleWidget>
#include <QWidget>

namespace vornex {

namespace {

const char* const buttonProperty = "zuvaAccessibleButton";

QAccessibleInterface* kitButton(const QString&, QObject* object) {
    // Null leaves other objects to the remaining factories.
    if (!object || !object->isWidgetType() || !object->property(buttonProperty).toBool())
        return nullptr;
    return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::Button);
}

}  // namespace

void setZuvaAccessibleButton(QWidget* widget) {
    // Initialised on the first call only, so the factory is installed once.
    static const bool installed = [] {
        QAccessible::installFactory(&kitButton);
        return true;
    }();
    Q_UNUSED(installed);
    widget->setProperty(buttonProperty, true);
}

}  // namespace vornex
