// kolmi-catalog deleted and restore.
#include "tools/kolmi_catalog/kept_commands.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <iostream>

#include "catalog/blank_record.h"
#include "catalog/catalog_format.h"
#include "catalog/catalog_names.h"
#include "catalog/record_splice.h"
#include "platform/utf8_paths.h"
#include "tools/kolmi_catalog/catalog_commands.h"
#include "tools/kolmi_catalog/catalog_image.h"
#include "tools/kolmi_catalog/check.h"
#include "tools/kolmi_catalog/install_file.h"
#include "tools/kolmi_catalog/record_view.h"

namespace {

// The store, or the reason why there is none, said on standard error.
const kept_store_place* store_or_say_why(const kept_store_choice& store) {
  // An empty folder counts as no store, and only then is the reason looked at. The pointer leads
  // into the caller's own choice, so it holds only as long as that choice does.
  if (store && !store->folder.empty()) return &*store;
  std::cerr << "kolmi-catalog: the store of deleted records is unknown: "
            << (store ? store->unknown_reason : std::string("none was given")) << "\n";
  return nullptr;
}

// Works byte by byte. The cast to unsigned char is needed because tolower is undefined for
// negative values, which the bytes of non-ASCII UTF-8 letters are where char is signed.
std::string lower_case(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// Names of catalogs are matched in any case, as the editor matches them, in the same folder.
bool same_catalog(const std::string& full_a, const std::string& full_b) {
  const auto a = path_of(full_a), b = path_of(full_b);
  // Only the file name is compared without regard to case; the folder must match as written. So
  // /a/Main.cat and /a/MAIN.CAT are one catalog, while /a/Main.cat and /b/Main.cat are two.
  return a.parent_path() == b.parent_path() &&
         lower_case(utf8_of(a.filename())) == lower_case(utf8_of(b.filename()));
}

// The catalogs named, as the store names them, once for all the entries.
std::vector<std::string> full_paths(const std::vector<std::string>& catalogs) {
  std::vector<std::string> full;
  for (const std::string& catalog : catalogs) full.push_back(full_catalog_path(catalog));
  return full;
}

// Every entry when no catalog is named, else the entries of the catalogs named.
bool wanted(const kept_entry& entry, const std::vector<std::string>& full_catalogs) {
  if (full_catalogs.empty()) return true;
  return std::any_of(full_catalogs.begin(), full_catalogs.end(), [&](const std::string& catalog) {
    return same_catalog(entry.catalog, catalog);
  });
}

// What the entry keeps, as the last column of the listing tells it.
std::string kept_what(const kept_entry& entry) {
  if (entry.kind == kept_kind::record)
    return as_on_screen(field_utf8(decode_record(entry.bytes.data()).Nombre));
  // Stays "damaged" unless the bytes hold a header with a believable count, so a broken entry
  // still gets its line in the listing.
  std::string records = "damaged";
  // The size is checked before the copy, since an entry shorter than a header would be read past
  // its end.
  if (entry.bytes.size() >= static_cast<std::size_t>(LSC)) {
    header_bytes header;
    std::memcpy(header.data(), entry.bytes.data(), header.size());
    const int64_t count = records_in_file(decode_header(header));
    // A count of 12 gives "12 records"; 0, or one above the most a catalog holds, leaves
    // "damaged".
    if (count >= 1 && count <= MOST_CATALOG_RECORDS) records = std::to_string(count) + " records";
  }
  return "(the catalog before " + as_on_screen(entry.replaced_by) + ", " + records + ")";
}

// Warnings go to standard error and the entries to standard output, so the tab-separated columns
// stay clean for a script. What cannot be read is reported whichever catalogs are named, and does
// not by itself make the command fail.
int list_entries(const kept_store_place& store, const std::vector<std::string>& named) {
  const std::vector<std::string> catalogs = full_paths(named);
  const kept_listing listing = list_store(store.folder);
  for (const std::string& unreadable : listing.unreadable)
    std::cerr << "kolmi-catalog: " << store.folder << ": warning: not an entry: " << unreadable
              << "\n";
  for (const kept_entry& entry : listing.entries) {
    if (!wanted(entry, catalogs)) continue;
    // A whole catalog has no record number; the dash keeps the line at five columns.
    const std::string number =
        entry.kind == kept_kind::record ? std::to_string(entry.record_number) : "-";
    std::cout << entry.id << "\t" << local_time_text(entry.time_ms) << "\t"
              << as_on_screen(entry.catalog) << "\t" << number << "\t" << kept_what(entry) << "\n";
  }
  return status_after_output(EXIT_OK);
}

// Without names the whole store is emptied in one call; with names the matching entries are
// removed one at a time.
int purge_entries(const kept_store_place& store, const std::vector<std::string>& named) {
  const std::vector<std::string> catalogs = full_paths(named);
  std::string error;
  std::size_t removed = 0;
  bool all = true;
  if (catalogs.empty()) {
    // Counted before the purge, as afterwards the entries are no longer there to count.
    removed = list_store(store.folder).entries.size();
    all = purge_store(store.folder, &error);
  } else {
    for (const kept_entry& entry : list_store(store.folder).entries) {
      if (!wanted(entry, catalogs)) continue;
      // One entry that cannot be removed does not stop the others from being tried; it only makes
      // the command end with an error.
      if (remove_kept(store.folder, entry.id, &error))
        ++removed;
      else
        all = false;
    }
  }
  if (!all) {
    std::cerr << "kolmi-catalog: " << error << "\n";
    return EXIT_USAGE;
  }
  std::cout << store.folder << ": " << removed << (removed == 1 ? " entry" : " entries")
            << " removed\n";
  return status_after_output(EXIT_OK);
}

int set_limit(const kept_store_place& store, const deleted_options& options) {
  // Starts from the limit in force, so an option that is not given keeps its present value: giving
  // only the days leaves the megabytes alone.
  kept_limit limit = store_limit(store.folder);
  if (options.keep_days) limit.days = *options.keep_days;
  if (options.keep_megabytes) limit.megabytes = *options.keep_megabytes;
  std::string error;
  if (!set_store_limit(store.folder, limit, &error)) {
    std::cerr << "kolmi-catalog: " << error << "\n";
    return EXIT_USAGE;
  }
  // The new limit is applied at once, and only after it has been stored, so entries it no longer
  // covers go now and are counted in the message.
  const std::size_t removed = apply_store_limit(store.folder, time_now_ms()).size();
  std::cout << store.folder << ": keeps what is deleted or replaced for " << limit.days
            << " days, up to " << limit.megabytes << " MB; " << removed
            << (removed == 1 ? " entry" : " entries") << " removed\n";
  return status_after_output(EXIT_OK);
}

// The record the editor leaves as a catalog's only one when that one is deleted, and as the
// first of a new catalog: blanking it again changes nothing.
bool is_blank_record(const CD_FILE& record) {
  // The copy is blanked with the record's own DOS_WINDOWS and Tipo_de_Programa, so these two
  // settings alone do not make a record count as filled.
  CD_FILE blanked = record;
  blank_record(blanked, record.Typo.DOS_WINDOWS ? 2 : 1, record.Typo.Tipo_de_Programa);
  // The encoded bytes are compared, not the structures, so only what would stand in the file
  // matters.
  return encode_record(blanked) == encode_record(record);
}

// A catalog the tool may add a record to: one whose count tells the truth, as the editor leaves
// every catalog; another one is left for repair.
std::string unsound(const catalog_image& image) {
  // Checked first because restore_into reads record 0 later. A header that counts 5 records over 4
  // whole ones is refused below, while one that counts 4 over 5 passes.
  if (!image.has_header() || image.complete_records() < 1) return "holds no whole record";
  if (image.claimed_records() > MOST_CATALOG_RECORDS)
    return "counts more records than any catalog holds";
  if (image.complete_records() < image.claimed_records())
    return "holds fewer records than its header counts";
  return {};
}

// Runs after the change is made, so it only warns: a failed read is passed over in silence, and
// findings that are not errors are left out.
void warn_of_findings(const std::string& target, catalog_file* file) {
  std::string ignored;
  const auto image = read_catalog_image(file, &ignored);
  if (!image) return;
  for (const finding& found : check_catalog(*image, target))
    if (found.is_error)
      std::cerr << "kolmi-catalog: " << target << ": warning: " << found.text << "\n";
}

// The record as the only one of a new catalog, with the header the editor gives a new one.
std::optional<int64_t> restore_into_new(const std::string& target, const kept_entry& entry,
                                        std::string* error) {
  const header_bytes header = encode_header(new_catalog_header());
  std::vector<uint8_t> bytes(header.begin(), header.end());
  bytes.insert(bytes.end(), entry.bytes.begin(), entry.bytes.end());
  const catalog_open_result made = catalog_file_create(target, bytes.data(), bytes.size());
  if (made.file == nullptr) {
    *error = open_refusal_text(target, made);
    return std::nullopt;
  }
  catalog_file_close(made.file);
  return 1;
}

// Puts the record into the owned catalog, at `at` or else at the number it had (at the end when
// that is past the end); the number it took, or nullopt and *error.
std::optional<int64_t> restore_into(catalog_file* file, const kept_entry& entry,
                                    std::optional<int64_t> at, std::string* error) {
  const std::string& target = catalog_file_path(file);
  const auto image = read_catalog_image(file, error);
  if (!image) return std::nullopt;
  if (const std::string why = unsound(*image); !why.empty()) {
    *error = target + ": " + why + "; kolmi-catalog repair mends it first";
    return std::nullopt;
  }
  const int64_t count = image->claimed_records();
  record_bytes record;
  // The entry must hold exactly one encoded record, as its whole length is copied into the
  // fixed-size buffer.
  std::copy(entry.bytes.begin(), entry.bytes.end(), record.begin());
  // A deleted only record left a blank one in its place: it goes back there, so the catalog is
  // again the one it was before.
  if (count == 1 && (!at || *at == 1) && is_blank_record(image->record(0))) {
    // Only the record's slot is written; the header already counts one record and stays as it is.
    const catalog_patch patch = {slot_offset(0), record.data(), record.size()};
    if (!catalog_file_patch(file, &patch, 1)) {
      *error = target + ": cannot be written: " + catalog_file_error(file);
      return std::nullopt;
    }
    return 1;
  }
  // Tested after the blank case, which adds no record and so needs no room.
  if (count >= MAX_EDITABLE_RECORDS) {
    *error = target + ": holds " + std::to_string(count) + " records, the most a catalog takes";
    return std::nullopt;
  }
  // With 10 records, 1 to 11 are allowed, 11 being the place after the last.
  if (at && (*at < 1 || *at > count + 1)) {
    *error = target + ": --at " + std::to_string(*at) + ": the record can go at 1 to " +
             std::to_string(count + 1);
    return std::nullopt;
  }
  // A record that was number 7 goes to 4 in a catalog of 3. A number asked for is already checked,
  // so only the kept one is clamped.
  const int64_t number = at.value_or(std::clamp<int64_t>(entry.record_number, 1, count + 1));
  Cabecera header = image->header();
  ++header.Records;
  // Record numbers start at 1 and splice positions at 0, so record 4 goes in at 3. The raised
  // count is handed over in the same call, to keep header and records in step.
  if (!catalog_splice_in(file, number - 1, record, encode_header(header))) {
    *error = target + ": cannot be written: " + catalog_file_error(file);
    return std::nullopt;
  }
  return number;
}

int restore_record(const kept_store_place& store, const kept_entry& entry,
                   const restore_options& options) {
  const std::string target = catalog_file_in_any_case(options.into.value_or(entry.catalog));
  std::string error;
  std::optional<int64_t> number;
  const catalog_open_result opened = catalog_file_open(target);
  if (opened.file != nullptr) {
    number = restore_into(opened.file, entry, options.at, &error);
    // Done before the close, because the check reads through the file still owned here.
    if (number) warn_of_findings(target, opened.file);
    catalog_file_close(opened.file);
  } else if (opened.status == catalog_open_status::missing) {
    // Only a missing catalog is created; any other refusal, such as one held by another program,
    // ends the restore.
    number = restore_into_new(target, entry, &error);
  } else {
    error = open_refusal_text(target, opened);
  }
  if (!number) {
    std::cerr << "kolmi-catalog: " << error << "\n";
    return EXIT_USAGE;
  }
  // The entry goes only once the record is in the catalog, so a failed restore loses nothing. If
  // the removal fails, the record is in both places, which is worth a warning but no error status.
  if (!remove_kept(store.folder, entry.id, &error))
    std::cerr << "kolmi-catalog: warning: " << error << "\n";
  std::cout << target << ": restored record " << *number << ", "
            << as_on_screen(field_utf8(decode_record(entry.bytes.data()).Nombre)) << "\n";
  return status_after_output(EXIT_OK);
}

// Takes the choice and not the place, because install_catalog_file wants it to keep the content
// being replaced.
int restore_catalog(const kept_store_choice& store, const kept_entry& entry,
                    const restore_options& options) {
  if (options.at) {
    std::cerr << "kolmi-catalog: restore: --at places a record; " << entry.id
              << " is a whole catalog\n";
    return EXIT_USAGE;
  }
  const std::string target = catalog_file_in_any_case(options.into.value_or(entry.catalog));
  std::string error;
  // The present content is first offered to the store as replaced by "restore", so this step can
  // be taken back in the same way.
  if (!install_catalog_file(target, entry.bytes, true, &error, store, "restore")) {
    std::cerr << "kolmi-catalog: " << error << "\n";
    return EXIT_USAGE;
  }
  // The store can be dereferenced here because restore_command has already turned away a choice
  // without one.
  if (!remove_kept(store->folder, entry.id, &error))
    std::cerr << "kolmi-catalog: warning: " << error << "\n";
  std::cout << target << ": is again as it was on " << local_time_text(entry.time_ms) << ", before "
            << as_on_screen(entry.replaced_by) << "\n";
  return status_after_output(EXIT_OK);
}

}  // namespace

int deleted_command(const kept_store_choice& store, const deleted_options& options) {
  const kept_store_place* place = store_or_say_why(store);
  if (place == nullptr) return EXIT_USAGE;
  if (options.keep_days || options.keep_megabytes) {
    const int status = set_limit(*place, options);
    // Setting a limit alone ends here without a listing; together with a purge, the purge follows
    // only if the limit was set.
    if (status != EXIT_OK || !options.purge) return status;
  }
  if (options.purge) return purge_entries(*place, options.catalogs);
  return list_entries(*place, options.catalogs);
}

int restore_command(const kept_store_choice& store, const restore_options& options) {
  const kept_store_place* place = store_or_say_why(store);
  if (place == nullptr) return EXIT_USAGE;
  std::string error;
  // The entry is read in full before any catalog is touched, so an unknown or unreadable id
  // changes nothing.
  const auto entry = read_kept(place->folder, options.id, &error);
  if (!entry) {
    std::cerr << "kolmi-catalog: " << error << "\n";
    return EXIT_USAGE;
  }
  return entry->kind == kept_kind::record ? restore_record(*place, *entry, options)
                                          : restore_catalog(store, *entry, options);
}
