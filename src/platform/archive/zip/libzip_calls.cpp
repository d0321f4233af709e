// The libzip functions the ZIP reader calls, each passed on to the library opened on the first
// call (ZipLibrary) rather than linked: a command that reads no archive starts without loading
// libzip and what it brings along. The header's declarations check each signature here; a
// function of the library not passed on here fails to link (zip_source_make_command_bitmap,
// which takes a list ended by -1, cannot be: ZIP_SOURCE_MAKE_COMMAND_BITMASK makes its bits).
#include <zip.h>

#include "platform/archive/archive_libraries.h"

#define TAVORIN_PASS_ON(name, ...) TAVORIN_PASS_ON_TO(ZipLibrary(), name, __VA_ARGS__)

SharedLibrary& ZipLibrary() {
    static SharedLibrary library(TAVORIN_LIBZIP_SONAME, TAVORIN_LIBZIP_PACKAGE);
    return library;
}

extern "C" {

int zip_fclose(zip_file_t* file) { TAVORIN_PASS_ON(zip_fclose, file); }

zip_int64_t zip_fread(zip_file_t* file, void* bytes, zip_uint64_t length) {
    TAVORIN_PASS_ON(zip_fread, file, bytes, length);
}

void zip_error_init(zip_error_t* error) { TAVORIN_PASS_ON(zip_error_init, error); }

void zip_error_fini(zip_error_t* error) { TAVORIN_PASS_ON(zip_error_fini, error); }

zip_int64_t zip_error_to_data(const zip_error_t* error, void* data, zip_uint64_t length) {
    TAVORIN_PASS_ON(zip_error_to_data, error, data, length);
}

zip_int64_t zip_source_seek_compute_offset(zip_uint64_t offset, zip_uint64_t length, void* data,
                                           zip_uint64_t dataLength, zip_error_t* error) {
    TAVORIN_PASS_ON(zip_source_seek_compute_offset, offset, length, data, dataLength, error);
}

void zip_error_set(zip_error_t* error, int zipError, int systemError) {
    TAVORIN_PASS_ON(zip_error_set, error, zipError, systemError);
}

void zip_stat_init(zip_stat_t* stat) { TAVORIN_PASS_ON(zip_stat_init, stat); }

int zip_error_code_zip(const zip_error_t* error) { TAVORIN_PASS_ON(zip_error_code_zip, error); }

zip_source_t* zip_source_function_create(zip_source_callback callback, void* data,
                                         zip_error_t* error) {
    TAVORIN_PASS_ON(zip_source_function_create, callback, data, error);
}

zip_t* zip_open_from_source(zip_source_t* source, int flags, zip_error_t* error) {
    TAVORIN_PASS_ON(zip_open_from_source, source, flags, error);
}

void zip_source_free(zip_source_t* source) { TAVORIN_PASS_ON(zip_source_free, source); }

void zip_discard(zip_t* archive) { TAVORIN_PASS_ON(zip_discard, archive); }

zip_int64_t zip_get_num_entries(zip_t* archive, zip_flags_t flags) {
    TAVORIN_PASS_ON(zip_get_num_entries, archive, flags);
}

int zip_stat_index(zip_t* archive, zip_uint64_t index, zip_flags_t flags, zip_stat_t* stat) {
    TAVORIN_PASS_ON(zip_stat_index, archive, index, flags, stat);
}

const char* zip_get_name(zip_t* archive, zip_uint64_t index, zip_flags_t flags) {
    TAVORIN_PASS_ON(zip_get_name, archive, index, flags);
}

int zip_compression_method_supported(zip_int32_t method, int compress) {
    TAVORIN_PASS_ON(zip_compression_method_supported, method, compress);
}

zip_file_t* zip_fopen_index(zip_t* archive, zip_uint64_t index, zip_flags_t flags) {
    TAVORIN_PASS_ON(zip_fopen_index, archive, index, flags);
}

zip_source_t* zip_source_zip(zip_t* archive, zip_t* source, zip_uint64_t index, zip_flags_t flags,
                             zip_uint64_t start, zip_int64_t length) {
    TAVORIN_PASS_ON(zip_source_zip, archive, source, index, flags, start, length);
}

void zip_file_attributes_init(zip_file_attributes_t* attributes) {
    TAVORIN_PASS_ON(zip_file_attributes_init, attributes);
}

int zip_source_get_file_attributes(zip_source_t* source, zip_file_attributes_t* attributes) {
    TAVORIN_PASS_ON(zip_source_get_file_attributes, source, attributes);
}

}  // extern "C"
