#pragma once

#include <QString>
#include <vector>

namespace gavelry::views {

// One field of a sort. yes_no fields are stored 0/1 where the old book kept
// True as -1, so their stored order is the reverse of what the user saw.
// A field of words (a title, a name, an e-mail address, an id) sorts as the
// user's language does, without regard to case.
struct SortKey {
    QString field;
    bool descending = false;
    bool yes_no = false;
    bool language = false;

    bool operator==(const SortKey&) const = default;
};

// The view's order, built only from the program's own field names.
class SortOrder {
public:
    SortOrder() = default;
    explicit SortOrder(std::vector<SortKey> keys) : keys_(std::move(keys)) {}

    // Newest end first: the order a view starts with.
    static SortOrder by_end_desc();

    const std::vector<SortKey>& keys() const { return keys_; }
    bool empty() const { return keys_.empty(); }
    // "ORDER BY ..." for the database; ascending yes/no fields list True
    // first, and fields of words are compared in the user's language.
    QString sql() const;

    bool operator==(const SortOrder&) const = default;

private:
    std::vector<SortKey> keys_;
};

}
