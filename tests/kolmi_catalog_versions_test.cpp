// Versions of a catalog: diff record by record and field by field in each of its formats, the
// text a line diff compares, and the merge of two versions made from a common one.
#include <gtest/gtest.h>

#include <functional>
#include <nlohmann/json.hpp>

#include "machine/cp437.h"
#include "tests/kolmi_catalog_fixture.h"
#include "tests/support/editor_session.h"
#include "tests/support/program_runner.h"
#include "tests/support/scratch_folder.h"
#include "tools/kolmi_catalog/catalog_commands.h"
#include "tools/kolmi_catalog/versions/catalog_merge.h"

namespace {

using editor_test::catalog_bytes;
using editor_test::record;
using kolmi_catalog_fixture::capture;
using records = std::vector<record>;

// Six records of an ARJ method, each with its own installer.
records six() {
  // The names are all different, so a record can be followed by name when it moves. Tests rely on
  // the positions: index 0 is Uno, record 1 in reports, and index 5 is Seis, record 6.
  records list;
  for (const char* name : {"Uno", "Dos", "Tres", "Cuatro", "Cinco", "Seis"}) {
    // The reference holds only until the next emplace_back may move the list, so it is taken anew
    // in each round. The record is already in the list when its installer is named, so numbering
    // starts at INST1.
    record& r = list.emplace_back();
    r.Nombre = name;
    r.N_Install = "INST" + std::to_string(list.size());
    r.Dir_P = "\\JUEGOS";
    // The bit for method 2, Descompresor ARJ; 0x04 is the one for method 3, Descompresor ZIP.
    r.Alt_Install = 0x02;
  }
  return list;
}

// A record with nothing but a name, so two made with the same name are equal in every field. The
// merge test uses that for one insertion made on both sides.
record named(const std::string& name) {
  record r;
  r.Nombre = name;
  return r;
}

catalog_image image_of(const std::string& bytes) {
  return catalog_image{std::vector<uint8_t>(bytes.begin(), bytes.end())};
}

// RFC 4180 rows, every value quoted, as the tool writes them.
std::vector<std::vector<std::string>> csv_rows(const std::string& text) {
  // Starts with one open row, to which values are added. The text "a""b","c" with its line end
  // gives a row of two values, a"b and c: the doubled quote adds one quote, and the comma counts
  // because the quotes around it are closed.
  std::vector<std::vector<std::string>> rows(1);
  std::string value;
  bool quoted = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    // Tested before the plain quote below; otherwise a doubled quote would close and reopen the
    // value and be lost from it.
    if (quoted && c == '"' && i + 1 < text.size() && text[i + 1] == '"') {
      value += '"';
      ++i;
    } else if (c == '"') {
      quoted = !quoted;
    } else if (!quoted && c == ',') {
      rows.back().push_back(std::move(value));
      value.clear();
    } else if (!quoted && c == '\r') {
      // A carriage return ends the row only outside quotes; inside them it is part of the value.
      // The next row is opened at once.
      rows.back().push_back(std::move(value));
      value.clear();
      rows.emplace_back();
      ++i;  // the \n
    } else {
      value += c;
    }
  }
  // The line end of the last row has opened one row too many, which is dropped here. The text
  // therefore has to end with a line end.
  rows.pop_back();
  return rows;
}

// The rows of the CSV form, made from the JSON form.
std::vector<std::vector<std::string>> rows_of_json(const std::string& text) {
  // Gives a JSON value the spelling it has in the CSV form. A method is an object with digit and
  // name, of which the CSV keeps the digit: 2 for Descompresor ARJ.
  const auto value_text = [](const nlohmann::json& value) -> std::string {
    if (value.is_string()) return value.get<std::string>();
    if (value.is_boolean()) return value.get<bool>() ? "true" : "false";
    if (value.is_object()) return std::to_string(value["digit"].get<int>());
    return std::to_string(value.get<int64_t>());
  };
  // A number that the entry lacks becomes an empty cell, so that the row still has its seven
  // columns.
  const auto number = [](const nlohmann::json& entry, const char* key) {
    return entry.contains(key) ? std::to_string(entry[key].get<int64_t>()) : std::string();
  };
  const nlohmann::json document = nlohmann::json::parse(text);
  std::vector<std::vector<std::string>> rows = {
      {"change", "old_number", "new_number", "name", "field", "old", "new"}};
  // Changes of the header belong to no record, so both numbers and the name stay empty.
  for (const auto& field : document["header"])
    rows.push_back(
        {"header", "", "", "", field["field"], value_text(field["old"]), value_text(field["new"])});
  for (const auto& entry : document["records"]) {
    const std::vector<std::string> which = {entry["change"], number(entry, "old_number"),
                                            number(entry, "new_number"), entry["name"]};
    // An entry without field changes still takes one row, with the last three cells empty. An
    // entry with fields takes one row for each, repeating the four cells that say which record it
    // is.
    if (entry["fields"].empty()) {
      rows.push_back(which);
      rows.back().insert(rows.back().end(), {"", "", ""});
    }
    for (const auto& field : entry["fields"]) {
      rows.push_back(which);
      rows.back().insert(rows.back().end(),
                         {field["field"], value_text(field["old"]), value_text(field["new"])});
    }
  }
  return rows;
}

struct two_versions {
  // Declared before the two paths because their initializers write into it, and members are
  // initialized in declaration order.
  test_support::scratch_folder scratch{"kolmi_catalog_versions"};
  std::string before, after;
  two_versions(const std::string& old_bytes, const std::string& new_bytes)
      : before(scratch.write("CD_D01.dat", old_bytes)),
        after(scratch.write("nuevo.dat", new_bytes)) {}
  kolmi_catalog_fixture::captured diff(const std::string& format = "text") const {
    return capture([&] { return diff_command(before, after, format); });
  }
};

}  // namespace

TEST(KolmiCatalogDiff, NamesEachEditOnceRecordByRecordAndFieldByField) {
  // Each edit is applied to a fresh copy of the six records, and the text must match exactly. A
  // record is numbered by its place in the old version, or in the new one if it was added.
  // Comentario_4 is index 3 of the array, and its old value is the 34 blanks an untouched line
  // holds. With Alt_Install 0x06 the method stays 2 and the second bit shows up as Usar_ZIP.
  const struct {
    const char* edit;
    std::function<void(records&)> change;
    std::string expected;
  } edits[] = {
      {"none", [](records&) {}, ""},
      {"a field", [](records& r) { r[2].N_Install = "OTRO"; },
       "record 3 (Tres): N_Install: \"INST3\" -> \"OTRO\"\n"},
      {"a comment line", [](records& r) { r[0].Comentario[3] = CP437("Nueva línea"); },
       "record 1 (Uno): Comentario_4: \"" + std::string(34, ' ') + "\" -> \"Nueva línea\"\n"},
      {"an insertion", [](records& r) { r.insert(r.begin() + 1, named("Nuevo")); },
       "record 2 (Nuevo): added\n"},
      {"a deletion", [](records& r) { r.erase(r.begin() + 3); }, "record 4 (Cuatro): deleted\n"},
      {"a move",
       [](records& r) {
         // Copied to the end before the original is erased, which leaves Dos at index 5, record 6.
         // The four records that close the gap must not be reported as moved.
         r.push_back(r[1]);
         r.erase(r.begin() + 1);
       },
       "record 2 (Dos): moved to 6\n"},
      {"a move and an edit",
       [](records& r) {
         // Edited before the move, while index 1 is still Dos; afterwards that index is Tres.
         r[1].N_Exe = "DOS";
         r.push_back(r[1]);
         r.erase(r.begin() + 1);
       },
       "record 2 (Dos): moved to 6\nrecord 2, now 6 (Dos): N_Exe: \"\" -> \"DOS\"\n"},
      {"a name changed where it stands", [](records& r) { r[2].Nombre = "Tres bis"; },
       "record 3 (Tres): Nombre: \"Tres\" -> \"Tres bis\"\n"},
      {"an insertion and an edit behind it",
       [](records& r) {
         // With Cero in front, Cinco stands at index 5 instead of 4, hence record 5, now 6. The
         // shift alone is not a change, so the records between are not mentioned.
         r.insert(r.begin(), named("Cero"));
         r[5].N_Exe = "CINCO";
       },
       "record 1 (Cero): added\nrecord 5, now 6 (Cinco): N_Exe: \"\" -> \"CINCO\"\n"},
      {"a deletion and an insertion",
       [](records& r) {
         // Five records are left after the erase, so Siete becomes record 6, while Uno keeps the
         // number 1 it had in the old version.
         r.erase(r.begin());
         r.push_back(named("Siete"));
       },
       "record 1 (Uno): deleted\nrecord 6 (Siete): added\n"},
      {"the method", [](records& r) { r[1].Alt_Install = 0x04; },
       "record 2 (Dos): method: 2 (Descompresor ARJ) -> 3 (Descompresor ZIP)\n"},
      {"a second method bit", [](records& r) { r[1].Alt_Install = 0x06; },
       "record 2 (Dos): Usar_ZIP: false -> true\n"},
      {"a flag", [](records& r) { r[3].Typo |= 0x08; },
       "record 4 (Cuatro): Ejecutable: false -> true\n"},
  };
  const std::string base = catalog_bytes(six());
  for (const auto& one : edits) {
    records changed = six();
    one.change(changed);
    const two_versions files(base, catalog_bytes(changed));
    const auto text = files.diff();
    EXPECT_EQ(text.out, one.expected) << one.edit;
    // As with the usual diff tools, a difference has a status of its own, so a script can tell it
    // from equality without reading the output.
    EXPECT_EQ(text.status, one.expected.empty() ? EXIT_OK : EXIT_FOUND_PROBLEMS) << one.edit;
    EXPECT_EQ(text.err, "") << one.edit;

    const auto csv = files.diff("csv");
    const auto json = files.diff("json");
    EXPECT_EQ(csv.status, text.status) << one.edit;
    EXPECT_EQ(json.status, text.status) << one.edit;
    const auto rows = csv_rows(csv.out);
    // The two forms are compared with each other, so a change that reaches only one of them fails
    // here. This works because no edit above uses a text that the CSV form guards against being
    // read as a formula.
    EXPECT_EQ(rows, rows_of_json(json.out)) << one.edit << "\n" << csv.out << json.out;
    // Each row says what a line of the text says.
    EXPECT_EQ(rows.size() == 1, one.expected.empty()) << one.edit;
    // Starts at 1 to pass over the row of column names, which is there even when nothing changed.
    for (std::size_t i = 1; i < rows.size(); ++i) {
      const std::string& field = rows[i][4];
      // A row with a field must match a line holding that field between colons, such as ": N_Exe:
      // ". A row without one must match its kind of change, where a move reads "moved to" in the
      // text.
      const std::string said =
          field.empty() ? (rows[i][0] == "moved" ? "moved to" : rows[i][0]) : ": " + field + ": ";
      EXPECT_NE(one.expected.find(said), std::string::npos) << one.edit << ": " << said;
    }
  }
}

TEST(KolmiCatalogDiff, GivesTheValuesAsTheExportsDo) {
  records changed = six();
  // Three changes to one record, of three types: an object for the method, a boolean for the
  // lowest bit of Typo, which is T_Dibujo, and a string. They come out in the order of the fields,
  // not in the order they are set here.
  changed[1].Alt_Install = 0x04;
  changed[1].Typo |= 0x01;
  changed[1].N_Exe = "=1+2";
  const two_versions files(catalog_bytes(six()), catalog_bytes(changed));
  const nlohmann::json document = nlohmann::json::parse(files.diff("json").out);
  // The document names the old version by the path it was read from.
  EXPECT_EQ(document["old"], files.before);
  EXPECT_EQ(document["equal"], false);
  const nlohmann::json expected = nlohmann::json::parse(R"([
    {"field": "N_Exe", "old": "", "new": "=1+2"},
    {"field": "T_Dibujo", "old": false, "new": true},
    {"field": "method", "old": {"digit": 2, "name": "Descompresor ARJ"},
                        "new": {"digit": 3, "name": "Descompresor ZIP"}}])");
  EXPECT_EQ(document["records"][0]["fields"], expected) << document.dump(2);
  // A text a spreadsheet would run as a formula is guarded, as the CSV export guards it.
  EXPECT_NE(files.diff("csv").out.find("\"N_Exe\",\"\",\"'=1+2\""), std::string::npos);
}

TEST(KolmiCatalogDiff, ComparesWhatTheBytesMeanNotTheBytes) {
  std::string base = catalog_bytes(six());
  std::string same = base;
  // Offset 158, inside the first record, whose bytes begin right behind the 147-byte header. What
  // follows the terminator of a text is not part of its value, so the change must go unseen.
  same[147 + 1 + 10] = 'x';                   // behind Uno's terminator
  // Copies the sixth record, which starts at 147 + 5 * 1259 = 6442, to the end of the file. The
  // file then has room for seven records, but the seventh is not one of the catalog's, so it is no
  // addition.
  same += same.substr(147 + 5 * 1259, 1259);  // a deleted record left behind the last
  const two_versions equal(base, same);
  EXPECT_EQ(equal.diff().status, EXIT_OK);
  EXPECT_EQ(equal.diff().out, "");

  std::string header = base;
  // A change in the header alone gives one line under header and none for a record.
  header[140] = 2;  // VerHi
  const two_versions versions(base, header);
  EXPECT_EQ(versions.diff().out, "header: VerHi: 1 -> 2\n");
  EXPECT_EQ(versions.diff().status, EXIT_FOUND_PROBLEMS);

  // At 3009 bytes it is longer than the header, so it is not refused merely for being short.
  // Unlike the text command below, diff does not accept such a file.
  const two_versions not_a_catalog(base, "# README\n" + std::string(3000, 'x'));
  const auto refused = not_a_catalog.diff();
  EXPECT_EQ(refused.status, EXIT_NOT_A_CATALOG);
  EXPECT_NE(refused.err.find("not a catalog"), std::string::npos) << refused.err;
}

// A line diff of the texts of two versions shows an insertion as the lines of one record.
TEST(KolmiCatalogText, AnInsertionIsTheLinesOfOneRecord) {
  records inserted = six();
  // Goes in at index 2, between Dos and Tres, which is why the two searches below find where its
  // lines start and end.
  inserted.insert(inserted.begin() + 2, named("Nuevo"));
  const two_versions files(catalog_bytes(six()), catalog_bytes(inserted));
  const auto before = capture([&] { return text_command(files.before); });
  const auto after = capture([&] { return text_command(files.after); });
  ASSERT_EQ(after.status, EXIT_OK);
  const std::size_t start = after.out.find("record: Nuevo\n");
  const std::size_t end = after.out.find("record: Tres\n");
  ASSERT_NE(start, std::string::npos) << after.out;
  ASSERT_NE(end, std::string::npos);
  // With the lines of Nuevo cut out, the rest must equal the old text byte for byte. The text may
  // therefore hold nothing that an insertion shifts, such as record numbers or a count of records;
  // that would spread one insertion over the whole line diff.
  EXPECT_EQ(after.out.substr(0, start) + after.out.substr(end), before.out);
  EXPECT_NE(before.out.find("header: Nombre_del_Programa: \"♪ ◙ • - ZEFRAL - ♪ ◙\"\n"
                            "header: Comentario_Inicial: \"Ardovin ♪ ◙ • →\"\n"),
            std::string::npos)
      << before.out;
  EXPECT_NE(before.out.find("record: Dos\n  DOS_WINDOWS: false\n  Install: false\n"
                            "  Tipo_de_Programa: 1\n  Nombre: \"Dos\"\n  N_Install: \"INST2\"\n"),
            std::string::npos)
      << before.out;
  EXPECT_NE(before.out.find("  method: 2 (Descompresor ARJ)\n"), std::string::npos);

  // Whatever the file holds, the text says what it is, so that a diff of versions never stops.
  const test_support::scratch_folder scratch("kolmi_catalog_text");
  // The 8 bytes are too few for a header. The status is still EXIT_OK, since a failing text
  // command would stop the diff that called it.
  const auto readme = capture([&] { return text_command(scratch.write("README", "# kolmi\n")); });
  EXPECT_EQ(readme.status, EXIT_OK);
  EXPECT_EQ(readme.out, "note: 8 bytes, fewer than a catalog's 147-byte header\n");
}

namespace {

// Each function edits its own copy of the six common records: ours and theirs make the two sides,
// merged makes the result. A row with a conflict has nullptr for merged, which is then never
// called, and gives the start of the message instead.
struct merge_case {
  const char* what;
  std::function<void(records&)> ours, theirs;
  std::function<void(records&)> merged;  // the merged records from the common ones
  const char* conflict = nullptr;        // instead of a merge
};

}  // namespace

TEST(KolmiCatalogMerge, TakesWhatEachSideChangedRecordByRecord) {
  // The helpers return functions that run long after the helper has returned, so they capture
  // their arguments by value.
  const auto edit = [](std::size_t index, std::string executable) {
    return [=](records& r) { r[index].N_Exe = executable; };
  };
  // Runs a and then b on what a left, so the order of indexes matters. In both(edit(4, "B"),
  // insert(2, "Nuevo")) the edit comes first, while Cinco is still at index 4; after the insertion
  // it would hit Cuatro.
  const auto both = [](std::function<void(records&)> a, std::function<void(records&)> b) {
    return [=](records& r) {
      a(r);
      b(r);
    };
  };
  const auto insert = [](std::size_t at, std::string name) {
    return [=](records& r) { r.insert(r.begin() + static_cast<std::ptrdiff_t>(at), named(name)); };
  };
  const auto erase = [](std::size_t at) {
    return [=](records& r) { r.erase(r.begin() + static_cast<std::ptrdiff_t>(at)); };
  };
  // Appends the copy first and erases second; the erase then shifts the copy back by one, to the
  // last index of an unchanged count.
  const auto to_end = [](std::size_t at) {
    return [=](records& r) {
      r.push_back(r[at]);
      r.erase(r.begin() + static_cast<std::ptrdiff_t>(at));
    };
  };
  const auto none = [](records&) {};
  // Where both sides insert at one place, ours comes first: inserting B and then A at index 2
  // leaves A ahead of B. Equal insertions or edits are taken once, but moving one record on both
  // sides is a conflict even when the move is the same. Conflicts number a record by its place in
  // the common version.
  const merge_case cases[] = {
      {"edits of two records", edit(1, "A"), edit(4, "B"), both(edit(1, "A"), edit(4, "B"))},
      {"an insertion and an edit", insert(2, "Nuevo"), edit(4, "B"),
       both(edit(4, "B"), insert(2, "Nuevo"))},
      {"an edit and their insertion", edit(4, "B"), insert(2, "Nuevo"),
       both(edit(4, "B"), insert(2, "Nuevo"))},
      {"a deletion and an edit", erase(2), edit(4, "B"), both(edit(4, "B"), erase(2))},
      {"an edit and their deletion", edit(4, "B"), erase(2), both(edit(4, "B"), erase(2))},
      {"the same edit on both sides", edit(3, "C"), edit(3, "C"), edit(3, "C")},
      {"an edit and their move", edit(1, "A"), to_end(1), both(edit(1, "A"), to_end(1))},
      {"two insertions at one place", insert(2, "Nuevo A"), insert(2, "Nuevo B"),
       both(insert(2, "Nuevo B"), insert(2, "Nuevo A"))},
      {"one insertion on both sides", insert(2, "Nuevo"), insert(2, "Nuevo"), insert(2, "Nuevo")},
      {"insertions at each end", insert(0, "Primero"), insert(6, "Ultimo"),
       both(insert(6, "Ultimo"), insert(0, "Primero"))},
      {"their change alone", none, both(edit(0, "A"), erase(5)), both(edit(0, "A"), erase(5))},
      {"both changed one record", edit(3, "C"),
       [](records& r) {
         // Two fields are changed so that the message must list each side's own fields, in the
         // order of the record.
         r[3].N_Exe = "D";
         r[3].Dir_P = "\\OTRO";
       },
       nullptr, "record 4 (Cuatro): changed in both (ours: N_Exe; theirs: N_Exe, Dir_P)"},
      {"a change and their deletion", edit(2, "C"), erase(2), nullptr,
       "record 3 (Tres): changed in ours (N_Exe), deleted in theirs"},
      {"a deletion and their change", erase(2), edit(2, "C"), nullptr,
       "record 3 (Tres): deleted in ours, changed in theirs (N_Exe)"},
      {"two different records of one name at one place", insert(2, "Nuevo"),
       both(insert(2, "Nuevo"), edit(2, "X")), nullptr, "record 3 (Nuevo): added in both"},
      {"both moved one record", to_end(1), to_end(1), nullptr, "record 2 (Dos): moved in both"},
  };
  const std::string base = catalog_bytes(six());
  for (const merge_case& one : cases) {
    records ours = six(), theirs = six();
    one.ours(ours);
    one.theirs(theirs);
    // Kept for the end of the loop, where the tail of ours is needed to work out the expected
    // file.
    const std::string ours_bytes = catalog_bytes(ours);
    const merge_result result =
        merge_catalogs(image_of(base), image_of(ours_bytes), image_of(catalog_bytes(theirs)));
    if (one.conflict) {
      // A conflict gives no bytes at all, not a partly merged catalog. Only the start of its
      // message is compared, so wording behind it may change freely.
      EXPECT_FALSE(result.bytes) << one.what;
      ASSERT_EQ(result.conflicts.size(), 1u) << one.what;
      EXPECT_TRUE(result.conflicts[0].starts_with(one.conflict))
          << one.what << ": " << result.conflicts[0];
      continue;
    }
    ASSERT_TRUE(result.bytes) << one.what << ": " << result.conflicts.front();
    // The expected result is made from the common records, not from ours or theirs, so the table
    // states it independently of the merge.
    records merged = six();
    one.merged(merged);
    // The editor never shortens a file: what lay behind our records stays behind the merged ones.
    std::string expected = catalog_bytes(merged);
    // Applies when theirs deletes a record that ours still has. Six records take 147 + 6 * 1259 =
    // 7701 bytes and five take 6442, so the last 1259 bytes of ours are expected behind the merged
    // five.
    if (ours_bytes.size() > expected.size()) expected += ours_bytes.substr(expected.size());
    EXPECT_EQ(std::string(result.bytes->begin(), result.bytes->end()), expected) << one.what;
  }
}

TEST(KolmiCatalogMerge, TakesTheHeaderOfTheSideThatChangedIt) {
  const std::string base = catalog_bytes(six());
  std::string changed = base;
  changed[141] = 7;  // VerLow
  // Ours equals the common version here, so the changed header can only come from theirs.
  const merge_result theirs = merge_catalogs(image_of(base), image_of(base), image_of(changed));
  ASSERT_TRUE(theirs.bytes);
  EXPECT_EQ((*theirs.bytes)[141], 7);
  std::string other = base;
  other[141] = 8;
  // The two sides now set one byte to 8 and to 7. The header is treated as a whole, and the
  // conflict names no field.
  const merge_result both = merge_catalogs(image_of(base), image_of(other), image_of(changed));
  EXPECT_FALSE(both.bytes);
  EXPECT_EQ(both.conflicts, std::vector<std::string>{"the header: changed in both"});
}

TEST(KolmiCatalogMerge, TheCommandLeavesOursAloneWhenItCannotMerge) {
  const test_support::scratch_folder scratch("kolmi_catalog_merge");
  records ours = six(), theirs = six();
  ours[3].N_Exe = "A";
  theirs[3].N_Exe = "B";
  // This change to Uno clashes with nothing, yet it must not reach ours: one conflict stops the
  // whole merge.
  theirs[0].N_Exe = "C";
  // The last value is the name used in messages. The error below says CD_D01.dat, although the
  // files on disk are called otherwise.
  merge_request request{scratch.write("base.dat", catalog_bytes(six())),
                        scratch.write("ours.dat", catalog_bytes(ours)),
                        scratch.write("theirs.dat", catalog_bytes(theirs)), std::nullopt,
                        "CD_D01.dat"};
  const auto refused = capture([&] { return merge_command(request); });
  EXPECT_EQ(refused.status, EXIT_FOUND_PROBLEMS);
  EXPECT_EQ(refused.err,
            "kolmi-catalog: CD_D01.dat: not merged; ours and theirs conflict in:\n"
            "  record 4 (Cuatro): changed in both (ours: N_Exe; theirs: N_Exe)\n");
  EXPECT_EQ(editor_test::read_file(request.ours), catalog_bytes(ours));

  // Both sides now make the same change to Cuatro and only theirs changes Uno, so the merged
  // catalog must equal theirs.
  theirs[3].N_Exe = "A";
  scratch.write("theirs.dat", catalog_bytes(theirs));
  // With an output path the result goes there, and the last line of the test checks that ours
  // stays as it was.
  request.output = scratch.path("merged.dat");
  const auto merged = capture([&] { return merge_command(request); });
  EXPECT_EQ(merged.status, EXIT_OK) << merged.err;
  EXPECT_EQ(editor_test::read_file(*request.output), catalog_bytes(theirs));
  EXPECT_EQ(editor_test::read_file(request.ours), catalog_bytes(ours));
}

// The built tool, as scripts and git run it.
TEST(KolmiCatalogVersions, TheToolAnswersWithTheDocumentedExitStatus) {
  records changed = six();
  changed[0].N_Exe = "X";
  const two_versions files(catalog_bytes(six()), catalog_bytes(changed));
  const std::string tool = kolmi_catalog_fixture::built_tool();
  const struct {
    std::vector<std::string> arguments;
    int status;
    const char* said;  // on standard output for status 0 and 1, else on standard error
  } runs[] = {
      {{"diff", files.before, files.before}, EXIT_OK, ""},
      {{"diff", files.before, files.after, "--format", "csv"},
       EXIT_FOUND_PROBLEMS,
       "\"changed\",\"1\",\"1\",\"Uno\",\"N_Exe\",\"\",\"X\""},
      {{"diff", files.before, files.scratch.path("nothing.dat")}, EXIT_USAGE, "nothing.dat"},
      {{"diff", files.before}, EXIT_USAGE, "NEW is required"},
      {{"diff", "--format", "xml", files.before, files.after}, EXIT_USAGE, "--format"},
      {{"text", files.after}, EXIT_OK, "  N_Exe: \"X\"\n"},
      {{"merge", files.before, files.after}, EXIT_USAGE, "THEIRS is required"},
      {{"merge", files.before, files.before, files.after, "--output",
        files.scratch.path("merged.dat")},
       EXIT_OK,
       ""},
      {{"git-setup", files.scratch.root().string()}, EXIT_USAGE, "kolmi-catalog: git-setup: "},
  };
  for (const auto& run : runs) {
    // Copied because the tool's path has to go in front, while the table row is const and still
    // needed for the messages.
    std::vector<std::string> arguments = run.arguments;
    arguments.insert(arguments.begin(), tool);
    // Git does not search for a repository in the ceiling folder or above it. Without this,
    // git-setup could find a checkout that happens to contain the scratch folder, and the row that
    // expects a refusal would fail.
    program_runner::running_program started(
        files.scratch.root(),
        {"GIT_CEILING_DIRECTORIES=" + files.scratch.root().parent_path().string()}, arguments);
    const auto finished = started.wait();
    EXPECT_EQ(finished.exit_code, run.status)
        << run.arguments[0] << ": " << finished.standard_error;
    const std::string& said =
        run.status <= EXIT_FOUND_PROBLEMS ? finished.standard_output : finished.standard_error;
    EXPECT_NE(said.find(run.said), std::string::npos) << run.arguments[0] << ": " << said;
  }
  // Looks at the file left by the merge run in the table, so it has to come after the loop. Ours
  // was the common version itself, so the result is the changed catalog.
  EXPECT_EQ(editor_test::read_file(files.scratch.path("merged.dat")), catalog_bytes(changed));
}
