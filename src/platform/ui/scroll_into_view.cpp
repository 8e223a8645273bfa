#include "platform/ui/scroll_into_view.h"

#include <QLayout>
#include <QScrollArea>

namespace gavelry::ui {

void scroll_into_view(QWidget& w)
{
    // Innermost first, so an outer area scrolls to where the inner one put it.
    for (QWidget* p = w.parentWidget(); p; p = p->parentWidget()) {
        auto* area = qobject_cast<QScrollArea*>(p);
        if (!area || !area->widget() || !area->widget()->isAncestorOf(&w))
            continue;
        // A page just shown may not be laid out yet.
        if (QLayout* layout = area->widget()->layout())
            layout->activate();
        area->ensureWidgetVisible(&w);
    }
}

}
