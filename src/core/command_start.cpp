/*
 * Gates every command before it runs: by its kind it saves the row's edits, the Lister's
 * preferences and the registered pending holders, or asks once at Quit what to drop. Exceptions
 * thrown inside a command become a box naming it. The command table records each wired control or
 * name, lets a blocking call hold Quit for later, then passes through the start and wraps the
 * command in the outcome's run. Helpers phrase Quit's question and sort book write errors.
 */
#include "core/command_start.h"

#include "core/prompter.h"
#include "core/typed_boxes.h"
#include "platform/db/database.h"
#include "platform/db/db_error.h"

#include <QVariant>
#include <algorithm>

namespace gavelry::core {

bool CommandStart::begin(CommandKind kind)
{
    // Kept so stopped() can tell callers the last command wrote nothing.
    stopped_ = !check(kind);
    return !stopped_;
}

void report_command_failure(Prompter& prompter, const QString& caption, const std::exception& e)
{
    // Caption "Send" gives "\"Send\" was not completed..." with "Send" as the box title; an empty
    // caption says "The command" and uses a generic title.
    const QString command = caption.isEmpty() ? QStringLiteral("The command") : QStringLiteral("\"%1\"").arg(caption);
    // Book errors get the save wording and their cause; any other exception shows its what() text.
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
    case CommandKind::shows: return boxes_.allow_showing();
    // Saved first, as a page change saves: what is still typed is kept.
    // The Lister's pending preferences only once no box holds refused text.
    case CommandKind::stores:
        return (!save_row_ || save_row_()) && boxes_.allow_command() && save_preferences() && save_held();
    // The row stays while a box holds what it refuses: leaving would drop it.
    case CommandKind::moves: return boxes_.allow_command() && save_row();
    // Nothing holds Quit: refused text is named in its one question.
    case CommandKind::quits: return save_or_leave_pending();
    }
    // Reached only with a value outside the enum, which stops the command.
    return false;
}

void CommandStart::hold_pending(const QString& key, PendingHolder holder)
{
    // A repeated key keeps its first position, so the order Quit names holders stays that of first
    // registration.
    for (auto& [k, h] : holders_) {
        if (k == key) {
            h = std::move(holder);
            return;
        }
    }
    holders_.emplace_back(key, std::move(holder));
}

void CommandStart::release_pending(const QString& key)
{
    std::erase_if(holders_, [&key](const auto& h) { return h.first == key; });
}

bool CommandStart::save_held() const
{
    // Stops at the first holder whose move returns false; a holder without move counts as saved.
    return std::all_of(holders_.begin(), holders_.end(), [](const auto& h) { return !h.second.move || h.second.move(); });
}

bool CommandStart::save_or_leave_pending()
{
    QStringList refused;
    std::function<void()> forward;
    if (!leaving_)
        for (const TypedBoxes::Box& box : boxes_.all_refused()) {
            refused << TypedBoxes::leftover_text(box);
            // Only the first refused box's bring_forward is kept, so No returns the seller to one
            // box.
            if (!forward)
                forward = box.bring_forward;
        }
    std::vector<Unsaved> unsaved;
    std::vector<std::function<void()>> drops;
    // Every holder's save is tried rather than stopping at the first failure, so the question
    // lists all that stayed; drops are paired only with those.
    for (const auto& [key, h] : holders_) {
        if (!h.save)
            continue;
        if (auto left = h.save()) {
            unsaved.push_back(std::move(*left));
            drops.push_back(h.drop);
        }
    }
    if (unsaved.empty() && refused.isEmpty())
        return true;
    if (!boxes_.prompter().ask_yes_no_default_no(quit_question(unsaved, refused), QStringLiteral("Unable to Save"), PromptIcon::Warning)) {
        // The seller stays to correct it.
        boxes_.bring_forward(forward);
        return false;
    }
    leaving_ = !refused.isEmpty();
    // Runs only after Yes, and only for holders whose save left something behind.
    for (const auto& drop : drops)
        if (drop)
            drop();
    return true;
}

namespace {

// "a", "a and b", "a, b and c".
QString joined(const QStringList& items)
{
    if (items.size() <= 1)
        return items.value(0);
    // "a", "b", "c" joins as "a, b" plus " and c".
    return QStringList(items.begin(), items.end() - 1).join(QStringLiteral(", ")) + QStringLiteral(" and ") + items.last();
}

}

QString quit_question(const std::vector<Unsaved>& unsaved, const QStringList& refused)
{
    // Each reason once, in the order met, with everything it held back.
    std::vector<std::pair<QString, QStringList>> by_reason;
    // (changes, busy), (preferences, busy), (changes, busy) collapse to one reason holding
    // "changes" and "preferences".
    for (const Unsaved& u : unsaved) {
        auto at = std::find_if(by_reason.begin(), by_reason.end(), [&u](const auto& r) { return r.first == u.reason; });
        if (at == by_reason.end())
            by_reason.push_back({u.reason, {u.what}});
        else if (!at->second.contains(u.what))
            at->second << u.what;
    }
    QStringList parts = refused;
    for (const auto& [reason, whats] : by_reason)
        parts << joined(whats) + QStringLiteral(" could not be saved: ") + reason;
    QString text = parts.join(QStringLiteral("; "));
    if (!text.isEmpty())
        text[0] = text[0].toUpper();
    // One thing in all: a box, or a place that names one thing.
    qsizetype things = refused.size();
    for (const auto& [reason, whats] : by_reason)
        things += whats.size();
    // One refused box alone, or a single Unsaved marked one, gives "it"; a single Unsaved with one
    // false still gives "them". front() is read only when refused is empty, and then things equal
    // to 1 means unsaved has an entry.
    const bool one = things == 1 && (!refused.isEmpty() || unsaved.front().one);
    return text + (one ? QStringLiteral(". Quit without saving it?") : QStringLiteral(". Quit without saving them?"));
}

bool kept_for_retry(const db::DbError& e, db::Database& book)
{
    switch (e.code()) {
    case db::DbErrorCode::Busy:
    case db::DbErrorCode::DiskFull: return true;
    // An unnamed failure of a book that can be written may pass; on one
    // that never can, it never will.
    case db::DbErrorCode::Other: return book.write_bar() == db::Database::WriteBar::None;
    default: return false;
    }
}

QString refusal_reason(const db::DbError& e, db::Database& book)
{
    // The error's own cause comes first, then the book's write bar, then a generic wording.
    if (const QString cause = e.cause(); !cause.isEmpty())
        return cause;
    if (const QString bar = db::Database::write_bar_cause(book.write_bar()); !bar.isEmpty())
        return bar;
    return QStringLiteral("the book does not accept these values");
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
    // Redeclaring a name replaces its entry; entries by name and by control never remove each
    // other.
    std::erase_if(entries_, [&name](const Declared& d) { return !d.by_control && d.entry.name == name; });
    entries_.push_back({{name, kind, nullptr}, false});
}

bool CommandTable::run(CommandKind kind, const std::function<void()>& command, const QString& caption)
{
    // The hold gets a road that re-enters run with the same arguments, so the held Quit still
    // passes the start later.
    if (kind == CommandKind::quits && hold_quit_ && hold_quit_([this, kind, command, caption] { run(kind, command, caption); }))
        return false;
    if (!start_.begin(kind))
        return false;
    // A null command still passes the start and returns true.
    if (command)
        outcome_.run([&] { start_.guarded(caption, command); });
    return true;
}

QString CommandTable::caption_of(const QObject* control)
{
    QString caption = control->property("text").toString();
    // Mnemonic ampersands are removed and spaces trimmed: "&Send " becomes "Send".
    caption.remove(QLatin1Char('&'));
    caption = caption.trimmed();
    return caption.isEmpty() ? control->objectName() : caption;
}

std::vector<CommandTable::Entry> CommandTable::entries() const
{
    std::vector<Entry> alive;
    // Entries whose control is gone are skipped here but stay stored until the next declare by
    // control.
    for (const Declared& d : entries_)
        if (!d.by_control || d.entry.control)
            alive.push_back(d.entry);
    return alive;
}

}
