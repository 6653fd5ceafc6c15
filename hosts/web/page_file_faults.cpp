#include "hosts/web/page_file_faults.h"

#include <cerrno>

// The numbers web/tundo_files.js gives (its `fault`): 0 done, 1 full, 2 failed, 3 the lock
// not had in time. A write that failed otherwise was given up, in the browser or by the page:
// ECANCELED, whose words ("operation canceled") read as such on the game's failure screen.
int page_file_errno(int fault) {
    switch (fault) {
    case 0:
        return 0;
    case 1:
        return ENOSPC;
    case 3:
        return ETIMEDOUT;
    default:
        return ECANCELED;
    }
}
