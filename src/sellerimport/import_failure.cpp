#include "sellerimport/import_failure.h"

#include "core/app_context.h"
#include "ebayapi/api_keys.h"
#include "ebayapi/diagnostics.h"
#include "ebayapi/trading_call.h"
#include "platform/db/db_error.h"
#include "platform/net/http_client.h"
#include "platform/secrets/secret_store.h"

#include <array>
#include <utility>

namespace gavelry::sellerimport {

QString standard_text(qint32 number)
{
    using namespace failure_number;
    static constexpr std::array<std::pair<qint32, const char*>, 10> texts = {{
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
    return QStringLiteral("Application-defined or object-defined error");
}

ImportFailure current_failure()
{
    ImportFailure f;
    try {
        throw;
    } catch (const ebayapi::EbayErrorReply& e) {
        f.kind = FailureKind::EbayError;
        f.number = failure_number::sdk_exception;
        f.ebay_error = e.error();
    } catch (const net::TransportError& e) {
        f.kind = FailureKind::LostConnection;
        f.number = failure_number::resource_not_found;
        f.detail = e.detail();
    } catch (const db::DbError& e) {
        f.kind = FailureKind::Database;
        f.number = e.code() == db::DbErrorCode::NoCurrentRow ? failure_number::no_current_record
                                                             : failure_number::disk_or_network;
        f.detail = e.message();
        f.cause = e.cause();
    } catch (const ebayapi::DiagnosticFileError& e) {
        f.kind = FailureKind::File;
        f.number = failure_number::path_file_access;
        f.detail = QString::fromUtf8(e.what());
    } catch (const ebayapi::ApiKeysMissing& e) {
        f.kind = FailureKind::KeysMissing;
        f.number = 0;
        f.detail = e.message();
    } catch (const secrets::SecretStoreError& e) {
        f.kind = FailureKind::SecretStore;
        f.number = 0;
        f.detail = QString::fromUtf8(e.what());
    }
    return f;
}

namespace {

QString with_cause(const QString& text, const QString& cause)
{
    return cause.isEmpty() ? text : text + QLatin1Char('\n') + cause;
}

}

void general_failure_box(core::Prompter& prompter, qint32 number, const QString& cause)
{
    prompter.critical(with_cause(standard_text(number), cause), QStringLiteral("Error ") + QString::number(number));
}

void import_failure_box(core::Prompter& prompter, const QString& item, qint32 number, const QString& cause)
{
    prompter.critical(with_cause(QStringLiteral("Error occurred at auction ") + item + QStringLiteral(" with message ") +
                                     QLatin1Char('\n') + standard_text(number),
                                 cause),
                      QStringLiteral("Unable to complete Import"));
}

void token_box(core::Prompter& prompter)
{
    prompter.critical(standard_text(failure_number::no_interface) +
                          QStringLiteral(". You may not have a security token set. Use Secure Logon from the Help Menu."),
                      QStringLiteral("Error ") + QString::number(failure_number::no_interface));
}

namespace {

// Failures of our own set-up have no run-time number: they say what to fix.
bool own_words_box(core::Prompter& prompter, const ImportFailure& failure)
{
    if (failure.kind == FailureKind::KeysMissing) {
        prompter.critical(failure.detail, QStringLiteral("eBay Settings Missing"));
        return true;
    }
    if (failure.kind == FailureKind::SecretStore) {
        prompter.critical(failure.detail, QStringLiteral("Secret Store Error"));
        return true;
    }
    return false;
}

}

void report_listing_import_failure(core::AppContext& ctx, const ImportFailure& failure, const QString& item)
{
    if (own_words_box(ctx.prompter, failure))
        return;
    switch (failure.kind) {
    case FailureKind::EbayError:
        ebayapi::ebay_error_msgbox(ctx, *failure.ebay_error, ebayapi::ErrorBoxForm::Import);
        return;
    case FailureKind::KeysMissing:
    case FailureKind::SecretStore:
        return;
    case FailureKind::LostConnection:
        ebayapi::resource_error(ctx.prompter);
        break;
    case FailureKind::Database:
    case FailureKind::File:
        break;
    }
    import_failure_box(ctx.prompter, item, failure.number, failure.cause);
}

void report_general_import_failure(core::AppContext& ctx, const ImportFailure& failure)
{
    if (own_words_box(ctx.prompter, failure))
        return;
    if (failure.kind == FailureKind::LostConnection)
        ebayapi::resource_error(ctx.prompter);
    general_failure_box(ctx.prompter, failure.number, failure.cause);
}

}
