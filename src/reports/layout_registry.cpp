/*
 * Keeps the layout factories in a map keyed by lower-case name, so add, has and lookups ignore
 * case. `create` calls `factory`, which throws for a name that was never added.
 */
#include "reports/layout_registry.h"

#include <stdexcept>

namespace gavelry::reports {

void LayoutRegistry::add(const QString& name, LayoutFactory factory)
{
    // Adding a name that is already present replaces the earlier factory.
    factories_[name.toLower()] = std::move(factory);
}

bool LayoutRegistry::has(const QString& name) const
{
    return factories_.count(name.toLower()) > 0;
}

QStringList LayoutRegistry::names() const
{
    QStringList out;
    // std::map yields the names in sorted order.
    for (const auto& [name, factory] : factories_)
        out << name;
    return out;
}

std::unique_ptr<report::Report> LayoutRegistry::create(const QString& name) const
{
    return factory(name)();
}

LayoutFactory LayoutRegistry::factory(const QString& name) const
{
    const auto it = factories_.find(name.toLower());
    if (it == factories_.end())
        throw std::runtime_error("The report layout " + name.toStdString() + " is not available.");
    return it->second;
}

}
