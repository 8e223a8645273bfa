#pragma once

#include <QByteArray>
#include <QtGlobal>
#include <ctime>

namespace gavelry::test {

// The machine's zone (TZ) for one test or case; the previous one comes back
// at the end.
class ZoneFor {
public:
    explicit ZoneFor(const char* zone) : old_(qgetenv("TZ")), had_(qEnvironmentVariableIsSet("TZ"))
    {
        qputenv("TZ", zone);
        tzset();
    }
    ~ZoneFor()
    {
        if (had_)
            qputenv("TZ", old_);
        else
            qunsetenv("TZ");
        tzset();
    }
    ZoneFor(const ZoneFor&) = delete;
    ZoneFor& operator=(const ZoneFor&) = delete;

private:
    QByteArray old_;
    bool had_;
};

}
