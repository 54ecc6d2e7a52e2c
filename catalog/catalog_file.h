// The catalog file layer: the one place where catalog files are opened, read and written, by the
// editor and by the catalog tool alike. It gives three guarantees the programs build on:
// - ownership: an open catalog belongs to one process at a time; a second one is told who holds it;
// - atomic changes: a patch in place (a record, the header) and a replacement of the whole content
//   (an insertion, a deletion, an import) are found after a crash or a power cut either whole or
//   not at all, and whatever an interrupted change left beside the catalog is finished or removed
//   when the catalog is next opened;
// - no file is ever created over an existing one, and none appears half-written.
// It trusts nothing else in the folder: a side file (`NAME.kolmi-new`, `NAME.kolmi-undo`) is
// looked at only where its name lies, never through a link, never when it is no regular file, is
// larger than a catalog's change can be, belongs to another user or may be written by someone
// who may not write the catalog, and an undo record is played back only over the catalog it
// belongs to. What it leaves alone it names. A catalog reached through symbolic links is changed
// where the links lead, so that they stay links; one with several names (hard links) is refused,
// since a change under one name could not be finished under another after a crash.
// The order of the changes is catalog_file.cpp's (its side files catalog/private/side_files.cpp's);
// the system's own calls it makes live in one source file per system behind
// platform/file_primitives.h.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct catalog_file;

enum class catalog_open_status {
  opened,      // the file is open and owned by this process
  missing,     // catalog_file_open: there is no file of that name
  exists,      // catalog_file_create: a file of that name is there already
  held,        // another process owns the catalog: see holder_program and holder_process
  not_a_file,  // a directory, FIFO, device or socket has the name: refused without opening it
  failed,      // the system refused (no permission, a read-only disk, a full disk), or the
               // catalog has several names: see `reason`
};

struct catalog_open_result {
  catalog_file* file = nullptr;  // set with opened only
  catalog_open_status status = catalog_open_status::failed;
  // With held, the holder as far as the system tells: its program's name (empty when unknown)
  // and its process number (0 when unknown).
  std::string holder_program;
  int64_t holder_process = 0;
  std::string reason;  // with failed and not_a_file: why, in the system's words
  // With opened: the side files found beside the catalog and left as they are, each as its name,
  // a colon and why.
  std::vector<std::string> left_alone;
  // With opened: what went wrong after the change took place (a folder that could not be
  // flushed), empty when nothing did.
  std::string warning;
};

// Opens an existing catalog for reading and writing and makes this process its owner. Before it
// returns, a change an earlier owner left unfinished is rolled back and its leftovers removed.
catalog_open_result catalog_file_open(const std::string& path);
// Makes `path` (or the name its symbolic links lead to) a new catalog holding `bytes` and opens it
// owned: the name appears with the whole content, durable, or not at all, and never replaces a
// file that is there.
catalog_open_result catalog_file_create(const std::string& path, const uint8_t* bytes,
                                        std::size_t count);
// Gives up ownership and closes; a null file is ignored.
void catalog_file_close(catalog_file* file);

const std::string& catalog_file_path(const catalog_file* file);
// Why the last failed call on `file` failed, in the system's words.
const std::string& catalog_file_error(const catalog_file* file);
// What went wrong after the last change on `file` took place, empty when nothing did: the change
// is in the catalog, but a power cut before the system writes its names may still undo it.
const std::string& catalog_file_warning(const catalog_file* file);

// The file's length in bytes, or -1.
int64_t catalog_file_length(catalog_file* file);
// Reads exactly `count` bytes at `offset`; false when the file holds fewer or the read fails.
bool catalog_file_read_at(catalog_file* file, int64_t offset, uint8_t* bytes, std::size_t count);

// Byte ranges written in place together: after a crash or a power cut the file holds either all
// of them or none, and when catalog_file_patch returns true they are durable. Patches may reach
// past the end of the file; a rolled-back patch gives the file its old length again.
struct catalog_patch {
  int64_t offset;
  const uint8_t* bytes;
  std::size_t count;
};
// True when the patches are in the catalog; false, with the catalog as it was, when they are not.
bool catalog_file_patch(catalog_file* file, const catalog_patch* patches, std::size_t count);

// One piece of a new content: `length` bytes copied from the file's present content at
// `source_offset` when `bytes` is null, otherwise `length` bytes of `bytes`.
struct catalog_piece {
  const uint8_t* bytes;
  int64_t source_offset;
  int64_t length;
};
// Replaces the file's content by the pieces in order. A crash or a power cut leaves the old
// content or the new one, never a mixture; the new file has what the old one had of its own (its
// owner, group, mode, access control list and extended attributes; on Windows its attributes and
// access list) and no one may read it meanwhile who could not read the old one, and this process
// keeps its ownership throughout. True when the new content has taken the catalog's name; false
// when it has not, with the file as it was and still owned, except on a system that cannot
// replace an open file (FAT, Wine), where another process may take the catalog over in the moment
// it is let go for the rename: false then says so.
bool catalog_file_replace(catalog_file* file, const catalog_piece* pieces, std::size_t count);

// Keeps the present content as a new file beside the catalog's own file, named as it is with
// `suffix`, with the catalog's owner, group and permissions, appearing whole and durable or not at
// all; true too when that name already is such a copy (this user's own regular file with the
// same bytes). Never replaces another file of that name: false, with catalog_file_error saying
// why, and nothing changed.
bool catalog_file_keep_copy(catalog_file* file, const std::string& suffix);
// The name of the catalog's own file: its path, or the name its symbolic links lead to.
const std::string& catalog_file_own_name(const catalog_file* file);
