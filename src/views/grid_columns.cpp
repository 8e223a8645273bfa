/*
 * Holds the fixed column tables of the seller and buyer grids and derives from them what the grid
 * needs: cell text, refusals of typed text, row colours and sort orders. grid_columns picks a
 * table by ViewTable. column_sort maps a column index to a SortOrder, and sorted_column runs that
 * mapping backwards by trying every column in both directions. Dates stored as ISO text take a
 * fast path through stored_iso before falling back to panel_text.
 */
#include "views/grid_columns.h"

#include "core/money.h"
#include "core/setting_values.h"
#include "core/settings_store.h"
#include "core/short_dates.h"
#include "core/typed_boxes.h"
#include "core/typed_numbers.h"
#include "views/record_dates.h"

#include <cmath>

namespace gavelry::views {

namespace {

using F = ColumnFormat;
using S = ColumnSort;

// The index order is the grid's column order, which column_sort and sorted_column depend on. Here
// AE sorts by the compound order; Bulk List and the two category columns have no tip and do not
// sort.
constexpr GridColumn seller_columns[] = {
    {"Bulk List", "Bulk_list", F::yes_no, nullptr, S::none, 55},
    {"Cat1#", "category_no", F::text, nullptr, S::none, 60},
    {"Cat2#", "category_no2", F::text, nullptr, S::none, 60},
    {"Item", "Item", F::item_number, "Auction ID", S::field, 105},
    {"Title", "Title", F::text, "Title", S::field, 260},
    {"AE", "Completed", F::yes_no, "Auction Ended", S::ae_compound, 30},
    {"BN", "Contact", F::yes_no, "Bidder Notified", S::field, 30},
    {"RR", "Response", F::yes_no, "Response Received", S::field, 30},
    {"PR", "Payment", F::yes_no, "Payment Received", S::field, 30},
    {"TC", "Trans_comp", F::yes_no, "Transaction Complete", S::field, 30},
    {"Start", "start", F::date, "Auction Start Date", S::field, 125},
    {"End", "End", F::date, "Auction End Date", S::field, 125},
    {"Price", "Price", F::currency, "Auction Price", S::field, 85},
    {"Id", "Id", F::text, "Bidder Id", S::field, 105},
    {"Email", "email", F::text, "Bidder Email Address", S::field, 165},
    {"rating", "rating", F::number, "Feedback Rating", S::field, 50},
    {"Status Date", "Status_date", F::date, "Status Date", S::field, 85},
    {"Last Updated", "lastupdated", F::date, "Last time data imported", S::field, 125},
};

// The buyer grid has no compound sort: its AE column sorts by Completed alone.
constexpr GridColumn buyer_columns[] = {
    {"Bulk List", "Bulk_list", F::yes_no, nullptr, S::none, 55},
    {"Cat#", "category", F::text, nullptr, S::none, 60},
    {"Item", "Item", F::item_number, "Auction ID", S::field, 105},
    {"Title", "Title", F::text, "Title", S::field, 260},
    {"AE", "Completed", F::yes_no, "Auction Ended", S::field, 30},
    {"SC", "Contact", F::yes_no, "Seller Contacted", S::field, 30},
    {"RR", "Response", F::yes_no, "Response Received", S::field, 30},
    {"PS", "Payment", F::yes_no, "Payment Sent", S::field, 30},
    {"TC", "Trans_comp", F::yes_no, "Transaction Complete", S::field, 30},
    {"Start", "start", F::date, "Auction Start Date", S::field, 125},
    {"End", "End", F::date, "Auction End Date", S::field, 125},
    {"Price", "Price", F::currency, "Auction Price", S::field, 85},
    {"High Bidder ID", "Id", F::text, "High Bidder ID", S::field, 105},
    {"Seller ID", "Seller_id", F::text, "Seller ID", S::field, 105},
    {"Status Date", "Status_date", F::date, "Status Date", S::field, 85},
    {"Name", "name", F::text, "Seller Name", S::field, 130},
    {"Last Updated", "lastupdated", F::date, "Last time data imported", S::field, 125},
};

// The stored forms "YYYY-MM-DD" and "YYYY-MM-DD HH:MM:SS", read without the
// general date parser: a screen of dates is read at every view switch.
// Date and time stay apart: a local QDateTime asks the C library for the
// time zone at every construction (a file check each time), and would move
// a time in a daylight-saving gap away from what is stored.
struct StoredDateTime {
    QDate date;
    QTime time;
};
// Any value that is not a string of exactly 10 or 19 characters is left to the general reader.
std::optional<StoredDateTime> stored_iso(const QVariant& value)
{
    if (value.typeId() != QMetaType::QString)
        return std::nullopt;
    const QString s = value.toString();
    if (s.size() != 10 && s.size() != 19)
        return std::nullopt;
    // The digits are read at fixed positions. A non-digit makes the field -1, which QDate or QTime
    // then rejects, so a letter in the month field makes the whole value unreadable here.
    auto number = [&s](int from, int length) {
        int n = 0;
        for (int i = from; i < from + length; ++i) {
            const int d = s[i].digitValue();
            if (d < 0)
                return -1;
            n = n * 10 + d;
        }
        return n;
    };
    if (s[4] != QLatin1Char('-') || s[7] != QLatin1Char('-'))
        return std::nullopt;
    const QDate date(number(0, 4), number(5, 2), number(8, 2));
    if (!date.isValid())
        return std::nullopt;
    // A value without a time counts as midnight, which cell_text shows as the date alone.
    if (s.size() == 10)
        return StoredDateTime{date, QTime(0, 0)};
    if (s[10] != QLatin1Char(' ') || s[13] != QLatin1Char(':') || s[16] != QLatin1Char(':'))
        return std::nullopt;
    // Hours, minutes and seconds out of range, such as 24 or 60, fail isValid and fall back to the
    // general reader.
    const QTime time(number(11, 2), number(14, 2), number(17, 2));
    if (!time.isValid())
        return std::nullopt;
    return StoredDateTime{date, time};
}

SortKey key_of(const char* field, bool descending, bool yes_no, bool language = false)
{
    return {QString::fromLatin1(field), descending, yes_no, language};
}

}

std::span<const GridColumn> grid_columns(ViewTable grid)
{
    if (grid == ViewTable::seller)
        return seller_columns;
    return buyer_columns;
}

// Matching is by field name, ignoring case, and not by format, so the Item, Price, start and End
// columns of both grids count.
bool locked_outside_advanced_edit(const GridColumn& column)
{
    const QLatin1String field(column.field);
    for (const char* locked : {"Item", "Price", "start", "End"})
        if (field.compare(QLatin1String(locked), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

QString locked_cell_refusal(const GridColumn& column, const QString& typed, const QLocale& locale, const QString& sign)
{
    // An item number is refused under the record page's caption "Item Number" rather than the
    // column's "Item".
    if (column.format == ColumnFormat::item_number)
        return core::typed_refusal(QStringLiteral("Item Number"), core::TypedKind::item_number);
    // For the price, what money_beyond makes of the typed text in this locale and sign is passed
    // along with the refusal.
    if (column.format == ColumnFormat::currency)
        return core::typed_refusal(QString::fromLatin1(column.caption), core::TypedKind::number,
                                   core::money_beyond(typed, locale, core::MoneyBox::amount, sign));
    // Of the locked columns only start and End reach this line, and both are dates, so the
    // locale's short date hint goes with the refusal.
    return core::typed_refusal(QString::fromLatin1(column.caption), core::TypedKind::date, core::short_date_hint(locale));
}

QString cell_refusal(const GridColumn& column, const QString& typed)
{
    constexpr qsizetype quoted = 40;
    QString shown = typed;
    // Text of up to 40 UTF-16 units is quoted whole. Longer text keeps 40 units, or 39 when the
    // 40th begins a surrogate pair, followed by U+2026.
    if (shown.size() > quoted) {
        qsizetype cut = quoted;
        // A character of two halves is kept whole or left out.
        if (shown[cut - 1].isHighSurrogate())
            --cut;
        shown = shown.left(cut) + QChar(0x2026);
    }
    return QStringLiteral("The column \"%1\" cannot take \"%2\": it is not a valid value.")
        .arg(QString::fromLatin1(column.caption), shown);
}

QString column_width_section(ViewTable grid)
{
    // Any grid that is not the seller grid uses the Buyergrid section.
    return grid == ViewTable::seller ? QStringLiteral("Sellergrid") : QStringLiteral("Buyergrid");
}

QString cell_text(ColumnFormat format, const QVariant& value, const QLocale& locale, const QString& sign)
{
    // Null or invalid values give an empty string in every format.
    if (value.isNull() || !value.isValid())
        return {};
    switch (format) {
    case ColumnFormat::currency:
        return core::Money::from_db(value).to_currency_string(locale, sign);
    case ColumnFormat::date: {
        // As the record panel shows it: short date, and the time when there is one.
        if (const auto dt = stored_iso(value)) {
            QString text = locale.toString(dt->date, QLocale::ShortFormat);
            if (dt->time != QTime(0, 0))
                text += QLatin1Char(' ') + locale.toString(dt->time, QStringLiteral("HH:mm:ss"));
            return text;
        }
        // Values that are not in the stored ISO form go through panel_text.
        const QString text = panel_text(value, locale);
        // Text that is no date is shown as it is stored rather than hidden.
        return text.isEmpty() ? value.toString() : text;
    }
    case ColumnFormat::number: {
        bool ok = false;
        const double d = value.toDouble(&ok);
        if (!ok)
            return value.toString();
        QLocale plain = locale;
        plain.setNumberOptions(QLocale::OmitGroupSeparator);
        // Whole values below 1e15 in size print as integers without group separators, so 1234.0
        // gives "1234". Other values, including NaN and infinity, use up to 15 significant digits,
        // so 0.1 gives "0.1".
        if (d == std::floor(d) && std::abs(d) < 1e15)
            return plain.toString(qint64(d));
        return plain.toString(d, 'g', 15);
    }
    // Yes/no cells show no text; their value is carried by the check box.
    case ColumnFormat::yes_no:
        return {};
    case ColumnFormat::text:
    case ColumnFormat::item_number:
        break;
    }
    return value.toString();
}

GridRowColours designed_row_colours()
{
    // The Setup page's default colours: pale green even rows, pale blue odd rows.
    return {QColor(218, 254, 230), QColor(218, 245, 254)};
}

GridRowColours grid_row_colours(const core::SettingsStore& settings)
{
    // Each colour is replaced only when colour_from_setting yields one for its own setting;
    // otherwise it keeps the designed colour, independently of the other.
    GridRowColours colours = designed_row_colours();
    if (const auto even = core::colour_from_setting(settings.get(core::setting::evengrid)))
        colours.even = *even;
    if (const auto odd = core::colour_from_setting(settings.get(core::setting::oddgrid)))
        colours.odd = *odd;
    return colours;
}

std::optional<SortOrder> column_sort(ViewTable grid, int column, bool descending)
{
    const auto columns = grid_columns(grid);
    // Indexes out of range, including negative ones, give no order.
    if (column < 0 || column >= int(columns.size()))
        return std::nullopt;
    const GridColumn& c = columns[size_t(column)];
    switch (c.sort) {
    case ColumnSort::none:
        return std::nullopt;
    case ColumnSort::ae_compound:
        // The three yes/no fields sort in the clicked direction, then Status_date sorts ascending
        // whatever the direction; none of these keys is marked for language order.
        return SortOrder({key_of("Contact", descending, true), key_of("Response", descending, true),
                          key_of("Payment", descending, true), key_of("Status_date", false, false)});
    case ColumnSort::field:
        break;
    }
    // Words (titles, names, e-mail addresses, ids) follow the user's
    // language; item numbers, dates and amounts keep their own order.
    return SortOrder({key_of(c.field, descending, c.format == ColumnFormat::yes_no, c.format == ColumnFormat::text)});
}

std::optional<SortedColumn> sorted_column(ViewTable grid, const SortOrder& order)
{
    const int count = int(grid_columns(grid).size());
    // Each column is tried ascending, then descending, and the first whose order equals `order`
    // wins. This calls column_sort twice for each column of the grid.
    for (int column = 0; column < count; ++column)
        for (const bool descending : {false, true})
            if (column_sort(grid, column, descending) == order)
                return SortedColumn{column, descending};
    return std::nullopt;
}

}
