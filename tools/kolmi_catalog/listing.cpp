// The list and show views of a catalog.
#include "tools/kolmi_catalog/listing.h"

#include "catalog/catalog_format.h"
#include "tools/kolmi_catalog/record_view.h"

namespace {

// Turns records into the text of the list and show commands, returned and not printed. Both take
// their texts from screen_view_of, whose glyphs for control bytes keep a tab inside a field from
// splitting a column; flags, method, platform and category come from the record itself.
const char* yes_no(unsigned flag) {
  return flag ? "SI" : "NO";
}

}  // namespace

std::string list_catalog(const catalog_image& image) {
  std::string out;
  // A last record cut short is left out. The number printed is the index plus one, which is what
  // show_record takes.
  for (int64_t index = 0; index < image.complete_records(); ++index) {
    const CD_FILE record = image.record(index);
    const record_view view = screen_view_of(record);
    out += std::to_string(index + 1) + "\t" + view.name + "\t" + view.installer + "\t" +
           view.executable + "\t" + install_method_list_text(record.Alt_Install) + "\t" +
           yes_no(record.Typo.Ejecutable) + "\t" + yes_no(record.Typo.T_Dibujo) + "\t" +
           view.directory + "\t" + view.picture + "\n";
  }
  return out;
}

std::string show_record(const catalog_image& image, int64_t number) {
  // Number 1 reads index 0. The number is used as given, so the caller must see that the record
  // exists.
  const CD_FILE record = image.record(number - 1);
  const record_view view = screen_view_of(record);
  const auto method = install_method_of(record.Alt_Install);
  std::string out;
  out += "Registro:      " + std::to_string(number) + "\n";
  out += "Nombre:        " + view.name + "\n";
  out += "N_Install:     " + view.installer + "\n";
  out += "N_Exe:         " + view.executable + "\n";
  out += "Instalación:   " +
         (method ? std::to_string(method->digit) + " " + method->name : std::string("ninguna")) +
         "\n";
  out += std::string("EXE:           ") + yes_no(record.Typo.Ejecutable) + "\n";
  out += std::string("Img:           ") + yes_no(record.Typo.T_Dibujo) + "\n";
  out += "Directorio:    " + view.directory + "\n";
  out += "Nombre Imagen: " + view.picture + "\n";
  out += std::string("Plataforma:    ") + (record.Typo.DOS_WINDOWS ? "WINDOWS" : "DOS") + "\n";
  out += "Categoría:     " + std::to_string(record.Typo.Tipo_de_Programa) + "\n";
  out += "Comentario:\n";
  // The bars make spaces at either end, and blank lines, visible.
  for (const std::string& line : view.comment) out += "  |" + line + "|\n";
  return out;
}
