#pragma once

#include <QByteArray>
#include <QString>
#include <cstddef>
#include <cstdint>

namespace gavelry::fuzz {

// The input as bytes and as text (invalid UTF-8 becomes replacement characters).
inline QByteArray bytes_of(const uint8_t* data, size_t size)
{
    return QByteArray(reinterpret_cast<const char*>(data), qsizetype(size));
}
inline QString text_of(const uint8_t* data, size_t size)
{
    return QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
}

// A QCoreApplication for the whole run (the SQLite driver is a plugin), and a
// private temporary folder for files the readers open.
void start_qt();
QString scratch_folder();
// Writes the bytes to a file in the scratch folder and returns its path.
QString scratch_file(const char* name, const QByteArray& bytes);

// A finding: the property the target checks does not hold.
[[noreturn]] void fail(const char* what);

}
