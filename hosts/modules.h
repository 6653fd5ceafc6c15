// The parts of the program that need a library of their own are modules opened only when they
// are needed: the window (SDL), the PNG writer (libpng) and the HTTP client of --submit
// (cpp-httplib, OpenSSL). A headless run without pictures opens none, and so starts without
// loading their libraries.
#pragma once

#include <string>

// The function `entry` of the module file `name`, which lies beside the executable (as in the
// build folder) or in the installed program's folder of modules; the module is opened the first
// time. Null, with the reason in `error`, when it cannot be.
void* module_entry(const char* name, const char* entry, std::string& error);

// The same, as the function it is.
template <typename Function>
Function* module_function(const char* name, const char* entry, std::string& error) {
    return reinterpret_cast<Function*>(module_entry(name, entry, error));
}
