// Takes the single-instance lock of "Kovex" in a folder, as another copy of the
// program would. "hold": prints "locked" and keeps it until stdin closes.
// "crash": ends at once without releasing anything, like a crashed copy.
#include <cstdio>
#include <cstring>
#include <unistd.h>

#include "platform/system/single_instance.h"

int main(int argc, char** argv)
{
    if (argc < 3)
        return 2;
    kov::LockFileInstance instance(argv[1], "Kovex");
    if (instance.anotherCopyRuns())
        return 3;
    if (std::strcmp(argv[2], "crash") == 0)
        _exit(0);
    std::printf("locked\n");
    std::fflush(stdout);
    while (std::fgetc(stdin) != EOF) {
    }
    return 0;
}
