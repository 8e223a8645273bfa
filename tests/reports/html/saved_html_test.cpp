#include "../runner/report_fixture.h"
#include "reports/layouts/report_layouts.h"
#include "reports/report_catalogue.h"

#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTest>
#include <QUrl>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <gtest/gtest.h>
#include <memory>
#include <optional>

namespace gavelry::reports {
namespace {

// Every word of every page with the box the browser gives it, and each two
// words of a page whose boxes overlap (half a pixel is rounding).
const char* const overlapping_words = R"js(
(() => {
  const out = {pages: 0, words: 0, overlaps: []};
  const range = document.createRange();
  document.querySelectorAll('.page').forEach((page, p) => {
    ++out.pages;
    const words = [];
    const walker = document.createTreeWalker(page, NodeFilter.SHOW_TEXT);
    for (let node = walker.nextNode(); node; node = walker.nextNode()) {
      const re = /\S+/g;
      for (let m = re.exec(node.data); m; m = re.exec(node.data)) {
        range.setStart(node, m.index);
        range.setEnd(node, m.index + m[0].length);
        const r = range.getBoundingClientRect();
        if (r.width > 0 && r.height > 0)
          words.push({text: m[0], left: r.left, right: r.right, top: r.top, bottom: r.bottom});
      }
    }
    out.words += words.length;
    for (let i = 0; i < words.length; ++i)
      for (let j = i + 1; j < words.length; ++j) {
        const a = words[i], b = words[j];
        if (a.left < b.right - 0.5 && b.left < a.right - 0.5 && a.top < b.bottom - 0.5 && b.top < a.bottom - 0.5)
          out.overlaps.push('page ' + (p + 1) + ': "' + a.text + '" (' + [a.left, a.top, a.right, a.bottom].map(Math.round).join(' ')
                            + ') over "' + b.text + '" (' + [b.left, b.top, b.right, b.bottom].map(Math.round).join(' ') + ')');
      }
  });
  return JSON.stringify(out);
})()
)js";

// The words that overlap in a shown file, the first 15 told, else nothing.
QString overlapping(const QJsonObject& seen)
{
    const QJsonArray overlaps = seen[QStringLiteral("overlaps")].toArray();
    if (overlaps.isEmpty())
        return {};
    QStringList told;
    for (const QJsonValue& o : overlaps)
        if (told.size() < 15)
            told << o.toString();
    return QStringLiteral("%1 pairs of words overlap:\n").arg(overlaps.size()) + told.join(u'\n');
}

class SavedHtml : public ::testing::Test {
protected:
    SavedHtml()
    {
        register_report_layouts(f.layouts, [this] { return f.book.clock.now(); });
        // A month's sales of the account with 12-digit item numbers and long titles.
        for (int i = 0; i < 30; ++i)
            f.book.db().execute(QStringLiteral("INSERT INTO seller (item, username, Title, \"End\", Price, Completed, Reserve_met, Id, Email, "
                                               "siteid) VALUES (?, 'tidewater', ?, ?, 1, 1, 1, ?, ?, ?)"),
                                {QString::number(110588204000LL + i),
                                 QStringLiteral("Meissen Zwiebelmuster Kaffeetasse mit Untertasse, 1. Wahl, unbenutzt (Los %1)").arg(i),
                                 QStringLiteral("2026-02-%1 12:00:00").arg(1 + i % 28, 2, 10, QChar(u'0')),
                                 QStringLiteral("porzellan_sammler_%1").arg(i % 4), QStringLiteral("sammler%1@example.de").arg(i % 4),
                                 i % 3 == 0 ? 0 : 77});
        // The current row (T1, the invoice's) keeps its number.
        f.book.db().execute(QStringLiteral("UPDATE seller SET item = printf('4400000000%02d', rowid) WHERE length(item) < 12 AND item <> 'T1'"));
        f.book.db().execute(QStringLiteral("UPDATE Bidder SET Item = printf('4400000001%02d', rowid)"));
        view.resize(1400, 1000);
        view.show();
    }

    // The saved file as the web engine lays it out: its pages, words and overlaps.
    QJsonObject shown(const QString& path)
    {
        auto loaded = std::make_shared<std::optional<bool>>();
        QObject::connect(&view, &QWebEngineView::loadFinished, &view, [loaded](bool ok) { *loaded = ok; }, Qt::SingleShotConnection);
        view.load(QUrl::fromLocalFile(path));
        if (!QTest::qWaitFor([&] { return loaded->has_value(); }, 60000) || !**loaded)
            return {};
        auto result = std::make_shared<std::optional<QString>>();
        view.page()->runJavaScript(QString::fromUtf8(overlapping_words), [result](const QVariant& v) { *result = v.toString(); });
        if (!QTest::qWaitFor([&] { return result->has_value(); }, 120000))
            return {};
        return QJsonDocument::fromJson((*result)->toUtf8()).object();
    }

    test::ReportFixture f;
    QWebEngineView view;
};

// Every entry saved as HTML in French and in German settings, with
// 1 234 567,89 in every amount, 12-digit item numbers and long titles: in
// the web engine no word's box overlaps another's.
TEST_F(SavedHtml, NoWordOfAnyEntryRunsIntoAnother)
{
    const QLocale locales[] = {QLocale(QLocale::French, QLocale::France), QLocale(QLocale::German, QLocale::Germany)};
    for (const QLocale& locale : locales) {
        f.use_locale(locale);
        f.every_amount(12345678900);
        int entries = 0;
        for (int node = 0; node < int(report_tree_entries().size()); ++node) {
            const CatalogueEntry* entry = catalogue_entry(node);
            if (!entry || entry->layout.isEmpty())
                continue;
            SCOPED_TRACE(locale.name().toStdString() + " " + report_tree_entries()[size_t(node)].caption.toStdString());
            f.runner.export_requested = true;
            f.runner.export_type = ExportType::Html;
            f.runner.export_path = f.book.folder() + QStringLiteral("/entry%1.html").arg(node);
            const ReportRunResult r = f.run(node);
            ASSERT_TRUE(r.pages) << f.book.context().status_bar.status().toStdString();
            ASSERT_TRUE(QFileInfo::exists(f.runner.export_path));
            ++entries;
            const QJsonObject seen = shown(f.runner.export_path);
            ASSERT_FALSE(seen.isEmpty()) << "the web engine did not show the file";
            EXPECT_EQ(seen[QStringLiteral("pages")].toInt(), int(r.pages->page_count()));
            EXPECT_GT(seen[QStringLiteral("words")].toInt(), 20);
            EXPECT_EQ(overlapping(seen), QString());
        }
        EXPECT_EQ(entries, 19);
    }
}

// A browser that has none of the page's fonts takes another sans font,
// wider than the page's: the saved file names the fonts of the page's widths
// first, and a line the other font sets wider than the page printed it is
// set narrower to its printed width, so that still no word runs into another.
TEST_F(SavedHtml, AWiderFontInTheBrowserOverprintsNothing)
{
    if (!QFontDatabase::families().contains(QStringLiteral("DejaVu Sans")))
        GTEST_SKIP() << "no DejaVu Sans here to stand for a wider font";
    f.use_locale(QLocale(QLocale::German, QLocale::Germany));
    f.every_amount(12345678900);
    for (const int node : {2, 4, 8, 12, 15}) {
        SCOPED_TRACE(report_tree_entries()[size_t(node)].caption.toStdString());
        f.runner.export_requested = true;
        f.runner.export_type = ExportType::Html;
        f.runner.export_path = f.book.folder() + QStringLiteral("/entry%1.html").arg(node);
        ASSERT_TRUE(f.run(node).pages) << f.book.context().status_bar.status().toStdString();
        QFile file(f.runner.export_path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        QString html = QString::fromUtf8(file.readAll());
        file.close();
        EXPECT_TRUE(html.contains(QStringLiteral("font-family:'Liberation Sans',Arimo,Arial,Helvetica,sans-serif;")));
        // The machine of a reader with none of them.
        html.replace(QRegularExpression(QStringLiteral("font-family:[^;]*;")), QStringLiteral("font-family:'DejaVu Sans';"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(html.toUtf8());
        file.close();
        const QJsonObject seen = shown(f.runner.export_path);
        ASSERT_FALSE(seen.isEmpty()) << "the web engine did not show the file";
        EXPECT_GT(seen[QStringLiteral("words")].toInt(), 20);
        EXPECT_EQ(overlapping(seen), QString());
    }
}

}
}
