#pragma once
// An in-memory window for tests: records every call, answers queries from
// scripted values and fails the operations it is told to fail.

#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "shell/window.h"

namespace shell::fake {

class FakeWindow final : public Window {
 public:
  explicit FakeWindow(std::string label) : label_(std::move(label)) {}

  // Scripting. `operation` is the method name ("show", "outer_size", ...).
  void fail(const std::string& operation, std::string error);
  void succeed(const std::string& operation);
  void set_outer_size(PhysicalSize size);
  void set_outer_position(PhysicalPosition position);
  void set_scale(double scale);
  void set_monitor(std::optional<Monitor> monitor);
  void set_native(std::optional<NativeWindowHandle> handle);
  void set_visible(bool visible);

  // Every call so far, queries included, as text: "show", "set_position 10,20",
  // "set_size 210x108", "set_always_on_top true", "eval <script>".
  std::vector<std::string> operations() const;
  void clear_operations();
  bool visible() const;
  bool always_on_top() const;
  bool skips_taskbar() const;
  bool destroyed() const;
  PhysicalPosition position() const;

  std::string label() const override { return label_; }
  Status show() override;
  Status hide() override;
  Status unminimize() override;
  Status set_focus() override;
  Result<bool> is_visible() override;
  Result<bool> is_always_on_top() override;
  Status set_always_on_top(bool on_top) override;
  Status set_skip_taskbar(bool skip) override;
  Status destroy() override;
  std::optional<NativeWindowHandle> native_handle() override;
  Result<PhysicalSize> outer_size() override;
  Result<PhysicalPosition> outer_position() override;
  Result<double> scale_factor() override;
  Result<std::optional<Monitor>> current_monitor() override;
  Status set_size(LogicalSize size) override;
  Status set_position(PhysicalPosition position) override;
  Status eval(std::string_view script) override;

 private:
  // Records `text`; the scripted error of `operation`, if any. Caller holds mutex_.
  Status record(const std::string& operation, std::string text);
  // Records the query `operation`; `value` unless it is scripted to fail. Caller holds mutex_.
  template <typename T>
  Result<T> answer(const std::string& operation, const T& value) {
    if (Status status = record(operation, operation); !status) return Error{status.error()};
    return value;
  }

  const std::string label_;
  mutable std::mutex mutex_;
  // All below guarded by mutex_.
  std::map<std::string, std::string> failures_;
  std::vector<std::string> operations_;
  PhysicalSize outer_size_{210, 108};
  PhysicalPosition position_{};
  double scale_ = 1.0;
  std::optional<Monitor> monitor_;
  std::optional<NativeWindowHandle> native_;
  bool visible_ = false;
  bool always_on_top_ = false;
  bool skip_taskbar_ = false;
  bool destroyed_ = false;
};

}  // namespace shell::fake
