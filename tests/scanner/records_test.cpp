/*
 * Pins the exact JSON text of events, child rows, pages and drive lists, down to key order,
 * escaping and fields left out. Each record is filled by hand and its dumped text compared. Events
 * have their keys sorted, whereas rows, pages and drives keep a fixed order of their own.
 */
#include <gtest/gtest.h>

#include "scanner/event_channel.h"
#include "scanner/records.h"
#include "scanner/scan_tree.h"

namespace {

using namespace scanner;

TEST(DriveKindText, NamesEachKind) {
  using platform::DriveKind;
  const std::pair<DriveKind, std::string> cases[] = {
      {DriveKind::Removable, "可移动"}, {DriveKind::Fixed, "本地磁盘"}, {DriveKind::Remote, "网络"},
      {DriveKind::Cdrom, "光驱"},       {DriveKind::Ramdisk, "内存盘"}, {DriveKind::Unknown, "未知"},
  };
  // The kind is printed as a number to tell which of the six cases failed.
  for (const auto& [kind, text] : cases) EXPECT_EQ(kind_text(kind), text) << static_cast<int>(kind);
}

TEST(EventJson, WritesKeysInByteOrderWithTheTag) {
  // The last field of DoneEvent picks the tag: false gives "done", true gives "cancel". The epoch
  // 18446744073709551615 is 2^64 - 1 and must not be rounded or turn negative. The byte 0xFF has
  // to be replaced before the dump, which by default throws on invalid UTF-8.
  const std::pair<Event, std::string> cases[] = {
      {Event{StartEvent{"C:\\", 7}}, R"({"epoch":7,"path":"C:\\","t":"start"})"},
      {Event{ProgressEvent{"C:\\a\"b", 1, 2, 3, 4, 5, 6}},
       R"({"bytes":1,"cur":"C:\\a\"b","dirs":3,"done_dirs":5,"epoch":4,"files":2,"t":"progress","total_dirs":6})"},
      {Event{DoneEvent{10, 20, 30, 40, 50, false}},
       R"({"bytes":10,"dirs":30,"elapsed_ms":40,"epoch":50,"files":20,"t":"done"})"},
      {Event{DoneEvent{10, 20, 30, 40, 18446744073709551615ULL, true}},
       R"({"bytes":10,"dirs":30,"elapsed_ms":40,"epoch":18446744073709551615,"files":20,"t":"cancel"})"},
      {Event{StartEvent{"bad\xFF\n", 1}}, "{\"epoch\":1,\"path\":\"bad\xEF\xBF\xBD\\n\",\"t\":\"start\"}"},
  };
  for (const auto& [event, expected] : cases) EXPECT_EQ(event.to_json().dump(), expected);
}

TEST(ChildMetaJson, LeavesOutEmptyOptionalFields) {
  // An optional field is written once it is set, even to false as done is here; the rows below
  // leave it unset and lack the key. n, d and s are in every row, s even when it is 0.
  ChildMeta folder{.n = "sub", .d = true, .s = 5, .idx = 3u, .files = 2u, .dirs = 1u, .timed_out = true, .done = false};
  EXPECT_EQ(to_json(folder).dump(),
            R"({"n":"sub","d":true,"s":5,"idx":3,"files":2,"dirs":1,"timed_out":true,"done":false})");
  ChildMeta file{.n = "a.txt", .s = 9};
  EXPECT_EQ(to_json(file).dump(), R"({"n":"a.txt","d":false,"s":9})");
  ChildMeta junction{.n = "link", .d = true};
  EXPECT_EQ(to_json(junction).dump(), R"({"n":"link","d":true,"s":0})");
  ChildMeta more{.n = "__more__", .s = 100, .files = 4u};
  EXPECT_EQ(to_json(more).dump(), R"({"n":"__more__","d":false,"s":100,"files":4})");
}

TEST(ChildrenPageJson, KeepsTheFieldOrder) {
  ChildrenPage page;
  page.epoch = 3;
  page.idx = 0;
  page.path = "C:";
  page.s = 1;
  page.files = 2;
  page.dirs = 0;
  page.done = true;
  // Fields the test never sets are written too: denied and timed_out as false, items as an empty
  // list and files_total as 0.
  EXPECT_EQ(
      to_json_text(page),
      R"({"epoch":3,"idx":0,"path":"C:","s":1,"files":2,"dirs":0,"done":true,"denied":false,"timed_out":false,"items":[],"files_total":0})");
}

TEST(DriveInfoJson, WritesTheKindTextAsItIs) {
  // used is 40 although total - free is 50, which shows that the number is passed on and not
  // computed.
  const std::vector<DriveInfo> drives = {{"C:", "本地磁盘", "", "C:\\", 100, 50, 40}};
  EXPECT_EQ(to_json(drives).dump(),
            R"([{"letter":"C:","kind":"本地磁盘","label":"","root":"C:\\","total":100,"free":50,"used":40}])");
}

}  // namespace
