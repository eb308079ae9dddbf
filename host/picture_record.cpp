/*
 * Checks a record's header field by field before handing out a view into the caller's blob;
 * nothing is copied, so the view lasts no longer than the blob's bytes.
 */
#include "host/picture_record.h"

#include "host/form_host.h"

namespace host {
namespace {
std::uint32_t ReadU32(std::span<const std::uint8_t> bytes) {
  return static_cast<std::uint32_t>(bytes[0]) | static_cast<std::uint32_t>(bytes[1]) << 8 |
         static_cast<std::uint32_t>(bytes[2]) << 16 | static_cast<std::uint32_t>(bytes[3]) << 24;
}
}  // namespace

std::span<const std::uint8_t> ReadPictureRecord(std::span<const std::uint8_t> blob,
                                                std::size_t offset) {
  // The offset is compared first because the unsigned subtraction would wrap for one past the end.
  if (offset > blob.size() || blob.size() - offset < kPictureRecordHeader)
    RunTimeError("bad picture record: shorter than its header");
  const auto record = blob.subspan(offset);
  if (record[4] != 0x6C || record[5] != 0x74) RunTimeError("bad picture record: no \"lt\" tag");
  if (record[6] != 0 || record[7] != 0) RunTimeError("bad picture record: reserved bytes not zero");
  const std::uint64_t length = ReadU32(record.subspan(0, 4));
  const std::uint64_t picture_length = ReadU32(record.subspan(8, 4));
  // Both lengths are held in 64 bits so that adding 8 cannot wrap; a picture of 100 bytes needs a
  // record length of 108.
  if (length != picture_length + 8)
    RunTimeError("bad picture record: record length does not match picture length");
  if (picture_length > record.size() - kPictureRecordHeader)
    RunTimeError("bad picture record: picture runs past the end");
  return record.subspan(kPictureRecordHeader, static_cast<std::size_t>(picture_length));
}

}  // namespace host
