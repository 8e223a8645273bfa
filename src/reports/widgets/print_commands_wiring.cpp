/*
 * Wires the record toolbar's print buttons, the mail toolbar's Print Email and the list print
 * button, and registers each through ctx.commands.wire as a storing command. Every print goes
 * through show. show selects the Reports page, builds the report from that page's margin texts and
 * hands the result to ReportsPage::apply. A DbError or any other std::exception thrown while
 * building or applying becomes one "Report Error" prompt. Get Name only calls the callback given
 * to the constructor.
 */
#include "reports/widgets/print_commands_wiring.h"

#include "core/app_context.h"
#include "mainwindow/frmmainfrm.h"
#include "mainwindow/pages.h"
#include "platform/cause/cause_words.h"
#include "platform/db/db_error.h"
#include "platform/report/paged_report.h"
#include "reports/widgets/reports_page.h"
#include "views/auction_views.h"

#include <QAbstractButton>
#include <QAction>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QToolBar>
#include <exception>

namespace gavelry::reports {

namespace {
// These are the report list entries selected before the label and invoice prints; the other prints
// pass -1 and keep the current selection.
constexpr int invoice_node = 2;
constexpr int label_node = 13;
}

PrintCommandsWiring::PrintCommandsWiring(core::AppContext& ctx, mainwindow::frmmainfrm& window, const LayoutRegistry& layouts,
                                         std::function<void()> get_name)
    : QObject(&window), ctx_(ctx), window_(window), print_(ctx, layouts, window.auction_views().seller()), get_name_(std::move(get_name))
{
    if (auto* toolbar = window.findChild<QToolBar*>(QStringLiteral("ctToolBar2"))) {
        const QList<QAction*> actions = toolbar->actions();
        // Buttons 1 and 2 belong to the feedback and address commands.
        const char* const tips[] = {"Prints a shipping mailing label", "Prints an Envelope", "Prints a customer invoice",
                                    "Import Name and Address of High Bidder"};
        // Button n is actions[n-1] and its tip is tips[n-3]; a toolbar with fewer than six actions
        // wires only the buttons it has.
        for (int button = 3; button <= 6 && button <= actions.size(); ++button) {
            // Each prints from or writes to the row (the invoice stamps its status date).
            if (actions[button - 1]->objectName().isEmpty())
                actions[button - 1]->setObjectName(QStringLiteral("ctToolBar2_button_%1").arg(button));
            ctx_.commands.wire(actions[button - 1], &QAction::triggered, core::CommandKind::stores,
                               [this, button] { ctToolBar2_Click(button); });
            actions[button - 1]->setToolTip(QLatin1String(tips[button - 3]));
        }
    }
    // Button 3 of the mail toolbar, after Send Now and Bulk Mail Send.
    if (auto* mail = window.findChild<QToolBar*>(QStringLiteral("ctToolBar4")); mail && mail->actions().size() >= 2) {
        // When only Send Now and Bulk Mail Send are present, Print Email is added; an existing
        // third action is wired as it stands.
        if (mail->actions().size() == 2)
            mail->addAction(QStringLiteral("Print Email"))->setToolTip(QStringLiteral("Print the contents of this email"));
        QAction* print = mail->actions().at(2);
        if (print->objectName().isEmpty())
            print->setObjectName(QStringLiteral("print_email"));
        ctx_.commands.wire(print, &QAction::triggered, core::CommandKind::stores, [this] {
            // The email fields are read when the button is pressed, not when it is wired.
            print_email({text_of(QStringLiteral("emailletter_txt_0")), text_of(QStringLiteral("emailletter_txt_1")),
                         text_of(QStringLiteral("emailletter_txt_3"))});
        });
    }
    if (auto* button = window.findChild<QAbstractButton*>(QStringLiteral("print_filter_btn")))
        ctx_.commands.wire(button, &QAbstractButton::clicked, core::CommandKind::stores, [this] { print_filter_btn_Click(); });
}

QString PrintCommandsWiring::text_of(const QString& object_name) const
{
    // Tries a line edit, then a plain text edit, then a rich text edit of that name; when none is
    // found the text is empty.
    if (const auto* line = window_.findChild<QLineEdit*>(object_name))
        return line->text();
    if (const auto* plain = window_.findChild<QPlainTextEdit*>(object_name))
        return plain->toPlainText();
    if (const auto* rich = window_.findChild<QTextEdit*>(object_name))
        return rich->toPlainText();
    return {};
}

void PrintCommandsWiring::show(int node, const std::function<ReportRunResult(const std::array<QString, 4>&)>& build, const QString& status)
{
    auto* page = window_.findChild<ReportsPage*>();
    if (!page)
        return;
    if (node >= 0)
        page->set_selected_node(node);
    window_.set_current_page(mainwindow::reports_page);
    std::optional<QString> failure;
    try {
        // An exception skips apply, so the viewer keeps its earlier result, even though the page
        // has already been switched to.
        const ReportRunResult built = build(page->input().margins);
        page->apply(built);
        // A print refused has said why.
        if (!status.isEmpty() && built.pages)
            ctx_.status_bar.show_status(status);
    } catch (const db::DbError& e) {
        failure = cause::under(QStringLiteral("The report could not be made."), e.message());
    } catch (const std::exception& e) {
        failure = QString::fromUtf8(e.what());
    }
    if (failure)
        ctx_.prompter.critical(*failure, QStringLiteral("Report Error"));
}

void PrintCommandsWiring::ctToolBar2_Click(int button)
{
    switch (button) {
    case 3: {
        const QString email = text_of(QStringLiteral("email_pnl_0"));
        show(label_node, [this, email](const auto& m) { return print_.mailing_label(m, email); }, {});
        break;
    }
    case 4: {
        const QString item = text_of(QStringLiteral("itemno_txt_1"));
        show(-1, [this, item](const auto& m) { return print_.envelope(m, item); }, {});
        break;
    }
    case 5:
        show(invoice_node, [this](const auto& m) { return print_.invoice(m); }, QStringLiteral("Print Invoice"));
        break;
    case 6:
        if (get_name_)
            get_name_();
        break;
    default:
        break;
    }
}

void PrintCommandsWiring::print_filter_btn_Click()
{
    const bool seller_view = ctx_.selection.seller_layout();
    views::AuctionViews& views = window_.auction_views();
    // The list printed follows the selection's layout: the seller control, or else the bidder
    // control.
    const db::DataControl& view = seller_view ? views.seller() : views.Bidder();
    // view is captured by reference, and show runs build before it returns.
    show(-1, [this, seller_view, &view](const auto& m) { return print_.list_print(m, seller_view, view); },
         QStringLiteral("Print Current Auction List/Filter"));
}

void PrintCommandsWiring::print_email(const PrintLetter& letter)
{
    // The margins are ignored here, because a letter builds its layout directly instead of through
    // RecordPrint.
    show(-1, [this, &letter](const auto&) {
        auto layout = std::shared_ptr<report::Report>(print_letter(ctx_.db_main, letter, ctx_.selection.userid, ctx_.selection.site));
        layout->set_locale(ctx_.locale);
        // Pages shown later come from fresh instances over the row stored now.
        report::PagedReport::Factory make = [locale = ctx_.locale, sql = layout->query_sql, values = layout->query_values] {
            // The factory holds copies of the locale, the SQL and the values, not the layout or
            // the letter, so it outlives both.
            std::shared_ptr<report::Report> r = make_emailreport();
            r->set_locale(locale);
            r->query_sql = sql;
            r->query_values = values;
            return r;
        };
        // nullopt leaves the date frame as it was, and layout is returned as the instance the
        // pages were counted with.
        auto pages = std::make_shared<const report::PagedReport>(make, ctx_.db_main, layout);
        return ReportRunResult{std::nullopt, pages, layout};
    }, {});
}

}
