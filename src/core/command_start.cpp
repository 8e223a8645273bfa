#include "core/command_start.h"

#include "core/typed_boxes.h"

namespace gavelry::core {

bool CommandStart::begin(CommandKind kind)
{
    stopped_ = !check(kind);
    return !stopped_;
}

bool CommandStart::check(CommandKind kind)
{
    switch (kind) {
    case CommandKind::shows: return true;
    // Saved first, as a page change saves: what is still typed is kept.
    case CommandKind::stores: return save_row() && boxes_.allow_command();
    // The row stays while a box holds what it refuses: leaving would drop it.
    case CommandKind::moves: return boxes_.allow_command() && save_row();
    }
    return false;
}

void CommandTable::declare(QObject* control, CommandKind kind)
{
    // A control gone (a dialog closed) leaves the table.
    std::erase_if(entries_,
                  [control](const Declared& d) { return d.by_control && (!d.entry.control || d.entry.control == control); });
    entries_.push_back({{control->objectName(), kind, control}, true});
}

void CommandTable::declare(const QString& name, CommandKind kind)
{
    std::erase_if(entries_, [&name](const Declared& d) { return !d.by_control && d.entry.name == name; });
    entries_.push_back({{name, kind, nullptr}, false});
}

bool CommandTable::run(CommandKind kind, const std::function<void()>& command)
{
    if (!start_.begin(kind))
        return false;
    if (command)
        outcome_.run(command);
    return true;
}

std::vector<CommandTable::Entry> CommandTable::entries() const
{
    std::vector<Entry> alive;
    for (const Declared& d : entries_)
        if (!d.by_control || d.entry.control)
            alive.push_back(d.entry);
    return alive;
}

}
