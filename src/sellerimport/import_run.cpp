/*
 * Holds the busy cursor and the writing flags for one import run, and builds the status-bar texts
 * that end a run.
 */
#include "sellerimport/import_run.h"

#include "core/app_context.h"

namespace gavelry::sellerimport {

ImportRun::ImportRun(core::AppContext& ctx) : ctx_(ctx)
{
    busy_.emplace();
}

ImportRun::~ImportRun()
{
    ctx_.import_writing_flag = false;
    ctx_.import_writing_rows = false;
}

void ImportRun::writing_rows()
{
    ctx_.import_writing_flag = true;
    ctx_.import_writing_rows = true;
}

QString import_end_text(bool completed, qint64 added, qint64 updated, qint64 refused)
{
    // For example, (true, 3, 5, 2) gives "Importing Auctions Completed.  3 Auctions Added.  5
    // Auctions Updated.  2 Auctions Refused."
    return (completed ? QStringLiteral("Importing Auctions Completed.  ") : QStringLiteral("Importing Auctions Stopped.  ")) +
           QString::number(added) + QStringLiteral(" Auctions Added.  ") + QString::number(updated) +
           QStringLiteral(" Auctions Updated.") + refused_text(refused);
}

QString refused_text(qint64 refused)
{
    return refused > 0 ? QStringLiteral("  ") + QString::number(refused) + QStringLiteral(" Auctions Refused.") : QString();
}

}
