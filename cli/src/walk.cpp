#include "walk.h"

#include <optional>
#include <string>

#include "native_path.h"
#include "platform/dir_search.h"
#include "platform/paths.h"

namespace zov_cli {
namespace {

bool is_green(const std::optional<rules::RuleMatch>& match) {
  return match && match->state == rules::State::green;
}

bool is_folder_to_enter(const platform::EntryInfo& entry) {
  return (entry.attributes & platform::kAttrDirectory) != 0 && (entry.attributes & platform::kAttrReparsePoint) == 0;
}

// A folder reparse point that is not a link or junction.
bool is_skipped(const platform::EntryInfo& entry) {
  const bool is_dir = (entry.attributes & platform::kAttrDirectory) != 0;
  const bool is_reparse = (entry.attributes & platform::kAttrReparsePoint) != 0;
  return is_dir && is_reparse && (entry.reparse_tag & platform::kReparseTagNameSurrogate) == 0;
}

void count_file(Node& folder, const platform::EntryInfo& entry) {
  folder.bytes += entry.size;
  folder.files += 1;
}

// One folder on the way down, with the entries still to visit in listing
// order: all of them where the folder keeps its children, else only the
// subfolders (its files are counted while the listing is read).
struct Frame {
  Node node;
  std::uint64_t depth = 0;
  bool own_green = false;
  bool listed = false;
  std::string listed_path;
  std::string shown_path;  // the listed path as text: entry paths are joined to it
  std::vector<platform::FolderEntry> entries;
  std::size_t next = 0;
};

class Walker {
 public:
  Walker(const rules::RuleEngine& engine, std::uint64_t& denied, GreenList& greens, const FolderReader& read_folder)
      : engine_(engine), denied_(denied), greens_(greens), read_folder_(read_folder) {}

  Node run(std::string_view path, std::uint64_t depth) {
    stack_.push_back(enter(path, display_path(path), root_name(path), depth, std::nullopt));
    for (;;) {
      Frame& top = stack_.back();
      if (top.next < top.entries.size()) {
        visit(top, top.entries[top.next++]);
        continue;
      }
      Node done = leave(top);
      stack_.pop_back();
      if (stack_.empty()) return done;
      add_child(stack_.back(), std::move(done));
    }
  }

 private:
  // `shown` is the display form of `path`.
  Frame enter(std::string_view path, std::string shown, std::string name, std::uint64_t depth,
              std::optional<Mark> inherited) {
    Frame frame;
    frame.depth = depth;
    frame.node.name = std::move(name);
    frame.node.path = std::move(shown);
    frame.node.dirs = 1;
    auto own = engine_.evaluate(frame.node.path);
    frame.own_green = is_green(own);
    frame.node.mark = own ? std::optional<Mark>(mark_of(std::move(*own))) : std::move(inherited);
    frame.listed_path = listing_path(path);
    // A subfolder is listed by its joined path as it stands, whose text is the
    // node's path; only the root's listing path may be written otherwise.
    frame.shown_path = frame.listed_path == path ? frame.node.path : display_path(frame.listed_path);
    frame.listed = read_folder_(frame.listed_path, [&frame](std::string_view name, const platform::EntryInfo& info) {
      if (frame.depth != 0 || is_folder_to_enter(info)) {
        frame.entries.push_back({std::string(name), info});
      } else if (!is_skipped(info)) {
        count_file(frame.node, info);
      }
    });
    if (!frame.listed) ++denied_;
    if (frame.depth != 0) frame.node.children.reserve(frame.entries.size());
    return frame;
  }

  void visit(Frame& folder, platform::FolderEntry& entry) {
    if (is_skipped(entry.info)) return;
    // Only the name is turned into text: the path's text is the folder's
    // joined to it, as no invalid sequence runs across a separator.
    std::string name = native_text(entry.name);
    std::string shown = platform::join_path(folder.shown_path, name);
    if (is_folder_to_enter(entry.info)) {
      const bool kept = folder.depth != 0;
      // Below a kept folder the child is kept too and inherits its mark.
      std::optional<Mark> inherited = kept ? folder.node.mark : std::nullopt;
      Frame child = enter(platform::join_path(folder.listed_path, entry.name), std::move(shown), std::move(name),
                          kept ? folder.depth - 1 : 0, std::move(inherited));
      stack_.push_back(std::move(child));
      return;
    }
    count_file(folder.node, entry.info);
    Node file{std::move(name), std::move(shown), entry.info.size, 0, 0, std::nullopt, {}};
    auto own = engine_.evaluate(file.path);
    const bool own_green = is_green(own);
    file.mark = own ? std::optional<Mark>(mark_of(std::move(*own))) : folder.node.mark;
    if (own_green) greens_.add(file);
    folder.node.children.push_back(std::move(file));
  }

  Node leave(Frame& folder) {
    if (folder.listed && folder.own_green) greens_.add(without_children(folder.node));
    return std::move(folder.node);
  }

  static void add_child(Frame& parent, Node child) {
    parent.node.bytes += child.bytes;
    parent.node.files += child.files;
    parent.node.dirs += child.dirs;
    if (parent.depth != 0) parent.node.children.push_back(std::move(child));
  }

  const rules::RuleEngine& engine_;
  std::uint64_t& denied_;
  GreenList& greens_;
  const FolderReader& read_folder_;
  std::vector<Frame> stack_;
};

}  // namespace

Node walk(std::string_view path, std::uint64_t depth, const rules::RuleEngine& engine, std::uint64_t& denied,
          GreenList& greens, const FolderReader& read_folder) {
  return Walker(engine, denied, greens, read_folder).run(path, depth);
}

}  // namespace zov_cli
