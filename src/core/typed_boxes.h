#pragma once

#include <QHash>
#include <QSet>
#include <QString>
#include <QTimer>
#include <functional>
#include <memory>
#include <vector>

namespace gavelry::core {

class Prompter;

// What a typed box takes, as its refusal says it.
enum class TypedKind { number, whole_number, list_entry, item_number, date };

// "\"<caption>\" must be a number.", "... must be a whole number.",
// "... must be one of the list's entries." (a list that offers fixed values),
// "... must be an eBay item number: digits only." or "... must be a date in
// the form dd-mm-yyyy." (the form given as the range);
// a whole number beyond the box's range is told the range ("from 0 to 10"),
// an amount the box does not take why ("\"Buy It Now Price\" must be an
// amount of 0 or more.").
QString typed_refusal(const QString& caption, TypedKind kind, const QString& range = {});

// What Quit's question says of a box holding refused text: "Min Bid holds
// text that is no amount".
QString typed_leftover(const QString& caption, TypedKind kind, bool amount);

// Every box of the window that takes a typed amount or count, registered by
// the page or dialog that owns it, and the one gate that every command which
// stores or sends passes first: while any box holds text its reader refuses,
// the command stops and one critical box names the first such box and brings
// it forward, its text selected for the correction.
class TypedBoxes {
public:
    struct Box {
        // The box's object name: one entry per name, a later one replaces it.
        QString name;
        QString caption;
        // The critical box's title.
        QString title;
        TypedKind kind = TypedKind::number;
        // Holds text that its reader refuses and that nothing took.
        std::function<bool()> refused;
        // Why the text is refused beyond its kind: a whole number box's range
        // ("from 0 to 2,147,483,647"), an amount box's rule ("an amount with
        // at most two decimals"); empty: none.
        std::function<QString()> beyond = {};
        // Whether it counts now (a closed dialog's boxes do not); empty: always.
        std::function<bool()> counts = {};
        // Whether the user sees it now; empty: never.
        std::function<bool()> in_sight = {};
        // The page it is on ("Auction Details", a dialog's title).
        std::function<QString()> page = {};
        // The refusal's whole text where its kind's words do not fit (a grid
        // cell names the column and quotes the text); empty: the kind's.
        std::function<QString()> says = {};
        // Its page forward, the keyboard in it and its text selected.
        std::function<void()> bring_forward = {};
    };

    // Keeps an entry in the gate for as long as it lives.
    class Registration {
    public:
        Registration() = default;
        Registration(Registration&& other) noexcept;
        Registration& operator=(Registration&& other) noexcept;
        Registration(const Registration&) = delete;
        Registration& operator=(const Registration&) = delete;
        ~Registration();

    private:
        friend class TypedBoxes;
        Registration(TypedBoxes* boxes, int id) : boxes_(boxes), alive_(boxes->alive_), id_(id) {}
        void drop();
        TypedBoxes* boxes_ = nullptr;
        // Expired once the gate is gone: nothing is left to remove then.
        std::weak_ptr<int> alive_;
        int id_ = 0;
    };

    explicit TypedBoxes(Prompter& prompter);
    ~TypedBoxes();
    TypedBoxes(const TypedBoxes&) = delete;
    TypedBoxes& operator=(const TypedBoxes&) = delete;

    Prompter& prompter() const { return prompter_; }

    [[nodiscard]] Registration add(Box box);
    // An owner whose boxes are read only when the user leaves them: what is
    // still being typed is read before the gate looks.
    [[nodiscard]] Registration add_reading(std::function<void()> read_typing);

    // The gate: true when no box that counts holds refused text. Otherwise
    // the first such box (one the user sees first) is named in one critical
    // box, unless it was named for this move already (a page change meets
    // the gate twice), and brought forward, again once the event that made
    // the move has ended (a tab control's key hands the keyboard on after it).
    bool allow_command();
    // The box the gate would name, or nullptr.
    const Box* first_refused();
    // What Quit names: each box that counts and holds refused text, read
    // first as the gate reads them, in the gate's order; nothing is said,
    // and a leaving of one of them waits no longer to be named.
    std::vector<Box> all_refused();
    // The gate's text for it: one caption a box, wherever it is named (the
    // gate brings the box forward, so its page is in sight once the box is read).
    static QString refusal_text(const Box& box);
    // Quit's words for it ("Min Bid holds text that is no amount").
    static QString leftover_text(const Box& box);

    // The user left the box by a move of theirs: refused text is named, each
    // move once, past the same unchanged text again too.
    void left(const QString& name);
    // Runs a box's bring_forward: the page change it makes passes the gate.
    void bring_forward(const std::function<void()>& forward);
    // Names a refused box the user has just left (its owner knows that this
    // mistyping was not named yet) once the event that moved the keyboard has
    // ended, never from inside it; the box then takes the keyboard back, so
    // what is typed next corrects it instead of landing in the next box.
    // Unless this move named it already (its gate, or the box's owner
    // hearing of one leaving twice). While the user is elsewhere (a menu or a
    // list's drop-down is open) it waits, and is named once that has closed.
    // When another box is up by
    // then it is not named and `unnamed` runs, so the next leaving or
    // command names it.
    void tell_left(const QString& name, std::function<void()> unnamed = {});
    // Whether a box left holding refused text waits to be named in the event
    // loop running now: what the user does meanwhile is part of that move and
    // goes no further than its box (a box of another loop takes its own input).
    bool naming_pending();
    // Whether `name` counts and holds refused text now, what is still being
    // typed read first.
    bool holds_refused_now(const QString& name);
    // The start of a command that opens a box of its own: false when a box
    // left holding refused text waits to be named, which is named now instead.
    bool allow_showing();
    // Whether the user is in a menu or a popup now: a box left for one was
    // not left. Set by the window; unset, never.
    void set_elsewhere(std::function<bool()> elsewhere) { elsewhere_ = std::move(elsewhere); }

private:
    struct Entry {
        int id;
        Box box;
    };
    void remove(int id);
    Box* find(const QString& name);
    void tell(const Box& box, const QString& text);
    // Names a left box once the event loop is back at `loop_level`.
    void name_left_later(const QString& name, int loop_level, std::function<void()> unnamed, int delay);
    // Brings the box forward again once the event under way has ended.
    void forward_after_event(const QString& name);
    void read_typing();
    // Whether it counts now and holds refused text.
    static bool holds_refused(const Box& box);

    Prompter& prompter_;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
    std::vector<Entry> boxes_;
    std::vector<std::pair<int, std::function<void()>>> readings_;
    int next_id_ = 1;
    // The boxes named for the move under way: until the event loop turns
    // after its box was answered.
    QSet<QString> named_now_;
    QTimer turn_;
    // Left boxes waiting for their event to end before they are named, with
    // the event loop level they were left in.
    QHash<QString, int> waiting_;
    std::function<bool()> elsewhere_;
    bool forwarding_ = false;
    // A box is up: nothing else is named meanwhile.
    bool telling_ = false;
};

}
