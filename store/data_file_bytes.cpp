/*
 * Keeps only the bytes of the read, dropping its error and its cut mark.
 */
#include "store/data_files.h"

#include "machine/file_bytes.h"

std::string data_file_bytes(const char* name) {
    return read_file_bytes(name, longest_data_file).bytes;
}
