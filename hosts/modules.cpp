#include "hosts/modules.h"

#include <dlfcn.h>
#include <filesystem>
#include <system_error>

void* module_entry(const char* name, const char* entry, std::string& error) {
    namespace fs = std::filesystem;
    std::error_code failed;
    const fs::path program = fs::read_symlink("/proc/self/exe", failed);
    if (failed) {
        error = "cannot find the program's own folder: " + failed.message();
        return nullptr;
    }
    const fs::path beside = program.parent_path() / name;
    // TUNDO_INSTALLED_MODULES: the installed modules' folder, relative to the executable's.
    const fs::path installed = program.parent_path() / TUNDO_INSTALLED_MODULES / name;
    const fs::path& path = fs::exists(beside, failed) ? beside : installed;
    // Every symbol is bound now, so that a module that does not fit fails here, not in play.
    void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    void* function = module ? dlsym(module, entry) : nullptr;
    if (!function) error = dlerror();
    return function;
}
