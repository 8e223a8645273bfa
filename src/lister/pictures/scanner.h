#pragma once

#include <QImage>
#include <QString>
#include <memory>
#include <stdexcept>
#include <vector>

namespace gavelry::lister {

// A scanner or camera that failed, or none to be found; what() says why.
class ScanError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A device as its driver describes it.
struct ScanSource {
    QString name; // what acquire() takes: "test:0"
    QString vendor;
    QString model;
    QString type; // "flatbed scanner", "virtual device"

    // What the user picks it by: "Noname frontend-tester virtual device
    // (test:0)"; the name alone when the driver says nothing more.
    QString caption() const;
};

// The image capture devices. Each call is a session of its own, opened and
// closed within it, so nothing stays open between commands.
class Scanner {
public:
    virtual ~Scanner() = default;
    // The devices found now. Throws ScanError.
    virtual std::vector<ScanSource> sources() = 0;
    // One picture from that device. Blocks until it is read, so callers run
    // it off the user-interface thread. Throws ScanError, also when the
    // device goes silent (the calls above give up on it after a while).
    virtual QImage acquire(const QString& source) = 0;
};

// The scanner through SANE; SANE_CONFIG_DIR chooses its configuration.
std::unique_ptr<Scanner> make_sane_scanner();

}
