/*
 * Makes the first thread start fail while the menu is shown and expects the process to end with
 * code 101.
 */
#include <gtest/gtest.h>

#include "tray_fixture.h"

namespace {

namespace tray_menu = vy_kit::tray_menu;
using vy_kit_test::TrayTest;

TEST_F(TrayTest, StalenessCheckThatCannotStartIsAFatalStop) {
  build_window();
  runtime.fail_starts_after(0);
  EXPECT_EXIT(tray_menu::show_tray_menu(app, config), ::testing::ExitedWithCode(101), "failed to spawn thread");
}

}  // namespace
