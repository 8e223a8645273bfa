// overflowing-child [overflow]: with "overflow", adds past the largest int,
// which the undefined-behaviour sanitizer reports on standard error (and
// ends the program there); a build without it prints some number.
#include <climits>
#include <cstdio>
#include <cstring>

int main(int argc, char** argv)
{
    volatile int largest = INT_MAX;
    if (argc > 1 && std::strcmp(argv[1], "overflow") == 0)
        std::printf("%d\n", largest + argc);
    return 0;
}
