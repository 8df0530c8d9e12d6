// The texts the store makes: masked locations and queue paths, queue lines,
// times, digests, and the rows it refuses.
#include <gtest/gtest.h>

#include <cmath>

#include "Result_row.h"
#include "Row_codec.h"
#include "Sha256.h"
#include "Store_case.h"
#include "Store_location.h"
#include "Temp_dir.h"
#include "Utc_time.h"

namespace doz::test {
namespace {

using namespace results;

TEST(StoreLocation, MasksEveryPasswordAndNothingElse) {
  const std::pair<const char*, const char*> cases[] = {
      {"postgresql://doz:secret@db.example/results", "postgresql://doz:***@db.example/results"},
      {"postgres://u:p@ss@h:5432,h2:5433/db?sslmode=require&password=other#x",
       "postgres://u:***@h:5432,h2:5433/db?sslmode=require&password=***#x"},
      {"postgresql:///db?host=/run/pg&pass%77ord=x&user=a",
       "postgresql:///db?host=/run/pg&pass%77ord=***&user=a"},
      {"postgresql://doz@h/db?application_name=a:b@c",
       "postgresql://doz@h/db?application_name=a:b@c"},
      {"/batch/x:y@z/results.sqlite", "/batch/x:y@z/results.sqlite"},
  };
  for (const auto& [location, masked] : cases) EXPECT_EQ(MaskedLocation(location), masked);
  EXPECT_EQ(
      Scrubbed("auth failed for s3cret at postgres://u:s3cret@h/db", "postgres://u:s3cret@h/db"),
      "auth failed for *** at postgres://u:***@h/db");
  EXPECT_EQ(Scrubbed("p%40ss or p@ss", "postgres://u:p%40ss@h/db"), "*** or ***");
}

TEST(StoreLocation, DerivesTheQueuePathWithoutThePassword) {
  EXPECT_EQ(QueuePathOf("batch/results.sqlite", "/q"), "batch/results.sqlite.queue");
  const auto one = QueuePathOf("postgresql://doz:one@db.example:5433/line", "/q");
  ASSERT_TRUE(one);
  EXPECT_EQ(one->rfind("/q/pg-doz_db.example-5433-line-", 0), 0u) << *one;
  EXPECT_EQ(one->find("one"), std::string::npos);
  EXPECT_EQ(QueuePathOf("postgresql://doz:two@db.example:5433/line", "/q"), one);
  EXPECT_NE(QueuePathOf("postgresql://doz:one@db.example:5433/other", "/q"), one);
  EXPECT_FALSE(QueuePathOf("", "/q"));
}

TEST(RowCodec, ReadsBackEveryRowAndNoLineCutShort) {
  TResultRow row = PartRow("a\tb\\n\r\n“x”");
  row.Verdict = TVerdict::Fail;
  row.Reasons = {"", "L\\t > 2.6", "不合格\t理由"};
  row.Values.push_back({"tiny", -4.9e-324, -0.0, std::nullopt});
  row.Values.push_back({"third", 0.1 + 0.2, std::nullopt, std::nullopt});
  const std::string line = EncodeRow(row);
  ASSERT_EQ(line.find('\n'), line.size() - 1);
  EXPECT_EQ(DecodeRow(line), row);
  for (std::size_t cut = 0; cut + 1 < line.size(); ++cut) {
    ASSERT_FALSE(DecodeRow(line.substr(0, cut))) << "cut at " << cut;
  }
  TResultRow unstorable = row;
  unstorable.Serial.clear();
  EXPECT_FALSE(DecodeRow(EncodeRow(unstorable)));
}

TEST(RowFault, RefusesWhatAStoreCannotKeep) {
  const std::pair<const char*, void (*)(TResultRow&)> cases[] = {
      {"no id", [](TResultRow& r) { r.Id.clear(); }},
      {"no serial", [](TResultRow& r) { r.Serial.clear(); }},
      {"NUL", [](TResultRow& r) { r.Station = std::string("a\0b", 3); }},
      {"not UTF-8", [](TResultRow& r) { r.Reasons = {"\xE3\x81"}; }},
      {"overlong", [](TResultRow& r) { r.Criteria = "\xC0\xAF"; }},
      {"NaN", [](TResultRow& r) { r.Values[0].Value = std::nan(""); }},
      {"infinite limit", [](TResultRow& r) { r.Values[1].Lower = INFINITY; }},
      {"nameless value", [](TResultRow& r) { r.Values[0].Name.clear(); }},
      {"short digest", [](TResultRow& r) { r.FileSha256 = "abc"; }},
      {"upper-case digest", [](TResultRow& r) { r.FileSha256 = std::string(64, 'A'); }},
      {"error without text", [](TResultRow& r) { r.Verdict = TVerdict::MeasurementError; }},
      {"year 10000",
       [](TResultRow& r) {
         r.MeasuredAt = *ParseUtc("9999-12-31T23:59:59.999Z") + std::chrono::milliseconds(1);
       }},
  };
  EXPECT_FALSE(RowFault(PartRow("good 良品")));
  for (const auto& [name, spoil] : cases) {
    TResultRow row = PartRow("S");
    spoil(row);
    EXPECT_TRUE(RowFault(row)) << name;
  }
}

TEST(UtcTime, WritesFixedWidthTextAndReadsOnlyThat) {
  const TUtcTime t = *ParseUtc("2024-02-29T23:59:59.007Z");
  EXPECT_EQ(FormatUtc(t), "2024-02-29T23:59:59.007Z");
  EXPECT_EQ(FormatUtc(TUtcTime{}), "1970-01-01T00:00:00.000Z");
  for (const char* bad : {"2023-02-29T00:00:00.000Z", "2024-01-01T24:00:00.000Z",
                          "2024-01-01T00:00:00Z", "2024-01-01 00:00:00.000Z", ""}) {
    EXPECT_FALSE(ParseUtc(bad)) << bad;
  }
  EXPECT_EQ(ParseDateArgument("2024-02-29Z"), *ParseUtc("2024-02-29T00:00:00.000Z"));
  EXPECT_EQ(ParseDateArgument("2024-02-29T08:15Z"), *ParseUtc("2024-02-29T08:15:00.000Z"));
  EXPECT_EQ(ParseDateArgument("2024-02-29 08:15:30Z"), *ParseUtc("2024-02-29T08:15:30.000Z"));
  for (const char* bad : {"2024-02-30", "2024-2-3", "2024-02-29T8:15", "2024-02-29T08:15:3",
                          "yesterday", "2024-02-29T08:15:30.5Z"}) {
    EXPECT_FALSE(ParseDateArgument(bad)) << bad;
  }
}

TEST(Sha256, MatchesTheStandardsExamples) {
  EXPECT_EQ(Sha256Hex(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
  EXPECT_EQ(Sha256Hex("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
  EXPECT_EQ(Sha256Hex("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq"),
            "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1");
  TTempDir folder;
  WriteBytes(folder.File("a"), std::string(1000000, 'a'));
  EXPECT_EQ(FileSha256(folder.File("a")),
            "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0");
  EXPECT_FALSE(FileSha256(folder.File("missing")));
}

}  // namespace
}  // namespace doz::test
