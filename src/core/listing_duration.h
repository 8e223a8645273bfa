#pragma once

#include <QString>
#include <QVariant>
#include <array>
#include <optional>

namespace gavelry::core {

// The durations a listing takes, as both duration lists offer them: days,
// then "GTC" (good 'til cancelled).
inline constexpr std::array<const char*, 10> listing_durations{"1", "3", "5", "7", "10", "30", "60", "90", "120", "GTC"};

// What a new listing starts with, and what a row without a duration shows
// and lists for.
inline constexpr const char* default_listing_duration = "7";

// A typed duration as the book keeps it: one of the list's entries, blanks
// around it, leading zeros and the case of "gtc" forgiven. nullopt for
// anything else: an empty text, days the list does not offer ("4"), part
// days ("7.5"), text that is no duration.
std::optional<QString> read_listing_duration(const QString& text);

// The duration a seller row lists for: its Length, or the default when it
// has none. nullopt when the Length is none of the list's durations (an
// imported listing that ran 4 days).
std::optional<QString> row_listing_duration(const QVariant& length);

// eBay's ListingDurationCodeType for a duration as read_listing_duration
// takes it: "Days_7", "GTC"; nullopt for any other text.
std::optional<QString> listing_duration_code(const QString& duration);

}
