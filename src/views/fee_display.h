#pragma once

#include "core/money.h"

#include <array>
#include <optional>
#include <span>

namespace gavelry::db {
class Record;
}

namespace gavelry::views {

// The five amounts of the "Auction Fees" frame, in the order of fee_txt 0 to 4.
struct FeeTotals {
    core::Money insertion;
    core::Money other;
    core::Money final_value;
    core::Money credits;
    core::Money total;

    std::array<core::Money, 5> in_box_order() const { return {insertion, other, final_value, credits, total}; }
};

enum class FeeGroup { Insertion, Other, FinalValue, Credits };

struct FeeField {
    const char* name;
    FeeGroup group;
};

// The nineteen fee fields of a seller row, each in exactly one group
// (credits are stored negative, so adding them lowers the total).
std::span<const FeeField> fee_fields();

// Empty fields count as 0; sums are exact.
FeeTotals calculate_fee_totals(const db::Record& seller_row);

// The right-click popups of the price box and the charges box: the label,
// then the two boxes' amounts added, in the user's currency form with the
// sign of the row's currency the boxes show (`sign`; empty: the regional
// one). An empty box counts as 0; while a box holds text that is no amount
// there is no sum to show (nullopt).
enum class PricePopup { PricePlusShipping, PricePlusCharges };
std::optional<QString> price_popup_caption(PricePopup popup, const QString& price_text, const QString& charges_text, const QLocale& locale,
                                           const QString& sign = {});

}
