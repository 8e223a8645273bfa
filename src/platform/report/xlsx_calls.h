#pragma once

#include <xlsxwriter.h>

namespace gavelry::report {

// libxlsxwriter's functions as found in the library, which is opened at the
// first spreadsheet export (it brings minizip and libcrypto with it).
struct XlsxCalls {
    decltype(&::workbook_new_opt) workbook_new_opt;
    decltype(&::workbook_close) workbook_close;
    decltype(&::workbook_add_worksheet) workbook_add_worksheet;
    decltype(&::workbook_add_format) workbook_add_format;
    decltype(&::format_set_num_format) format_set_num_format;
    decltype(&::format_set_text_wrap) format_set_text_wrap;
    decltype(&::format_set_font_color) format_set_font_color;
    decltype(&::worksheet_set_column) worksheet_set_column;
    decltype(&::worksheet_write_datetime) worksheet_write_datetime;
    decltype(&::worksheet_write_number) worksheet_write_number;
    decltype(&::worksheet_write_string) worksheet_write_string;
    decltype(&::lxw_strerror) lxw_strerror;
};

// Opens libxlsxwriter on the first call (the file GAVELRY_XLSX_LIBRARY names,
// else libxlsxwriter.so.4) and keeps it for the run. Throws
// loading::LibraryMissing.
const XlsxCalls& xlsx_calls();

}
