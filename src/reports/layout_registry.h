#pragma once

#include "platform/report/report_layout.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <map>
#include <memory>

namespace gavelry::reports {

using LayoutFactory = std::function<std::unique_ptr<report::Report>()>;

// The report layouts by name; each run takes a new instance.
class LayoutRegistry {
public:
    void add(const QString& name, LayoutFactory factory);
    bool has(const QString& name) const;
    // Every name, lower case, in order.
    QStringList names() const;
    // Throws std::runtime_error when no layout has the name.
    std::unique_ptr<report::Report> create(const QString& name) const;
    // The factory itself, for a report that makes fresh instances later.
    LayoutFactory factory(const QString& name) const;

private:
    std::map<QString, LayoutFactory> factories_;
};

}
