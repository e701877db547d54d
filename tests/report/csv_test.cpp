/*
 * Checks the CSV report from the quoting of one field up to whole tables. Tests build a ScanTree,
 * run write_csv into a BufferedWriter, and look at what reaches the ByteWriter behind it. The
 * writers defined here stand at that end: one keeps everything, one fails from a chosen write on,
 * and one keeps only the tail of a very large output. Together they show the text, the block sizes
 * and the handling of errors.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "report/csv.h"
#include "report_trees.h"

namespace {

using report::BufferedWriter;
using report::IoError;
using report_test::add_dir;
using scanner::ScanTree;

// Keeps what it is given, and the size of each write.
class MemoryWriter : public report::ByteWriter {
 public:
  std::optional<IoError> write(std::string_view bytes) override {
    text.append(bytes);
    writes.push_back(bytes.size());
    return std::nullopt;
  }
  std::string text;
  std::vector<std::size_t> writes;
};

// Fails its write number `failing` (counted from 1) and every one after it.
class FailingWriter : public report::ByteWriter {
 public:
  explicit FailingWriter(int failing) : failing_(failing) {}
  std::optional<IoError> write(std::string_view bytes) override {
    ++calls;
    // Failing on every later call too means that calls goes past failing_ if the code under test
    // keeps writing after an error.
    if (calls >= failing_) return IoError{"disk full"};
    written += bytes.size();
    return std::nullopt;
  }
  int calls = 0;
  std::size_t written = 0;

 private:
  int failing_;
};

std::string csv_of(const ScanTree& tree) {
  MemoryWriter memory;
  BufferedWriter buffer(memory);
  EXPECT_FALSE(report::write_csv(tree, buffer).has_value());
  // The text is copied while the buffer is still alive, so it is complete only because write_csv
  // flushes before it returns.
  return memory.text;
}

TEST(CsvField, QuotesOnlyCommaQuoteCarriageReturnAndLineFeed) {
  // Only four characters cause quoting; blanks, semicolons, tabs and non-ASCII bytes do not. A
  // quote inside is doubled and the field wrapped, so a single quote becomes four.
  const struct {
    const char* text;
    const char* field;
  } cases[] = {
      {"plain", "plain"},
      {"", ""},
      {" blanks ; semicolons\tand tab ", " blanks ; semicolons\tand tab "},
      {"\xe6\x96\x87\xe6\xa1\xa3", "\xe6\x96\x87\xe6\xa1\xa3"},
      {"a,b", "\"a,b\""},
      {"say \"hi\"", "\"say \"\"hi\"\"\""},
      {"\"", "\"\"\"\""},
      {"line\nfeed", "\"line\nfeed\""},
      {"carriage\rreturn", "\"carriage\rreturn\""},
      {"\"a\",\"\"", "\"\"\"a\"\",\"\"\"\"\""},
  };
  for (const auto& c : cases) EXPECT_EQ(report::csv_field(c.text), c.field) << c.text;
}

TEST(WriteCsv, OnlyRootTreeGivesHeaderAndRootLine) {
  ScanTree tree("C:\\a,b");
  // The size needs more than 32 bits, so a narrowed count would show.
  report_test::set_totals(tree.node(0), {.bytes = 1234567890123, .files = 5, .dirs = 0, .done = false});
  EXPECT_EQ(csv_of(tree),
            "path,size_bytes,files,dirs,done,denied,timed_out\n"
            "\"C:\\a,b\",1234567890123,5,0,false,false,false\n");
}

TEST(WriteCsv, PreOrderLinesWithEveryFieldAndLineFeedsOnly) {
  ScanTree tree("R");
  report_test::set_totals(tree.node(0), {.bytes = 100, .files = 10, .dirs = 6});
  // Folders are added in the order a, b, a1, b1, a2, which is not the order expected in the file:
  // each folder is followed by everything below it before its next sibling.
  const auto a = add_dir(tree, 0, "a", {.bytes = 60, .files = 6, .dirs = 2});
  const auto b = add_dir(tree, 0, "b", {.bytes = 40, .files = 4, .dirs = 1, .denied = true});
  const auto a1 = add_dir(tree, a, "a1", {.bytes = 1, .files = 2, .dirs = 3, .done = false});
  const auto b1 = add_dir(tree, b, "b \"1\"", {.timed_out = true});
  const auto a2 = add_dir(tree, a, "a2", {.denied = true, .timed_out = true});
  // Takes paths from the tree, so the expectation holds with either path separator.
  const auto p = [&](std::uint32_t id) { return report::csv_field(tree.path_of(id)); };
  const std::string expected =
      "path,size_bytes,files,dirs,done,denied,timed_out\n"
      "R,100,10,6,true,false,false\n" +
      p(a) + ",60,6,2,true,false,false\n" +   //
      p(a1) + ",1,2,3,false,false,false\n" +  //
      p(a2) + ",0,0,0,true,true,true\n" +     //
      p(b) + ",40,4,1,true,true,false\n" +    //
      p(b1) + ",0,0,0,true,false,true\n";
  const std::string csv = csv_of(tree);
  EXPECT_EQ(csv, expected);
  EXPECT_EQ(csv.find('\r'), std::string::npos);
  // The name b "1" is written with both quotes doubled, and the third quote at the end closes the
  // field.
  EXPECT_NE(csv.rfind("\"\"1\"\"\""), std::string::npos);  // the quoted name really got its quotes doubled
}

TEST(WriteCsv, PathsAreThoseOfTheTreeAlsoBelowARootEndingInASeparator) {
  // Two of the roots already end in a separator, where joining could produce a double one.
  for (const char* root : {"/", "C:\\", "/data/scan"}) {
    ScanTree tree(root);
    const auto x = add_dir(tree, 0, "x");
    const auto y = add_dir(tree, x, "y");
    const auto z = add_dir(tree, 0, "z");
    const std::string csv = csv_of(tree);
    // The line feed before and the comma after pin the whole field, so a path that is only part of
    // a longer one does not match.
    for (const auto id : {x, y, z}) EXPECT_NE(csv.find("\n" + tree.path_of(id) + ","), std::string::npos) << root;
  }
}

// Counts what it is given and keeps only the end of it.
class TailWriter : public report::ByteWriter {
 public:
  std::optional<IoError> write(std::string_view bytes) override {
    total += bytes.size();
    tail.append(bytes);
    // Trims only above 128 KiB and then back to 64 KiB, so memory stays bounded without moving the
    // text on each write.
    if (tail.size() > 2 * kKept) tail.erase(0, tail.size() - kKept);
    return std::nullopt;
  }
  static constexpr std::size_t kKept = 64 * 1024;
  std::size_t total = 0;
  std::string tail;
};

TEST(WriteCsv, TenThousandLevelsDeepAreWrittenWithoutRecursion) {
  constexpr std::uint32_t kDepth = 10000;
  ScanTree tree("R");
  const auto deepest = report_test::add_chain(tree, kDepth);
  TailWriter tail;
  BufferedWriter buffer(tail);
  ASSERT_FALSE(report::write_csv(tree, buffer).has_value());
  std::size_t expected_size = report::kCsvHeader.size() + 1 + std::string_view("R,0,0,0,false,false,false\n").size();
  // Level 1 as an example: a 3-byte path, the 5 digits of 10000 and 23 fixed bytes make 31. The
  // size falls by one per level, down to 1 at the deepest.
  for (std::uint32_t level = 1; level <= kDepth; ++level) {
    // "R" and "/d" (or "\\d") per level
    expected_size +=
        1 + 2 * level + std::to_string(kDepth + 1 - level).size() + std::string_view(",,0,0,true,false,false\n").size();
  }
  EXPECT_EQ(tail.total, expected_size);
  // The last line holds a path of 20001 bytes, well within the 64 KiB that the writer keeps.
  EXPECT_TRUE(tail.tail.ends_with("\n" + tree.path_of(deepest) + ",1,0,0,true,false,false\n"));
}

TEST(WriteCsv, PassesTheTableOnInBlocksOfTheBufferSize) {
  ScanTree tree("R");
  // At about 35 bytes a line this comes to more than eight blocks, enough for several full ones.
  for (int i = 0; i < 2000; ++i) add_dir(tree, 0, "folder-" + std::to_string(i));
  MemoryWriter memory;
  BufferedWriter buffer(memory);
  ASSERT_FALSE(report::write_csv(tree, buffer).has_value());
  ASSERT_GT(memory.writes.size(), 2u);
  // The last write is left out because it carries whatever remains at the flush.
  for (std::size_t i = 0; i + 1 < memory.writes.size(); ++i) EXPECT_EQ(memory.writes[i], 8192u) << i;
  EXPECT_LE(memory.writes.back(), 8192u);
  EXPECT_EQ(memory.text, csv_of(tree));
}

TEST(WriteCsv, TheFirstFailedWriteEndsItAndIsReported) {
  ScanTree tree("R");
  for (int i = 0; i < 2000; ++i) add_dir(tree, 0, "folder-" + std::to_string(i));
  const struct {
    const char* what;
    int failing_write;
  } cases[] = {
      {"first block", 1}, {"a later block", 3}, {"the final flush", 0},  // filled in below: the last write
  };
  MemoryWriter memory;
  BufferedWriter counting(memory);
  ASSERT_FALSE(report::write_csv(tree, counting).has_value());
  // A run without errors tells how many writes there are; the last of them is the final flush,
  // which replaces the 0 in the table.
  const int last_write = static_cast<int>(memory.writes.size());
  for (const auto& c : cases) {
    FailingWriter failing(c.failing_write == 0 ? last_write : c.failing_write);
    BufferedWriter buffer(failing);
    const auto error = report::write_csv(tree, buffer);
    ASSERT_TRUE(error.has_value()) << c.what;
    EXPECT_EQ(error->text, "disk full") << c.what;
    // The count stops at the failing write, so nothing was sent after the error.
    EXPECT_EQ(failing.calls, c.failing_write == 0 ? last_write : c.failing_write) << c.what;
  }
}

}  // namespace
