// Any stream of keys into the editor: the main loop, the cell editor and the comment editor must
// neither crash nor leave a catalog that breaks the format (a count that the file does not hold,
// a text without its terminator inside its field).
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "LIBS/MAKE_BOT/MAKE_BOT.h"
#include "editor/CD_EDIT.h"
#include "machine/graphics/graphics.h"
#include "backends/headless/headless.h"
#include "machine/keyboard/keys.h"
#include "tests/support/editor_screen.h"

namespace {

// One key press as headless::key takes it, the key together with the modifiers held down.
struct scripted_key {
  desktop_key key;
  uint8_t modifiers;
};

// Every key the editors answer, and a few they refuse; Alt+S is left out so that a stream is
// played to its end.
constexpr scripted_key keys[] = {
    {desktop_key::up, 0},           {desktop_key::down, 0},
    {desktop_key::left, 0},         {desktop_key::right, 0},
    {desktop_key::home, 0},         {desktop_key::end, 0},
    {desktop_key::page_up, 0},      {desktop_key::page_down, 0},
    {desktop_key::tab, 0},          {desktop_key::tab, mod_shift},
    {desktop_key::enter, 0},        {desktop_key::enter, mod_ctrl},
    {desktop_key::backspace, 0},    {desktop_key::escape, 0},
    {desktop_key::a, mod_alt},      {desktop_key::b, mod_alt},
    {desktop_key::e, mod_alt},      {desktop_key::w, mod_alt},
    {desktop_key::d, mod_alt},      {desktop_key::left, mod_ctrl},
    {desktop_key::right, mod_ctrl}, {desktop_key::digit_1, mod_alt},
    {desktop_key::c, mod_alt},      {desktop_key::f1, 0},
    {desktop_key::delete_key, 0},   {desktop_key::insert, 0},
    {desktop_key::up, mod_ctrl},    {desktop_key::backspace, mod_ctrl},
    {desktop_key::enter, mod_alt},  {desktop_key::f1, mod_shift},
};
// Typed text goes in by headless::text rather than as a key; ñ, ó and € take more than one byte in
// UTF-8, so multibyte input reaches the fields too.
constexpr const char* texts[] = {"a", "Z", "1", "3", "6", "7", " ", "ñ", "ó", ".", "€"};
// 30 keys and 11 texts give 41 choices: byte 29 is the last key, 30 types "a", 40 types "€" and 41
// wraps round to the first key.
constexpr std::size_t choices = std::size(keys) + std::size(texts);
// Input bytes past this many are ignored, which bounds the length of a run.
constexpr std::size_t max_keys = 300;

// Empty until the first run fills it; afterwards the same folder serves every run of the process.
std::filesystem::path folder;

// The process id in the name keeps parallel fuzzing processes out of each other's catalogs. The
// working directory moves here as well, and check_catalog depends on that, since it opens catalogs
// by bare name.
void make_folder() {
  folder = std::filesystem::temp_directory_path() / ("kolmi_keys_fuzz_" + std::to_string(getpid()));
  std::filesystem::create_directories(folder);
  // The icon file lies in the build folder, one up from the fuzz targets.
  const auto icons =
      std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path() / "Kolmi2.IMG";
  std::filesystem::copy_file(icons, folder / "Kolmi2.IMG",
                             std::filesystem::copy_options::overwrite_existing);
  std::filesystem::current_path(folder);
}

// These globals outlive a run, so they are set again for each input; otherwise a result would
// depend on the inputs played before it.
void start_screen() {
  Libera_Raton_Animado();
  headless::reset();
  Items_for = 1;
  Item_select = 1;
  editor_test::build_editor_screen();
}

// The caller must have checked that offset + width lies within bytes, as memchr does not.
bool terminated_within(const std::string& bytes, std::size_t offset, std::size_t width) {
  return std::memchr(bytes.data() + offset, '\0', width) != nullptr;
}

void check_catalog(const char* name) {
  std::FILE* file = std::fopen(name, "rb");
  if (file == nullptr) return;
  std::string bytes;
  char chunk[65536];
  for (std::size_t n; (n = std::fread(chunk, 1, sizeof chunk, file)) > 0;) bytes.append(chunk, n);
  std::fclose(file);
  // Even a catalog that counts no records holds the header and record 0, so this is the least
  // size; it is checked before the count is read.
  if (bytes.size() < static_cast<std::size_t>(LSC + LSJ)) __builtin_trap();
  int32_t records = 0;
  std::memcpy(&records, bytes.data() + 143, 4);
  // The sign is tested first, because a negative count cast to size_t would become huge. A count
  // of 2 needs the header and three records.
  if (records < 0 ||
      bytes.size() < static_cast<std::size_t>(LSC) + (static_cast<std::size_t>(records) + 1) * LSJ)
    __builtin_trap();
  for (int32_t n = 0; n <= records; ++n) {
    const std::size_t at = static_cast<std::size_t>(LSC) + static_cast<std::size_t>(n) * LSJ;
    // Widths include the terminator: the 27 bytes at offset 1 hold at most 26 characters.
    const bool fields_end =
        terminated_within(bytes, at + 1, 27) && terminated_within(bytes, at + 1180, 9) &&
        terminated_within(bytes, at + 1189, 51) && terminated_within(bytes, at + 1241, 9) &&
        terminated_within(bytes, at + 1250, 9);
    if (!fields_end) __builtin_trap();
    for (std::size_t line = 0; line < COMMENT_LINES; ++line)
      if (!terminated_within(bytes, at + 28 + COMMENT_LINE_BYTES * line, COMMENT_LINE_BYTES))
        __builtin_trap();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  if (folder.empty()) make_folder();
  // Catalogs left by the previous input would otherwise be opened or checked in this run.
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    if (entry.path().extension() == ".dat") std::filesystem::remove(entry.path());

  start_screen();
  // The whole stream is queued before the editor starts, since Menu_de_Edicion runs the session in
  // a single call.
  for (std::size_t i = 0; i < size && i < max_keys; ++i) {
    const std::size_t choice = data[i] % choices;
    if (choice < std::size(keys))
      headless::key(keys[choice].key, keys[choice].modifiers);
    else
      headless::text(texts[choice - std::size(keys)]);
  }
  Menu_de_Edicion();
  closegraph();

  for (const auto& entry : std::filesystem::directory_iterator(folder))
    if (entry.path().extension() == ".dat") check_catalog(entry.path().filename().c_str());
  return 0;
}
