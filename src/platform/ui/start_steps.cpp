#include "platform/ui/start_steps.h"

#include <QtGlobal>
#include <cstdio>
#include <ctime>

namespace gavelry::ui {

void note_start_step(const char* name)
{
    if (qEnvironmentVariableIsEmpty("GAVELRY_START_STEPS"))
        return;
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    // Whole numbers: printf's "%f" would take the desktop's decimal comma.
    const long long tenths = static_cast<long long>(now.tv_sec) * 10000 + now.tv_nsec / 100000;
    std::fprintf(stderr, "step %lld.%lld %s\n", tenths / 10, tenths % 10, name);
}

}
