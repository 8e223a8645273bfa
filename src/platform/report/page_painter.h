#pragma once

#include "platform/report/display_list.h"

#include <QString>

class QPainter;
class QPrinter;

namespace gavelry::report {

// Draws display-list pages; the painter's unit must be one twip from the sheet's corner.
void paint_page(QPainter& painter, const DisplayPage& page);

// Every page onto a printer or preview printer (scaled to its resolution).
void print_pages(const DisplayList& list, QPrinter& printer);
// Sets the printer's paper and orientation to the report's.
void set_printer_page(const DisplayList& list, QPrinter& printer);

// Writes a PDF file. Throws std::runtime_error when it cannot be written.
void write_pdf(const DisplayList& list, const QString& path);

}
