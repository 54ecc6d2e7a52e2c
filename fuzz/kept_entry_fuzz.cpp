// The files of the store of deleted records are read back from the user's folder, where anything
// may have been put under an entry's name: any bytes list as an entry or as a file that is none,
// read within their length, and an entry read gives back what its lines said when kept again.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "catalog/kept_entry.h"
#include "catalog/kept_store.h"

namespace {

// A store of the run's own, removed when the run ends.
struct scratch_store {
  std::filesystem::path folder =
      std::filesystem::temp_directory_path() /
      ("kolmi_kept_entry_fuzz_" + std::to_string(std::random_device{}()));
  scratch_store() { std::filesystem::create_directories(folder); }
  ~scratch_store() {
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
  }
};

const std::filesystem::path& store_folder() {
  static const scratch_store store;
  return store.folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::size_t offset = 0, payload = 0;
  std::string error;
  if (const auto entry = decode_kept_header(text, offset, payload, &error)) {
    if (offset > size) __builtin_trap();
    const std::vector<uint8_t> again = encode_kept_entry(*entry);
    std::size_t offset_again = 0, payload_again = 0;
    const auto read = decode_kept_header(std::string(again.begin(), again.end()), offset_again,
                                         payload_again, &error);
    if (!read || read->catalog != entry->catalog || read->user != entry->user ||
        read->time_ms != entry->time_ms || read->record_number != entry->record_number)
      __builtin_trap();
  }
  const std::string folder = store_folder().string();
  std::ofstream(store_folder() / "20250314-111500.kept", std::ios::binary) << text;
  for (const kept_entry& listed : list_store(folder).entries) {
    if (listed.kind == kept_kind::record && listed.bytes.size() != 1259) __builtin_trap();
    if (const auto whole = read_kept(folder, listed.id, &error))
      if (whole->bytes.size() + offset > size) __builtin_trap();
  }
  return 0;
}
