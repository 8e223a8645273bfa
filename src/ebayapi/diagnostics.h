#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <stdexcept>

namespace gavelry::ebayapi {

// Replaces the secrets of a call (the token, the eBay password, the CertID)
// by "****" in any text bound for a file: as written, XML-escaped and
// percent-encoded, and whatever stands inside the credential elements.
class SecretMask {
public:
    void add(const QString& secret);
    QString apply(QString text) const;

private:
    QStringList forms_;
};

class DiagnosticFileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Writes a diagnostic file (lastrequest.xml, a reply file, the call log):
// the masked text and one CR LF line end, replacing the file atomically,
// readable by the user alone. The copy it writes first is named for the
// process and thread (".~PID.TID"); copies of that file left by a process
// that has ended are removed. Throws DiagnosticFileError.
void write_diagnostic_file(const QString& path, const QString& text, const SecretMask& mask);

// One diagnostic file written again and again (lastrequest.xml and the
// reply file through a bulk run), each write as write_diagnostic_file's.
// From the second write on, the new text goes into a copy kept open beside
// the file, which then trades places with it in one rename: no file is made
// or removed a write. The copy goes when the object does; the copies a
// process that has ended left go when the object is made.
class DiagnosticFile {
public:
    explicit DiagnosticFile(QString path);
    ~DiagnosticFile();
    DiagnosticFile(const DiagnosticFile&) = delete;
    DiagnosticFile& operator=(const DiagnosticFile&) = delete;

    // Throws DiagnosticFileError.
    void write(const QString& text, const SecretMask& mask);

    const QString& path() const { return path_; }

private:
    struct Open {
        int fd = -1;
        unsigned long long device = 0;
        unsigned long long inode = 0;
    };
    // The open copy when the copy's name still names it; else closed.
    Open take_spare();
    void close_file(Open& file);

    QString path_;
    QByteArray target_;
    QByteArray copy_;
    Open current_;  // the file under path_, written by the last write
    Open spare_;    // the copy beside it: the text before
    bool exchange_ = true;  // the file system trades names in one rename
};

}
