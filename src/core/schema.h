#pragma once

namespace gavelry::core {

// The book's tables, indexes and starting rows, as one SQL script.
const char* schema_sql();

// The eight tables every book holds; a book without one of them cannot be used.
inline constexpr const char* book_tables[] = {"seller", "Bidder", "setup", "Misc",
                                              "Bulk", "bulkstatuslog", "Categories", "CategoryUpdate"};

// Bumped with every change to the stored layout; kept in PRAGMA user_version.
inline constexpr int schema_version = 13;

}
