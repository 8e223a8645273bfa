#pragma once

#include <QString>
#include <exception>

namespace gavelry::mail {

// The cause of a failed book step as a phrase ("the book is in use by
// another program"): the book's own words, else the failure's text.
QString book_cause(const std::exception& e);

}
