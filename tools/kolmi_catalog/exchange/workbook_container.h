// The zip container of a workbook, read from bytes in memory within what a catalog's workbook can
// need: a packed file of a megabyte can unpack to gigabytes, so every bound is checked as the
// parts are unpacked, before memory grows, never after.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

struct zip;

// What the XML of a part says, element by element, to the reader of that part. Element and
// attribute names come without their namespace prefix. A reader refuses by throwing
// exchange_error, which stops the parse and reaches read()'s caller.
class part_reader {
 public:
  virtual ~part_reader() = default;
  virtual void start(std::string_view element, const char* const* attributes) = 0;
  virtual void end(std::string_view element) = 0;
  virtual void characters(std::string_view text) = 0;
};

// The value of the attribute `name` among an element's attributes, or null.
const char* attribute_of(const char* const* attributes, std::string_view name);

// No workbook part of a catalog comes near these; anything beyond them is no catalog's workbook.
// The largest catalog's export with its raw bytes unpacks to a worksheet of 290 MB, 360 MB with
// every text at its most verbose.
constexpr std::size_t MOST_PART_BYTES = std::size_t{512} << 20;
constexpr std::size_t MOST_WORKBOOK_BYTES = std::size_t{1} << 30;  // all parts read together
constexpr uint64_t MOST_PARTS = 4096;  // a workbook has a dozen; its pictures add a few

class workbook_container {
 public:
  // Throws exchange_error for bytes that are no zip container, one of more parts than a workbook
  // has, or one that holds two parts of one name (which of them a reader took would be chance).
  explicit workbook_container(std::string_view bytes);
  ~workbook_container();
  workbook_container(const workbook_container&) = delete;
  workbook_container& operator=(const workbook_container&) = delete;

  bool holds(const std::string& part) const;
  // Unpacks the part a block at a time into `reader`. Throws exchange_error where the part is
  // missing, is no XML, declares a document type, or outgrows the bounds above.
  void read(const std::string& part, part_reader& reader);

 private:
  zip* archive_;
  std::size_t unpacked_ = 0;  // the bytes of every part read so far
};
