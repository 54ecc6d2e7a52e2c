// Zip containers written by hand: local headers, the deflated parts and the central directory.
#include "tests/support/zip_container.h"

#include <zlib.h>

#include <cassert>
#include <string_view>

namespace test_support {

namespace {

// Deflates `in` on the stream with `flush`, returning what the stream wrote.
std::string deflate_step(z_stream& stream, std::string_view in, int flush) {
  std::string out;
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.data()));
  stream.avail_in = static_cast<uInt>(in.size());
  char block[1 << 16];
  do {
    stream.next_out = reinterpret_cast<Bytef*>(block);
    stream.avail_out = sizeof block;
    deflate(&stream, flush);
    out.append(block, sizeof block - stream.avail_out);
  } while (stream.avail_out == 0);
  return out;
}

struct raw_deflate {
  z_stream stream{};
  raw_deflate() { deflateInit2(&stream, 9, Z_DEFLATED, -15, 9, Z_DEFAULT_STRATEGY); }
  ~raw_deflate() { deflateEnd(&stream); }
};

uint32_t crc_of(uint32_t crc, std::string_view bytes) {
  return static_cast<uint32_t>(
      crc32(crc, reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(bytes.size())));
}

void put(std::string& out, uint64_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

// The fields a part's local header and its directory entry share, from the version needed on.
void put_common_fields(std::string& out, const packed_part& part) {
  put(out, 20, 2);      // version needed: deflate
  put(out, 0x0800, 2);  // names in UTF-8
  put(out, part.stored ? 0 : 8, 2);
  put(out, 0, 2);     // time
  put(out, 0x21, 2);  // date: 1980-01-01
  put(out, part.crc, 4);
  put(out, part.deflated.size(), 4);
  put(out, part.size, 4);
  put(out, part.name.size(), 2);
  put(out, 0, 2);  // no extra field
}

}  // namespace

packed_part packed(const std::string& name, const std::string& bytes) {
  return packed_repeating(name, bytes, ' ', 0, "");
}

packed_part stored(const std::string& name, const std::string& bytes) {
  return {name, bytes, crc_of(0, bytes), bytes.size(), true};
}

packed_part packed_repeating(const std::string& name, const std::string& head, char filler,
                             uint64_t count, const std::string& tail) {
  assert(head.size() + count + tail.size() < (uint64_t{1} << 32));
  raw_deflate packer;
  packed_part part{name, deflate_step(packer.stream, head, Z_FULL_FLUSH), crc_of(0, head),
                   head.size() + count + tail.size()};
  // After a full flush the stream refers to nothing before it, so the block of one chunk, once
  // deflated, stands for every copy of the chunk.
  constexpr std::size_t CHUNK_BYTES = std::size_t{1} << 20;
  uint64_t left = count;
  if (count >= CHUNK_BYTES) {
    const std::string chunk(CHUNK_BYTES, filler);
    const uint32_t chunk_crc = crc_of(0, chunk);
    const std::string chunk_block = deflate_step(packer.stream, chunk, Z_FULL_FLUSH);
    for (; left >= CHUNK_BYTES; left -= CHUNK_BYTES) {
      part.deflated += chunk_block;
      part.crc = static_cast<uint32_t>(
          crc32_combine(part.crc, chunk_crc, static_cast<z_off_t>(CHUNK_BYTES)));
    }
  }
  const std::string rest = std::string(static_cast<std::size_t>(left), filler) + tail;
  part.deflated += deflate_step(packer.stream, rest, Z_FINISH);
  part.crc = crc_of(part.crc, rest);
  return part;
}

std::string zip_container(const std::vector<packed_part>& parts) {
  std::string out, directory;
  for (const packed_part& part : parts) {
    const std::size_t offset = out.size();
    put(out, 0x04034b50, 4);
    put_common_fields(out, part);
    out += part.name;
    out += part.deflated;
    put(directory, 0x02014b50, 4);
    put(directory, 20, 2);  // made by: version 2.0
    put_common_fields(directory, part);
    put(directory, 0, 2);  // no comment
    put(directory, 0, 2);  // disk
    put(directory, 0, 2);  // internal attributes
    put(directory, 0, 4);  // external attributes
    put(directory, offset, 4);
    directory += part.name;
  }
  const std::size_t directory_offset = out.size();
  out += directory;
  put(out, 0x06054b50, 4);
  put(out, 0, 2);
  put(out, 0, 2);
  put(out, parts.size(), 2);
  put(out, parts.size(), 2);
  put(out, directory.size(), 4);
  put(out, directory_offset, 4);
  put(out, 0, 2);
  return out;
}

}  // namespace test_support
