// A workbook's zip container and the XML of its parts, read within a catalog workbook's bounds.
#include "tools/kolmi_catalog/exchange/workbook_container.h"

#include <expat.h>
#include <zip.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <unordered_set>

#include "tools/kolmi_catalog/exchange/table.h"

namespace {

// --- the memory of the XML parsers ---

// The bytes the XML parsers of this thread hold. They ask for memory through the functions
// below, which refuse beyond MOST_PARSER_BYTES: a parser holds a piece of markup whole until it
// ends, so a comment, a name or an attribute a gigabyte long, or elements nested without end,
// would otherwise cost as much memory. No catalog's workbook needs a fraction of it.
constexpr std::size_t MOST_PARSER_BYTES = std::size_t{16} << 20;
thread_local std::size_t parser_bytes = 0;

struct alignas(std::max_align_t) block_size {
  std::size_t bytes;
};

void* parser_malloc(std::size_t bytes) {
  if (bytes > MOST_PARSER_BYTES - parser_bytes) return nullptr;
  auto* block = static_cast<block_size*>(std::malloc(sizeof(block_size) + bytes));
  if (!block) return nullptr;
  block->bytes = bytes;
  parser_bytes += bytes;
  return block + 1;
}

void parser_free(void* memory) {
  if (!memory) return;
  block_size* block = static_cast<block_size*>(memory) - 1;
  parser_bytes -= block->bytes;
  std::free(block);
}

void* parser_realloc(void* memory, std::size_t bytes) {
  if (!memory) return parser_malloc(bytes);
  block_size* block = static_cast<block_size*>(memory) - 1;
  const std::size_t held = block->bytes;
  if (bytes > held && bytes - held > MOST_PARSER_BYTES - parser_bytes) return nullptr;
  auto* moved = static_cast<block_size*>(std::realloc(block, sizeof(block_size) + bytes));
  if (!moved) return nullptr;
  parser_bytes = parser_bytes - held + bytes;
  moved->bytes = bytes;
  return moved + 1;
}

const XML_Memory_Handling_Suite PARSER_MEMORY = {parser_malloc, parser_realloc, parser_free};

// --- the container ---

uint64_t little_endian(std::string_view bytes, std::size_t at, std::size_t count) {
  uint64_t value = 0;
  for (std::size_t i = count; i-- > 0;) value = value << 8 | static_cast<uint8_t>(bytes[at + i]);
  return value;
}

// The parts the container's end record counts, read before the zip library reads the directory,
// which it holds in memory whole, at several times the bytes it takes in the file. Nullopt where
// no end record is found: the library then says what is wrong.
std::optional<uint64_t> counted_parts(std::string_view bytes) {
  constexpr std::size_t END_RECORD = 22, MOST_COMMENT = 0xFFFF, LOCATOR = 20;
  if (bytes.size() < END_RECORD) return std::nullopt;
  const std::size_t last = bytes.size() - END_RECORD;
  const std::size_t first = last > MOST_COMMENT ? last - MOST_COMMENT : 0;
  for (std::size_t at = last + 1; at-- > first;) {
    if (bytes.compare(at, 4, "PK\x05\x06") != 0) continue;
    const uint64_t count = little_endian(bytes, at + 10, 2);
    // A container of more than 65534 parts counts them in its zip64 end record, which a locator
    // in front of the end record points at.
    if (count != 0xFFFF || at < LOCATOR || bytes.compare(at - LOCATOR, 4, "PK\x06\x07") != 0)
      return count;
    const uint64_t zip64_end = little_endian(bytes, at - LOCATOR + 8, 8);
    if (zip64_end > bytes.size() - 40 || bytes.compare(zip64_end, 4, "PK\x06\x06") != 0)
      return count;
    return little_endian(bytes, static_cast<std::size_t>(zip64_end) + 32, 8);
  }
  return std::nullopt;
}

zip_t* opened_container(std::string_view bytes) {
  if (const auto parts = counted_parts(bytes); parts && *parts > MOST_PARTS)
    throw exchange_error{"not a catalog's workbook: its container counts " +
                         std::to_string(*parts) + " parts, more than the " +
                         std::to_string(MOST_PARTS) + " any workbook has"};
  zip_error_t fault;
  zip_error_init(&fault);
  zip_source_t* source = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &fault);
  zip_t* archive = source ? zip_open_from_source(source, ZIP_RDONLY, &fault) : nullptr;
  if (!archive) {
    const std::string why = zip_error_strerror(&fault);
    zip_error_fini(&fault);
    if (source) zip_source_free(source);
    throw exchange_error{"not a workbook (xlsx): " + why};
  }
  zip_error_fini(&fault);
  return archive;
}

void refuse_parts_named_twice(zip_t* archive) {
  const zip_int64_t count = zip_get_num_entries(archive, 0);
  std::unordered_set<std::string_view> names;
  for (zip_int64_t i = 0; i < count; ++i) {
    const char* name = zip_get_name(archive, static_cast<zip_uint64_t>(i), 0);
    if (name && !names.insert(name).second)
      throw exchange_error{std::string("not a workbook: it holds two parts named ") + name +
                           ", and which of them is meant is not known"};
  }
}

// --- the XML of a part ---

std::string_view local_name(const XML_Char* name) {
  const std::string_view whole(name);
  const std::size_t colon = whole.rfind(':');
  return colon == std::string_view::npos ? whole : whole.substr(colon + 1);
}

// What the parser's handlers share: the part, its reader and the refusal that stopped the parse.
struct parse_state {
  const std::string& part;
  part_reader& reader;
  std::optional<exchange_error> refusal;
};

// Runs one of the reader's handlers; a refusal stops the parser, to be thrown once the parser has
// returned, as no exception may pass through the XML library.
template <typename Call>
void handled(void* parser, Call&& call) {
  auto* state = static_cast<parse_state*>(XML_GetUserData(static_cast<XML_Parser>(parser)));
  if (state->refusal) return;
  try {
    call(*state);
  } catch (exchange_error& refused) {
    state->refusal = std::move(refused);
    XML_StopParser(static_cast<XML_Parser>(parser), XML_FALSE);
  }
}

using parser_handle = std::unique_ptr<std::remove_pointer_t<XML_Parser>, void (*)(XML_Parser)>;

// A workbook's parts never declare a document type; one that does could define entities that
// grow or reach outside the file, so the part is refused at its declaration, whatever the XML
// library was built to allow.
parser_handle part_parser(parse_state& state) {
  parser_handle parser(XML_ParserCreate_MM("UTF-8", &PARSER_MEMORY, nullptr), XML_ParserFree);
  if (!parser)
    throw exchange_error{"not a workbook: " + state.part + " cannot be read (no memory)"};
  XML_SetUserData(parser.get(), &state);
  XML_UseParserAsHandlerArg(parser.get());
  XML_SetStartDoctypeDeclHandler(
      parser.get(), [](void* self, const XML_Char*, const XML_Char*, const XML_Char*, int) {
        handled(self, [](const parse_state& parse) {
          throw exchange_error{"not a workbook: " + parse.part +
                               " declares a document type (DOCTYPE), which no workbook part has"};
        });
      });
  XML_SetElementHandler(
      parser.get(),
      [](void* self, const XML_Char* element, const XML_Char** attributes) {
        handled(self,
                [&](parse_state& parse) { parse.reader.start(local_name(element), attributes); });
      },
      [](void* self, const XML_Char* element) {
        handled(self, [&](parse_state& parse) { parse.reader.end(local_name(element)); });
      });
  XML_SetCharacterDataHandler(parser.get(), [](void* self, const XML_Char* text, int length) {
    handled(self, [&](parse_state& parse) {
      parse.reader.characters(std::string_view(text, static_cast<std::size_t>(length)));
    });
  });
  return parser;
}

std::string mebibytes(std::size_t bytes) {
  return std::to_string(bytes >> 20) + " MiB";
}

}  // namespace

const char* attribute_of(const char* const* attributes, std::string_view name) {
  for (std::size_t i = 0; attributes[i]; i += 2)
    if (local_name(attributes[i]) == name) return attributes[i + 1];
  return nullptr;
}

workbook_container::workbook_container(std::string_view bytes) : archive_(opened_container(bytes)) {
  try {
    refuse_parts_named_twice(archive_);
  } catch (...) {
    zip_discard(archive_);
    throw;
  }
}

workbook_container::~workbook_container() {
  zip_discard(archive_);
}

bool workbook_container::holds(const std::string& part) const {
  return zip_name_locate(archive_, part.c_str(), 0) >= 0;
}

void workbook_container::read(const std::string& part, part_reader& reader) {
  const zip_int64_t index = zip_name_locate(archive_, part.c_str(), 0);
  if (index < 0) throw exchange_error{"not a workbook: it holds no " + part};
  const auto too_large = [&] {
    return exchange_error{"not a catalog's workbook: " + part + " unpacks to more than " +
                          mebibytes(MOST_PART_BYTES) + ", more than a catalog's workbook holds"};
  };
  // The size the container declares, which may lie, refuses at once; the bytes unpacked are
  // counted all the same.
  zip_stat_t stat;
  if (zip_stat_index(archive_, static_cast<zip_uint64_t>(index), 0, &stat) == 0 &&
      (stat.valid & ZIP_STAT_SIZE) && stat.size > MOST_PART_BYTES)
    throw too_large();
  std::unique_ptr<zip_file_t, int (*)(zip_file_t*)> file(
      zip_fopen_index(archive_, static_cast<zip_uint64_t>(index), 0), zip_fclose);
  if (!file) throw exchange_error{"not a workbook: " + part + " cannot be unpacked"};
  parse_state state{part, reader, std::nullopt};
  const parser_handle parser = part_parser(state);
  std::size_t part_bytes = 0;
  char block[1 << 16];
  for (;;) {
    const zip_int64_t got = zip_fread(file.get(), block, sizeof block);
    if (got < 0) throw exchange_error{"not a workbook: " + part + " cannot be unpacked"};
    part_bytes += static_cast<std::size_t>(got);
    unpacked_ += static_cast<std::size_t>(got);
    if (part_bytes > MOST_PART_BYTES) throw too_large();
    if (unpacked_ > MOST_WORKBOOK_BYTES)
      throw exchange_error{"not a catalog's workbook: its parts unpack to more than " +
                           mebibytes(MOST_WORKBOOK_BYTES) +
                           ", more than a catalog's workbook holds"};
    const XML_Status status = XML_Parse(parser.get(), block, static_cast<int>(got), got == 0);
    if (state.refusal) throw std::move(*state.refusal);
    if (status == XML_STATUS_ERROR) {
      const XML_Error code = XML_GetErrorCode(parser.get());
      if (code == XML_ERROR_NO_MEMORY)
        throw exchange_error{"not a catalog's workbook: " + part +
                             " holds markup longer or deeper than a catalog's workbook has"};
      throw exchange_error{"not a workbook: " + part + ": line " +
                           std::to_string(XML_GetCurrentLineNumber(parser.get())) + ": " +
                           XML_ErrorString(code)};
    }
    if (got == 0) return;
  }
}
