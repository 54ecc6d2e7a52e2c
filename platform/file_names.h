// Folders copied from DOS media hold their files under upper-case names (CD_D01.DAT, KOLMI2.IMG),
// and DOS never told letter cases apart, so a file whose name differs from the system's only in
// the case of its letters is that file.
#pragma once

#include <string>

// The name under which the file `path` exists in any letter case:
// - `path` itself when a file of exactly that name exists (the exact name wins);
// - else the entry of the same folder whose name equals the last part of `path` when ASCII
//   letters are compared without case; where several do, the first of them in byte order
//   (so CD_D01.DAT comes before cd_d01.dat), which keeps the choice the same on every run;
// - else `path` unchanged, so that a new file is created under the system's own name.
// Only the last part of `path` is matched; its folder is taken as it is written.
std::string existing_name_in_any_case(const std::string& path);
