/*
 * Backs the eBay items of the Help menu: a fixed table the window builds its actions from, plus
 * click handling keyed by item name. Three names map to flags in core::ApiMenuChecks, which
 * api_menu_toggle flips and api_menu_checked reads. Three other names dispatch to a UtilityCalls
 * method. A name none of these know changes nothing and reads as unchecked.
 */
#include "ebayapi/api_menu.h"

#include "ebayapi/utility_calls.h"

#include <array>

namespace gavelry::ebayapi {

namespace {

// Points at the flag a check-mark item keeps; nullptr for call items and unknown names, which
// callers treat as "no mark".
bool* mark_of(core::ApiMenuChecks& checks, const QString& name)
{
    if (name == QLatin1String("production_apikeys"))
        return &checks.production_apikeys;
    if (name == QLatin1String("use_Auth"))
        return &checks.use_Auth;
    if (name == QLatin1String("logging_mnu"))
        return &checks.logging_mnu;
    return nullptr;
}

}

std::span<const ApiMenuItem> api_menu_items()
{
    using P = ApiMenuItem::Place;
    // Static storage, so the returned span stays valid for the whole run.
    static constexpr std::array<ApiMenuItem, 6> items = {{
        {"production_apikeys", "Production SDK", true, false, P::Top},
        {"use_Auth", "Use Auth", true, false, P::Top},
        {"logging_mnu", "Turn On Logging", true, true, P::AfterForum},
        {"api_calls", "API Calls", false, false, P::End},
        {"getreturnURL", "Get ReturnURL", false, false, P::End},
        {"setreturnURL", "Set ReturnURL", false, false, P::End},
    }};
    return items;
}

bool api_menu_checked(const core::ApiMenuChecks& checks, const QString& name)
{
    // mark_of needs a non-const struct, so the lookup reads a local copy; the caller's checks are
    // never touched.
    core::ApiMenuChecks copy = checks;
    const bool* mark = mark_of(copy, name);
    return mark && *mark;
}

void api_menu_toggle(core::ApiMenuChecks& checks, const QString& name)
{
    if (bool* mark = mark_of(checks, name))
        *mark = !*mark;
}

void api_menu_run(UtilityCalls& calls, const QString& name)
{
    if (name == QLatin1String("api_calls"))
        calls.API_POST();
    else if (name == QLatin1String("getreturnURL"))
        calls.API_getreturnURL();
    else if (name == QLatin1String("setreturnURL"))
        calls.API_setreturnURL();
}

}
