/*
 * Stands in for a native window by keeping its state in fields under one mutex. Tests script that
 * state and the failures, then read back the log of operations. The operations that change the
 * window go through record(), which logs the call and looks up a scripted failure, and they touch
 * the state only when it reports success. The scripting setters bypass both the log and the
 * failures.
 */
#include "shell/fake/fake_window.h"

#include <fmt/format.h>

namespace shell::fake {

void FakeWindow::fail(const std::string& operation, std::string error) {
  std::lock_guard lock(mutex_);
  // The key is the bare operation name, without arguments. The failure repeats on each call until
  // succeed() removes it, and a second fail() for the same operation replaces the text.
  failures_[operation] = std::move(error);
}

void FakeWindow::succeed(const std::string& operation) {
  std::lock_guard lock(mutex_);
  failures_.erase(operation);
}

void FakeWindow::set_outer_size(PhysicalSize size) {
  std::lock_guard lock(mutex_);
  outer_size_ = size;
}

void FakeWindow::set_outer_position(PhysicalPosition position) {
  std::lock_guard lock(mutex_);
  position_ = position;
}

void FakeWindow::set_scale(double scale) {
  std::lock_guard lock(mutex_);
  scale_ = scale;
}

void FakeWindow::set_monitor(std::optional<Monitor> monitor) {
  std::lock_guard lock(mutex_);
  monitor_ = monitor;
}

void FakeWindow::set_native(std::optional<NativeWindowHandle> handle) {
  std::lock_guard lock(mutex_);
  native_ = handle;
}

void FakeWindow::set_visible(bool visible) {
  std::lock_guard lock(mutex_);
  // Unlike show() and hide(), this leaves no entry in the log, so preparing a window doesn't
  // disturb what a test later checks.
  visible_ = visible;
}

std::vector<std::string> FakeWindow::operations() const {
  std::lock_guard lock(mutex_);
  return operations_;
}

void FakeWindow::clear_operations() {
  std::lock_guard lock(mutex_);
  // Scripted failures stay in force; only the log is emptied.
  operations_.clear();
}

bool FakeWindow::visible() const {
  std::lock_guard lock(mutex_);
  return visible_;
}

bool FakeWindow::always_on_top() const {
  std::lock_guard lock(mutex_);
  return always_on_top_;
}

bool FakeWindow::skips_taskbar() const {
  std::lock_guard lock(mutex_);
  return skip_taskbar_;
}

bool FakeWindow::destroyed() const {
  std::lock_guard lock(mutex_);
  return destroyed_;
}

PhysicalPosition FakeWindow::position() const {
  std::lock_guard lock(mutex_);
  return position_;
}

// The caller must hold mutex_, as this reads and writes guarded fields without locking. The text
// is logged before the failure lookup, so a failed attempt shows up in operations() as well.
Status FakeWindow::record(const std::string& operation, std::string text) {
  operations_.push_back(std::move(text));
  const auto failure = failures_.find(operation);
  if (failure == failures_.end()) return {};
  return Error{failure->second};
}

Status FakeWindow::show() {
  std::lock_guard lock(mutex_);
  Status status = record("show", "show");
  // With a failure scripted for "show", the log gains "show" but the window stays as visible as it
  // was.
  if (status) visible_ = true;
  return status;
}

Status FakeWindow::hide() {
  std::lock_guard lock(mutex_);
  Status status = record("hide", "hide");
  if (status) visible_ = false;
  return status;
}

Status FakeWindow::unminimize() {
  std::lock_guard lock(mutex_);
  return record("unminimize", "unminimize");
}

Status FakeWindow::set_focus() {
  std::lock_guard lock(mutex_);
  return record("set_focus", "set_focus");
}

Result<bool> FakeWindow::is_visible() {
  std::lock_guard lock(mutex_);
  return answer("is_visible", visible_);
}

Result<bool> FakeWindow::is_always_on_top() {
  std::lock_guard lock(mutex_);
  return answer("is_always_on_top", always_on_top_);
}

Status FakeWindow::set_always_on_top(bool on_top) {
  std::lock_guard lock(mutex_);
  // The failure key and the logged text differ: a failure set for "set_always_on_top" applies to
  // both values, while the log tells "set_always_on_top true" from "set_always_on_top false".
  Status status = record("set_always_on_top", fmt::format("set_always_on_top {}", on_top));
  if (status) always_on_top_ = on_top;
  return status;
}

Status FakeWindow::set_skip_taskbar(bool skip) {
  std::lock_guard lock(mutex_);
  Status status = record("set_skip_taskbar", fmt::format("set_skip_taskbar {}", skip));
  if (status) skip_taskbar_ = skip;
  return status;
}

Status FakeWindow::destroy() {
  std::lock_guard lock(mutex_);
  Status status = record("destroy", "destroy");
  // Only a flag changes here. FakeApp::get_window() reads it and then forgets the window.
  if (status) destroyed_ = true;
  return status;
}

std::optional<NativeWindowHandle> FakeWindow::native_handle() {
  std::lock_guard lock(mutex_);
  // The return type can't carry an error, so a scripted failure looks the same to the caller as a
  // window without a native handle.
  if (!record("native_handle", "native_handle")) return std::nullopt;
  return native_;
}

Result<PhysicalSize> FakeWindow::outer_size() {
  std::lock_guard lock(mutex_);
  return answer("outer_size", outer_size_);
}

Result<PhysicalPosition> FakeWindow::outer_position() {
  std::lock_guard lock(mutex_);
  return answer("outer_position", position_);
}

Result<double> FakeWindow::scale_factor() {
  std::lock_guard lock(mutex_);
  return answer("scale_factor", scale_);
}

Result<std::optional<Monitor>> FakeWindow::current_monitor() {
  std::lock_guard lock(mutex_);
  return answer("current_monitor", monitor_);
}

Status FakeWindow::set_size(LogicalSize size) {
  std::lock_guard lock(mutex_);
  Status status = record("set_size", fmt::format("set_size {}x{}", size.width, size.height));
  if (status) {
    // Converts logical to physical pixels with the current scale, and the cast drops the fraction:
    // a width of 101 at scale 1.5 is 151.5 and becomes 151. A later set_scale() doesn't recompute
    // the stored size.
    outer_size_ = {static_cast<std::uint32_t>(size.width * scale_), static_cast<std::uint32_t>(size.height * scale_)};
  }
  return status;
}

Status FakeWindow::set_position(PhysicalPosition position) {
  std::lock_guard lock(mutex_);
  Status status = record("set_position", fmt::format("set_position {},{}", position.x, position.y));
  if (status) position_ = position;
  return status;
}

Status FakeWindow::eval(std::string_view script) {
  std::lock_guard lock(mutex_);
  return record("eval", fmt::format("eval {}", script));
}

}  // namespace shell::fake
