/*
 * Adds the housekeeping entries to the database menu and the menu bar. Any entry or submenu whose
 * object name already exists is reused; otherwise it is created. Each entry is wired through the
 * context's command registry as a storing command that calls into a part of Housekeeping: auction
 * deletion and status changes, the purges listed by purge_table, and auction duplication. Lookup
 * goes by object name through nested submenus, so entries already present in the menus are found
 * rather than added again.
 */
#include "views/housekeeping_menus.h"

#include "core/app_context.h"

#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>

namespace gavelry::views {

namespace {

// Entries are looked up through the menus' own entries, whoever owns them.
QMenu* find_menu(const QMenu& menu, const QString& name)
{
    // The search is depth-first, so the first submenu named `name` in entry order is returned, at
    // any depth.
    for (QAction* a : menu.actions()) {
        if (QMenu* sub = a->menu()) {
            if (sub->objectName() == name)
                return sub;
            if (QMenu* found = find_menu(*sub, name))
                return found;
        }
    }
    return nullptr;
}

QAction* find_action(const QList<QAction*>& actions, const QString& name)
{
    // An action that opens a submenu is searched through and is never returned itself.
    for (QAction* a : actions) {
        if (QMenu* sub = a->menu()) {
            if (QAction* found = find_action(sub->actions(), name))
                return found;
        } else if (a->objectName() == name) {
            return a;
        }
    }
    return nullptr;
}

QMenu* find_or_add_menu(QMenu& parent, const QString& name, const QString& title)
{
    if (QMenu* m = find_menu(parent, name))
        return m;
    // A new submenu gets `name` as its object name so later lookups find it.
    QMenu* m = parent.addMenu(title);
    m->setObjectName(name);
    return m;
}

// Every entry writes rows: each passes the command start.
void gated(Housekeeping& h, QAction* entry, std::function<void()> command)
{
    // Every entry is registered as a storing command.
    h.ctx.commands.wire(entry, &QAction::triggered, core::CommandKind::stores, std::move(command));
}

QAction* find_or_add_action(QMenu& menu, const QString& name, const QString& caption)
{
    if (QAction* a = find_action(menu.actions(), name))
        return a;
    QAction* a = menu.addAction(caption);
    a->setObjectName(name);
    return a;
}

}

void install_housekeeping_menus(QMenuBar& bar, QMenu& db_menu, Housekeeping& h)
{
    QAction* del = find_or_add_action(db_menu, QStringLiteral("del_mnu"), QStringLiteral("Delete Auction"));
    // The shortcut is set on a found entry as well as a new one, so Ctrl+D and Ctrl+R replace
    // whatever shortcut the entry carried.
    del->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_D));
    // Each lambda captures h by reference, so Housekeeping must outlive the menu entries.
    gated(h, del, [&h] { h.auction.del_mnu_Click(); });

    QAction* unsubmit = find_or_add_action(db_menu, QStringLiteral("remove_unsubmit_mnu"),
                                           QStringLiteral("Remove Unsubmitted Auction Status (this auction only)"));
    gated(h, unsubmit, [&h] { h.auction.remove_unsubmit_mnu_Click(); });

    QMenu* advanced = find_or_add_menu(db_menu, QStringLiteral("adv_update_mnu"), QStringLiteral("Advanced Update"));
    QAction* fees = find_or_add_action(*advanced, QStringLiteral("remove_fees_mnu"),
                                       QStringLiteral("Remove All Fees (this auction only)"));
    fees->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_R));
    gated(h, fees, [&h] { h.auction.remove_fees_mnu_Click(); });

    QMenu* purge = find_or_add_menu(db_menu, QStringLiteral("Purge_db_mnu"), QStringLiteral("Purge Database"));
    // There is one entry for each purge_table row, named and captioned from that row; each lambda
    // copies its own purge kind.
    for (const PurgeInfo& p : purge_table()) {
        QAction* a = find_or_add_action(*purge, QLatin1String(p.menu), QLatin1String(p.caption));
        gated(h, a, [&h, which = p.purge] { h.purge.run(which); });
    }

    // Last on the bar, a menu: a click opens it, and only its entry copies.
    QMenu* over_menu = bar.findChild<QMenu*>(QStringLiteral("duplicate_over_menu"));
    if (!over_menu) {
        over_menu = bar.addMenu(QLatin1String(duplicate_over_menu_title));
        over_menu->setObjectName(QStringLiteral("duplicate_over_menu"));
    }
    QAction* over = find_or_add_action(*over_menu, QStringLiteral("duplicate_auction_over_menu"),
                                       QLatin1String(duplicate_auction_over_menu_caption));
    gated(h, over, [&h] { h.duplicate.duplicate_auction_over_menu_Click(); });
}

}
