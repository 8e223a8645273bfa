/*
 * Finds libxlsxwriter's functions by name in the shared library on the first call and keeps the
 * table for the rest of the run.
 */
#include "platform/report/xlsx_calls.h"

#include "platform/loading/shared_library.h"

namespace gavelry::report {

const XlsxCalls& xlsx_calls()
{
    static loading::CallsOnce<XlsxCalls> calls;
    return calls.get([] {
        // library_file picks the file from GAVELRY_XLSX_LIBRARY or the default name; the text
        // names the library in messages.
        const loading::SharedLibrary library(loading::library_file("GAVELRY_XLSX_LIBRARY", "libxlsxwriter.so.4"),
                                             QStringLiteral("The spreadsheet library"));
        // The table starts value-initialised, and each slot takes its type from the struct's own
        // member through decltype, so the symbol is cast to the matching libxlsxwriter signature.
        XlsxCalls c{};
        c.workbook_new_opt = library.function<decltype(c.workbook_new_opt)>("workbook_new_opt");
        c.workbook_close = library.function<decltype(c.workbook_close)>("workbook_close");
        c.workbook_add_worksheet = library.function<decltype(c.workbook_add_worksheet)>("workbook_add_worksheet");
        c.workbook_add_format = library.function<decltype(c.workbook_add_format)>("workbook_add_format");
        c.format_set_num_format = library.function<decltype(c.format_set_num_format)>("format_set_num_format");
        c.format_set_text_wrap = library.function<decltype(c.format_set_text_wrap)>("format_set_text_wrap");
        c.format_set_font_color = library.function<decltype(c.format_set_font_color)>("format_set_font_color");
        c.worksheet_set_column = library.function<decltype(c.worksheet_set_column)>("worksheet_set_column");
        c.worksheet_write_datetime = library.function<decltype(c.worksheet_write_datetime)>("worksheet_write_datetime");
        c.worksheet_write_number = library.function<decltype(c.worksheet_write_number)>("worksheet_write_number");
        c.worksheet_write_string = library.function<decltype(c.worksheet_write_string)>("worksheet_write_string");
        c.lxw_strerror = library.function<decltype(c.lxw_strerror)>("lxw_strerror");
        return c;
    });
}

}
