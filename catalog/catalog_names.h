// The names of the catalogs, and the catalog a name stands for. Folders copied from DOS media
// hold the catalogs under upper-case names (CD_D01.DAT), and DOS never told letter cases apart:
// a name that differs from a catalog's only in the case of its letters is that catalog, for the
// editor and the catalog tool alike.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

// The platform (1 DOS, 2 Windows) and category (1 to 15) of a catalog.
struct catalog_identity {
  int16_t platform;
  int16_t category;
};

// "CD_D%02d.dat" for DOS (platform 1), "CD_W%02d.dat" for any other platform, in the 11 bytes
// the name takes with its terminator.
constexpr std::size_t CATALOG_NAME_BYTES = 11;
void catalog_file_name(int16_t platform, int16_t category, char (&name)[CATALOG_NAME_BYTES]);

// The catalog whose name the last part of `path` is, in any letter case: CD_D01.dat to
// CD_W15.dat, CD_D01.DAT, cd_w15.dat. Nullopt for any other name.
std::optional<catalog_identity> identity_from_file_name(const std::string& path);

// The file a catalog's name `path` finds: the file of exactly that name, else the one in its
// folder whose name differs only in letter case (platform/file_names.h chooses among several),
// else `path` itself, under which a new catalog is made.
std::string catalog_file_in_any_case(const std::string& path);
