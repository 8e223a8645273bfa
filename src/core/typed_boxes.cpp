#include "core/typed_boxes.h"

#include "core/prompter.h"

#include <QThread>
#include <algorithm>
#include <utility>

namespace gavelry::core {

QString typed_refusal(const QString& caption, TypedKind kind, const QString& range)
{
    if (kind == TypedKind::whole_number && !range.isEmpty())
        return QStringLiteral("\"%1\" is out of range: it must be a whole number %2.").arg(caption, range);
    switch (kind) {
    case TypedKind::whole_number: return QStringLiteral("\"%1\" must be a whole number.").arg(caption);
    case TypedKind::list_entry: return QStringLiteral("\"%1\" must be one of the list's entries.").arg(caption);
    case TypedKind::item_number: return QStringLiteral("\"%1\" must be an eBay item number: digits only.").arg(caption);
    case TypedKind::date:
        return range.isEmpty() ? QStringLiteral("\"%1\" must be a date.").arg(caption)
                               : QStringLiteral("\"%1\" must be a date in the form %2.").arg(caption, range);
    case TypedKind::number:
        // An amount the box does not take says why ("an amount with at most two decimals").
        if (!range.isEmpty())
            return QStringLiteral("\"%1\" must be %2.").arg(caption, range);
        break;
    }
    return QStringLiteral("\"%1\" must be a number.").arg(caption);
}

QString typed_leftover(const QString& caption, TypedKind kind, bool amount)
{
    switch (kind) {
    case TypedKind::whole_number: return QStringLiteral("%1 holds text that is no whole number").arg(caption);
    case TypedKind::list_entry: return QStringLiteral("%1 holds text that is none of its list's entries").arg(caption);
    case TypedKind::item_number: return QStringLiteral("%1 holds text that is no eBay item number").arg(caption);
    case TypedKind::date: return QStringLiteral("%1 holds text that is no date").arg(caption);
    case TypedKind::number: break;
    }
    return amount ? QStringLiteral("%1 holds text that is no amount").arg(caption)
                  : QStringLiteral("%1 holds text that is no number").arg(caption);
}

TypedBoxes::Registration::Registration(Registration&& other) noexcept
    : boxes_(std::exchange(other.boxes_, nullptr)), alive_(std::move(other.alive_)), id_(other.id_)
{
}

TypedBoxes::Registration& TypedBoxes::Registration::operator=(Registration&& other) noexcept
{
    if (this != &other) {
        drop();
        boxes_ = std::exchange(other.boxes_, nullptr);
        alive_ = std::move(other.alive_);
        id_ = other.id_;
    }
    return *this;
}

TypedBoxes::Registration::~Registration()
{
    drop();
}

void TypedBoxes::Registration::drop()
{
    if (boxes_ && !alive_.expired())
        boxes_->remove(id_);
    boxes_ = nullptr;
}

TypedBoxes::TypedBoxes(Prompter& prompter) : prompter_(prompter)
{
    // A name holds until the event loop turns after its box: the move that
    // met the gate may meet it again before its event ends.
    turn_.setSingleShot(true);
    turn_.setInterval(0);
    QObject::connect(&turn_, &QTimer::timeout, &turn_, [this] { named_now_.clear(); });
}

TypedBoxes::~TypedBoxes() = default;

TypedBoxes::Registration TypedBoxes::add(Box box)
{
    const int id = next_id_++;
    const auto same = std::find_if(boxes_.begin(), boxes_.end(), [&box](const Entry& e) { return e.box.name == box.name; });
    if (same != boxes_.end())
        *same = {id, std::move(box)};
    else
        boxes_.push_back({id, std::move(box)});
    return {this, id};
}

TypedBoxes::Registration TypedBoxes::add_reading(std::function<void()> read_typing)
{
    const int id = next_id_++;
    readings_.emplace_back(id, std::move(read_typing));
    return {this, id};
}

void TypedBoxes::remove(int id)
{
    std::erase_if(boxes_, [id](const Entry& e) { return e.id == id; });
    std::erase_if(readings_, [id](const auto& r) { return r.first == id; });
}

TypedBoxes::Box* TypedBoxes::find(const QString& name)
{
    const auto it = std::find_if(boxes_.begin(), boxes_.end(), [&name](const Entry& e) { return e.box.name == name; });
    return it == boxes_.end() ? nullptr : &it->box;
}

bool TypedBoxes::holds_refused(const Box& b)
{
    return (!b.counts || b.counts()) && b.refused && b.refused();
}

const TypedBoxes::Box* TypedBoxes::first_refused()
{
    const Box* out_of_sight = nullptr;
    for (const Entry& e : boxes_) {
        const Box& b = e.box;
        if (!holds_refused(b))
            continue;
        if (b.in_sight && b.in_sight())
            return &b;
        if (!out_of_sight)
            out_of_sight = &b;
    }
    return out_of_sight;
}

std::vector<TypedBoxes::Box> TypedBoxes::all_refused()
{
    read_typing();
    std::vector<Box> in_sight;
    std::vector<Box> out_of_sight;
    for (const Entry& e : boxes_)
        if (holds_refused(e.box))
            (e.box.in_sight && e.box.in_sight() ? in_sight : out_of_sight).push_back(e.box);
    in_sight.insert(in_sight.end(), out_of_sight.begin(), out_of_sight.end());
    // Quit's one question names them: a leaving that reading them met is not
    // named again over or after it.
    for (const Box& box : in_sight)
        waiting_.remove(box.name);
    return in_sight;
}

QString TypedBoxes::refusal_text(const Box& box)
{
    if (box.says)
        return box.says();
    return typed_refusal(box.caption, box.kind, box.beyond ? box.beyond() : QString());
}

QString TypedBoxes::leftover_text(const Box& box)
{
    // A box with an amount's rules takes an amount.
    return typed_leftover(box.caption, box.kind, static_cast<bool>(box.beyond));
}

void TypedBoxes::read_typing()
{
    // Copied: a reading may register or drop boxes.
    const auto readings = readings_;
    for (const auto& [id, read] : readings)
        read();
}

void TypedBoxes::bring_forward(const std::function<void()>& forward)
{
    if (!forward)
        return;
    const bool was = std::exchange(forwarding_, true);
    forward();
    forwarding_ = was;
}

bool TypedBoxes::allow_command()
{
    // The move to the refused box's own page is the gate's.
    if (forwarding_)
        return true;
    read_typing();
    const Box* first = first_refused();
    if (!first)
        return true;
    // Copied: the message box and the page change may replace the entry.
    const Box box = *first;
    if (!named_now_.contains(box.name))
        tell(box, refusal_text(box));
    bring_forward(box.bring_forward);
    // The event that made the move may hand the keyboard on once it goes on
    // (Ctrl+Tab gives it to the tabs): the box takes it back after it.
    forward_after_event(box.name);
    return false;
}

void TypedBoxes::forward_after_event(const QString& name)
{
    QTimer::singleShot(0, &turn_, [this, name] {
        const Box* box = find(name);
        if (box && holds_refused(*box) && !telling_ && !(elsewhere_ && elsewhere_()))
            bring_forward(std::function<void()>(box->bring_forward));
    });
}

void TypedBoxes::tell(const Box& box, const QString& text)
{
    named_now_.insert(box.name);
    waiting_.remove(box.name);
    // One box at a time: what its own loop runs names nothing more.
    if (telling_)
        return;
    telling_ = true;
    prompter_.critical(text, box.title);
    telling_ = false;
    // The name holds for the rest of the event that met the gate.
    turn_.start();
}

void TypedBoxes::left(const QString& name)
{
    const Box* box = find(name);
    if (box && box->refused && box->refused())
        tell_left(name);
}

void TypedBoxes::tell_left(const QString& name, std::function<void()> unnamed)
{
    if (!find(name))
        return;
    // Named from inside the event that moved the keyboard, the box's own loop
    // would run while a menu or a page change is half done.
    const int loop_level = QThread::currentThread()->loopLevel();
    waiting_.insert(name, loop_level);
    name_left_later(name, loop_level, std::move(unnamed), 0);
}

void TypedBoxes::name_left_later(const QString& name, int loop_level, std::function<void()> unnamed, int delay)
{
    QTimer::singleShot(delay, &turn_, [this, name, loop_level, unnamed = std::move(unnamed)]() mutable {
        // The move's gate, or a command stopped for it, named it meanwhile.
        if (!waiting_.contains(name))
            return;
        const Box* left = find(name);
        if (!left || !holds_refused(*left)) {
            waiting_.remove(name);
            return;
        }
        if (telling_) {
            waiting_.remove(name);
            if (unnamed)
                unnamed();
            return;
        }
        // A list's drop-down or a menu open is no leaving, the list keeping
        // the keyboard once it has closed is; another box's own loop runs (a
        // command opened it as the keyboard left): named once either is
        // closed, never over it.
        if ((elsewhere_ && elsewhere_()) || QThread::currentThread()->loopLevel() > loop_level) {
            name_left_later(name, loop_level, std::move(unnamed), 50);
            return;
        }
        waiting_.remove(name);
        // Copied: bringing it forward changes the page, which may replace the entry.
        const Box copy = *left;
        tell(copy, refusal_text(copy));
        bring_forward(copy.bring_forward);
    });
}

bool TypedBoxes::naming_pending()
{
    if (waiting_.isEmpty() || telling_)
        return false;
    const int loop_level = QThread::currentThread()->loopLevel();
    for (auto it = waiting_.cbegin(); it != waiting_.cend(); ++it)
        if (it.value() >= loop_level)
            if (const Box* box = find(it.key()); box && holds_refused(*box))
                return true;
    return false;
}

bool TypedBoxes::holds_refused_now(const QString& name)
{
    if (!find(name))
        return false;
    read_typing();
    // Found again: a reading may register or drop boxes.
    const Box* box = find(name);
    return box && holds_refused(*box);
}

bool TypedBoxes::allow_showing()
{
    // A box left holding refused text is named before any other box opens:
    // the command that would open one stops for it.
    // Copied: naming it takes it out of the waiting.
    const QList<QString> waiting = waiting_.keys();
    for (const QString& name : waiting) {
        const Box* left = find(name);
        if (!left || !holds_refused(*left) || telling_ || (elsewhere_ && elsewhere_()))
            continue;
        const Box copy = *left;
        tell(copy, refusal_text(copy));
        bring_forward(copy.bring_forward);
        forward_after_event(copy.name);
        return false;
    }
    return true;
}

}
