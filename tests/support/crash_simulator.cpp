// The power cut simulator: the writes recorded, then every state a cut could leave.
#include "tests/support/crash_simulator.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <random>

namespace crash_simulator {

// Replays a recorded list of file changes and builds the folders a power cut could leave between
// them. The recorder callbacks append one event each to events_. Later for_each_cut_state feeds
// these events in order to a disk_model, which keeps flushed data and names apart from pending
// ones, and passes the folder images it builds to the caller's check. The model only points into
// the bytes the events hold, so the events must outlive it.
struct recording::event {
  enum class kind { create, write, resize, flush, link, rename, remove, folder_flush } what;
  std::string path, to;
  int64_t offset = 0;  // of a write; the length of a resize
  std::vector<uint8_t> bytes;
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

// The disk as the recorded changes leave it: what is durable, and what may or may not be.
class disk_model {
 public:
  explicit disk_model(const folder_image& before) {
    for (const auto& [name, bytes] : before) {
      // Both maps start alike: the folder as it was before recording counts as wholly on the disk.
      names_[name] = durable_names_[name] = static_cast<int>(nodes_.size());
      nodes_.push_back({bytes, {}});
    }
  }

  void apply(const recording::event& e) {
    switch (e.what) {
      case kind::create:
        // The index is read before the push, so it is that of the node added next.
        change_names({kind::create, {}, e.path, static_cast<int>(nodes_.size())});
        nodes_.push_back({});
        break;
      case kind::write:
        // Cuts the write at sector boundaries: 600 bytes at offset 500 become units of 12 bytes
        // (500 to 512), 512 bytes (to 1024) and 76 bytes (to 1100).
        for (int64_t at = e.offset; at < e.offset + static_cast<int64_t>(e.bytes.size());) {
          const int64_t end = std::min<int64_t>((at / SECTOR_BYTES + 1) * SECTOR_BYTES,
                                                e.offset + static_cast<int64_t>(e.bytes.size()));
          node_of(e.path).pending.push_back(
              {false, at, e.bytes.data() + (at - e.offset), static_cast<std::size_t>(end - at)});
          at = end;
        }
        break;
      case kind::resize:
        node_of(e.path).pending.push_back({true, e.offset, nullptr, 0});
        break;
      case kind::flush: {
        file_node& node = node_of(e.path);
        // Units go in the order they were made, so the later of two overlapping writes wins. The
        // file's name may still be pending after this; only a folder flush settles names.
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
      case kind::folder_flush:
        for (const name_change& change : pending_names_) apply_name_change(durable_names_, change);
        pending_names_.clear();
        break;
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
    // Works on copies, so one model can give many states for the same moment.
    std::map<std::string, int> names = durable_names_;
    for (std::size_t i = 0; i < names_kept; ++i) apply_name_change(names, pending_names_[i]);
    // Where each node's flags begin in `kept`: nodes with 2, 0 and 3 pending units start at 0, 2
    // and 2. Nodes without a name count too, to agree with unit_count().
    std::vector<std::size_t> first_unit(nodes_.size());
    for (std::size_t n = 0, index = 0; n < nodes_.size(); index += nodes_[n].pending.size(), ++n)
      first_unit[n] = index;
    folder_image image;
    // A node that no surviving name points to is left out, whatever data of it was kept; two names
    // of one node get the same bytes.
    for (const auto& [name, n] : names) {
      const file_node& node = nodes_[static_cast<std::size_t>(n)];
      std::vector<uint8_t> bytes = node.durable;
      for (std::size_t u = 0; u < node.pending.size(); ++u)
        if (kept[first_unit[static_cast<std::size_t>(n)] + u])
          apply_data_unit(bytes, node.pending[u]);
      image[name] = std::move(bytes);
    }
    return image;
  }

 private:
  file_node& node_of(const std::string& path) {
    return nodes_[static_cast<std::size_t>(names_.at(path))];
  }
  // Programs see a change of names at once, while the disk's map waits for the folder flush.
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
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    if (!entry.is_regular_file()) continue;
    std::ifstream in(entry.path(), std::ios::binary);
    image[entry.path().filename().string()] = {std::istreambuf_iterator<char>(in),
                                               std::istreambuf_iterator<char>()};
  }
  return image;
}

void write_folder(const std::filesystem::path& folder, const folder_image& image) {
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    std::filesystem::remove_all(entry.path());
  for (const auto& [name, bytes] : image) {
    std::ofstream out(folder / name, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
  }
}

recording::recording(folder_image before) : before_(std::move(before)) {
  catalog_file_set_recorder(this);
}
recording::~recording() {
  stop();
}

// The flag makes a second call do nothing, so a destructor that runs after stop() does not unset a
// recorder installed in the meantime.
void recording::stop() {
  if (recording_) catalog_file_set_recorder(nullptr);
  recording_ = false;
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

namespace {
std::shared_ptr<recording::event> make_event(kind what, const std::string& path,
                                             const std::string& to = {}, int64_t offset = 0) {
  auto e = std::make_shared<recording::event>();
  e->what = what;
  e->path = path;
  e->to = to;
  e->offset = offset;
  return e;
}
}  // namespace

void recording::created(const std::string& path) {
  events_.push_back(make_event(kind::create, path));
}
void recording::wrote(const std::string& path, int64_t offset, const uint8_t* bytes,
                      std::size_t count) {
  auto e = make_event(kind::write, path, {}, offset);
  // Copied, because the replay needs the bytes long after the caller's buffer may have changed.
  e->bytes.assign(bytes, bytes + count);
  events_.push_back(std::move(e));
}
void recording::resized(const std::string& path, int64_t length) {
  events_.push_back(make_event(kind::resize, path, {}, length));
}
void recording::flushed(const std::string& path) {
  events_.push_back(make_event(kind::flush, path));
}
void recording::linked(const std::string& from, const std::string& to) {
  events_.push_back(make_event(kind::link, from, to));
}
void recording::renamed(const std::string& from, const std::string& to) {
  events_.push_back(make_event(kind::rename, from, to));
}
void recording::removed(const std::string& path) {
  events_.push_back(make_event(kind::remove, path));
}
// The folder's name is dropped: the model knows a single folder, so this settles every pending
// name.
void recording::folder_flushed(const std::string&) {
  events_.push_back(make_event(kind::folder_flush, {}));
}

}  // namespace crash_simulator
