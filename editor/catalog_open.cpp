// Opening the catalog of the chosen category and platform, creating a missing one.
#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "LIBS/MAKE_BOT/MAKE_BOT.h"
#include "editor/CD_EDIT.h"
#include "catalog/catalog_format.h"
#include "editor/catalog_storage.h"
#include "machine/backend.h"
#include "catalog/catalog_file.h"
#include "catalog/catalog_names.h"
#include "machine/console.h"
#include "machine/cp437.h"
#include "machine/failure_line.h"
#include "machine/graphics/graphics.h"
#include "machine/memory.h"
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

// A new catalog: the creation header and one blank record, 1406 bytes, appearing whole under its
// name or not at all, and never over a file that is there.
// The header and record buffers are given back as they were: the open catalog stays in them
// until the new one is owned and read.
catalog_open_result create_catalog(const char* name) {
  const Cabecera open_header = CD_cabecera;
  const CD_FILE open_record = Kolmi1;
  Poner_a_cero_estructura_actual_C();
  CD_cabecera.Records = 0;
  const header_bytes header = encode_header(CD_cabecera);
  const record_bytes record = encode_record(Kolmi1);
  CD_cabecera = open_header;
  Kolmi1 = open_record;
  std::vector<uint8_t> bytes(header.begin(), header.end());
  bytes.insert(bytes.end(), record.begin(), record.end());
  return catalog_file_create(name, bytes.data(), bytes.size());
}

// The chosen catalog, owned by this editor and created when missing; null, with `refusal` telling
// who holds it, when another program owns it. Any other failure ends the program: an existing
// file that cannot be opened for update (read-only, on a read-only disk, not a regular file) is
// never replaced.
catalog_file* open_owned(const char* name, catalog_open_result& refusal) {
  catalog_open_result result = catalog_file_open(name);
  if (result.status == catalog_open_status::missing) {
    result = create_catalog(name);
    if (result.status == catalog_open_status::exists) result = catalog_file_open(name);
  }
  if (result.status == catalog_open_status::opened) return result.file;
  if (result.status != catalog_open_status::held) {
    note_failure(name, result.reason);
    end_with_catalog_error(TEXT_CANNOT_OPEN);
  }
  refusal = result;
  return nullptr;
}

// The program that holds a catalog, as far as the system tells (`unknown` where it does not),
// with `process_word` before its process number.
std::string holder_of(const catalog_open_result& refusal, const char* unknown,
                      const char* process_word) {
  if (refusal.holder_process == 0) return unknown;
  const std::string program = refusal.holder_program.empty() ? unknown : refusal.holder_program;
  return program + " (" + process_word + std::to_string(refusal.holder_process) + ")";
}

// The records a file of `length` bytes holds whole, as far as the format's 32-bit offsets reach.
int64_t records_held(int64_t length) {
  return (std::min<int64_t>(length, INT32_MAX) - LSC) / LSJ;
}

// Makes `file` the open catalog. A count the file does not hold (a lost append, a negative
// count) is taken as what the file holds, so no loop of the editor runs over missing records;
// true then, and the header on disk stays as it is until the first write.
bool load_catalog(catalog_file* file) {
  Kolmi = file;
  if (!catalog_read_header(CD_cabecera)) {
    note_failure(catalog_file_path(file), "too short to hold a catalog header");
    end_with_catalog_error(TEXT_CANNOT_READ_HEADER);
  }
  if (!catalog_read_slot(0, Kolmi1)) {
    note_failure(catalog_file_path(file), "too short to hold its first record");
    end_with_catalog_error(TEXT_CANNOT_READ_RECORDS);
  }
  const int64_t held = records_held(catalog_file_length(file));
  if (CD_cabecera.Records >= 0 && records_in_file(CD_cabecera) <= held) return false;
  CD_cabecera.Records = static_cast<int32_t>(held - 1);
  catalog_count_is_untrue();
  return true;
}

// The platform and category of the open catalog, to stay on when another cannot be had.
int16_t open_platform = 0;
int16_t open_category = 0;

// Opens the chosen catalog in place of the open one. With `must_have_it` a catalog that another
// program owns ends the program; otherwise the open one stays and false is returned.
bool open_chosen_catalog(bool must_have_it) {
  show_loading_panel();
  char system_name[CATALOG_NAME_BYTES];
  catalog_file_name(Items_for, Item_select, system_name);
  // A catalog copied from DOS media under an upper-case name is opened and written as it is;
  // a new one gets the system's name.
  const std::string file_name = catalog_file_in_any_case(system_name);
  const char* name = file_name.c_str();
  // The catalog open already is this editor's own: it is let go first, or it would hold itself.
  if (Kolmi != nullptr && Items_for == open_platform && Item_select == open_category)
    close_catalog_file();

  catalog_open_result refusal;
  catalog_file* file = open_owned(name, refusal);
  if (file == nullptr && (must_have_it || Kolmi == nullptr)) {
    note_failure(name, "in use by " + holder_of(refusal, "another program", "process "));
    const std::string text = std::string("EL FICHERO INDICE ") + name + " ESTA EN USO POR " +
                             holder_of(refusal, "OTRO PROGRAMA", "PROCESO ");
    end_with_catalog_error(text.c_str());
  }
  if (file == nullptr) {
    remove_loading_panel();
    Items_for = open_platform;
    Item_select = open_category;
    const std::string first = std::string("  ") + name + " EN USO POR";
    const std::string second = "  " + holder_of(refusal, "OTRO PROGRAMA", "");
    report_catalog_notice(first.c_str(), second.c_str());
    return false;
  }
  close_catalog_file();
  const bool damaged = load_catalog(file);
  open_platform = Items_for;
  open_category = Item_select;
  remove_loading_panel();
  if (damaged) {
    const std::string first = std::string("  ") + name + CP437(" ESTA DAÑADO.");
    const std::string second =
        "  MOSTRANDO " + std::to_string(records_in_file(CD_cabecera)) + " REGISTROS";
    report_catalog_notice(first.c_str(), second.c_str());
  }
  return true;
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
  // No wait: where the console is not seen, the box is the one place that tells the failure.
  failure_shown_in_message_box(text != nullptr ? text : "");
  std::exit(1);
}

void Abre_Ficha_Kolmi() {
  open_chosen_catalog(true);
}

bool switch_catalog() {
  return open_chosen_catalog(false);
}

void close_catalog_file() {
  catalog_file_close(Kolmi);
  Kolmi = nullptr;
}
