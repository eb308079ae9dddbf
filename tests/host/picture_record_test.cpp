/*
 * Builds picture records byte by byte and reads them back with host::ReadPictureRecord, which
 * takes a buffer and an offset. Good records are read singly and back to back, including one of 70
 * 000 bytes. The damaged ones are made from good ones by changing a byte or cutting the end, and
 * each must raise the run-time error that names its defect.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "host/host.h"
#include "host/picture_record.h"
#include "host/sim/sim_platform.h"

namespace {

// Low byte first: 70 000 is 0x00011170 and is stored as 70 11 01 00.
void PutU32(std::vector<std::uint8_t>& bytes, std::uint32_t value) {
  for (int shift = 0; shift < 32; shift += 8)
    bytes.push_back(static_cast<std::uint8_t>(value >> shift));
}

// Bytes 0 to 3 hold n + 8, 4 and 5 the tag "lt", 6 and 7 zeros, 8 to 11 hold n, and the picture
// follows from 12. The 8 counts the tag, the zeros and the second length, but not the first length
// itself.
std::vector<std::uint8_t> Record(const std::vector<std::uint8_t>& picture) {
  const auto n = static_cast<std::uint32_t>(picture.size());
  std::vector<std::uint8_t> r;
  PutU32(r, n + 8);
  r.push_back(0x6C);
  r.push_back(0x74);
  r.push_back(0);
  r.push_back(0);
  PutU32(r, n);
  r.insert(r.end(), picture.begin(), picture.end());
  return r;
}

TEST(PictureRecord, ReadsRecordsOneAfterAnother) {
  host::sim::SimPlatform sim;
  host::Host host(sim);
  auto blob = Record({'G', 'I', 'F'});
  const auto second = Record({1, 2, 3, 4, 5});
  blob.insert(blob.end(), second.begin(), second.end());

  const auto first = host::ReadPictureRecord(blob, 0);
  ASSERT_EQ(first.size(), 3u);
  EXPECT_EQ(first[0], 'G');
  // The next record starts at offset 4 plus the record length.
  const auto next = host::ReadPictureRecord(blob, 4 + 11);
  ASSERT_EQ(next.size(), 5u);
  EXPECT_EQ(next[4], 5);
  // A record with an empty picture is valid: 12 bytes of header and nothing after them.
  EXPECT_EQ(host::ReadPictureRecord(Record({}), 0).size(), 0u);
}

// 70 000 bytes: both lengths need their third byte (0x01).
std::vector<std::uint8_t> LargePicture() {
  std::vector<std::uint8_t> picture(70'000);
  // 251 does not divide 256 or 65 536, so a read that is off by either amount meets different
  // bytes and fails the comparison.
  for (std::size_t i = 0; i < picture.size(); ++i) picture[i] = static_cast<std::uint8_t>(i % 251);
  return picture;
}

TEST(PictureRecord, ReadsAPictureWhoseLengthNeedsTheThirdByte) {
  host::sim::SimPlatform sim;
  host::Host host(sim);
  const auto picture = LargePicture();
  auto blob = Record(picture);
  const auto next = Record({9});
  blob.insert(blob.end(), next.begin(), next.end());
  const auto read = host::ReadPictureRecord(blob, 0);
  ASSERT_EQ(read.size(), picture.size());
  EXPECT_TRUE(std::equal(read.begin(), read.end(), picture.begin()));
  // The large record takes 4 + 70 000 + 8 = 70 012 bytes, so a length that lost its third byte
  // could not lead here.
  const auto after = host::ReadPictureRecord(blob, 4 + picture.size() + 8);
  ASSERT_EQ(after.size(), 1u);
  EXPECT_EQ(after[0], 9);
}

struct BadRecord {
  const char* name;
  std::vector<std::uint8_t> blob;
  std::size_t offset;
  const char* error;
};

std::vector<std::uint8_t> With(std::vector<std::uint8_t> bytes, std::size_t at,
                               std::uint8_t value) {
  // The vector is a copy, so the shared good records stay intact; the position must lie inside it.
  bytes[at] = value;
  return bytes;
}

std::vector<std::uint8_t> Cut(std::vector<std::uint8_t> bytes, std::size_t size) {
  bytes.resize(size);
  return bytes;
}

void PrintTo(const BadRecord& c, std::ostream* os) { *os << c.name; }

class BadRecords : public ::testing::TestWithParam<BadRecord> {};

TEST_P(BadRecords, AreTheRunTimeErrorNeverAReadPastTheBuffer) {
  host::sim::SimPlatform sim;
  host::Host host(sim);
  // Exited has to come out of the read itself; the error line then tells which check fired.
  EXPECT_THROW(host::ReadPictureRecord(GetParam().blob, GetParam().offset), host::sim::Exited);
  EXPECT_EQ(sim.error_line(),
            std::string("Flitterpane: run-time error: bad picture record: ") + GetParam().error);
}

// 16 bytes in all, with 12 in the first length and 4 in the second. Cutting to 11 breaks the
// header, cutting to 15 only the picture.
const auto kGood = Record({1, 2, 3, 4});
const auto kLarge = Record(LargePicture());

// In HugeLength the lengths become 0xFF000008 and 0xFF000000, which still agree, so only the check
// against the buffer's end can stop it. OffsetPastTheEnd needs care with unsigned sizes, where 16
// - 100 would wrap to a huge remainder.
INSTANTIATE_TEST_SUITE_P(
    Records, BadRecords,
    ::testing::Values(
        BadRecord{"Empty", {}, 0, "shorter than its header"},
        BadRecord{"ShortHeader", Cut(kGood, 11), 0, "shorter than its header"},
        BadRecord{"OffsetPastTheEnd", kGood, 100, "shorter than its header"},
        BadRecord{"OffsetNearTheEnd", kGood, 8, "shorter than its header"},
        BadRecord{"WrongTag", With(kGood, 5, 'x'), 0, "no \"lt\" tag"},
        BadRecord{"ReservedNotZero", With(kGood, 7, 1), 0, "reserved bytes not zero"},
        BadRecord{"LengthNotNPlus8", With(kGood, 0, 13), 0,
                  "record length does not match picture length"},
        BadRecord{"PictureRunsPastTheEnd", Cut(kGood, 15), 0, "picture runs past the end"},
        BadRecord{"LargeLengthNotNPlus8InTheThirdByte", With(kLarge, 2, 0x02), 0,
                  "record length does not match picture length"},
        BadRecord{"LargePictureLengthNotNInTheThirdByte", With(kLarge, 10, 0x00), 0,
                  "record length does not match picture length"},
        BadRecord{"LargePictureRunsPastTheEnd", Cut(kLarge, 12 + 69'999), 0,
                  "picture runs past the end"},
        BadRecord{"HugeLength", With(With(Record({}), 3, 0xFF), 11, 0xFF), 0,
                  "picture runs past the end"},
        // N + 8 wraps to 0 in 32 bits.
        BadRecord{
            "LengthWrapsToZero",
            With(With(With(With(With(Record({}), 0, 0), 8, 0xF8), 9, 0xFF), 10, 0xFF), 11, 0xFF), 0,
            "record length does not match picture length"},
        BadRecord{"WrappingLength",
                  With(With(With(With(Record({}), 0, 0xFF), 1, 0xFF), 2, 0xFF), 3, 0xFF), 0,
                  "record length does not match picture length"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
