#pragma once

#include "core/view_services.h"

namespace gavelry::views {

using core::table_name;
using core::ViewTable;

}
