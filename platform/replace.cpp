// The replacement's portable frame: the record, allocated and released here
// only, and the list of live temporary files. What each system does to
// begin, commit and give up is in its own replace.cpp.
#include "replace.h"
#include "replace_record.h"

#include "heap.h"

namespace {

// Walked by interrupts: every system changes it with them held off.
Replacement* volatile g_live;

} // namespace

void replace_link_live(Replacement* r)
{
    r->next = g_live;
    g_live = r;
}

void replace_unlink_live(Replacement* r)
{
    Replacement* volatile* p = &g_live;
    while (*p && *p != r)
        p = &(*p)->next;
    if (*p)
        *p = r->next;
}

bool replace_any_live()
{
    return g_live != nullptr;
}

void replace_remove_live()
{
    for (Replacement* r = g_live; r; r = r->next)
        replace_system_remove(r->temp);
}

Replacement* replace_begin(const char* path, int avoid_fd, int* fd)
{
    Replacement* r = static_cast<Replacement*>(heap_alloc(sizeof(Replacement)));
    if (!r)
        return nullptr;
    *r = Replacement{};
    r->fd = -1;
    if (!replace_system_begin(r, path, avoid_fd)) {
        heap_release(r);
        return nullptr;
    }
    *fd = r->fd;
    return r;
}

int replace_in_place(const Replacement* r)
{
    return r->in_place ? 1 : 0;
}

int replace_commit(Replacement* r)
{
    int rc = -1;
    if (r->cannot_commit)
        replace_system_abort(r);
    else
        rc = replace_system_commit(r);
    heap_release(r);
    return rc;
}

void replace_abort(Replacement* r)
{
    replace_system_abort(r);
    heap_release(r);
}
