#include "views/grid_columns.h"

namespace gavelry::views {

namespace {

using F = ColumnFormat;
using S = ColumnSort;

constexpr GridColumn seller_columns[] = {
    {"Bulk List", "Bulk_list", F::yes_no, nullptr, S::none},
    {"Cat1#", "category_no", F::text, nullptr, S::none},
    {"Cat2#", "category_no2", F::text, nullptr, S::none},
    {"Item", "Item", F::text, "Auction ID", S::field},
    {"Title", "Title", F::text, "Title", S::field},
    {"AE", "Completed", F::yes_no, "Auction Ended", S::ae_compound},
    {"BN", "Contact", F::yes_no, "Bidder Notified", S::field},
    {"RR", "Response", F::yes_no, "Response Received", S::field},
    {"PR", "Payment", F::yes_no, "Payment Received", S::field},
    {"TC", "Trans_comp", F::yes_no, "Transaction Complete", S::field},
    {"Start", "start", F::date, "Auction Start Date", S::field},
    {"End", "End", F::date, "Auction End Date", S::field},
    {"Price", "Price", F::currency, "Auction Price", S::field},
    {"Id", "Id", F::text, "Bidder Id", S::field},
    {"Email", "email", F::text, "Bidder Email Address", S::field},
    {"rating", "rating", F::number, "Feedback Rating", S::field},
    {"Status Date", "Status_date", F::date, "Status Date", S::field},
    {"Last Updated", "lastupdated", F::date, "Last time data imported", S::field},
};

constexpr GridColumn buyer_columns[] = {
    {"Bulk List", "Bulk_list", F::yes_no, nullptr, S::none},
    {"Cat#", "category", F::text, nullptr, S::none},
    {"Item", "Item", F::text, "Auction ID", S::field},
    {"Title", "Title", F::text, "Title", S::field},
    {"AE", "Completed", F::yes_no, "Auction Ended", S::field},
    {"SC", "Contact", F::yes_no, "Seller Contacted", S::field},
    {"RR", "Response", F::yes_no, "Response Received", S::field},
    {"PS", "Payment", F::yes_no, "Payment Sent", S::field},
    {"TC", "Trans_comp", F::yes_no, "Transaction Complete", S::field},
    {"Start", "start", F::date, "Auction Start Date", S::field},
    {"End", "End", F::date, "Auction End Date", S::field},
    {"Price", "Price", F::currency, "Auction Price", S::field},
    {"High Bidder ID", "Id", F::text, "High Bidder ID", S::field},
    {"Seller ID", "Seller_id", F::text, "Seller ID", S::field},
    {"Status Date", "Status_date", F::date, "Status Date", S::field},
    {"Name", "name", F::text, "Seller Name", S::field},
    {"Last Updated", "lastupdated", F::date, "Last time data imported", S::field},
};

SortKey key_of(const char* field, bool descending, bool yes_no)
{
    return {QString::fromLatin1(field), descending, yes_no};
}

}

std::span<const GridColumn> grid_columns(ViewTable grid)
{
    if (grid == ViewTable::seller)
        return seller_columns;
    return buyer_columns;
}

QString column_width_section(ViewTable grid)
{
    return grid == ViewTable::seller ? QStringLiteral("Sellergrid") : QStringLiteral("Buyergrid");
}

std::optional<SortOrder> column_sort(ViewTable grid, int column, bool descending)
{
    const auto columns = grid_columns(grid);
    if (column < 0 || column >= int(columns.size()))
        return std::nullopt;
    const GridColumn& c = columns[size_t(column)];
    switch (c.sort) {
    case ColumnSort::none:
        return std::nullopt;
    case ColumnSort::ae_compound:
        return SortOrder({key_of("Contact", descending, true), key_of("Response", descending, true),
                          key_of("Payment", descending, true), key_of("Status_date", false, false)});
    case ColumnSort::field:
        break;
    }
    return SortOrder({key_of(c.field, descending, c.format == ColumnFormat::yes_no)});
}

}
