#pragma once

#include <QDateTime>
#include <QLocale>
#include <QString>
#include <cstddef>
#include <optional>
#include <vector>

namespace gavelry::lister {

// One Category element of a category file, checked.
struct CategoryEntry {
    qint64 id = 0;
    qint64 level = 0;
    QString name;                 // whole, as the file gives it
    std::optional<qint64> parent; // none only for a top category without one
    QString leaf;                 // the leaf flag's text; null when the element has none
};

// Why a file is refused: the element (Category elements counted from 1 in
// document order) and the reason, as a phrase that completes "could not be read: ".
struct CategoryFileProblem {
    qint64 element = 0;
    QString reason;
};

struct CategoryFileContent {
    enum class State {
        Read,     // every element checked: entries holds them all
        NotFound, // no file, or a file without a Category element
        Refused,  // not well-formed, or an element that can't be taken: problem says which
    };
    State state = State::NotFound;
    std::vector<CategoryEntry> entries;
    CategoryFileProblem problem;
};

// Reads every Category element, wherever it stands, and checks it before
// anything is stored. An element with a CategoryID child is read by child
// name (eBay's order has changed over the years); one without is read by
// position, after a leading AutoPayEnabled. Ids, parents and levels must be
// whole numbers.
CategoryFileContent read_category_file(const QString& path);
CategoryFileContent parse_category_file(const char* data, std::size_t size);

// The update file's date: the second child of the last update element
// (the site's element name, wherever it stands). No file, a broken file or no
// such element gives no date and no problem; an element without a date does.
struct CategoryUpdateDate {
    std::optional<QDateTime> date;
    std::optional<CategoryFileProblem> problem;
};
CategoryUpdateDate read_update_date(const QString& path, const char* element_name, const QLocale& locale);
CategoryUpdateDate parse_update_date(const char* data, std::size_t size, const char* element_name, const QLocale& locale);

}
