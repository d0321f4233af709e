// The libarchive functions the RAR, 7z, CAB and tar reader calls, each passed on to the library
// opened on the first call (ArchiveLibrary) rather than linked: a command that reads no archive
// starts without loading libarchive and the many libraries it brings along. The header's
// declarations check each signature here.
#include <archive.h>
#include <archive_entry.h>

#include <cerrno>

#include "platform/archive/archive_libraries.h"

#define TAVORIN_PASS_ON(name, ...) TAVORIN_PASS_ON_TO(ArchiveLibrary(), name, __VA_ARGS__)

SharedLibrary& ArchiveLibrary() {
    static SharedLibrary library(TAVORIN_LIBARCHIVE_SONAME, TAVORIN_LIBARCHIVE_PACKAGE);
    return library;
}

extern "C" {

struct archive* archive_read_new(void) {
    TAVORIN_PASS_ON(archive_read_new);
}

int archive_read_free(struct archive* a) { TAVORIN_PASS_ON(archive_read_free, a); }

int archive_read_support_format_rar(struct archive* a) {
    TAVORIN_PASS_ON(archive_read_support_format_rar, a);
}

int archive_read_support_format_rar5(struct archive* a) {
    TAVORIN_PASS_ON(archive_read_support_format_rar5, a);
}

int archive_read_support_format_7zip(struct archive* a) {
    TAVORIN_PASS_ON(archive_read_support_format_7zip, a);
}

int archive_read_support_format_cab(struct archive* a) {
    TAVORIN_PASS_ON(archive_read_support_format_cab, a);
}

int archive_read_support_format_tar(struct archive* a) {
    TAVORIN_PASS_ON(archive_read_support_format_tar, a);
}

int archive_read_support_filter_gzip(struct archive* a) {
    TAVORIN_PASS_ON(archive_read_support_filter_gzip, a);
}

int archive_read_support_filter_bzip2(struct archive* a) {
    TAVORIN_PASS_ON(archive_read_support_filter_bzip2, a);
}

int archive_read_support_filter_xz(struct archive* a) {
    TAVORIN_PASS_ON(archive_read_support_filter_xz, a);
}

int archive_read_set_callback_data(struct archive* a, void* data) {
    TAVORIN_PASS_ON(archive_read_set_callback_data, a, data);
}

int archive_read_set_read_callback(struct archive* a, archive_read_callback* callback) {
    TAVORIN_PASS_ON(archive_read_set_read_callback, a, callback);
}

int archive_read_set_seek_callback(struct archive* a, archive_seek_callback* callback) {
    TAVORIN_PASS_ON(archive_read_set_seek_callback, a, callback);
}

int archive_read_set_skip_callback(struct archive* a, archive_skip_callback* callback) {
    TAVORIN_PASS_ON(archive_read_set_skip_callback, a, callback);
}

// The library (3.6.2) takes errno == ENOMEM after a name it could not convert for its own
// allocation failing, and ends the process: an errno left over from anything before, such as a
// huge allocation an earlier archive asked for and was refused, must not reach it.
int archive_read_open1(struct archive* a) {
    errno = 0;
    TAVORIN_PASS_ON(archive_read_open1, a);
}

int archive_read_next_header(struct archive* a, struct archive_entry** entry) {
    errno = 0;
    TAVORIN_PASS_ON(archive_read_next_header, a, entry);
}

la_ssize_t archive_read_data(struct archive* a, void* bytes, size_t length) {
    errno = 0;
    TAVORIN_PASS_ON(archive_read_data, a, bytes, length);
}

const char* archive_error_string(struct archive* a) { TAVORIN_PASS_ON(archive_error_string, a); }

const char* archive_format_name(struct archive* a) { TAVORIN_PASS_ON(archive_format_name, a); }

int archive_filter_count(struct archive* a) { TAVORIN_PASS_ON(archive_filter_count, a); }

la_int64_t archive_filter_bytes(struct archive* a, int n) {
    TAVORIN_PASS_ON(archive_filter_bytes, a, n);
}

__LA_MODE_T archive_entry_filetype(struct archive_entry* entry) {
    TAVORIN_PASS_ON(archive_entry_filetype, entry);
}

const char* archive_entry_pathname(struct archive_entry* entry) {
    TAVORIN_PASS_ON(archive_entry_pathname, entry);
}

int archive_entry_is_encrypted(struct archive_entry* entry) {
    TAVORIN_PASS_ON(archive_entry_is_encrypted, entry);
}

int archive_entry_size_is_set(struct archive_entry* entry) {
    TAVORIN_PASS_ON(archive_entry_size_is_set, entry);
}

la_int64_t archive_entry_size(struct archive_entry* entry) {
    TAVORIN_PASS_ON(archive_entry_size, entry);
}

}  // extern "C"
