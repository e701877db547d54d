// Page calls and links checked against the page grant.

#include "shell/services/page_grant_check.h"

#include <gtest/gtest.h>

#include "shell/permissions.h"

namespace {

using shell::services::link_in_scope;
using shell::services::page_may;
namespace permissions = shell::permissions;

// Both windows share the entries in `operations`, while hide is listed only under tray-menu in
// `window_operations`, so asking for hide tells the two windows apart. Each link pattern ends in a
// star and so acts as a prefix.
shell::PageGrant grant() {
  shell::PageGrant result;
  result.windows = {"main", "tray-menu"};
  result.operations = {std::string(permissions::kWindowMinimize), std::string(permissions::kUpdaterCheck),
                       std::string(permissions::kOpenerOpenUrl)};
  result.window_operations["tray-menu"] = {std::string(permissions::kWindowHide)};
  result.link_scope = {"mailto:*", "tel:*", "http://*", "https://*"};
  return result;
}

// A call passes only if the label is granted, the page comes from the page files, and the
// operation is in the shared list or in that label's own list. Each refused row of the table
// breaks just one of these conditions, so a failing `name` points straight at it.
struct CallCase {
  const char* name;
  std::string_view label;
  bool from_page_files;
  std::string_view operation;
  bool allowed;
};

TEST(PageMay, ChecksLabelOriginAndOperation) {
  const CallCase cases[] = {
      {"hide from the tray page", "tray-menu", true, permissions::kWindowHide, true},
      {"hide from the main page", "main", true, permissions::kWindowHide, false},
      {"shared operation from main", "main", true, permissions::kWindowMinimize, true},
      {"shared operation from tray-menu", "tray-menu", true, permissions::kUpdaterCheck, true},
      {"operation outside the grant", "main", true, permissions::kProcessExit, false},
      {"unknown window", "settings", true, permissions::kWindowMinimize, false},
      {"label is matched exactly, not as a prefix", "main2", true, permissions::kWindowMinimize, false},
      {"label is case-sensitive", "Main", true, permissions::kWindowMinimize, false},
      {"empty label", "", true, permissions::kWindowMinimize, false},
      {"remote page in a granted window", "main", false, permissions::kWindowMinimize, false},
      {"remote page asking for a window's own operation", "tray-menu", false, permissions::kWindowHide, false},
      {"operation name is matched exactly", "main", true, "window:minimize ", false},
  };
  const shell::PageGrant granted = grant();
  for (const CallCase& call : cases) {
    EXPECT_EQ(page_may(granted, call.label, call.from_page_files, call.operation), call.allowed) << call.name;
  }
}

TEST(PageMay, WindowOperationsOfAnUngrantedLabelGiveNothing) {
  shell::PageGrant granted = grant();
  // The label devtools gets an operation of its own but is not added to `windows`. An entry in
  // `window_operations` adds to a granted window and cannot grant one.
  granted.window_operations["devtools"] = {std::string(permissions::kWindowHide)};
  EXPECT_FALSE(page_may(granted, "devtools", true, permissions::kWindowHide));
}

TEST(LinkInScope, OpensOnlyTheFourSchemes) {
  const struct {
    std::string_view url;
    bool allowed;
  } cases[] = {
      {"https://vorntide.example/terms", true},
      {"http://vorntide.example/", true},
      {"mailto:help@vorntide.example?subject=Hi", true},
      {"tel:+491234", true},
      {"https://", true},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"ftp://host/file", false},
      {"HTTPS://vorntide.example/", false},  // patterns are case-sensitive as written
      {"https:/single-slash", false},
      {" https://vorntide.example/", false},
      {"https://vorntide.example/a b", false},
      {"https://vorntide.example/\n", false},
      {"https://vorntide.example/\t", false},
      {std::string_view("https://x\0y", 11), false},
      {"https://x\x7f", false},
      {"", false},
      {"xhttps://vorntide.example/", false},
  };
  const shell::PageGrant granted = grant();
  for (const auto& link : cases) EXPECT_EQ(link_in_scope(granted, link.url), link.allowed) << link.url;
}

// The whole link has to match, not just its start: "/docs/more" fails because text is left over
// after the final "/docs".
TEST(LinkInScope, StarMatchesAnyRunInsideAPattern) {
  shell::PageGrant granted;
  granted.link_scope = {"https://*.example/*/docs", "a*b*c"};
  EXPECT_TRUE(link_in_scope(granted, "https://www.example/v1/docs"));
  EXPECT_TRUE(link_in_scope(granted, "https://.example//docs"));
  EXPECT_FALSE(link_in_scope(granted, "https://www.example/v1/docs/more"));
  // Here the first star takes nothing and the second takes "bb". Stopping at the first possible b
  // must not end the search for c.
  EXPECT_TRUE(link_in_scope(granted, "abbbc"));
  EXPECT_TRUE(link_in_scope(granted, "aXbYbZc"));
  EXPECT_FALSE(link_in_scope(granted, "acb"));
  // A grant with no patterns opens no link.
  EXPECT_FALSE(link_in_scope(shell::PageGrant{}, "https://x"));
}

}  // namespace
