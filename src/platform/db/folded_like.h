#pragma once

struct sqlite3;

namespace gavelry::db {

// Adds folded_like(pattern, text) to this connection (every connection the
// book opens has it): LIKE with "\" as its escape, where case is folded for
// every letter ("über" finds "Über", "été" finds "ÉTÉ"), not for A-Z alone as
// SQLite's LIKE and NOCASE do. Null when either side is null. Adds the
// collation FOLDED too: texts equal when folded so, for "=" and GROUP BY.
void add_folded_like(sqlite3* db);

}
