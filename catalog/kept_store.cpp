// The folder of kept entries: keeping one, listing, reading and removing them, and the limit.
#include "catalog/kept_store.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <memory>
#include <system_error>

#include "catalog/catalog_file.h"
#include "catalog/catalog_format.h"
#include "catalog/record_splice.h"
#include "platform/regular_file.h"
#include "platform/user_folders.h"
#include "platform/utf8_paths.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* ENTRY_SUFFIX = ".kept";
constexpr const char* LIMIT_FILE = "limit";
constexpr int64_t MS_PER_DAY = 24 * 60 * 60 * 1000;
constexpr int64_t BYTES_PER_MEGABYTE = 1000 * 1000;
// What a listing reads of an entry's bytes: a record whole, a catalog's header and first record.
constexpr std::size_t LISTED_PAYLOAD_BYTES = LSC + LSJ;
// The largest thing an entry keeps: a catalog of as many records as the list can address.
constexpr std::size_t MOST_KEPT_BYTES = std::size_t{LSC} + std::size_t{MAX_EDITABLE_RECORDS} * LSJ;

std::string path_in(const std::string& folder, const std::string& name) {
  return utf8_of(path_of(folder) / path_of(name));
}

std::string entry_path(const std::string& folder, const std::string& id) {
  return path_in(folder, id + ENTRY_SUFFIX);
}

// Ids are made of the time's digits and dashes; anything else names no entry, and never a file
// outside the store.
bool is_entry_id(const std::string& id) {
  return !id.empty() && id.size() <= 32 && std::all_of(id.begin(), id.end(), [](char c) {
    return (c >= '0' && c <= '9') || c == '-';
  });
}

// The local time of `time_ms` in the strftime `format`.
std::string local_time_in(int64_t time_ms, const char* format) {
  const std::time_t seconds = static_cast<std::time_t>(time_ms / 1000);
  const std::tm* local = std::localtime(&seconds);
  char text[64];
  const std::size_t length = local != nullptr ? std::strftime(text, sizeof text, format, local) : 0;
  return std::string(text, length);
}

std::string id_base_of(int64_t time_ms) {
  return local_time_in(time_ms, "%Y%m%d-%H%M%S");
}

// The number behind the time in an id taken a second time (20250314-111500-3), 1 for the first.
int sequence_of(const std::string& id) {
  const std::size_t first = id.find('-');
  const std::size_t second = first == std::string::npos ? first : id.find('-', first + 1);
  int sequence = 1;
  if (second != std::string::npos)
    std::from_chars(id.data() + second + 1, id.data() + id.size(), sequence);
  return sequence;
}

// Newest first: by time, then by the sequence of ids taken within one second.
bool newer(int64_t time_a, const std::string& id_a, int64_t time_b, const std::string& id_b) {
  if (time_a != time_b) return time_a > time_b;
  const int sequence_a = sequence_of(id_a), sequence_b = sequence_of(id_b);
  return sequence_a != sequence_b ? sequence_a > sequence_b : id_a > id_b;
}

struct read_entry {
  std::optional<kept_entry> entry;
  std::string error;
  int64_t file_bytes = 0;
};

// The entry in the file `path`, with at most `payload_wanted` of its bytes.
read_entry read_entry_file(const std::string& path, std::size_t payload_wanted) {
  read_entry result;
  std::string why;
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(open_regular_file(path.c_str(), "rb", &why),
                                                       std::fclose);
  if (!file) {
    result.error = why;
    return result;
  }
  result.file_bytes = regular_file_length(file.get());
  std::string start(MOST_KEPT_HEADER_BYTES, '\0');
  start.resize(std::fread(start.data(), 1, start.size(), file.get()));
  std::size_t offset = 0, payload = 0;
  auto entry = decode_kept_header(start, offset, payload, &result.error);
  if (!entry) return result;
  if (result.file_bytes < 0 || static_cast<uint64_t>(result.file_bytes) != offset + payload ||
      payload > MOST_KEPT_BYTES) {
    result.error = "its length is not the one it gives";
    return result;
  }
  if (entry->kind == kept_kind::record && payload != LSJ) {
    result.error = "it holds no whole record";
    return result;
  }
  entry->bytes.resize(std::min(payload, payload_wanted));
  if (std::fseek(file.get(), static_cast<long>(offset), SEEK_SET) != 0 ||
      std::fread(entry->bytes.data(), 1, entry->bytes.size(), file.get()) != entry->bytes.size()) {
    result.error = "it cannot be read";
    return result;
  }
  result.entry = std::move(entry);
  return result;
}

struct listed_file {
  std::string id;
  int64_t time_ms;
  int64_t bytes;
};

// The entries' ids, times and sizes, newest first.
std::vector<listed_file> entry_files(const std::string& folder, kept_listing* listing) {
  std::vector<listed_file> files;
  std::vector<kept_entry> entries;
  std::error_code failed;
  for (fs::directory_iterator it(path_of(folder), failed), end; !failed && it != end;
       it.increment(failed)) {
    const std::string name = utf8_of(it->path().filename());
    if (!name.ends_with(ENTRY_SUFFIX)) continue;
    const std::string id = name.substr(0, name.size() - std::string_view(ENTRY_SUFFIX).size());
    if (!is_entry_id(id)) {
      if (listing != nullptr) listing->unreadable.push_back(name + ": no entry is named so");
      continue;
    }
    const read_entry read =
        read_entry_file(utf8_of(it->path()), listing != nullptr ? LISTED_PAYLOAD_BYTES : 0);
    if (!read.entry) {
      if (listing != nullptr) listing->unreadable.push_back(name + ": " + read.error);
      continue;
    }
    kept_entry entry = *read.entry;
    entry.id = id;
    files.push_back({id, entry.time_ms, read.file_bytes});
    if (listing != nullptr) entries.push_back(std::move(entry));
  }
  std::sort(entries.begin(), entries.end(), [](const kept_entry& a, const kept_entry& b) {
    return newer(a.time_ms, a.id, b.time_ms, b.id);
  });
  if (listing != nullptr) listing->entries = std::move(entries);
  std::sort(files.begin(), files.end(), [](const listed_file& a, const listed_file& b) {
    return newer(a.time_ms, a.id, b.time_ms, b.id);
  });
  return files;
}

// Puts `text` in place as the file `path`, whole and durable, over the one there.
bool put_file(const std::string& path, const std::string& text, std::string* error) {
  const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
  const catalog_open_result opened = catalog_file_open(path);
  if (opened.file != nullptr) {
    const catalog_piece whole = {bytes, 0, static_cast<int64_t>(text.size())};
    const bool replaced = catalog_file_replace(opened.file, &whole, 1);
    if (!replaced) *error = path + ": " + catalog_file_error(opened.file);
    catalog_file_close(opened.file);
    return replaced;
  }
  const catalog_open_result created = catalog_file_create(path, bytes, text.size());
  catalog_file_close(created.file);
  if (created.file == nullptr) *error = path + ": " + created.reason;
  return created.file != nullptr;
}

}  // namespace

kept_store_place user_kept_store() {
  kept_store_place place;
  const std::string data = user_data_folder();
  if (!data.empty()) place.folder = utf8_of(path_of(data) / "kolmi" / "deleted");
  if (data.empty()) place.unknown_reason = user_data_folder_unknown_reason();
  place.user = user_name();
  return place;
}

bool keep_in_store(const std::string& folder, kept_entry& entry, std::string* error) {
  if (!make_user_folder(folder, error)) return false;
  const std::vector<uint8_t> bytes = encode_kept_entry(entry);
  // Many deletions may fall into one second (a held key repeats): the last sequence taken of a
  // second is where the next keep of that second in that store starts looking.
  static std::string last_base;
  static int last_sequence = 0;
  const std::string base = id_base_of(entry.time_ms);
  int sequence = folder + "/" + base == last_base ? last_sequence + 1 : 1;
  for (int tries = 0; tries < 10000; ++tries, ++sequence) {
    const std::string id = sequence == 1 ? base : base + "-" + std::to_string(sequence);
    const catalog_open_result created =
        catalog_file_create(entry_path(folder, id), bytes.data(), bytes.size());
    // Taken, or being taken at this moment by another program keeping something.
    if (created.status == catalog_open_status::exists ||
        created.status == catalog_open_status::held)
      continue;
    if (created.file == nullptr) {
      *error = folder + ": " + (created.reason.empty() ? "cannot be written" : created.reason);
      return false;
    }
    catalog_file_close(created.file);
    entry.id = id;
    last_base = folder + "/" + base;
    last_sequence = sequence;
    return true;
  }
  *error = folder + ": no free name for an entry of " + base;
  return false;
}

kept_listing list_store(const std::string& folder) {
  kept_listing listing;
  entry_files(folder, &listing);
  return listing;
}

std::optional<kept_entry> read_kept(const std::string& folder, const std::string& id,
                                    std::string* error) {
  if (!is_entry_id(id)) {
    *error = "'" + id + "' is no id of a kept entry";
    return std::nullopt;
  }
  std::error_code failed;
  if (!fs::exists(path_of(entry_path(folder, id)), failed)) {
    *error = id + ": no such entry in " + folder;
    return std::nullopt;
  }
  read_entry read = read_entry_file(entry_path(folder, id), MOST_KEPT_BYTES);
  if (!read.entry) {
    *error = entry_path(folder, id) + ": " + read.error;
    return std::nullopt;
  }
  read.entry->id = id;
  return read.entry;
}

bool remove_kept(const std::string& folder, const std::string& id, std::string* error) {
  std::error_code failed;
  if (is_entry_id(id) && fs::remove(path_of(entry_path(folder, id)), failed)) return true;
  *error = entry_path(folder, id) + ": " + (failed ? failed.message() : "no such entry");
  return false;
}

bool purge_store(const std::string& folder, std::string* error) {
  bool all = true;
  std::error_code failed;
  std::vector<fs::path> doomed;
  for (fs::directory_iterator it(path_of(folder), failed), end; !failed && it != end;
       it.increment(failed)) {
    // An entry, or what a keep cut short left of one.
    const std::string name = utf8_of(it->path().filename());
    if (name.ends_with(ENTRY_SUFFIX) || name.find(std::string(ENTRY_SUFFIX) + ".") != name.npos)
      doomed.push_back(it->path());
  }
  for (const fs::path& path : doomed) {
    std::error_code removal;
    if (fs::remove(path, removal) || !removal) continue;
    *error = utf8_of(path) + ": " + removal.message();
    all = false;
  }
  return all;
}

kept_limit store_limit(const std::string& folder) {
  kept_limit limit;
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(
      open_regular_file(path_in(folder, LIMIT_FILE).c_str(), "rb"), std::fclose);
  if (!file) return limit;
  char text[256] = {};
  const std::size_t got = std::fread(text, 1, sizeof text - 1, file.get());
  long long days = 0, megabytes = 0;
  text[got] = '\0';
  if (std::sscanf(text, "days %lld megabytes %lld", &days, &megabytes) == 2 && days > 0 &&
      megabytes > 0)
    limit = {days, megabytes};
  return limit;
}

bool set_store_limit(const std::string& folder, const kept_limit& limit, std::string* error) {
  if (!make_user_folder(folder, error)) return false;
  return put_file(path_in(folder, LIMIT_FILE),
                  "days " + std::to_string(limit.days) + "\nmegabytes " +
                      std::to_string(limit.megabytes) + "\n",
                  error);
}

std::vector<std::string> apply_store_limit(const std::string& folder, int64_t now_ms) {
  const kept_limit limit = store_limit(folder);
  const int64_t oldest_ms = now_ms - limit.days * MS_PER_DAY;
  const int64_t most_bytes = limit.megabytes * BYTES_PER_MEGABYTE;
  std::vector<std::string> removed;
  int64_t kept_bytes = 0;
  bool full = false;
  const std::vector<listed_file> files = entry_files(folder, nullptr);
  for (std::size_t i = 0; i < files.size(); ++i) {
    // Oldest first: once one entry is too many for the megabytes, every older one goes too. The
    // newest stays, or a catalog larger than the whole limit would be kept for nothing.
    kept_bytes += files[i].bytes;
    full = full || (i > 0 && kept_bytes > most_bytes);
    if (!full && files[i].time_ms >= oldest_ms) continue;
    std::string ignored;
    if (remove_kept(folder, files[i].id, &ignored)) removed.push_back(files[i].id);
  }
  return removed;
}

int64_t time_now_ms() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

std::string local_time_text(int64_t time_ms) {
  return local_time_in(time_ms, "%Y-%m-%d %H:%M:%S");
}
