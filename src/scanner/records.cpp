/*
 * Turns scan rows, pages and drives into JSON whose keys follow the order of assignment, and
 * builds the drive records from the platform's list. A page converts its rows through the row
 * overload, and a drive list does the same with its drives. Names, paths and labels are first made
 * valid UTF-8, because dump() by default throws on invalid bytes.
 */
#include "scanner/records.h"

#include "platform/text/text.h"

namespace scanner {

OrderedJson to_json(const ChildMeta& row) {
  OrderedJson json;
  json["n"] = platform::to_valid_utf8(row.n);
  json["d"] = row.d;
  json["s"] = row.s;
  // These tests ask whether a value is present, not whether it is nonzero: an index of 0 or a
  // false flag is still written, and an absent one leaves out its key.
  if (row.idx) json["idx"] = *row.idx;
  if (row.files) json["files"] = *row.files;
  if (row.dirs) json["dirs"] = *row.dirs;
  if (row.denied) json["denied"] = *row.denied;
  if (row.timed_out) json["timed_out"] = *row.timed_out;
  if (row.done) json["done"] = *row.done;
  return json;
}

OrderedJson to_json(const ChildrenPage& page) {
  OrderedJson json;
  json["epoch"] = page.epoch;
  json["idx"] = page.idx;
  json["path"] = platform::to_valid_utf8(page.path);
  json["s"] = page.s;
  json["files"] = page.files;
  json["dirs"] = page.dirs;
  json["done"] = page.done;
  json["denied"] = page.denied;
  json["timed_out"] = page.timed_out;
  OrderedJson items = OrderedJson::array();
  for (const ChildMeta& row : page.items) items.push_back(to_json(row));
  json["items"] = std::move(items);
  json["files_total"] = page.files_total;
  return json;
}

OrderedJson to_json(const DriveInfo& drive) {
  OrderedJson json;
  json["letter"] = platform::to_valid_utf8(drive.letter);
  json["kind"] = drive.kind;
  json["label"] = platform::to_valid_utf8(drive.label);
  json["root"] = platform::to_valid_utf8(drive.root);
  json["total"] = drive.total;
  json["free"] = drive.free;
  json["used"] = drive.used;
  return json;
}

OrderedJson to_json(const std::vector<DriveInfo>& drives) {
  OrderedJson json = OrderedJson::array();
  for (const DriveInfo& drive : drives) json.push_back(to_json(drive));
  return json;
}

std::string to_json_text(const ChildrenPage& page) { return to_json(page).dump(); }

std::string kind_text(platform::DriveKind kind) {
  // Unknown leaves the switch and shares the final return with values outside the enumeration, so
  // there is text for every kind.
  switch (kind) {
    case platform::DriveKind::Removable: return "可移动";
    case platform::DriveKind::Fixed: return "本地磁盘";
    case platform::DriveKind::Remote: return "网络";
    case platform::DriveKind::Cdrom: return "光驱";
    case platform::DriveKind::Ramdisk: return "内存盘";
    case platform::DriveKind::Unknown: break;
  }
  return "未知";
}

std::vector<DriveInfo> drive_records() {
  std::vector<DriveInfo> drives;
  // Bound by non-const reference so that the strings can be moved into the record instead of
  // copied.
  for (platform::Drive& drive : platform::list_drives()) {
    drives.push_back(DriveInfo{std::move(drive.letter), kind_text(drive.kind), std::move(drive.label),
                               std::move(drive.root), drive.total, drive.free, drive.used});
  }
  return drives;
}

}  // namespace scanner
