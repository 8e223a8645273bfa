#pragma once

#include <QDir>
#include <QString>

namespace gavelry::test {

// A real CUPS queue of the cups-pdf back end, for tests that print.
struct CupsPdfQueue {
    QString name;    // empty when there is none
    QString absent;  // why there is none, for the skip
    QDir out;        // where it writes this user's jobs
};

CupsPdfQueue find_cups_pdf_queue();

// The PDF the queue wrote for the job titled `title` (cups-pdf names the file
// after it), once whole, waited for up to 60 s; empty when none came.
QString wait_for_cups_pdf(const CupsPdfQueue& queue, const QString& title);

// pdftotext / pdfinfo of a file.
QString pdf_text(const QString& path);
QString pdf_info(const QString& path);

}
