// Loaded with LD_PRELOAD by bench/run.sh only: fsync and fdatasync succeed at
// once without writing anything out, so the copy's own cost can be timed
// apart from the sync the program makes before it renames its new file into
// place. Never part of the program.
#include <unistd.h>

extern "C" int fsync(int)
{
    return 0;
}

extern "C" int fdatasync(int)
{
    return 0;
}
