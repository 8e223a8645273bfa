#pragma once

#include "core/command_outcome.h"

#include <QPointer>
#include <QObject>
#include <QString>
#include <QStringList>
#include <exception>
#include <functional>
#include <optional>
#include <vector>

namespace gavelry::db {
class Database;
class DbError;
}

namespace gavelry::core {

class Prompter;
class TypedBoxes;

// The box of a command that a failure of the book or the platform ended.
void report_command_failure(Prompter& prompter, const QString& caption, const std::exception& e);

// What a command does, which decides how it starts.
enum class CommandKind {
    // Stores or sends: the current row's pending edits are saved, then the
    // typed boxes' gate runs.
    stores,
    // Leaves the row or the view (a row change, a view change, Quit): it
    // stops while a box holds refused text, else the pending edits are saved.
    moves,
    // Only shows a page or opens a dialog: nothing to save or check, but a
    // box just left holding refused text is named first and the command stops.
    shows,
    // Quit, Exit and the close box: what can be saved is saved, and one
    // question names the rest; the program can always be left.
    quits
};

// Whether a book that refused a write may take it later (busy, full, or an
// unnamed failure of a book that can be written): what was typed then
// stays pending. A read-only book or a refused value never will.
bool kept_for_retry(const db::DbError& e, db::Database& book);
// Why a write was refused, in the program's words ("the book is read-only").
QString refusal_reason(const db::DbError& e, db::Database& book);

// What a place holding typing could not save: what it is, as a sentence
// names it ("the changes to this auction"), and why.
struct Unsaved {
    QString what;
    QString reason;
    // It names one thing ("the item location"), not several ("the changes").
    bool one = false;
};

// A place that holds what the seller typed and the book or a settings file
// does not hold yet (the row's edits, the listing preferences and item
// location, Setup's boxes).
struct PendingHolder {
    // Saves what it holds without a box; what is left and why when it could not.
    std::function<std::optional<Unsaved>()> save;
    // Drops what it holds: its boxes show again what is stored.
    std::function<void()> drop;
    // Saves what it holds for a move or a command that stores: false when
    // it stays, said in one box (or the seller chose to keep what the book
    // can never take). Empty for a holder another road saves for commands
    // (the row saver, the Lister's preference saver).
    std::function<bool()> move = {};
};

// The question Quit asks about what could not be saved, each reason once:
// "The changes to this auction and the listing preferences could not be
// saved: the book is in use by another program. Quit without saving them?"
// Boxes holding text they refuse come first ("Min Bid holds text that is no
// amount; the item location could not be saved: ..."). One thing alone is
// "it": "Min Bid holds text that is no amount. Quit without saving it?"
QString quit_question(const std::vector<Unsaved>& unsaved, const QStringList& refused = {});

// The one start every command passes. Nothing the seller typed is dropped
// by a command, and nothing is stored or sent past a refused box.
class CommandStart {
public:
    explicit CommandStart(TypedBoxes& boxes) : boxes_(boxes) {}

    // Saves the current row's pending edits as a page change saves them;
    // false when they could not be saved (it has said why). Set by the views.
    void set_row_saver(std::function<bool()> save) { save_row_ = std::move(save); }
    // Saves the Lister's pending listing preferences and item location to
    // whose they are (the account's, or a tagged row's own); false when they
    // could not be saved (it has said why). Set by the Lister.
    void set_preference_saver(std::function<bool()> save) { save_preferences_ = std::move(save); }

    // Saves the Lister's pending preferences alone, as a page change does
    // after the row's edits; false when they could not be saved (it has said why).
    bool save_preferences() const { return !save_preferences_ || save_preferences_(); }
    // Saves what the other holders hold, as a move does after the row's
    // edits and the Lister's preferences; false at the first that stays
    // (it has said why), so a command shows one box.
    bool save_held() const;

    // The one home for what is pending: each place that holds typing is
    // registered under its own key (again under a key replaces it), in the
    // order Quit names them.
    void hold_pending(const QString& key, PendingHolder holder);
    void release_pending(const QString& key);

    // True when the command may go on.
    bool begin(CommandKind kind);
    // Runs `command` inside the one catch every command has: a failure of
    // the book or the platform it did not catch itself is shown, naming
    // the command, and the program goes on with what was typed still on
    // screen (the row's edits are kept by the row saver).
    void guarded(const QString& caption, const std::function<void()>& command);
    // The last command stopped at the start: it wrote nothing, so nothing
    // is read again after it (which would save the row it left unsaved).
    bool stopped() const { return stopped_; }

private:
    bool save_row() const { return (!save_row_ || save_row_()) && save_preferences() && save_held(); }

    bool check(CommandKind kind);
    // Quit's start: every holder saves what it can; what is left, and every
    // box holding text it refuses, is named in one question, and Yes drops it.
    bool save_or_leave_pending();

    TypedBoxes& boxes_;
    std::vector<std::pair<QString, PendingHolder>> holders_;
    std::function<bool()> save_row_;
    std::function<bool()> save_preferences_;
    bool stopped_ = false;
    // The seller chose to leave without what was refused: a later road of
    // the same Quit does not ask again.
    bool leaving_ = false;
};

// The window's commands, declared here as they are wired: a click on a
// control runs its command only through the start. Each entry is named by
// its control's object name.
class CommandTable {
public:
    struct Entry {
        QString name;
        CommandKind kind;
        // Empty for a command declared by name.
        QPointer<QObject> control;
    };

    CommandTable(CommandStart& start, CommandOutcome& outcome) : start_(start), outcome_(outcome) {}
    CommandTable(const CommandTable&) = delete;
    CommandTable& operator=(const CommandTable&) = delete;

    // `signal` of `control` runs `command` once the start lets it, else
    // `stopped` (what a refused listing does to its buttons).
    template <class Control, class Signal>
    void wire(Control* control, Signal signal, CommandKind kind, std::function<void()> command,
              std::function<void()> stopped = {})
    {
        declare(control, kind);
        QObject::connect(control, signal, control, [this, control, kind, command = std::move(command), stopped = std::move(stopped)] {
            if (!run(kind, command, caption_of(control)) && stopped)
                stopped();
        });
    }
    // Quit made while a call blocks the window: `hold` keeps the road for
    // after the call and says true, and nothing is asked meanwhile. Unset,
    // Quit runs at once.
    void set_quit_hold(std::function<bool(std::function<void()> road)> hold) { hold_quit_ = std::move(hold); }

    // A command that is not a control's click (a list bar item, a grid
    // tick), declared under `name`.
    void declare(const QString& name, CommandKind kind);

    // Runs `command` when the start lets it, then shows what it reported to
    // the outcome; false when it stopped. A failure of the book or the
    // platform that the command did not catch itself ends the command in a
    // box naming `caption`, never the program.
    bool run(CommandKind kind, const std::function<void()>& command, const QString& caption = {});

    // Every command declared, with its control while it lives.
    std::vector<Entry> entries() const;

private:
    void declare(QObject* control, CommandKind kind);
    // The control's caption as the user reads it, else its object name.
    static QString caption_of(const QObject* control);

    struct Declared {
        Entry entry;
        bool by_control;
    };
    CommandStart& start_;
    CommandOutcome& outcome_;
    std::vector<Declared> entries_;
    std::function<bool(std::function<void()> road)> hold_quit_;
};

}
