#pragma once

#include "ebayapi/api_keys.h"
#include "ebayapi/ebay_errors.h"

#include <QString>
#include <QStringList>
#include <optional>

namespace gavelry::core {
class AppContext;
class Prompter;
}

namespace gavelry::db {
class DbError;
}

namespace gavelry::sellerimport {

// The failure numbers the import handlers tell apart, and the ones our own
// failures are given so that the boxes read as they always did.
namespace failure_number {
inline constexpr qint32 overflow = 6;
inline constexpr qint32 type_mismatch = 13;
inline constexpr qint32 path_file_access = 75;
inline constexpr qint32 object_not_set = 91;
inline constexpr qint32 no_interface = 430;
inline constexpr qint32 no_such_member = 438;
inline constexpr qint32 no_current_record = 3021;
inline constexpr qint32 disk_or_network = 3043;
inline constexpr qint32 data_type_conversion = 3421;
inline constexpr qint32 resource_not_found = -2146697211;  // 0x800C0005: no connection
inline constexpr qint32 sdk_exception = -2146232832;       // 0x80131600: the eBay call failed
}

// The run-time's own text for a failure number.
QString standard_text(qint32 number);

// What ended an import run.
enum class FailureKind {
    EbayError,       // eBay answered with an error reply
    LostConnection,  // no usable answer: unreachable, time-out, HTTP status, cut or not XML
    Database,        // the book refused a read or a write
    File,            // a reply or log file could not be written
    KeysMissing,     // the developer keys or the endpoint are not set
    SecretStore,     // the token could not be read from the secret store
    NoToken,         // the account has no sign-in stored: nothing was sent
};

struct ImportFailure {
    FailureKind kind = FailureKind::Database;
    qint32 number = 0;
    // Our own words on what happened (never holds a secret): the transport's
    // cause, eBay's message, the book's state or SQLite's reason. The boxes
    // add it on a line below their generic text.
    QString detail;
    // eBay's first error, for EbayError.
    std::optional<ebayapi::ErrorElement> ebay_error;
    // The keys to fill, for KeysMissing.
    std::optional<ebayapi::ApiKeysMissing> keys_missing;
    // A LostConnection after the request may have reached eBay (its answer
    // was cut, late or unreadable), not one that never left.
    bool answer_lost = false;
    // A LostConnection where a server answered (a failure status, a page that
    // is no reply of eBay's): the connection is there.
    bool server_answered = false;
    // A LostConnection where a server took the call and closed the
    // connection before any answer: the connection is there too.
    bool connection_dropped = false;
    // How a LostConnection's call failed.
    net::TransportFailure transport = net::TransportFailure::Other;
};

// The call sent nothing: it reached no server, or it needed a sign-in the
// account does not have. Nothing it would do was done, so it keeps no attempt.
bool nothing_sent(const ImportFailure& failure);

// The failure being handled; call inside a catch block. Anything that is not
// one of the failures above is rethrown.
ImportFailure current_failure();

// Why the book refused: "the book is read-only", "the disk is full", "the
// book is in use by another program", else the book's error in the program's words.
QString book_failure_cause(const db::DbError& error);

// What a stopped import had kept in the book: the rows of its kind it had
// committed when it stopped (each import writes in one transaction, so
// none unless the failure came after the commit).
struct ImportKept {
    enum class Rows { Auctions, Sales, AuctionFees, TransactionIds };
    Rows rows = Rows::Auctions;
    qint64 count = 0;
};

// The sentence on what an import kept: "No auction of this import was
// kept.", "1 sale of this import was kept.", "250 auctions of this import
// were kept."
QString kept_text(const ImportKept& kept);

// The import box's text for a book that refused its rows (locked, read-only,
// full): what was not done ("The import was not finished[ at auction N]."),
// what was kept, then the cause on a line of its own.
QString book_refused_import_text(const QString& item, const ImportKept& kept, const QString& cause);

// "Error N" with the standard text and, when known, the cause below it.
void general_failure_box(core::Prompter& prompter, qint32 number, const QString& cause = {});
// "Error occurred at auction " item " with message " standard text,
// titled "Unable to complete Import"; a known cause on a line below it.
// Without an item: "Error occurred during the import, with message ".
// A book that refused the rows (locked, read-only, full) gets
// book_refused_import_text instead, saying what was kept.
void import_failure_box(core::Prompter& prompter, const QString& item, const ImportKept& kept, qint32 number,
                        const QString& cause = {});
// "Error 91" for an answer from eBay that holds no item, saying so.
void item_missing_box(core::Prompter& prompter);
// The seller events import's box for 430.
void token_box(core::Prompter& prompter);

// The listing import's handling (and the shape the other imports follow): an
// eBay error is eBay's box (sign-in requested where eBay says so, the import
// chain stopped); a lost connection is the connection box and then the
// import failure box; missing keys name the settings to fill; anything else
// is the import failure box for the item in hand.
// `kept`: what the run had committed when it stopped.
void report_listing_import_failure(core::AppContext& ctx, const ImportFailure& failure, const QString& item,
                                   const ImportKept& kept);

// A failure the next eBay call would meet again: the keys missing, no token
// or one eBay refuses, the secret store silent, the connection lost.
bool recurs_on_next_call(const ImportFailure& failure);

// Inside the Import Wizard's chain such a failure gets its one box (eBay's
// refusal of the token also requests the sign-in page), stops the chain and
// returns true; anything else returns false and shows nothing. Any failure
// there marks the step as not gone in (import_chain_running is cleared until
// the wizard starts its next step), and a book that refuses its rows stops
// the chain too (its box is the caller's).
bool stop_import_chain(core::AppContext& ctx, const ImportFailure& failure);

// The handling of the seller events, transactions and single item imports:
// a lost connection as report_lost_connection tells it, else "Error N".
// `sends`: the call asks eBay to do something (list, relist, post
// feedback); when its answer was lost the box says eBay may have done it.
void report_general_import_failure(core::AppContext& ctx, const ImportFailure& failure, bool sends = false);
// The same for an import that writes rows: a book that refused them gets the
// import box saying what was kept (`kept`) and why; `item` names the auction
// in hand when there is one.
void report_general_import_failure(core::AppContext& ctx, const ImportFailure& failure, const ImportKept& kept,
                                   const QString& item = {});
// A call that got no usable answer, told once with its cause in its one box
// (ebayapi::no_answer_box). A call that `sends` and whose answer was lost
// says that eBay may have done it.
void report_lost_connection(core::Prompter& prompter, const ImportFailure& failure, bool sends);
using ebayapi::ebay_may_have_done_it;

// What the seller is told when a listing whose answer was lost is found
// made: eBay holds what was first sent, not the changes made since.
QString held_as_first_sent();

// After a run: names the listings whose answer was lost that it found on
// eBay and recorded on the rows that waited for them, and says that eBay
// holds each as first sent. Nothing is shown for none.
void report_filed_listings(core::AppContext& ctx, const QStringList& items);

// After a run: names the items with a value out of range, which were written
// without it (the field kept what it had), and the items refused with their
// reasons. Nothing is shown for none.
void report_unreadable_items(core::AppContext& ctx, const QStringList& items, const QStringList& refused = {});

}
