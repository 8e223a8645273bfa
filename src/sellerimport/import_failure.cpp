/*
 * Turns an exception caught during an import into an ImportFailure, then picks the box, if any,
 * that tells the user about it. current_failure is called inside a catch block: it rethrows and
 * sorts the exception into a kind, a run-time style number and a detail text. The report functions
 * route that failure in a fixed order. stop_import_chain first takes failures the Import Wizard's
 * next step would meet again. own_words_box then takes set-up failures. The rest go to eBay's box,
 * the lost-connection box, the import box or the general "Error N" box. These boxes reach the
 * running chain only through the AppContext flags import_chain_running, import_chain_stopped and
 * ebay_error_flag.
 */
#include "sellerimport/import_failure.h"

#include "core/app_context.h"
#include "ebayapi/api_keys.h"
#include "ebayapi/diagnostics.h"
#include "ebayapi/trading_call.h"
#include "platform/cause/cause_words.h"
#include "platform/db/db_error.h"
#include "platform/net/http_client.h"
#include "platform/secrets/secret_store.h"

#include <algorithm>
#include <array>
#include <stdexcept>
#include <utility>

namespace gavelry::sellerimport {

namespace {

// Each box in this file that carries a cause lays it out through this one helper, so the cause
// sits the same way in all of them.
QString with_cause(const QString& text, const QString& cause)
{
    return cause::under(text, cause);
}

// A book that is locked, read-only or full is no disk or network error: the
// box says the book could not be written, and why.
bool book_state(qint32 number, const QString& cause)
{
    // True only for disk_or_network paired with one of the three causes book_failure_cause can map
    // to. A disk_or_network carrying SQLite's raw message stays a plain disk or network error.
    return number == failure_number::disk_or_network
           && (cause == cause::book_busy() || cause == cause::book_read_only() || cause == cause::disk_full());
}

// For example, 3043 with the disk-full cause reads "The book could not be written.", while 3043
// with any other cause reads "Disk or network error."
QString failure_text(qint32 number, const QString& cause)
{
    return book_state(number, cause) ? QStringLiteral("The book could not be written.") : standard_text(number);
}

}

QString standard_text(qint32 number)
{
    using namespace failure_number;
    // Each number appears once in this table, so the order of the pairs does not matter to the
    // linear search below.
    static constexpr std::array<std::pair<qint32, const char*>, 11> texts = {{
        {overflow, "Overflow"},
        {type_mismatch, "Type mismatch"},
        {path_file_access, "Path/File access error"},
        {object_not_set, "Object variable or With block variable not set"},
        {no_interface, "Class does not support Automation or does not support expected interface"},
        {no_such_member, "Object doesn't support this property or method"},
        {no_current_record, "No current record."},
        {disk_or_network, "Disk or network error."},
        {data_type_conversion, "Data type conversion error."},
        {resource_not_found, "The system cannot locate the resource specified."},
        {sdk_exception, "Automation error"},
    }};
    for (const auto& [n, text] : texts)
        if (n == number)
            return QString::fromLatin1(text);
    // Any number not listed, 0 included, gets this text.
    return QStringLiteral("Application-defined or object-defined error");
}

QString book_failure_cause(const db::DbError& error)
{
    // SQLite's own texts for SQLITE_READONLY, SQLITE_FULL, SQLITE_BUSY and SQLITE_LOCKED.
    static const std::array<std::pair<const char*, QString (*)()>, 4> causes = {{
        {"attempt to write a readonly database", &cause::book_read_only},
        {"database or disk is full", &cause::disk_full},
        {"database is locked", &cause::book_busy},
        {"database table is locked", &cause::book_busy},
    }};
    // A cause already typed on the error wins. Only without one is SQLite's message searched by
    // substring, so "database is locked" and "database table is locked" both become book_busy.
    if (const QString typed = error.cause(); !typed.isEmpty())
        return typed;
    const QString message = error.message();
    for (const auto& [sqlite_text, words] : causes)
        if (message.contains(QLatin1String(sqlite_text)))
            return words();
    // A message that matches none is returned as it stands, and book_state then no longer sees a
    // book state in it.
    return message;
}

ImportFailure current_failure()
{
    ImportFailure f;
    try {
        // Rethrows the exception being handled so the catch clauses below can sort it. One that no
        // clause matches propagates to the caller, and outside any handler a bare throw calls
        // std::terminate.
        throw;
    } catch (const ebayapi::EbayErrorReply& e) {
        f.kind = FailureKind::EbayError;
        // This is the number general_failure_box recognises as eBay's refusal, so a refusal that
        // has a message is not shown as "Automation error".
        f.number = failure_number::sdk_exception;
        f.ebay_error = e.error();
        f.detail = ebayapi::ebay_message(e.error());
    } catch (const net::TransportError& e) {
        f.kind = FailureKind::LostConnection;
        f.number = failure_number::resource_not_found;
        f.detail = e.detail();
        // These three flags tell a call that may have reached eBay, or found a server there, apart
        // from one that never left.
        f.answer_lost = e.answer_lost();
        f.server_answered = e.server_answered();
        f.connection_dropped = e.kind() == net::TransportFailure::Dropped;
        f.transport = e.kind();
    } catch (const ebayapi::NoTokenStored& e) {
        f.kind = FailureKind::NoToken;
        // Number 0 is no run-time number: own_words_box shows the NoToken, KeysMissing and
        // SecretStore kinds in their own words, never as "Error 0".
        f.number = 0;
        f.detail = QString::fromUtf8(e.what());
    } catch (const db::DbError& e) {
        f.kind = FailureKind::Database;
        // Only a missing current row keeps its own number. Every other database failure becomes
        // disk_or_network, which book_state and stop_import_chain then read together with the
        // cause.
        f.number = e.code() == db::DbErrorCode::NoCurrentRow ? failure_number::no_current_record
                                                             : failure_number::disk_or_network;
        f.detail = book_failure_cause(e);
    } catch (const ebayapi::DiagnosticFileError& e) {
        f.kind = FailureKind::File;
        f.number = failure_number::path_file_access;
        f.detail = QString::fromUtf8(e.what());
    } catch (const ebayapi::ApiKeysMissing& e) {
        f.kind = FailureKind::KeysMissing;
        f.number = 0;
        f.detail = e.message();
        // The whole exception is kept so that keys_missing_box can name the settings to fill.
        f.keys_missing = e;
    } catch (const secrets::SecretStoreError& e) {
        f.kind = FailureKind::SecretStore;
        f.number = 0;
        f.detail = QString::fromUtf8(e.what());
    } catch (const std::overflow_error& e) {
        // A sum of the book's own amounts beyond the range.
        f.kind = FailureKind::Database;
        // Filed as a Database failure with its own number, so it neither recurs in
        // recurs_on_next_call nor stops the chain in stop_import_chain.
        f.number = failure_number::overflow;
        f.detail = QString::fromUtf8(e.what());
    }
    return f;
}

void general_failure_box(core::Prompter& prompter, qint32 number, const QString& cause)
{
    // eBay's refusal names its cause: no run-time number nor "Automation error" over it.
    if (number == failure_number::sdk_exception && !cause.isEmpty()) {
        // For example, sdk_exception with a cause shows "eBay refused the call." titled "eBay Call
        // Failed". With an empty cause it falls through to "Automation error" under "Error " and
        // the number.
        prompter.critical(with_cause(QStringLiteral("eBay refused the call."), cause), QStringLiteral("eBay Call Failed"));
        return;
    }
    // The title follows the same test as the text. A book state gets "Unable to Save"; any other
    // number gets "Error " and the number, such as "Error 75" for a path or file failure.
    prompter.critical(with_cause(failure_text(number, cause), cause),
                      book_state(number, cause) ? QStringLiteral("Unable to Save") : QStringLiteral("Error ") + QString::number(number));
}

QString kept_text(const ImportKept& kept)
{
    struct Words {
        ImportKept::Rows rows;
        const char* one;
        const char* many;
    };
    // There is one entry for each of the four ImportKept::Rows values, so the find_if below always
    // finds one.
    static constexpr std::array<Words, 4> words = {{
        {ImportKept::Rows::Auctions, "auction", "auctions"},
        {ImportKept::Rows::Sales, "sale", "sales"},
        {ImportKept::Rows::AuctionFees, "auction fee", "auction fees"},
        {ImportKept::Rows::TransactionIds, "transaction id", "transaction ids"},
    }};
    const auto* w = std::find_if(words.begin(), words.end(), [&](const Words& x) { return x.rows == kept.rows; });
    // A zero or negative count is read as nothing kept and uses the singular noun.
    if (kept.count <= 0)
        return QStringLiteral("No ") + QLatin1String(w->one) + QStringLiteral(" of this import was kept.");
    // For example, count 3 with AuctionFees gives "3 auction fees of this import were kept."
    return QString::number(kept.count) + QLatin1Char(' ') + QLatin1String(kept.count == 1 ? w->one : w->many) +
           QStringLiteral(" of this import ") + QLatin1String(kept.count == 1 ? "was" : "were") + QStringLiteral(" kept.");
}

QString book_refused_import_text(const QString& item, const ImportKept& kept, const QString& cause)
{
    // An empty item means the failure came outside any auction, so no item number is named.
    const QString what = item.isEmpty() ? QStringLiteral("The import was not finished.")
                                        : QStringLiteral("The import was not finished at auction ") + item + QStringLiteral(".");
    return with_cause(what + QLatin1Char(' ') + kept_text(kept), cause);
}

namespace {

// "Unable to complete Import": where it stopped, then what went wrong and its cause.
void unable_to_complete_box(core::Prompter& prompter, const QString& item, const QString& message, const QString& cause)
{
    // Outside any auction there is none to name.
    const QString where = item.isEmpty() ? QStringLiteral("Error occurred during the import, with message ")
                                         : QStringLiteral("Error occurred at auction ") + item + QStringLiteral(" with message ");
    // The message follows its words on the same line: a line ending in
    // "with message" reads as if the message were missing.
    prompter.critical(where + with_cause(message, cause), QStringLiteral("Unable to complete Import"));
}

}

bool nothing_sent(const ImportFailure& failure)
{
    // A NoToken failure sends nothing. A lost connection counts only for the transport kinds that
    // ebayapi::nothing_sent accepts.
    return failure.kind == FailureKind::NoToken ||
           (failure.kind == FailureKind::LostConnection && ebayapi::nothing_sent(failure.transport));
}

void import_failure_box(core::Prompter& prompter, const QString& item, const ImportKept& kept, qint32 number,
                        const QString& cause)
{
    // A locked, read-only or full book: what was not done, what was kept,
    // then why, in the words of the other import boxes rather than a
    // run-time error's.
    if (book_state(number, cause)) {
        prompter.critical(book_refused_import_text(item, kept, cause), QStringLiteral("Unable to complete Import"));
        return;
    }
    // Every other number reaches the generic "Unable to complete Import" box with its standard
    // text and its cause.
    unable_to_complete_box(prompter, item, failure_text(number, cause), cause);
}

void item_missing_box(core::Prompter& prompter)
{
    general_failure_box(prompter, failure_number::object_not_set, QStringLiteral("eBay's answer held no item."));
}

void token_box(core::Prompter& prompter)
{
    prompter.critical(standard_text(failure_number::no_interface) +
                          QStringLiteral(". You may not have a security token set. Use Secure Logon from the Help Menu."),
                      QStringLiteral("Error ") + QString::number(failure_number::no_interface));
}

namespace {

// Failures of our own set-up have no run-time number: they say what to fix.
bool own_words_box(core::AppContext& ctx, const ImportFailure& failure)
{
    if (failure.kind == FailureKind::KeysMissing) {
        // A KeysMissing failure that has no exception kept falls back to its detail text under a
        // plain title.
        if (failure.keys_missing)
            ebayapi::keys_missing_box(ctx, *failure.keys_missing);
        else
            ctx.prompter.critical(failure.detail, QStringLiteral("eBay Settings Missing"));
        return true;
    }
    if (failure.kind == FailureKind::SecretStore) {
        ctx.prompter.critical(failure.detail, QStringLiteral("Secret Store Error"));
        return true;
    }
    if (failure.kind == FailureKind::NoToken) {
        // As eBay's own "no token" refusal: the import chain reads it as one.
        ctx.ebay_error_flag = true;
        ebayapi::ask_for_signin(ctx);
        return true;
    }
    // Returns true when it showed a box or asked for a sign-in, so the callers stop there. Every
    // other kind is left to them.
    return false;
}

// eBay's codes for a missing, invalid or expired token: a new sign-in is the cure.
bool token_refused(const ImportFailure& failure)
{
    if (failure.kind != FailureKind::EbayError || !failure.ebay_error)
        return false;
    // Any error part named "Code" whose text is one of these codes counts, and the first match
    // ends the scan.
    for (const ebayapi::ErrorPart& part : *failure.ebay_error)
        if (part.name == QLatin1String("Code"))
            for (const char* code : {"930", "931", "932", "35"})
                if (part.text == QLatin1String(code))
                    return true;
    return false;
}

}

bool recurs_on_next_call(const ImportFailure& failure)
{
    // This decides which failures stop the wizard's chain: those the next step would only meet
    // again. An eBay error recurs only when it is a token refusal. Book and file failures are left
    // to the step's own box.
    switch (failure.kind) {
    case FailureKind::KeysMissing:
    case FailureKind::SecretStore:
    case FailureKind::NoToken:
    case FailureKind::LostConnection:
        return true;
    case FailureKind::EbayError:
        return token_refused(failure);
    case FailureKind::Database:
    case FailureKind::File:
        return false;
    }
    // Reached only by a value outside the enumerators.
    return false;
}

bool stop_import_chain(core::AppContext& ctx, const ImportFailure& failure)
{
    // Outside the wizard's chain nothing changes, and the standalone imports show their own boxes.
    if (!ctx.import_chain_running)
        return false;
    // The step under way did not go in: the wizard reads this after it.
    ctx.import_chain_running = false;
    // A book that refused its rows refuses the next step's too: the chain
    // ends with this step's own box.
    if (failure.kind == FailureKind::Database && failure.number == failure_number::disk_or_network) {
        // A refusing book ends the chain but returns false, so the caller still shows the import
        // box saying what was kept. Overflow and no-current-row Database failures clear
        // import_chain_running without stopping the chain.
        ctx.import_chain_stopped = true;
        return false;
    }
    if (!recurs_on_next_call(failure))
        return false;
    ctx.import_chain_stopped = true;
    // Each recurring kind gets exactly one box here. For EbayError, ebay_error is present, because
    // token_refused required it. The caller returns on true and shows nothing more.
    if (failure.kind == FailureKind::EbayError)
        ebayapi::ebay_error_msgbox(ctx, *failure.ebay_error, ebayapi::ErrorBoxForm::Import);
    else if (failure.kind == FailureKind::LostConnection)
        report_lost_connection(ctx.prompter, failure, false);
    else
        own_words_box(ctx, failure);
    return true;
}

void report_listing_import_failure(core::AppContext& ctx, const ImportFailure& failure, const QString& item,
                                   const ImportKept& kept)
{
    // The chain check comes first, so a recurring failure inside the wizard gets the chain's one
    // box and is not shown again by own_words_box.
    if (stop_import_chain(ctx, failure) || own_words_box(ctx, failure))
        return;
    switch (failure.kind) {
    case FailureKind::EbayError:
        ebayapi::ebay_error_msgbox(ctx, *failure.ebay_error, ebayapi::ErrorBoxForm::Import);
        return;
    case FailureKind::KeysMissing:
    case FailureKind::SecretStore:
    // These kinds have already been shown by own_words_box above and end here.
    case FailureKind::NoToken:
        return;
    case FailureKind::LostConnection:
        // The second box repeats the first one's words.
        report_lost_connection(ctx.prompter, failure, false);
        // No cause is passed, so nothing is added below this box's message.
        unable_to_complete_box(ctx.prompter, item, ebayapi::no_answer_text(failure.transport, failure.detail, false), {});
        return;
    case FailureKind::Database:
    case FailureKind::File:
        break;
    }
    // Database and File failures end in the import box. A book state gets the kept-rows text;
    // anything else gets "Unable to complete Import" with its standard text.
    import_failure_box(ctx.prompter, item, kept, failure.number, failure.detail);
}

void report_lost_connection(core::Prompter& prompter, const ImportFailure& failure, bool sends)
{
    ebayapi::no_answer_box(prompter, failure.transport, failure.detail, sends);
}

void report_general_import_failure(core::AppContext& ctx, const ImportFailure& failure, bool sends)
{
    if (stop_import_chain(ctx, failure) || own_words_box(ctx, failure))
        return;
    if (failure.kind == FailureKind::LostConnection) {
        // Here a lost connection gets only the connection box, not the listing import's second
        // box.
        report_lost_connection(ctx.prompter, failure, sends);
        return;
    }
    if (failure.kind == FailureKind::EbayError && failure.ebay_error) {
        ebayapi::ebay_refusal_box(ctx.prompter, *failure.ebay_error);
        return;
    }
    // An EbayError without its element arrives here as sdk_exception. With a detail it reads "eBay
    // refused the call."; without one it reads "Automation error".
    general_failure_box(ctx.prompter, failure.number, failure.detail);
}

void report_general_import_failure(core::AppContext& ctx, const ImportFailure& failure, const ImportKept& kept,
                                   const QString& item)
{
    if (failure.kind == FailureKind::Database && book_state(failure.number, failure.detail)) {
        // The chain ends at a book that refused its rows; the box is this one.
        stop_import_chain(ctx, failure);
        import_failure_box(ctx.prompter, item, kept, failure.number, failure.detail);
        return;
    }
    // Any other failure takes the plain path, with sends left false.
    report_general_import_failure(ctx, failure);
}

QString held_as_first_sent()
{
    return QStringLiteral("eBay holds the listing as it was first sent: changes made since were not sent.");
}

void report_filed_listings(core::AppContext& ctx, const QStringList& items)
{
    if (items.isEmpty())
        return;
    // Each item gets its own "Item Number" line. For ["101", "102"] the body lists "Item Number
    // 101" and "Item Number 102", then a blank line and the held-as-first-sent note.
    ctx.prompter.message(core::PromptIcon::Information, QStringLiteral("Listings Recorded"),
                         QStringLiteral("eBay had listed these auctions, whose answer was lost; the import recorded them on "
                                        "their rows:\nItem Number ") +
                             items.join(QStringLiteral("\nItem Number ")) + QStringLiteral("\n\n") + held_as_first_sent(),
                         core::PromptButtons::Ok);
}

void report_unreadable_items(core::AppContext& ctx, const QStringList& items, const QStringList& refused)
{
    if (items.isEmpty() && refused.isEmpty())
        return;
    // Either list may be empty. When both have items, the two parts share one warning, separated
    // by a blank line.
    QStringList parts;
    if (!items.isEmpty())
        parts << QStringLiteral("eBay gave values out of range for these items; they were left as they were:\nItem Number ") +
                     items.join(QStringLiteral("\nItem Number "));
    if (!refused.isEmpty())
        parts << QStringLiteral("eBay gave impossible values for these items; they were not imported:\nItem Number ") +
                     refused.join(QStringLiteral("\nItem Number "));
    ctx.prompter.warning(parts.join(QStringLiteral("\n\n")), QStringLiteral("Items Not Read"));
}

}
