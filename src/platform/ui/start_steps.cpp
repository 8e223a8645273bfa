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
    std::fprintf(stderr, "step %.1f %s\n", double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6, name);
}

}
