#include "platform/ui/typed_box.h"

#include "platform/ui/scroll_into_view.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QMenu>
#include <QMenuBar>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QRegularExpression>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTimer>
#include <vector>

namespace gavelry::ui {

namespace {

// The tabs whose page `w` is, or nullptr.
QTabWidget* tabs_of_page(const QWidget* w)
{
    auto* stack = qobject_cast<QStackedWidget*>(w->parentWidget());
    return stack ? qobject_cast<QTabWidget*>(stack->parentWidget()) : nullptr;
}

// The tab pages the box sits on, outermost first.
std::vector<QWidget*> pages_of(QWidget* box)
{
    std::vector<QWidget*> pages;
    for (QWidget* w = box; w && !w->isWindow(); w = w->parentWidget())
        if (tabs_of_page(w))
            pages.insert(pages.begin(), w);
    return pages;
}

bool reachable(const QWidget* box)
{
    const QWidget* w = box;
    for (; w && !w->isWindow(); w = w->parentWidget())
        if (!tabs_of_page(w) && w->isHidden())
            return false;
    // A dialog's boxes count while it is open; the main window's always.
    return !w || !qobject_cast<const QDialog*>(w) || w->isVisible();
}

bool in_sight(QWidget* box)
{
    if (!reachable(box))
        return false;
    for (QWidget* page : pages_of(box))
        if (tabs_of_page(page)->currentWidget() != page)
            return false;
    return true;
}

// The first of its pages that is not shown ("Auction Details", or the
// Lister's "More Shipping Details" while the Lister is shown); a dialog's box
// is on the dialog.
QString page_name(QWidget* box)
{
    const std::vector<QWidget*> pages = pages_of(box);
    if (pages.empty())
        return qobject_cast<QDialog*>(box->window()) ? box->window()->windowTitle() : QString();
    QWidget* page = pages.front();
    for (QWidget* p : pages)
        if (tabs_of_page(p)->currentWidget() != p) {
            page = p;
            break;
        }
    QTabWidget* tabs = tabs_of_page(page);
    // "Auction Details (F3)" is the page "Auction Details".
    static const QRegularExpression key(QStringLiteral("\\s*\\(F\\d+\\)$"));
    return tabs->tabText(tabs->indexOf(page)).remove(QLatin1Char('&')).remove(key);
}

void bring_forward(QWidget* box)
{
    for (QWidget* page : pages_of(box)) {
        QTabWidget* tabs = tabs_of_page(page);
        // A locked page stays locked.
        if (tabs->isTabEnabled(tabs->indexOf(page)))
            tabs->setCurrentWidget(page);
    }
    if (in_sight(box)) {
        box->setFocus();
        // What is typed next replaces the refused text whole.
        if (auto* line = qobject_cast<QLineEdit*>(box))
            line->selectAll();
        else if (auto* list = qobject_cast<QComboBox*>(box); list && list->lineEdit())
            list->lineEdit()->selectAll();
        scroll_into_view(*box);
    }
}

// Where a box's typed text is: the box itself, or an editable list's line.
QLineEdit* typed_line_of(QWidget* box)
{
    if (auto* list = qobject_cast<QComboBox*>(box))
        return list->lineEdit();
    return qobject_cast<QLineEdit*>(box);
}

// The line's property: why the keyboard last left it; none while it is in it.
constexpr const char* left_reason = "keyboard_left_reason";
// The line's property: Tab or Shift+Tab was pressed in it since it took the
// keyboard. A box hidden by code hands the keyboard on as Tab does, unpressed.
constexpr const char* tab_pressed = "tab_pressed_in_box";

// Notes why the keyboard leaves the box, and tells when the user's move took
// it. An editable list hands its focus events to its line directly, past the
// line's filters: both are watched.
// Q_OBJECT: the line finds its watch by type, which needs the watch's own meta-object.
class LeavingWatch : public QObject {
    Q_OBJECT
public:
    explicit LeavingWatch(QLineEdit& line) : QObject(&line), line_(line) {}

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            const bool tab = key == Qt::Key_Tab || key == Qt::Key_Backtab;
            if (line_.property(tab_pressed).toBool() != tab)
                line_.setProperty(tab_pressed, tab);
        } else if (event->type() == QEvent::FocusIn) {
            line_.setProperty(left_reason, QVariant());
            line_.setProperty(tab_pressed, false);
        } else if (event->type() == QEvent::FocusOut && !line_.property(left_reason).isValid()) {
            // Once a leaving: the list and its line may both hear it.
            const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
            line_.setProperty(left_reason, static_cast<int>(reason));
            if (users_move(reason, *static_cast<QWidget*>(watched)))
                emit left_by_move();
        }
        return false;
    }

signals:
    // Before the line's own focus-out (and its editingFinished, if any).
    void left_by_move();

private:
    // Only its properties: the line's own destructor still sends it a
    // focus-out, when it is no longer a QLineEdit. Its parent, so it outlives the watch.
    QObject& line_;
};

LeavingWatch& watch_leaving(QLineEdit& line)
{
    if (auto* watch = line.findChild<LeavingWatch*>(QString(), Qt::FindDirectChildrenOnly))
        return *watch;
    auto* watch = new LeavingWatch(line);
    line.installEventFilter(watch);
    if (auto* list = qobject_cast<QComboBox*>(line.parentWidget()))
        list->installEventFilter(watch);
    return *watch;
}

}

bool left_by_user(const QWidget& box)
{
    const QLineEdit* line = typed_line_of(const_cast<QWidget*>(&box));
    if (!line || line->hasFocus())
        return true;
    const QVariant reason = line->property(left_reason);
    if (!reason.isValid())
        return true;
    switch (static_cast<Qt::FocusReason>(reason.toInt())) {
    case Qt::PopupFocusReason:
    case Qt::ActiveWindowFocusReason:
    case Qt::MenuBarFocusReason: return false;
    default: return true;
    }
}

void on_user_done(QLineEdit& box, QObject& context, std::function<void()> run)
{
    QObject::connect(&watch_leaving(box), &LeavingWatch::left_by_move, &context, run);
    // Return: editingFinished with no leaving noted since the keyboard came
    // in. Qt sends it on a focus-out only after an edit, so the leavings
    // come from the watch.
    QObject::connect(&box, &QLineEdit::editingFinished, &context, [&box, run = std::move(run)] {
        if (!box.property(left_reason).isValid())
            run();
    });
}

bool users_move(Qt::FocusReason reason, const QWidget& left)
{
    switch (reason) {
    case Qt::MouseFocusReason:
    case Qt::ShortcutFocusReason: return true;
    case Qt::TabFocusReason:
    case Qt::BacktabFocusReason: {
        const QLineEdit* line = typed_line_of(const_cast<QWidget*>(&left));
        return line && line->property(tab_pressed).toBool();
    }
    default: return false;
    }
}

bool user_elsewhere()
{
    const QWidget* focus = QApplication::focusWidget();
    return QApplication::activePopupWidget() || qobject_cast<const QMenuBar*>(focus) || qobject_cast<const QMenu*>(focus);
}

QString typed_box_name(const QWidget& box)
{
    const QWidget* window = box.window();
    return qobject_cast<const QDialog*>(window) ? window->objectName() + QLatin1Char('/') + box.objectName() : box.objectName();
}

core::TypedBoxes::Box typed_box(QWidget& box, const QString& caption, const QString& title, core::TypedKind kind,
                                std::function<bool()> refused)
{
    const QPointer<QWidget> w(&box);
    if (QLineEdit* line = typed_line_of(&box))
        watch_leaving(*line);
    core::TypedBoxes::Box b;
    b.name = typed_box_name(box);
    b.caption = caption;
    b.title = title;
    b.kind = kind;
    b.refused = std::move(refused);
    b.counts = [w] { return w && reachable(w); };
    b.in_sight = [w] { return w && in_sight(w); };
    b.page = [w] { return w ? page_name(w) : QString(); };
    b.bring_forward = [w] {
        if (w)
            bring_forward(w);
    };
    return b;
}

namespace {

// Holds a registration as a child of the object it belongs to.
class RegistrationKeeper : public QObject {
public:
    RegistrationKeeper(QObject& owner, core::TypedBoxes::Registration registration)
        : QObject(&owner), registration_(std::move(registration))
    {
    }

private:
    core::TypedBoxes::Registration registration_;
};

}

namespace {

// Selects the list's text once the click that gave it the keyboard has
// placed the cursor; a click into a list that holds none of its entries (a
// refused text keeps the keyboard) selects it too.
class TypeOver : public QObject {
public:
    explicit TypeOver(QComboBox& list) : QObject(&list), list_(&list) {}

    bool eventFilter(QObject*, QEvent* event) override
    {
        const bool mouse_focus =
            event->type() == QEvent::FocusIn && static_cast<QFocusEvent*>(event)->reason() == Qt::MouseFocusReason;
        const bool click_on_non_entry =
            event->type() == QEvent::MouseButtonRelease && list_ && list_->lineEdit() && list_->lineEdit()->hasFocus()
            && !list_->lineEdit()->text().isEmpty() && list_->findText(list_->lineEdit()->text()) < 0;
        if (mouse_focus || click_on_non_entry)
            QTimer::singleShot(0, this, [this] {
                if (list_ && list_->lineEdit())
                    list_->lineEdit()->selectAll();
            });
        return false;
    }

private:
    QPointer<QComboBox> list_;
};

}

void type_over_on_click(QComboBox& list)
{
    auto* over = new TypeOver(list);
    list.installEventFilter(over);
    if (QLineEdit* line = list.lineEdit())
        line->installEventFilter(over);
}

void keep_with(QObject& owner, core::TypedBoxes::Registration registration)
{
    new RegistrationKeeper(owner, std::move(registration));
}

void watch_typed_box(core::TypedBoxes& boxes, QLineEdit& box, const QString& caption, const QString& title,
                     core::TypedKind kind, std::function<bool(const QString&)> reads,
                     std::function<QString(const QString&)> beyond)
{
    const QPointer<QLineEdit> edit(&box);
    core::TypedBoxes::Box b = typed_box(box, caption, title, kind, [edit, reads] {
        // Text the program put there is the program's own; only typing is refused.
        return edit && edit->isModified() && !reads(edit->text());
    });
    if (beyond)
        b.beyond = [edit, beyond] { return edit ? beyond(edit->text()) : QString(); };
    const QString name = b.name;
    keep_with(box, boxes.add(std::move(b)));
    on_user_done(box, box, [&boxes, name] { boxes.left(name); });
}

}

#include "typed_box.moc"
