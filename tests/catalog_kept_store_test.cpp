// The store of deleted records and replaced catalogs: its entries' files, their ids, the listing,
// and the limit that bounds what is kept.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "catalog/kept_store.h"
#include "tests/support/scratch_folder.h"

namespace fs = std::filesystem;

namespace {

constexpr int64_t DAY_MS = 24 * 60 * 60 * 1000;
// 2025-03-14 10:15:00.250 UTC.
constexpr int64_t SOME_TIME_MS = 1741947300250;

// Fills the 1259 bytes of one record with a single character, so that a check on the bytes tells
// which entry was read back. The id stays empty here, since storing the entry is what gives it
// one.
kept_entry record_entry(int64_t time_ms, char fill, int32_t number = 5) {
  kept_entry entry;
  entry.time_ms = time_ms;
  entry.user = "ana";
  entry.catalog = "/home/ana/catálogos/CD_D01.dat";
  entry.platform = 1;
  entry.category = 1;
  entry.record_number = number;
  entry.bytes.assign(1259, static_cast<uint8_t>(fill));
  return entry;
}

// Starts from a record entry and replaces what differs. The fill character passed on is lost,
// because the bytes are assigned anew at the requested size, which the limit checks use to make
// entries large.
kept_entry catalog_entry(int64_t time_ms, std::size_t bytes) {
  kept_entry entry = record_entry(time_ms, 'c');
  entry.kind = kept_kind::catalog;
  entry.replaced_by = "import";
  entry.record_number = 0;
  entry.bytes.assign(bytes, 0x42);
  return entry;
}

// Keeps the order of the listing, so comparing the result checks the sorting as well as the
// membership.
std::vector<std::string> ids_of(const kept_listing& listing) {
  std::vector<std::string> ids;
  for (const kept_entry& entry : listing.entries) ids.push_back(entry.id);
  return ids;
}

// The entry is a copy because keep_in_store writes the new id into it. A failed store is reported
// here without stopping the caller, which then gets whatever id the copy holds.
std::string kept(const std::string& folder, kept_entry entry) {
  std::string error;
  EXPECT_TRUE(keep_in_store(folder, entry, &error)) << error;
  return entry.id;
}

// The lines of an entry with the value of one of them replaced (or the line dropped).
std::string entry_text(const std::string& key, const std::string& value, bool drop = false) {
  const std::vector<uint8_t> bytes = encode_kept_entry(record_entry(SOME_TIME_MS, 'r'));
  std::string text(bytes.begin(), bytes.end());
  // Searching from the newline before the key keeps a value that contains the same word from
  // matching. A key on the very first line would not be found either, and the text would come back
  // unchanged.
  const std::size_t at = text.find("\n" + key + " ");
  if (at == std::string::npos) return text;
  const std::size_t end = text.find('\n', at + 1);
  // The newline before the key stays and the one ending the line is replaced with it. For "record
  // 5" with its leading newline at 100, the closing one is at 109, so 9 characters from 101 go:
  // the 8 of the line and its newline.
  text.replace(at + 1, end - at, drop ? "" : key + " " + value + "\n");
  return text;
}

}  // namespace

TEST(KeptEntry, ItsFileGivesBackEveryValueAndTheBytes) {
  kept_entry entry = catalog_entry(SOME_TIME_MS, 3000);
  entry.catalog = "/tmp/100% raro\n\tnombre/cd_w15.DAT";  // a file name may hold anything
  entry.user = "José";
  entry.platform = 2;
  entry.category = 15;
  const std::vector<uint8_t> file = encode_kept_entry(entry);
  const std::string text(file.begin(), file.end());
  // Newline and tab must be escaped because each value takes one line, and the percent sign
  // because it starts an escape. The space stays as it is.
  EXPECT_NE(text.find("catalog /tmp/100%25 raro%0A%09nombre/cd_w15.DAT\n"), std::string::npos);
  EXPECT_NE(text.find("time 2025-03-14T10:15:00.250Z\n"), std::string::npos);

  // Both are filled in by decode_kept_header: where the bytes start in the file, and how many of
  // them the header states.
  std::size_t offset = 0, payload = 0;
  std::string error;
  const auto read = decode_kept_header(text, offset, payload, &error);
  ASSERT_TRUE(read) << error;
  EXPECT_EQ(read->kind, kept_kind::catalog);
  EXPECT_EQ(read->time_ms, SOME_TIME_MS);
  EXPECT_EQ(read->user, entry.user);
  EXPECT_EQ(read->catalog, entry.catalog);
  EXPECT_EQ(read->platform, 2);
  EXPECT_EQ(read->category, 15);
  EXPECT_EQ(read->replaced_by, "import");
  EXPECT_EQ(payload, 3000u);
  EXPECT_EQ(std::vector<uint8_t>(file.begin() + static_cast<std::ptrdiff_t>(offset), file.end()),
            entry.bytes);
}

TEST(KeptEntry, LinesThatAreNoEntrysAreRefused) {
  struct refused {
    const char* what;
    std::string text;
  };
  // Each text but the first is a valid entry with one thing spoiled. February 30 has the right
  // form but is no day, "5x" begins as a number, and "%4" lacks its second hex digit. The second
  // case puts back the length the entry already has, so its only damage is the cut after 60
  // characters.
  const refused cases[] = {
      {"another file", "days 30\nmegabytes 100\n"},
      {"no end of its lines", entry_text("bytes", "1259").substr(0, 60)},
      {"no time", entry_text("time", "", true)},
      {"no length", entry_text("bytes", "", true)},
      {"a kind it does not know", entry_text("kind", "folder")},
      {"a time that is none", entry_text("time", "2025-02-30T10:15:00.000Z")},
      {"a number that is none", entry_text("record", "5x")},
      {"a cut escape", entry_text("user", "ana%4")},
  };
  for (const refused& c : cases) {
    std::size_t offset = 0, payload = 0;
    std::string error;
    EXPECT_FALSE(decode_kept_header(c.text, offset, payload, &error)) << c.what;
    EXPECT_FALSE(error.empty()) << c.what;
  }
  // A line a later store adds is passed over.
  std::size_t offset = 0, payload = 0;
  std::string error;
  std::string later = entry_text("user", "ana");
  // Inserting before the newline that precedes "bytes" puts the unknown line between two known
  // ones and leaves both of them whole.
  later.insert(later.find("\nbytes"), "\ncolour blue");
  EXPECT_TRUE(decode_kept_header(later, offset, payload, &error)) << error;
}

TEST(KeptEntry, TimesGoBothWays) {
  // The last time is 2000-02-29T00:00:00.999Z: a leap day in a century year, one millisecond short
  // of the next second, so rounding would show.
  for (const int64_t time : {int64_t{0}, SOME_TIME_MS, int64_t{951782400999} /* 2000-02-29 */}) {
    const std::string text = utc_time_text(time);
    EXPECT_EQ(time_of_utc_text(text), time) << text;
  }
  EXPECT_EQ(utc_time_text(0), "1970-01-01T00:00:00.000Z");
  for (const char* none : {"", "2025-03-14 10:15:00.250Z", "2025-13-14T10:15:00.250Z",
                           "2025-03-14T24:15:00.250Z", "2025-03-14T10:15:00.25Z"})
    EXPECT_FALSE(time_of_utc_text(none)) << none;
}

TEST(KeptStore, EntriesAreNamedByTheirTimeAndListedNewestFirst) {
  test_support::scratch_folder data;
  const std::string folder = (data.root() / "kolmi" / "deleted").string();  // made when needed
  // Three deletions in one second, as a held key makes them, then one a day later.
  const std::string first = kept(folder, record_entry(SOME_TIME_MS, 'a', 1));
  // 100 and 200 ms after .250 is still the same second, so the ids need a suffix to differ.
  const std::string second = kept(folder, record_entry(SOME_TIME_MS + 100, 'b', 2));
  const std::string third = kept(folder, record_entry(SOME_TIME_MS + 200, 'c', 3));
  const std::string later = kept(folder, catalog_entry(SOME_TIME_MS + DAY_MS, 5000));

  // The id follows the local clock, so the expected text is computed rather than written out, and
  // the check holds in any time zone. Both sides are reduced to bare digits, as 20250314-101500
  // becomes 20250314101500. A suffix on the first id would add a digit and fail the comparison.
  std::string digits = local_time_text(SOME_TIME_MS);
  std::erase(digits, ':');
  digits.replace(digits.find(' '), 1, "-");
  std::erase(digits, '-');
  std::string base = first;
  std::erase(base, '-');
  EXPECT_EQ(base, digits) << first << " is not the local time of the deletion";
  EXPECT_EQ(second, first + "-2");
  EXPECT_EQ(third, first + "-3");

  const kept_listing listing = list_store(folder);
  EXPECT_EQ(ids_of(listing), (std::vector<std::string>{later, third, second, first}));
  EXPECT_TRUE(listing.unreadable.empty());
  EXPECT_EQ(listing.entries[1].record_number, 3);
  EXPECT_EQ(listing.entries[1].bytes, std::vector<uint8_t>(1259, 'c'));
  // A listing reads no more of a catalog than its header and first record.
  EXPECT_EQ(listing.entries[0].bytes.size(), 147u + 1259u);

  std::string error;
  // Reading by id gives all 5000 bytes, where the listing stopped at 1406.
  const auto whole = read_kept(folder, later, &error);
  ASSERT_TRUE(whole) << error;
  EXPECT_EQ(whole->bytes, std::vector<uint8_t>(5000, 0x42));
  EXPECT_TRUE(remove_kept(folder, second, &error)) << error;
  // Removing the middle entry of the second does not renumber the others: the third keeps its
  // "-3".
  EXPECT_EQ(ids_of(list_store(folder)), (std::vector<std::string>{later, third, first}));
}

TEST(KeptStore, WhatIsNoWholeEntryIsNamedAndNeverReadAsOne) {
  test_support::scratch_folder data;
  const std::string folder = data.root().string();
  const std::string good = kept(folder, record_entry(SOME_TIME_MS, 'g'));
  const std::vector<uint8_t> bytes = encode_kept_entry(record_entry(SOME_TIME_MS, 'h'));
  // The header still states 1259 bytes, but the whole file is 400 bytes long, so the stated length
  // cannot be met.
  std::ofstream(data.root() / "20250101-000000.kept", std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), 400);  // cut short
  fs::create_directory(data.root() / "20250101-000001.kept");
  std::ofstream(data.root() / "notes.txt") << "not an entry\n";
  // Whole, but under a name no id has: restore could never name it.
  std::ofstream(data.root() / "mine.kept", std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));

  const kept_listing listing = list_store(folder);
  EXPECT_EQ(ids_of(listing), std::vector<std::string>{good});
  // The three are the cut file, the folder and mine.kept. The file notes.txt lacks the ending of
  // an entry and is not counted.
  EXPECT_EQ(listing.unreadable.size(), 3u);
  std::string error;
  EXPECT_FALSE(read_kept(folder, "20250101-000000", &error));
  EXPECT_NE(error.find("length"), std::string::npos) << error;
  // In turn: a path out of the store, an id with the file's ending attached, an empty id, and a
  // name that no file has.
  for (const char* id : {"../notes", "20250101-000000.kept", "", "no-such-entry"}) {
    EXPECT_FALSE(read_kept(folder, id, &error)) << id;
    EXPECT_FALSE(remove_kept(folder, id, &error)) << id;
  }
  EXPECT_TRUE(fs::exists(data.root() / "notes.txt"));
}

TEST(KeptStore, AStoreThatCannotBeMadeKeepsNothingAndSaysWhere) {
  test_support::scratch_folder data;
  std::ofstream(data.root() / "kolmi") << "a file where the folder belongs\n";
  kept_entry entry = record_entry(SOME_TIME_MS, 'x');
  std::string error;
  EXPECT_FALSE(keep_in_store((data.root() / "kolmi" / "deleted").string(), entry, &error));
  EXPECT_NE(error.find("kolmi"), std::string::npos) << error;
  // An id would let the caller believe the entry can be restored.
  EXPECT_TRUE(entry.id.empty());
}

TEST(KeptStore, TheLimitTakesTheOldFirstAndIsKeptInTheStore) {
  test_support::scratch_folder data;
  const std::string folder = data.root().string();
  EXPECT_EQ(store_limit(folder), (kept_limit{30, 100}));
  const int64_t now = SOME_TIME_MS;
  const std::string old = kept(folder, record_entry(now - 31 * DAY_MS, 'o'));
  const std::string month = kept(folder, record_entry(now - 29 * DAY_MS, 'm'));
  const std::string big_old = kept(folder, catalog_entry(now - 3 * DAY_MS, 600'000));
  const std::string big_new = kept(folder, catalog_entry(now - 2 * DAY_MS, 600'000));
  const std::string recent = kept(folder, record_entry(now - DAY_MS, 'r'));

  // The current time is passed in, so the ages are exact: 31 days is over the default of 30, and
  // 29 is not.
  EXPECT_EQ(apply_store_limit(folder, now), std::vector<std::string>{old});
  // One megabyte holds the newest catalog and the record after it, not the older ones.
  std::string error;
  ASSERT_TRUE(set_store_limit(folder, {30, 1}, &error)) << error;
  EXPECT_EQ(store_limit(folder), (kept_limit{30, 1}));
  // Sizes add up from the newest: 1259 and 600,000 bytes fit in a megabyte, and the next 600,000
  // do not. The older record goes too, although its 1259 bytes alone would still fit, because
  // nothing older than the first entry over the limit is kept. The ids removed come back newest
  // first.
  EXPECT_EQ(apply_store_limit(folder, now), (std::vector<std::string>{big_old, month}));
  EXPECT_EQ(ids_of(list_store(folder)), (std::vector<std::string>{recent, big_new}));

  // An entry larger than the whole limit is the newest and stays; what is older goes.
  const std::string huge = kept(folder, catalog_entry(now, 1'500'000));
  // The newest entry's 1.5 million bytes already exceed the megabyte, so even the small record
  // behind it has to go.
  EXPECT_EQ(apply_store_limit(folder, now), (std::vector<std::string>{recent, big_new}));
  EXPECT_EQ(ids_of(list_store(folder)), std::vector<std::string>{huge});
}

TEST(KeptStore, PurgeEmptiesTheStoreAndKeepsItsLimit) {
  test_support::scratch_folder data;
  const std::string folder = data.root().string();
  std::string error;
  ASSERT_TRUE(set_store_limit(folder, {7, 5}, &error)) << error;
  kept(folder, record_entry(SOME_TIME_MS, 'a'));
  kept(folder, catalog_entry(SOME_TIME_MS, 4000));
  // This name ends in neither ".kept" nor "limit", so a purge that went by the entries' ending
  // alone would leave it behind.
  std::ofstream(data.root() / "20250101-000000.kept.kolmi-new") << "left by a cut";
  EXPECT_TRUE(purge_store(folder, &error)) << error;
  EXPECT_TRUE(list_store(folder).entries.empty());
  std::vector<std::string> left;
  for (const auto& file : fs::directory_iterator(data.root()))
    left.push_back(file.path().filename().string());
  // The folder itself is read because a listing of entries would not show a leftover file. The
  // limit is a file in the same folder, so a purge that removed everything would bring back the
  // default of 30 days and 100 megabytes.
  EXPECT_EQ(left, std::vector<std::string>{"limit"});
  EXPECT_EQ(store_limit(folder), (kept_limit{7, 5}));
}
