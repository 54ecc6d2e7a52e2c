#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "LIBS/MAKE_BOT/MAKE_BOT.h"
#include "editor/CD_EDIT.h"
#include "editor/catalog_format.h"
#include "editor/catalog_storage.h"
#include "gfx/backend.h"
#include "gfx/console.h"
#include "gfx/cp437.h"
#include "gfx/failure_line.h"
#include "gfx/file_names.h"
#include "gfx/file_sync.h"
#include "gfx/graphics.h"
#include "gfx/memory.h"
#include "layout/KOLMI2.h"

namespace {

const char* const TEXT_CANNOT_OPEN = CP437("NO SE PUDO ABRIR EL FICHERO INDICE EN LA 2º PASADA");
const char* const TEXT_CANNOT_READ_HEADER = CP437("NO SE PUDO LEER EN EL FICHERO: INDICE");
const char* const TEXT_CANNOT_READ_RECORDS = CP437("NO SE PUDO LEER EN EL FICHERO: DATOS");

// The screen under the loading panel, held from the start of an open to its end.
void* loading_save_under = nullptr;

void show_loading_panel() {
  loading_save_under = farmalloc(Vel_imagesize(PANEL_LEFT, PANEL_TOP, PANEL_RIGHT, PANEL_BOTTOM));
  if (loading_save_under == nullptr) return;
  getimage(PANEL_LEFT, PANEL_TOP, PANEL_RIGHT, PANEL_BOTTOM, loading_save_under);
  Fichero_kolmi2(PANEL_LOADING_CATALOG);
  settextstyle(SMALL_FONT, HORIZ_DIR, 4);
  // Drawing only reaches the display when the editor next waits, which comes after the panel
  // is gone again: show it now, so every open is announced as the user picked it.
  present_before_refresh();
}

void remove_loading_panel() {
  if (loading_save_under == nullptr) return;
  putimage(PANEL_LEFT, PANEL_TOP, loading_save_under, COPY_PUT);
  farfree(loading_save_under);
  loading_save_under = nullptr;
}

bool write_all(std::FILE* file, const uint8_t* bytes, std::size_t count) {
  return std::fwrite(bytes, 1, count, file) == count;
}

// A new catalog: the creation header and one blank record, 1406 bytes. The create is exclusive,
// so a file that exists but could not be opened for update is never truncated; a file this call
// created and could not finish (a full disk) is removed again, so no half-written catalog is left
// to open, and the open that follows fails and says so.
void create_catalog(const char* name) {
  std::FILE* file = std::fopen(name, "wbx");
  if (file == nullptr) {
    if (errno != EEXIST) note_failed_call(name);
    return;
  }
  Poner_a_cero_estructura_actual_C();
  CD_cabecera.Records = 0;
  const header_bytes header = encode_header(CD_cabecera);
  const record_bytes record = encode_record(Kolmi1);
  const bool written = write_all(file, header.data(), header.size()) &&
                       write_all(file, record.data(), record.size()) && file_make_durable(file);
  if (!written) note_failed_call(name);
  const bool closed = std::fclose(file) == 0;
  if (!written) {
    std::remove(name);
  } else if (!closed) {
    note_failed_call(name);
    std::remove(name);
    end_with_catalog_error(nullptr);
  }
}

// The catalog tool replaces a catalog only when no editor has it marked: edits made to a file
// that was replaced underneath would be lost.
std::FILE* open_for_update(const char* name) {
  std::FILE* file = std::fopen(name, "r+b");
  if (file != nullptr) file_mark_in_use(file);
  return file;
}

int64_t file_length(std::FILE* file) {
  if (std::fseek(file, 0, SEEK_END) != 0) return -1;
  return std::ftell(file);
}

// The count is trusted by every loop of the editor, so it must name records the file holds, at
// offsets the format's 32-bit arithmetic reaches.
bool count_fits_file(const Cabecera& header, int64_t length) {
  if (header.Records < 0) return false;
  const int64_t needed = bytes_needed_for(records_in_file(header));
  return needed <= INT32_MAX && needed <= length;
}

}  // namespace

void end_with_catalog_error(const char* text) {
  if (loading_save_under != nullptr) {
    farfree(loading_save_under);
    loading_save_under = nullptr;
  }
  restorecrtmode();
  write_noted_failure_line("catalog", "cannot be used");
  if (text != nullptr) print_stdout("%s", text);
  std::exit(1);
}

void Abre_Ficha_Kolmi() {
  show_loading_panel();

  char system_name[CATALOG_NAME_BYTES];
  catalog_file_name(Items_for, Item_select, system_name);
  // A catalog copied from DOS media under an upper-case name is opened and written as it is;
  // a new one gets the system's name.
  const std::string file_name = existing_name_in_any_case(system_name);
  const char* name = file_name.c_str();
  Kolmi = open_for_update(name);
  if (Kolmi == nullptr) {
    create_catalog(name);
    Kolmi = open_for_update(name);
    // A file that is still missing could not be created, and the create said why.
    if (Kolmi == nullptr && errno != ENOENT) note_failed_call(name);
    if (Kolmi == nullptr) end_with_catalog_error(TEXT_CANNOT_OPEN);
  }

  if (!catalog_read_header(CD_cabecera)) {
    note_failure(name, "too short to hold a catalog header");
    end_with_catalog_error(TEXT_CANNOT_READ_HEADER);
  }
  if (!catalog_read_slot(0, Kolmi1) || !count_fits_file(CD_cabecera, file_length(Kolmi))) {
    note_failure(name, "too short to hold its first record and the records its header counts");
    end_with_catalog_error(TEXT_CANNOT_READ_RECORDS);
  }

  remove_loading_panel();
}
