#pragma once

#include "core/app_context.h"
#include "core/clock.h"
#include "core/settings_store.h"
#include "core/status_bar.h"
#include "support/scripted_prompter.h"

#include <QTemporaryDir>
#include <memory>

namespace gavelry::test {

// A fresh book with the schema and starting rows in a temporary folder, and
// everything an AppContext needs around it.
class TempBook {
public:
    TempBook();

    QString folder() const { return dir_.path(); }
    QString path() const { return dir_.path() + QStringLiteral("/lv.mdb"); }
    core::AppContext& context() { return *context_; }
    db::Database& db() { return context_->db_main; }

    QTemporaryDir dir_;
    core::SettingsStore settings;
    ScriptedPrompter prompter;
    core::FixedClock clock;
    core::MemoryStatusBar status_bar;

private:
    std::unique_ptr<core::AppContext> context_;
};

// Creates a book file with the program's schema at this path.
void create_book(const QString& path);

}
