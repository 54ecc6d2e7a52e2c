// A power cut simulator for the catalog file layer. While a recording lives it sits between the
// layer and the system and sees every write, flush, link, rename, removal and folder flush the
// layer makes in the working folder; afterwards it builds the folders a power cut at any moment
// could have left on the disk:
// - a file holds what was flushed, plus any subset of the writes made since, each of them cut at
//   512-byte sectors (any sector of a write may be there or not);
// - a change of names (a create, link, rename or removal) is on the disk only after its folder
//   was flushed, or else in order: the names on the disk are those of each folder's last flush
//   plus any first few of the changes since.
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

#include "tests/support/system_call_layer.h"

namespace crash_simulator {

// The regular files of one folder and of the folders in it, by their paths from that folder
// ("CD_D01.dat", "kept/20250314-111500.kept"), and which paths are one file.
struct folder_image {
  std::map<std::string, std::vector<uint8_t>> files;  // every path, with the bytes of its file
  std::map<std::string, std::string> second_names;    // a path -> the first path of its file
};

folder_image read_folder(const std::filesystem::path& folder);
// Makes `folder` hold exactly the files of `image`, in the folders they name.
void write_folder(const std::filesystem::path& folder, const folder_image& image);

class recording final : public test_support::system_call_layer {
 public:
  // Starts recording the layer's changes to the working folder, which holds `before` now.
  explicit recording(folder_image before);
  recording(const recording&) = delete;
  recording& operator=(const recording&) = delete;
  // Lets the calls through unseen from now on.
  void stop();

  // Calls `check` with every state a cut could leave, at most `states_per_moment` of them for
  // each moment between two recorded changes; returns how many states were checked.
  std::size_t for_each_cut_state(std::size_t states_per_moment, uint32_t seed,
                                 const std::function<void(const folder_image&)>& check) const;
  std::size_t changes() const { return events_.size(); }
  // The folder a cut right after the last recorded change leaves when nothing but what was
  // flushed (data) and made durable (names) reaches the disk: what a change durable when its call
  // returns must already show.
  folder_image durable_state() const;

  regular_open open_regular(const std::string& path, system_handle& handle,
                            std::string& reason) override;
  system_handle create_new(const std::string& path, new_file_access access) override;
  void close(system_handle handle) override;
  int64_t write_at(system_handle handle, int64_t offset, const uint8_t* bytes,
                   std::size_t count) override;
  bool resize(system_handle handle, int64_t length) override;
  bool flush(system_handle handle) override;
  bool remove(const std::string& path) override;
  naming name_without_replacing(system_handle handle, const std::string& path_now,
                                const std::string& path) override;
  bool rename_over(system_handle handle, const std::string& path_now, const std::string& path,
                   system_handle& replaced) override;
  system_handle reopen_renamed(system_handle handle, const std::string& path) override;
  system_handle open_folder(const std::string& path) override;
  bool flush_folder(system_handle folder) override;

  struct event;

 private:
  // The file an open handle of the layer reaches, as the recording numbers files.
  int file_of(system_handle handle) const;
  int file_named(const std::string& path) const;
  void opened(system_handle handle, const std::string& path);
  void record(const event& e);

  folder_image before_;
  std::vector<std::shared_ptr<const event>> events_;
  std::map<std::string, int> names_;  // the files each name reaches now
  std::map<system_handle, int> handles_;
  std::map<system_handle, std::string> folders_;  // the open folders, as the images name them
  int files_ = 0;
  bool recording_ = true;
};

}  // namespace crash_simulator
