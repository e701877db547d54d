#include "walk.h"

#include <optional>
#include <string>

#include "native_path.h"
#include "platform/files/paths.h"
#include "platform/listing/dir_search.h"
#include "platform/listing/hard_link.h"
#include "platform/text/counts.h"

namespace zov_cli {
namespace {

bool is_green(const std::optional<rules::RuleMatch>& match) { return match && match->state == rules::State::green; }

bool is_folder_to_enter(const platform::EntryInfo& entry) {
  return (entry.attributes & platform::kAttrDirectory) != 0 && (entry.attributes & platform::kAttrReparsePoint) == 0;
}

// A folder reparse point that is not a link or junction.
bool is_skipped(const platform::EntryInfo& entry) {
  const bool is_dir = (entry.attributes & platform::kAttrDirectory) != 0;
  const bool is_reparse = (entry.attributes & platform::kAttrReparsePoint) != 0;
  return is_dir && is_reparse && (entry.reparse_tag & platform::kReparseTagNameSurrogate) == 0;
}

// Sums stop at the largest value: no entry can make a total smaller.
void count_file(Node& folder, const platform::EntryInfo& entry) {
  folder.bytes = platform::add_saturating(folder.bytes, entry.size);
  folder.files += 1;
}

// One folder on the way down, with the entries still to visit in listing
// order: all of them where the folder keeps its children, else only the
// subfolders (its files are counted while the listing is read). Its path is
// the walker's shown path up to the folder's end; `node.path` holds a copy
// only where the node is kept.
struct Frame {
  Node node;
  std::uint64_t depth = 0;
  bool own_green = false;
  bool listed = false;
  std::size_t parent_end = 0;  // length of the parent's shown path
  std::vector<platform::FolderEntry> entries;
  std::size_t next = 0;
};

class Walker {
 public:
  Walker(const rules::RuleEngine& engine, std::uint64_t& denied, GreenList& greens, platform::FolderWalk& folders)
      : engine_(engine), denied_(denied), greens_(greens), folders_(folders) {}

 private:
  // Takes the entries of `frame`'s listing.
  auto visitor(Frame& frame) {
    return [this, &frame](std::string_view name, const platform::EntryInfo& info) {
      if (is_skipped(info)) return;
      // Only files carry a hard link: a later name of one adds nothing.
      if (info.hard_link && !links_.first_meeting(*info.hard_link)) return;
      if (frame.depth != 0 || is_folder_to_enter(info)) {
        frame.entries.push_back({std::string(name), info});
      } else {
        count_file(frame.node, info);
      }
    };
  }

 public:
  Node run(std::string_view path, std::uint64_t depth) {
    const std::string listed = listing_path(path);
    // Entry paths are joined to the listed path as text.
    shown_ = display_path(listed);
    Frame root = start_frame(root_name(path), depth, nullptr, display_path(path), 0);
    list(root, folders_.enter_root(listed, visitor(root)));
    stack_.push_back(std::move(root));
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
  // A frame for the folder whose path is `shown_`, its own match evaluated;
  // `kept_path` is stored in the node when the node is kept.
  Frame start_frame(std::string name, std::uint64_t depth, std::shared_ptr<const Mark> inherited,
                    std::optional<std::string> kept_path, std::size_t parent_end) {
    Frame frame;
    frame.depth = depth;
    frame.parent_end = parent_end;
    frame.node.name = std::move(name);
    frame.node.dirs = 1;
    auto own = engine_.evaluate(kept_path ? *kept_path : shown_);
    frame.own_green = is_green(own);
    frame.node.mark = own ? mark_of(std::move(*own)) : std::move(inherited);
    if (kept_path) frame.node.path = std::move(*kept_path);
    return frame;
  }

  void list(Frame& frame, platform::FolderRead read) {
    frame.listed = read != platform::FolderRead::refused;
    if (read != platform::FolderRead::complete) ++denied_;
    if (frame.depth != 0) frame.node.children.reserve(frame.entries.size());
  }

  void visit(Frame& folder, platform::FolderEntry& entry) {
    // Only the name is turned into text: the path's text is the folder's
    // joined to it, as no invalid sequence runs across a separator.
    std::string name = native_text(entry.name);
    if (is_folder_to_enter(entry.info)) {
      const bool kept = folder.depth != 0;
      const std::size_t parent_end = shown_.size();
      platform::append_path(shown_, name, platform::kSeparator);
      // Below a kept folder the child is kept too and inherits its mark.
      std::shared_ptr<const Mark> inherited = kept ? folder.node.mark : nullptr;
      Frame child = start_frame(std::move(name), kept ? folder.depth - 1 : 0, std::move(inherited),
                                kept ? std::optional<std::string>(shown_) : std::nullopt, parent_end);
      const platform::FolderRead read = folders_.enter(entry.name, entry.info, visitor(child));
      if (read != platform::FolderRead::elsewhere) {
        list(child, read);
        stack_.push_back(std::move(child));
        return;
      }
      // A folder on another file system counts as a link to it does.
      shown_.resize(parent_end);
      if (!kept) {
        count_file(folder.node, entry.info);
        return;
      }
      name = std::move(child.node.name);
    }
    visit_file(folder, std::move(name), entry.info);
  }

  void visit_file(Frame& folder, std::string name, const platform::EntryInfo& info) {
    count_file(folder.node, info);
    Node file{std::move(name), {}, info.size, 0, 0, nullptr, {}};
    file.path = platform::join_path(shown_, file.name);
    auto own = engine_.evaluate(file.path);
    const bool own_green = is_green(own);
    file.mark = own ? mark_of(std::move(*own)) : folder.node.mark;
    if (own_green) greens_.add(file);
    folder.node.children.push_back(std::move(file));
  }

  Node leave(Frame& folder) {
    if (folder.listed && folder.own_green) {
      Node copy = without_children(folder.node);
      if (copy.path.empty()) copy.path = shown_;
      greens_.add(std::move(copy));
    }
    folders_.leave();
    shown_.resize(folder.parent_end);
    return std::move(folder.node);
  }

  static void add_child(Frame& parent, Node child) {
    parent.node.bytes = platform::add_saturating(parent.node.bytes, child.bytes);
    parent.node.files = platform::add_saturating(parent.node.files, child.files);
    parent.node.dirs = platform::add_saturating(parent.node.dirs, child.dirs);
    if (parent.depth != 0) parent.node.children.push_back(std::move(child));
  }

  const rules::RuleEngine& engine_;
  std::uint64_t& denied_;
  GreenList& greens_;
  platform::FolderWalk& folders_;
  platform::HardLinksMet links_;
  std::vector<Frame> stack_;
  std::string shown_;  // path of the folder entered last, as text
};

}  // namespace

Node walk(std::string_view path, std::uint64_t depth, const rules::RuleEngine& engine, std::uint64_t& denied,
          GreenList& greens, platform::FolderWalk& folders) {
  return Walker(engine, denied, greens, folders).run(path, depth);
}

Node walk(std::string_view path, std::uint64_t depth, const rules::RuleEngine& engine, std::uint64_t& denied,
          GreenList& greens) {
  return walk(path, depth, engine, denied, greens, *platform::system_folder_walk());
}

}  // namespace zov_cli
