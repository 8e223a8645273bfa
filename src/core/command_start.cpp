#include "core/command_start.h"

#include "core/prompter.h"
#include "core/typed_boxes.h"
#include "platform/db/db_error.h"

#include <QVariant>

namespace gavelry::core {

bool CommandStart::begin(CommandKind kind)
{
    stopped_ = !check(kind);
    return !stopped_;
}

void report_command_failure(Prompter& prompter, const QString& caption, const std::exception& e)
{
    const QString command = caption.isEmpty() ? QStringLiteral("The command") : QStringLiteral("\"%1\"").arg(caption);
    if (const auto* book = dynamic_cast<const db::DbError*>(&e)) {
        prompter.critical(book->with_cause(command + QStringLiteral(" was not completed: the book could not be written.\n"
                                                                   "What you typed is kept; the command can be run again.\n") +
                                           book->message()),
                          QStringLiteral("Unable to Save"));
        return;
    }
    prompter.critical(command + QStringLiteral(" was not completed.\nWhat you typed is kept; the command can be run again.\n") +
                          QString::fromUtf8(e.what()),
                      caption.isEmpty() ? QStringLiteral("Command Not Completed") : caption);
}

void CommandStart::guarded(const QString& caption, const std::function<void()>& command)
{
    try {
        command();
    } catch (const std::exception& e) {
        // Every failure the book or the platform raises derives from it.
        report_command_failure(boxes_.prompter(), caption, e);
    }
}

bool CommandStart::check(CommandKind kind)
{
    switch (kind) {
    case CommandKind::shows: return true;
    // Saved first, as a page change saves: what is still typed is kept.
    // The Lister's pending preferences only once no box holds refused text.
    case CommandKind::stores:
        return (!save_row_ || save_row_()) && boxes_.allow_command() && (!save_preferences_ || save_preferences_());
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

bool CommandTable::run(CommandKind kind, const std::function<void()>& command, const QString& caption)
{
    if (!start_.begin(kind))
        return false;
    if (command)
        outcome_.run([&] { start_.guarded(caption, command); });
    return true;
}

QString CommandTable::caption_of(const QObject* control)
{
    QString caption = control->property("text").toString();
    caption.remove(QLatin1Char('&'));
    caption = caption.trimmed();
    return caption.isEmpty() ? control->objectName() : caption;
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
