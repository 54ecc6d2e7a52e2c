// The power cut simulator: the writes recorded, then every state a cut could leave.
#include "tests/support/crash_simulator.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <random>

namespace crash_simulator {

struct recording::event {
  enum class kind { create, write, resize, flush, link, rename, remove, folder_flush } what;
  int file = -1;             // the file created, written, resized or flushed
  std::string path{}, to{};  // the names a create, link, rename or removal changes
  int64_t offset = 0;        // of a write; the length of a resize
  std::vector<uint8_t> bytes{};
};

namespace {

using kind = recording::event::kind;

constexpr int64_t SECTOR_BYTES = 512;

// A change to a file's data not yet flushed: one sector's part of a write, or a resize. Each
// reaches the disk or not on its own.
struct data_unit {
  bool is_resize;
  int64_t offset;  // the new length of a resize
  const uint8_t* bytes;
  std::size_t count;
};

// A file's data apart from its names. Links let several names share one node, and a node stays in
// the list after its last name is gone, so the indices held by the name maps stay valid.
struct file_node {
  std::vector<uint8_t> durable;
  std::vector<data_unit> pending;
};

// The node index is looked up when the change is recorded, so a later replay does not depend on
// what the names mean by then. A removal has no use for it and carries -1.
struct name_change {
  kind what;
  std::string from, to;
  int node;
};

// Paths as the folder images name them: from the working folder, with forward slashes.
std::string image_path(const std::string& path) {
  std::string normal = std::filesystem::path(path).lexically_normal().generic_string();
  while (normal.size() > 1 && normal.back() == '/') normal.pop_back();
  return normal.empty() ? "." : normal;
}

// The folder whose flush puts a name on the disk: the folder part of its path.
std::string folder_of(const std::string& path) {
  const std::string folder = std::filesystem::path(path).parent_path().generic_string();
  return folder.empty() ? "." : folder;
}

std::string folder_changed(const name_change& change) {
  return folder_of(change.what == kind::remove ? change.from : change.to);
}

void apply_name_change(std::map<std::string, int>& names, const name_change& change) {
  if (change.what == kind::remove) {
    names.erase(change.from);
    return;
  }
  // A link or create only adds or repoints the target name, while a rename also drops the old one.
  // Erasing first keeps the file when both names are the same.
  if (change.what == kind::rename) names.erase(change.from);
  names[change.to] = change.node;
}

void apply_data_unit(std::vector<uint8_t>& bytes, const data_unit& unit) {
  if (unit.is_resize) {
    bytes.resize(static_cast<std::size_t>(unit.offset));
    return;
  }
  const auto end = static_cast<std::size_t>(unit.offset) + unit.count;
  if (bytes.size() < end)
    bytes.resize(end);  // a sector written past an unwritten one: zeros between
  std::copy(unit.bytes, unit.bytes + unit.count, bytes.begin() + unit.offset);
}

// The files of an image numbered from 0 in the order of their first names, and the number of
// the file each name reaches.
std::map<std::string, int> number_files(const folder_image& image) {
  std::map<std::string, int> numbers;
  int files = 0;
  for (const auto& entry : image.files) {
    const auto second = image.second_names.find(entry.first);
    numbers[entry.first] =
        second != image.second_names.end() ? numbers.at(second->second) : files++;
  }
  return numbers;
}

// The disk as the recorded changes leave it: what is durable, and what may or may not be.
class disk_model {
 public:
  explicit disk_model(const folder_image& before) : names_(number_files(before)) {
    durable_names_ = names_;
    for (const auto& [name, file] : names_) {
      nodes_.resize(std::max(nodes_.size(), static_cast<std::size_t>(file) + 1));
      nodes_[static_cast<std::size_t>(file)].durable = before.files.at(name);
    }
  }

  void apply(const recording::event& e) {
    switch (e.what) {
      case kind::create:
        nodes_.resize(std::max(nodes_.size(), static_cast<std::size_t>(e.file) + 1));
        change_names({kind::create, {}, e.path, e.file});
        break;
      case kind::write:
        for (int64_t at = e.offset; at < e.offset + static_cast<int64_t>(e.bytes.size());) {
          const int64_t end = std::min<int64_t>((at / SECTOR_BYTES + 1) * SECTOR_BYTES,
                                                e.offset + static_cast<int64_t>(e.bytes.size()));
          node_of(e.file).pending.push_back(
              {false, at, e.bytes.data() + (at - e.offset), static_cast<std::size_t>(end - at)});
          at = end;
        }
        break;
      case kind::resize:
        node_of(e.file).pending.push_back({true, e.offset, nullptr, 0});
        break;
      case kind::flush: {
        file_node& node = node_of(e.file);
        for (const data_unit& unit : node.pending) apply_data_unit(node.durable, unit);
        node.pending.clear();
        break;
      }
      case kind::link:
      case kind::rename:
        change_names({e.what, e.path, e.to, names_.at(e.path)});
        break;
      case kind::remove:
        change_names({kind::remove, e.path, {}, -1});
        break;
      case kind::folder_flush: {
        std::vector<name_change> still_pending;
        for (const name_change& change : pending_names_) {
          if (folder_changed(change) == e.path)
            apply_name_change(durable_names_, change);
          else
            still_pending.push_back(change);
        }
        pending_names_ = std::move(still_pending);
        break;
      }
    }
  }

  std::size_t unit_count() const {
    std::size_t count = 0;
    for (const file_node& node : nodes_) count += node.pending.size();
    return count;
  }
  std::size_t name_change_count() const { return pending_names_.size(); }

  // The folder with the first `names_kept` name changes and the data units `kept` marks (in the
  // order of the nodes and their changes) on the disk.
  folder_image state(std::size_t names_kept, const std::vector<bool>& kept) const {
    std::map<std::string, int> names = durable_names_;
    for (std::size_t i = 0; i < names_kept; ++i) apply_name_change(names, pending_names_[i]);
    std::vector<std::size_t> first_unit(nodes_.size());
    for (std::size_t n = 0, index = 0; n < nodes_.size(); index += nodes_[n].pending.size(), ++n)
      first_unit[n] = index;
    folder_image image;
    std::map<int, std::string> first_name;
    for (const auto& [name, n] : names) {
      const file_node& node = nodes_[static_cast<std::size_t>(n)];
      std::vector<uint8_t> bytes = node.durable;
      for (std::size_t u = 0; u < node.pending.size(); ++u)
        if (kept[first_unit[static_cast<std::size_t>(n)] + u])
          apply_data_unit(bytes, node.pending[u]);
      image.files[name] = std::move(bytes);
      if (!first_name.emplace(n, name).second) image.second_names[name] = first_name.at(n);
    }
    return image;
  }

 private:
  file_node& node_of(int file) { return nodes_[static_cast<std::size_t>(file)]; }
  void change_names(const name_change& change) {
    apply_name_change(names_, change);
    pending_names_.push_back(change);
  }

  std::vector<file_node> nodes_;
  std::map<std::string, int> names_;          // as the programs see them
  std::map<std::string, int> durable_names_;  // as the disk holds them
  std::vector<name_change> pending_names_;
};

}  // namespace

folder_image read_folder(const std::filesystem::path& folder) {
  folder_image image;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
    if (entry.is_symlink() || !entry.is_regular_file()) continue;
    const std::string name = entry.path().lexically_relative(folder).generic_string();
    std::ifstream in(entry.path(), std::ios::binary);
    image.files[name] = {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  // The first of the paths that reach one file stands for the others.
  for (auto later = image.files.begin(); later != image.files.end(); ++later) {
    for (auto first = image.files.begin(); first != later; ++first) {
      if (image.second_names.count(first->first) == 0 &&
          std::filesystem::equivalent(folder / first->first, folder / later->first)) {
        image.second_names[later->first] = first->first;
        break;
      }
    }
  }
  return image;
}

void write_folder(const std::filesystem::path& folder, const folder_image& image) {
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    std::filesystem::remove_all(entry.path());
  for (const auto& [name, bytes] : image.files) {
    std::filesystem::create_directories((folder / name).parent_path());
    if (image.second_names.count(name) > 0) continue;
    std::ofstream out(folder / name, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
  }
  for (const auto& [name, first] : image.second_names)
    std::filesystem::create_hard_link(folder / first, folder / name);
}

recording::recording(folder_image before) : before_(std::move(before)) {
  // Numbered as the disk model numbers the files it starts from.
  names_ = number_files(before_);
  for (const auto& entry : names_) files_ = std::max(files_, entry.second + 1);
}

void recording::stop() {
  recording_ = false;
}

folder_image recording::durable_state() const {
  disk_model disk(before_);
  for (const auto& e : events_) disk.apply(*e);
  return disk.state(0, std::vector<bool>(disk.unit_count(), false));
}

std::size_t recording::for_each_cut_state(
    std::size_t states_per_moment, uint32_t seed,
    const std::function<void(const folder_image&)>& check) const {
  std::mt19937 random(seed);
  disk_model disk(before_);
  std::size_t checked = 0;
  // One moment more than there are events: the first comes before any change, the last after all
  // of them.
  for (std::size_t moment = 0; moment <= events_.size(); ++moment) {
    if (moment > 0) disk.apply(*events_[moment - 1]);
    const std::size_t units = disk.unit_count();
    const std::size_t prefixes = disk.name_change_count() + 1;
    // The test of `units` comes first and keeps the shift small enough not to overflow. With 3
    // units and 2 name changes there are 3 << 3 = 24 states, all tried if states_per_moment is at
    // least 24.
    const bool every_state = units < 20 && (prefixes << units) <= states_per_moment;
    const std::size_t states = every_state ? prefixes << units : states_per_moment;
    for (std::size_t s = 0; s < states; ++s) {
      std::vector<bool> kept(units);
      std::size_t names_kept = 0;
      if (every_state) {
        // The low bits of `s` choose the data units and the rest the name changes: with 3 units, s
        // = 13 keeps 13 / 8 = 1 name change and, from the bits 101, units 0 and 2.
        names_kept = s / (std::size_t{1} << units);
        for (std::size_t u = 0; u < units; ++u) kept[u] = (s >> u) & 1;
      } else if (s == 0 || s == 1) {
        names_kept = s == 0 ? 0 : prefixes - 1;  // nothing unflushed, then everything
        std::fill(kept.begin(), kept.end(), s == 1);
      } else {
        names_kept = random() % prefixes;
        // Half the samples keep the writes in the order they were made up to a point, as a disk
        // that writes in order leaves them; the other half any writes at all.
        const std::size_t in_order = s % 2 == 0 ? random() % (units + 1) : 0;
        for (std::size_t u = 0; u < units; ++u)
          kept[u] = s % 2 == 0 ? u < in_order : (random() & 1) != 0;
      }
      // Drawn states may repeat; repeats are checked and counted as well.
      check(disk.state(names_kept, kept));
      ++checked;
    }
  }
  return checked;
}

int recording::file_of(system_handle handle) const {
  const auto found = handles_.find(handle);
  return found != handles_.end() ? found->second : -1;
}

int recording::file_named(const std::string& path) const {
  const auto named = names_.find(image_path(path));
  return named != names_.end() ? named->second : -1;
}

void recording::opened(system_handle handle, const std::string& path) {
  handles_[handle] = file_named(path);
}

// A change to a file the recording does not know (one outside the working folder) is not kept.
void recording::record(const event& e) {
  const bool of_a_file = e.what == kind::write || e.what == kind::resize || e.what == kind::flush;
  if (recording_ && (!of_a_file || e.file >= 0))
    events_.push_back(std::make_shared<const event>(e));
}

regular_open recording::open_regular(const std::string& path, system_handle& handle,
                                     std::string& reason) {
  const regular_open status = system_call_layer::open_regular(path, handle, reason);
  if (status == regular_open::opened) opened(handle, path);
  return status;
}

system_handle recording::create_new(const std::string& path, new_file_access access) {
  const system_handle handle = system_call_layer::create_new(path, access);
  if (handle == NO_HANDLE) return handle;
  names_[image_path(path)] = files_++;
  record({.what = kind::create, .file = names_[image_path(path)], .path = image_path(path)});
  opened(handle, path);
  return handle;
}

void recording::close(system_handle handle) {
  handles_.erase(handle);
  folders_.erase(handle);
  system_call_layer::close(handle);
}

int64_t recording::write_at(system_handle handle, int64_t offset, const uint8_t* bytes,
                            std::size_t count) {
  const int64_t written = system_call_layer::write_at(handle, offset, bytes, count);
  if (written > 0) {
    event e{.what = kind::write, .file = file_of(handle), .offset = offset};
    e.bytes.assign(bytes, bytes + written);
    record(e);
  }
  return written;
}

bool recording::resize(system_handle handle, int64_t length) {
  if (!system_call_layer::resize(handle, length)) return false;
  record({.what = kind::resize, .file = file_of(handle), .offset = length});
  return true;
}

bool recording::flush(system_handle handle) {
  if (!system_call_layer::flush(handle)) return false;
  record({.what = kind::flush, .file = file_of(handle)});
  return true;
}

bool recording::remove(const std::string& path) {
  if (!system_call_layer::remove(path)) return false;
  names_.erase(image_path(path));
  record({.what = kind::remove, .path = image_path(path)});
  return true;
}

naming recording::name_without_replacing(system_handle handle, const std::string& path_now,
                                         const std::string& path) {
  const naming named = system_call_layer::name_without_replacing(handle, path_now, path);
  if (named == naming::failed) return named;
  names_[image_path(path)] = file_named(path_now);
  if (named == naming::renamed) names_.erase(image_path(path_now));
  record({.what = named == naming::linked ? kind::link : kind::rename,
          .path = image_path(path_now),
          .to = image_path(path)});
  return named;
}

bool recording::rename_over(system_handle handle, const std::string& path_now,
                            const std::string& path, system_handle& replaced) {
  if (!system_call_layer::rename_over(handle, path_now, path, replaced)) return false;
  names_[image_path(path)] = file_named(path_now);
  names_.erase(image_path(path_now));
  record({.what = kind::rename, .path = image_path(path_now), .to = image_path(path)});
  return true;
}

system_handle recording::reopen_renamed(system_handle handle, const std::string& path) {
  const system_handle reopened = system_call_layer::reopen_renamed(handle, path);
  if (reopened != NO_HANDLE) opened(reopened, path);
  return reopened;
}

system_handle recording::open_folder(const std::string& path) {
  const system_handle folder = system_call_layer::open_folder(path);
  if (folder != NO_HANDLE) folders_[folder] = image_path(path);
  return folder;
}

bool recording::flush_folder(system_handle folder) {
  if (!system_call_layer::flush_folder(folder)) return false;
  const auto named = folders_.find(folder);
  record({.what = kind::folder_flush, .path = named != folders_.end() ? named->second : "."});
  return true;
}

}  // namespace crash_simulator
