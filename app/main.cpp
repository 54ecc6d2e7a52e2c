// The program: the command line, the working folder, the store of deleted records and the back
// end, then the editor.
#include "app/PRUEBA_B.h"
#include "app/command_line.h"
#include "backends/backend_choice.h"
#include "catalog/kept_store.h"
#include "editor/deleted_records.h"
#include "platform/data_files.h"

int main(int argc, char** argv) {
  start_request request = read_command_line(argc, argv);
  if (!request.run) return request.exit_code;
  if (!enter_working_folder(request)) return COMMAND_LINE_EXIT_CODE;
  set_program_folder(executable_folder());
  keep_deleted_records(user_kept_store(), request.working_folder);
  choose_backend(request.window);
  return kolmi_main();
}
