#pragma once
// Scan events with their JSON payload, and the bounded multi-producer,
// single-consumer channel that carries them: a send blocks while the channel
// is full and fails once the receiver is gone.

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <variant>

#include <nlohmann/json.hpp>

namespace scanner {

struct StartEvent {
  std::string path;
  std::uint64_t epoch = 0;
};

struct ProgressEvent {
  std::string cur;
  std::uint64_t bytes = 0;
  std::uint64_t files = 0;
  std::uint64_t dirs = 0;
  std::uint64_t epoch = 0;
  std::uint64_t done_dirs = 0;
  std::uint64_t total_dirs = 0;
};

struct DoneEvent {
  std::uint64_t bytes = 0;
  std::uint64_t files = 0;
  std::uint64_t dirs = 0;
  std::uint64_t elapsed_ms = 0;
  std::uint64_t epoch = 0;
  bool cancelled = false;
};

struct Event {
  std::variant<StartEvent, ProgressEvent, DoneEvent> kind;

  // The payload: keys in byte order, tag under "t".
  nlohmann::json to_json() const;
};

template <typename T>
class BoundedChannel {
 public:
  explicit BoundedChannel(std::size_t capacity) : capacity_(capacity) {}

  // Blocks while full. Returns the item back when the receiver is gone.
  std::optional<T> send(T item) {
    std::unique_lock lock(mutex_);
    not_full_.wait(lock, [&] { return !receiver_alive_ || items_.size() < capacity_; });
    if (!receiver_alive_) return item;
    items_.push_back(std::move(item));
    not_empty_.notify_one();
    return std::nullopt;
  }

  // Waits for the next item; nothing once every sender is gone and the
  // channel is drained.
  std::optional<T> receive() {
    std::unique_lock lock(mutex_);
    not_empty_.wait(lock, [&] { return !items_.empty() || senders_ == 0; });
    return take_front();
  }

  // As `receive`, but gives up after `timeout`.
  std::optional<T> receive_for(std::chrono::milliseconds timeout) {
    std::unique_lock lock(mutex_);
    not_empty_.wait_for(lock, timeout, [&] { return !items_.empty() || senders_ == 0; });
    return take_front();
  }

  void add_sender() {
    std::lock_guard lock(mutex_);
    ++senders_;
  }

  void drop_sender() {
    std::lock_guard lock(mutex_);
    if (--senders_ == 0) not_empty_.notify_all();
  }

  void drop_receiver() {
    std::lock_guard lock(mutex_);
    receiver_alive_ = false;
    items_.clear();
    not_full_.notify_all();
  }

 private:
  std::optional<T> take_front() {
    if (items_.empty()) return std::nullopt;
    T item = std::move(items_.front());
    items_.pop_front();
    not_full_.notify_one();
    return item;
  }

  const std::size_t capacity_;
  std::mutex mutex_;
  std::condition_variable not_full_;
  std::condition_variable not_empty_;
  std::deque<T> items_;
  std::size_t senders_ = 0;
  bool receiver_alive_ = true;
};

// Sending end; copies share the channel, which knows when the last one goes.
template <typename T>
class Sender {
 public:
  explicit Sender(std::shared_ptr<BoundedChannel<T>> channel) : channel_(std::move(channel)) { channel_->add_sender(); }
  Sender(const Sender& other) : Sender(other.channel_) {}
  Sender(Sender&& other) noexcept : channel_(std::move(other.channel_)) {}
  Sender& operator=(const Sender&) = delete;
  ~Sender() {
    if (channel_) channel_->drop_sender();
  }

  std::optional<T> send(T item) const { return channel_->send(std::move(item)); }

 private:
  std::shared_ptr<BoundedChannel<T>> channel_;
};

// Receiving end; when it goes, pending and later sends fail.
template <typename T>
class Receiver {
 public:
  explicit Receiver(std::shared_ptr<BoundedChannel<T>> channel) : channel_(std::move(channel)) {}
  Receiver(Receiver&&) noexcept = default;
  Receiver(const Receiver&) = delete;
  Receiver& operator=(const Receiver&) = delete;
  ~Receiver() {
    if (channel_) channel_->drop_receiver();
  }

  std::optional<T> receive() { return channel_->receive(); }
  std::optional<T> receive_for(std::chrono::milliseconds timeout) { return channel_->receive_for(timeout); }

 private:
  std::shared_ptr<BoundedChannel<T>> channel_;
};

template <typename T>
struct ChannelEnds {
  Sender<T> sender;
  Receiver<T> receiver;
};

template <typename T>
ChannelEnds<T> make_channel(std::size_t capacity) {
  auto channel = std::make_shared<BoundedChannel<T>>(capacity);
  return {Sender<T>(channel), Receiver<T>(channel)};
}

inline constexpr std::size_t kEventQueueCapacity = 1024;

using EventSender = Sender<Event>;
using EventReceiver = Receiver<Event>;

}  // namespace scanner
