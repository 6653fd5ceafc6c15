// What the page's kept folder (web/tundo_files.js) answers of a lock taken or a change kept.
#pragma once

// 0 when done; else ENOSPC for a browser's storage that is full, ETIMEDOUT for a lock another
// tab held all the while, and ECANCELED for a write the storage gave up or did not answer.
int page_file_errno(int fault);
