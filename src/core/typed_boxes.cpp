#include "core/typed_boxes.h"

#include "core/prompter.h"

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
    case TypedKind::number:
        // An amount the box does not take says why ("an amount with at most two decimals").
        if (!range.isEmpty())
            return QStringLiteral("\"%1\" must be %2.").arg(caption, range);
        break;
    }
    return QStringLiteral("\"%1\" must be a number.").arg(caption);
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
    // A name holds for the turn of the event loop it was given in.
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

const TypedBoxes::Box* TypedBoxes::first_refused()
{
    const Box* out_of_sight = nullptr;
    for (const Entry& e : boxes_) {
        const Box& b = e.box;
        if ((b.counts && !b.counts()) || !b.refused || !b.refused())
            continue;
        if (b.in_sight && b.in_sight())
            return &b;
        if (!out_of_sight)
            out_of_sight = &b;
    }
    return out_of_sight;
}

QString TypedBoxes::refusal_text(const Box& box)
{
    const QString page = box.page ? box.page() : QString();
    const bool named_with_page = !page.isEmpty() && !(box.in_sight && box.in_sight());
    return typed_refusal(named_with_page ? QStringLiteral("%1 (%2)").arg(box.caption, page) : box.caption, box.kind,
                         box.beyond ? box.beyond() : QString());
}

bool TypedBoxes::allow_command()
{
    // Copied: a reading may register or drop boxes.
    const auto readings = readings_;
    for (const auto& [id, read] : readings)
        read();
    const Box* first = first_refused();
    if (!first)
        return true;
    // Copied: the message box and the page change may replace the entry.
    const Box box = *first;
    if (!named_now_.contains(box.name))
        tell(box, refusal_text(box));
    if (box.bring_forward)
        box.bring_forward();
    return false;
}

void TypedBoxes::tell(const Box& box, const QString& text)
{
    named_now_.insert(box.name);
    turn_.start();
    if (box.text)
        named_text_.insert(box.name, box.text());
    prompter_.critical(text, box.title);
}

void TypedBoxes::left(const QString& name)
{
    const Box* box = find(name);
    if (!box)
        return;
    if (!box->refused || !box->refused()) {
        named_text_.remove(name);
        return;
    }
    const auto named = named_text_.constFind(name);
    if (named != named_text_.cend() && box->text && *named == box->text())
        return;
    tell_left(name);
}

void TypedBoxes::retyped(const QString& name)
{
    named_text_.remove(name);
}

void TypedBoxes::tell_left(const QString& name)
{
    const Box* box = find(name);
    if (!box)
        return;
    const Box copy = *box;
    tell(copy, typed_refusal(copy.caption, copy.kind, copy.beyond ? copy.beyond() : QString()));
}

}
