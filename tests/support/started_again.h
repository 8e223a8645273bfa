#pragma once

#include "platform/secrets/file_secret_store.h"
#include "support/temp_book.h"

#include <memory>

namespace gavelry::test {

// The program started again over `book`: a context of its own on a new
// connection, with nothing the first run held in memory; the settings,
// boxes, clock and status bar are the book's, the desktop's language too.
inline std::unique_ptr<core::AppContext> started_again(TempBook& book)
{
    auto ctx = std::make_unique<core::AppContext>(book.settings, book.prompter, book.clock, book.status_bar, book.folder(),
                                                  QStringLiteral("/lv.mdb"), db::Database::open_existing(book.path()));
    ctx->secret_store = std::make_unique<secrets::FileSecretStore>(book.folder() + QStringLiteral("/secrets"));
    ctx->locale = book.context().locale;
    ctx->locale_strings = book.context().locale_strings;
    return ctx;
}

}
