/*
 * Owns the backend while the program runs, since attach_backend gets only a bare pointer.
 */
#include "app/run_on_backend.h"

void run_on_backend(std::unique_ptr<Backend> backend, void (*program)()) {
    attach_backend(backend.get());
    backend->service();
    program();
    end_program(0);
}
