// The tests' layer between the catalog storage and the system: the table the storage calls while
// a layer lives, which shows each call to every layer and hands it to the top one.
#include "tests/support/system_call_layer.h"

#include <cstdlib>

namespace test_support {

namespace {

// The layer started last and still alive, or null while none lives. The constructor and destructor
// move it, the table's entries call through it, and shown() walks down from it along below_. The
// entries use it without a null check, so the storage may hold LAYERED_CALLS only while at least
// one layer lives. It is a plain pointer without a lock, so layers have to start and end while no
// other thread is making storage calls.
system_call_layer* top = nullptr;

}  // namespace

// Every entry shows its call to the layers, then hands it to the one on top.
const catalog_system_calls system_call_layer::LAYERED_CALLS = {
    .open_regular =
        [](const std::string& path, system_handle& handle, std::string& reason) {
          // Runs before the call itself, so each layer's before() has returned by the time a
          // method acts. The lambdas capture nothing and find the layers through the static `top`;
          // as part of a static member's initialiser they may call the private shown().
          shown(system_call::open_regular);
          // A virtual call, so the override of the top layer's own class answers. `handle` and
          // `reason` go down by reference, and whichever layer answers, or the system, fills the
          // storage's own variables.
          return top->open_regular(path, handle, reason);
        },
    .open_to_inspect =
        [](const std::string& path, system_handle& handle, std::string& reason) {
          shown(system_call::open_to_inspect);
          return top->open_to_inspect(path, handle, reason);
        },
    .create_new =
        [](const std::string& path, new_file_access access) {
          shown(system_call::create_new);
          return top->create_new(path, access);
        },
    .resolve_links =
        [](const std::string& path, std::string& target) {
          shown(system_call::resolve_links);
          return top->resolve_links(path, target);
        },
    .close =
        [](system_handle handle) {
          shown(system_call::close);
          return top->close(handle);
        },
    .read_at =
        [](system_handle handle, int64_t offset, uint8_t* bytes, std::size_t count) {
          shown(system_call::read_at);
          return top->read_at(handle, offset, bytes, count);
        },
    .write_at =
        [](system_handle handle, int64_t offset, const uint8_t* bytes, std::size_t count) {
          shown(system_call::write_at);
          return top->write_at(handle, offset, bytes, count);
        },
    .start_writeback =
        [](system_handle handle, int64_t offset, int64_t count) {
          shown(system_call::start_writeback);
          return top->start_writeback(handle, offset, count);
        },
    .flush =
        [](system_handle handle) {
          shown(system_call::flush);
          return top->flush(handle);
        },
    .length =
        [](system_handle handle) {
          shown(system_call::length);
          return top->length(handle);
        },
    .resize =
        [](system_handle handle, int64_t length) {
          shown(system_call::resize);
          return top->resize(handle, length);
        },
    .same_file =
        [](system_handle a, system_handle b) {
          shown(system_call::same_file);
          return top->same_file(a, b);
        },
    .link_count =
        [](system_handle handle) {
          shown(system_call::link_count);
          return top->link_count(handle);
        },
    .trusted_beside =
        [](system_handle side, system_handle file) {
          shown(system_call::trusted_beside);
          return top->trusted_beside(side, file);
        },
    .copy_owner_and_permissions =
        [](system_handle from, system_handle to) {
          shown(system_call::copy_owner_and_permissions);
          return top->copy_owner_and_permissions(from, to);
        },
    .lock =
        [](system_handle handle) {
          shown(system_call::lock);
          return top->lock(handle);
        },
    .name_reaches =
        [](const std::string& path, system_handle handle) {
          shown(system_call::name_reaches);
          return top->name_reaches(path, handle);
        },
    .lock_holder =
        [](system_handle handle, std::string& program, int64_t& process) {
          shown(system_call::lock_holder);
          return top->lock_holder(handle, program, process);
        },
    .remove =
        [](const std::string& path) {
          shown(system_call::remove);
          return top->remove(path);
        },
    .name_without_replacing =
        [](system_handle handle, const std::string& path_now, const std::string& path) {
          shown(system_call::name_without_replacing);
          return top->name_without_replacing(handle, path_now, path);
        },
    .rename_over =
        [](system_handle handle, const std::string& path_now, const std::string& path,
           system_handle& replaced) {
          shown(system_call::rename_over);
          return top->rename_over(handle, path_now, path, replaced);
        },
    .reopen_renamed =
        [](system_handle handle, const std::string& path) {
          shown(system_call::reopen_renamed);
          return top->reopen_renamed(handle, path);
        },
    .open_folder =
        [](const std::string& path) {
          shown(system_call::open_folder);
          return top->open_folder(path);
        },
    .flush_folder =
        [](system_handle folder) {
          shown(system_call::flush_folder);
          return top->flush_folder(folder);
        },
};

// Walks the whole chain whatever the layers do with the call afterwards, so a lower layer learns
// of a call even when an upper one answers it without passing it on. With A started first and B
// second, a flush runs B.before, A.before and then B.flush. Calls a layer passes down by itself
// don't come through here, so each call of the storage is shown once.
void system_call_layer::shown(system_call call) {
  for (system_call_layer* layer = top; layer != nullptr; layer = layer->below_) layer->before(call);
}

// below_ takes the old `top` before the body replaces it; set the other way round, the layer would
// be its own below_ and passing a call on would never end. This runs ahead of a derived class's
// constructor, so the layer is already on top while the derived members are still being built.
system_call_layer::system_call_layer() : below_(top) {
  top = this;
  // Comes after `top` is set, so the table is not handed over while `top` is still null. A nested
  // layer hands over the same table again.
  catalog_use_calls(&LAYERED_CALLS);
}

// The derived part is already gone here, so a storage call made between its end and this body
// would get the plain forwarding methods.
system_call_layer::~system_call_layer() {
  // If a lower layer could end first, the one above would keep a below_ that points to a dead
  // object. abort() also works in builds where assert is compiled out.
  if (top != this) std::abort();  // layers end in the order opposite to their start
  top = below_;
  // Only the end of the last layer withdraws the table. With A below B, the end of B leaves `top`
  // at A and the table in use; the end of A makes `top` null, and an entry called after that would
  // go through a null pointer.
  if (top == nullptr) catalog_use_calls(nullptr);
}

// Empty, so a layer that only changes some calls need not override it.
void system_call_layer::before(system_call) {}

// The pattern of all the forwarding methods below: the layer underneath gets the call through its
// virtual method, and the lowest one goes to SYSTEM_CALLS. Going through LAYERED_CALLS instead
// would start again at `top` and never end. An override passes a call on by naming
// system_call_layer::open_regular.
regular_open system_call_layer::open_regular(const std::string& path, system_handle& handle,
                                             std::string& reason) {
  return below_ != nullptr ? below_->open_regular(path, handle, reason)
                           : SYSTEM_CALLS.open_regular(path, handle, reason);
}
regular_open system_call_layer::open_to_inspect(const std::string& path, system_handle& handle,
                                                std::string& reason) {
  return below_ != nullptr ? below_->open_to_inspect(path, handle, reason)
                           : SYSTEM_CALLS.open_to_inspect(path, handle, reason);
}
system_handle system_call_layer::create_new(const std::string& path, new_file_access access) {
  return below_ != nullptr ? below_->create_new(path, access)
                           : SYSTEM_CALLS.create_new(path, access);
}
bool system_call_layer::resolve_links(const std::string& path, std::string& target) {
  return below_ != nullptr ? below_->resolve_links(path, target)
                           : SYSTEM_CALLS.resolve_links(path, target);
}
// Returning a void expression is allowed in a void function, which lets close keep the form of the
// others.
void system_call_layer::close(system_handle handle) {
  return below_ != nullptr ? below_->close(handle) : SYSTEM_CALLS.close(handle);
}
int64_t system_call_layer::read_at(system_handle handle, int64_t offset, uint8_t* bytes,
                                   std::size_t count) {
  return below_ != nullptr ? below_->read_at(handle, offset, bytes, count)
                           : SYSTEM_CALLS.read_at(handle, offset, bytes, count);
}
// The result comes back up unchanged, so an override can pass on a smaller `count` and the storage
// sees what was written for that count.
int64_t system_call_layer::write_at(system_handle handle, int64_t offset, const uint8_t* bytes,
                                    std::size_t count) {
  return below_ != nullptr ? below_->write_at(handle, offset, bytes, count)
                           : SYSTEM_CALLS.write_at(handle, offset, bytes, count);
}
void system_call_layer::start_writeback(system_handle handle, int64_t offset, int64_t count) {
  return below_ != nullptr ? below_->start_writeback(handle, offset, count)
                           : SYSTEM_CALLS.start_writeback(handle, offset, count);
}
// An override that returns false without calling this one shows the storage a failed flush while
// nothing reaches the system.
bool system_call_layer::flush(system_handle handle) {
  return below_ != nullptr ? below_->flush(handle) : SYSTEM_CALLS.flush(handle);
}
int64_t system_call_layer::length(system_handle handle) {
  return below_ != nullptr ? below_->length(handle) : SYSTEM_CALLS.length(handle);
}
bool system_call_layer::resize(system_handle handle, int64_t length) {
  return below_ != nullptr ? below_->resize(handle, length) : SYSTEM_CALLS.resize(handle, length);
}
// Handles go down just as they came, so a layer that gives out handles of its own when opening has
// to translate them in each method that takes one, here both.
bool system_call_layer::same_file(system_handle a, system_handle b) {
  return below_ != nullptr ? below_->same_file(a, b) : SYSTEM_CALLS.same_file(a, b);
}
int64_t system_call_layer::link_count(system_handle handle) {
  return below_ != nullptr ? below_->link_count(handle) : SYSTEM_CALLS.link_count(handle);
}
bool system_call_layer::trusted_beside(system_handle side, system_handle file) {
  return below_ != nullptr ? below_->trusted_beside(side, file)
                           : SYSTEM_CALLS.trusted_beside(side, file);
}
bool system_call_layer::copy_owner_and_permissions(system_handle from, system_handle to) {
  return below_ != nullptr ? below_->copy_owner_and_permissions(from, to)
                           : SYSTEM_CALLS.copy_owner_and_permissions(from, to);
}
bool system_call_layer::lock(system_handle handle) {
  return below_ != nullptr ? below_->lock(handle) : SYSTEM_CALLS.lock(handle);
}
bool system_call_layer::name_reaches(const std::string& path, system_handle handle) {
  return below_ != nullptr ? below_->name_reaches(path, handle)
                           : SYSTEM_CALLS.name_reaches(path, handle);
}
// There is no return value, so an override that answers by itself has to tell its answer through
// `program` and `process`.
void system_call_layer::lock_holder(system_handle handle, std::string& program, int64_t& process) {
  return below_ != nullptr ? below_->lock_holder(handle, program, process)
                           : SYSTEM_CALLS.lock_holder(handle, program, process);
}
bool system_call_layer::remove(const std::string& path) {
  return below_ != nullptr ? below_->remove(path) : SYSTEM_CALLS.remove(path);
}
naming system_call_layer::name_without_replacing(system_handle handle, const std::string& path_now,
                                                 const std::string& path) {
  return below_ != nullptr ? below_->name_without_replacing(handle, path_now, path)
                           : SYSTEM_CALLS.name_without_replacing(handle, path_now, path);
}
// `replaced` is a result too: an override that doesn't pass the call on has to leave it in a state
// the storage can use.
bool system_call_layer::rename_over(system_handle handle, const std::string& path_now,
                                    const std::string& path, system_handle& replaced) {
  return below_ != nullptr ? below_->rename_over(handle, path_now, path, replaced)
                           : SYSTEM_CALLS.rename_over(handle, path_now, path, replaced);
}
system_handle system_call_layer::reopen_renamed(system_handle handle, const std::string& path) {
  return below_ != nullptr ? below_->reopen_renamed(handle, path)
                           : SYSTEM_CALLS.reopen_renamed(handle, path);
}
system_handle system_call_layer::open_folder(const std::string& path) {
  return below_ != nullptr ? below_->open_folder(path) : SYSTEM_CALLS.open_folder(path);
}
// A call apart from flush, shown under its own name, so a layer can count or fail folder flushes
// without touching those of files.
bool system_call_layer::flush_folder(system_handle folder) {
  return below_ != nullptr ? below_->flush_folder(folder) : SYSTEM_CALLS.flush_folder(folder);
}

}  // namespace test_support
