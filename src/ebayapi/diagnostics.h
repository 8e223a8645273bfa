#pragma once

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
// readable by the user alone. Throws DiagnosticFileError.
void write_diagnostic_file(const QString& path, const QString& text, const SecretMask& mask);

}
