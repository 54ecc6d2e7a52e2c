// A catalog file read into memory for the catalog tool, never written through.
#include "tools/kolmi_catalog/catalog_image.h"

#include <cstdio>
#include <cstring>
#include <memory>

#include "catalog/catalog_format.h"
#include "platform/regular_file.h"
#include "tools/kolmi_catalog/install_file.h"

Cabecera catalog_image::header() const {
  header_bytes raw{};
  std::memcpy(raw.data(), bytes.data(), raw.size());
  return decode_header(raw);
}

int64_t catalog_image::claimed_records() const {
  return has_header() ? records_in_file(header()) : 0;
}

int64_t catalog_image::complete_records() const {
  const int64_t in_file = whole_records();
  const int64_t claimed = claimed_records();
  return claimed < 0 ? 0 : (claimed < in_file ? claimed : in_file);
}

int64_t catalog_image::whole_records() const {
  return has_header() ? (static_cast<int64_t>(bytes.size()) - LSC) / LSJ : 0;
}

int64_t catalog_image::cut_record_bytes() const {
  return has_header() ? (static_cast<int64_t>(bytes.size()) - LSC) % LSJ : 0;
}

const uint8_t* catalog_image::record_bytes(int64_t index) const {
  return bytes.data() + slot_offset(index);
}

CD_FILE catalog_image::record(int64_t index) const {
  return decode_record(record_bytes(index));
}

int64_t catalog_image::trailing_bytes() const {
  if (!has_header() || claimed_records() < 0) return 0;
  const int64_t behind = static_cast<int64_t>(bytes.size()) - bytes_needed_for(claimed_records());
  return behind > 0 ? behind : 0;
}

std::optional<catalog_image> read_catalog_image(catalog_file* file, std::string* error) {
  const int64_t length = catalog_file_length(file);
  const int64_t wanted = length > MOST_CATALOG_BYTES ? MOST_CATALOG_BYTES : length;
  catalog_image image;
  image.bytes.resize(static_cast<std::size_t>(wanted > 0 ? wanted : 0));
  if (length < 0 || !catalog_file_read_at(file, 0, image.bytes.data(), image.bytes.size())) {
    *error = catalog_file_path(file) + ": cannot be read: " + catalog_file_error(file);
    return std::nullopt;
  }
  image.unread_bytes = length - wanted;
  return image;
}

namespace {

// A catalog this process may not own: read as it lies, up to what a catalog holds.
std::optional<catalog_image> read_without_owning(const std::string& path, std::string* error) {
  std::string why;
  std::unique_ptr<FILE, int (*)(FILE*)> file(open_regular_file(path.c_str(), "rb", &why),
                                             std::fclose);
  if (!file) {
    *error = path + ": " + why;
    return std::nullopt;
  }
  const int64_t length = regular_file_length(file.get());
  const int64_t wanted = length < 0 || length > MOST_CATALOG_BYTES ? MOST_CATALOG_BYTES : length;
  catalog_image image;
  image.bytes.resize(static_cast<std::size_t>(wanted));
  const std::size_t got = std::fread(image.bytes.data(), 1, image.bytes.size(), file.get());
  if (std::ferror(file.get())) {
    *error = path + ": read error";
    return std::nullopt;
  }
  // A file that shrank while it was read holds only what was read.
  image.bytes.resize(got);
  image.unread_bytes = length > static_cast<int64_t>(got) ? length - static_cast<int64_t>(got) : 0;
  return image;
}

}  // namespace

std::optional<catalog_image> read_catalog_image(const std::string& path, std::string* error) {
  // Owning the catalog for the moment of the read finishes or removes what a cut left beside it,
  // so that what is shown is what the editor would open.
  const catalog_open_result owned = catalog_file_open(path);
  if (owned.file != nullptr) {
    auto image = read_catalog_image(owned.file, error);
    catalog_file_close(owned.file);
    if (image) image->side_files_left = owned.left_alone;
    return image;
  }
  // A catalog an editor holds is sound as it lies, and one this user may only read has nothing
  // the tool could finish; a name that is no file is refused.
  if (owned.status == catalog_open_status::missing ||
      owned.status == catalog_open_status::not_a_file) {
    *error = open_refusal_text(path, owned);
    return std::nullopt;
  }
  return read_without_owning(path, error);
}
