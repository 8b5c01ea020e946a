/*
 * Runs the extractor, then flushes standard output before returning its status.
 */
#include "run.h"

#include "stream.h"

int main(int argc, char** argv)
{
    stream_guard_standard();
    int status = run_extractor(argc, argv);
    stream_flush(stream_stdout());
    return status;
}
