#pragma once

namespace gavelry::core {

// The book's tables, indexes and starting rows, as one SQL script.
const char* schema_sql();

// Bumped with every change to the stored layout; kept in PRAGMA user_version.
inline constexpr int schema_version = 2;

}
