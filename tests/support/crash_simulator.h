// A power cut simulator for the catalog file layer. While a recording lives it sees every write,
// flush, rename and folder flush the layer makes in the working folder; afterwards it builds the
// folders a power cut at any moment could have left on the disk:
// - a file holds what was flushed, plus any subset of the writes made since, each of them cut at
//   512-byte sectors (any sector of a write may be there or not);
// - a change of names (a create, link, rename or removal) is on the disk only after the folder
//   was flushed, or else in order: the names on the disk are those of the last folder flush plus
//   any first few of the changes since.
// Where a moment allows more states than asked for, a sample of them is drawn (the state with
// nothing unflushed and the one with everything always among them).
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "catalog/catalog_file.h"

namespace crash_simulator {

// The regular files of one folder, by name.
using folder_image = std::map<std::string, std::vector<uint8_t>>;

folder_image read_folder(const std::filesystem::path& folder);
// Makes `folder` hold exactly the files of `image`.
void write_folder(const std::filesystem::path& folder, const folder_image& image);

class recording final : public catalog_write_recorder {
 public:
  // Starts recording the layer's changes to the working folder, which holds `before` now.
  explicit recording(folder_image before);
  ~recording() override;
  recording(const recording&) = delete;
  recording& operator=(const recording&) = delete;
  void stop();

  // Calls `check` with every state a cut could leave, at most `states_per_moment` of them for
  // each moment between two recorded changes; returns how many states were checked.
  std::size_t for_each_cut_state(std::size_t states_per_moment, uint32_t seed,
                                 const std::function<void(const folder_image&)>& check) const;
  std::size_t changes() const { return events_.size(); }

  void created(const std::string& path) override;
  void wrote(const std::string& path, int64_t offset, const uint8_t* bytes,
             std::size_t count) override;
  void resized(const std::string& path, int64_t length) override;
  void flushed(const std::string& path) override;
  void linked(const std::string& from, const std::string& to) override;
  void renamed(const std::string& from, const std::string& to) override;
  void removed(const std::string& path) override;
  void folder_flushed(const std::string& folder) override;

  struct event;

 private:
  folder_image before_;
  std::vector<std::shared_ptr<const event>> events_;
  bool recording_ = true;
};

}  // namespace crash_simulator
