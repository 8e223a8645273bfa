#pragma once

#include <QString>
#include <string>
#include <string_view>

namespace gavelry::report {

// The text of a sheet's XML with the value of each number cell in the
// shortest form that reads back as the same double ("0.07" where the
// spreadsheet library prints "0.07000000000000001"). Fed a piece at a time,
// so a sheet of any length goes through in little memory; every other byte
// is kept as it is.
class ShortestNumberText {
public:
    // Appends the text so far to `out`; a tag or value cut by the piece's end
    // waits for the next piece.
    void feed(std::string_view piece, std::string& out);
    // Appends what still waits: the sheet has ended.
    void finish(std::string& out);

private:
    void pass(std::string& out, bool last);

    std::string pending_;
    bool number_cell_ = false;
};

// A workbook as the spreadsheet library saved it, written again with the
// numbers of its sheets (the `xl/worksheets/sheet*.xml` entries) in shortest
// form: every other entry keeps its compressed bytes. A workbook in a form
// this does not rewrite (ZIP64, encrypted, sizes after the data) is copied
// as it is.
class SheetNumberRewriter {
public:
    // Writes `workbook` to `path`, which is replaced only once the new file is
    // whole. Throws std::runtime_error ("Cannot write <path>: ...") on a
    // write that fails or a workbook that is not whole.
    static void write(const QString& workbook, const QString& path);
};

}
