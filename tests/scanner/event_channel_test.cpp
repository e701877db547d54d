/*
 * Checks a bounded channel between threads: sending waits while it is full, fails once the
 * receiver is gone, and receiving ends when the senders are gone and the queue is empty. send
 * returns an empty optional on success and the unsent item on failure, so EXPECT_FALSE on it means
 * the item was sent.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <memory>
#include <thread>

#include "scanner/event_channel.h"
#include "support/eventually.h"

namespace {

using namespace std::chrono_literals;

// An item that tells when the channel has taken it: once moved inside
// `send`, the sender is a lock away from waiting for room.
struct Item {
  int value;
  std::shared_ptr<std::atomic<bool>> taken = std::make_shared<std::atomic<bool>>(false);

  Item(int v) : value(v) {}
  Item(int v, std::shared_ptr<std::atomic<bool>> flag) : value(v), taken(std::move(flag)) {}
  // Copies the flag pointer instead of moving it, so the moved-from item keeps a valid flag.
  Item(Item&& other) noexcept : value(other.value), taken(other.taken) { taken->store(true); }
  Item& operator=(Item&&) = default;
  bool operator==(int other) const { return value == other; }
};

// Sends `value` on another thread; returns once the channel has it in hand.
std::future<std::optional<Item>> send_in_background(const scanner::Sender<Item>& sender, int value) {
  auto taken = std::make_shared<std::atomic<bool>>(false);
  // The sender is captured by reference and must outlive the future, whose destructor waits for
  // the send to end.
  auto sending = std::async(std::launch::async, [&sender, value, taken] { return sender.send(Item(value, taken)); });
  EXPECT_TRUE(test_support::eventually([&] { return taken->load(); }));
  return sending;
}

TEST(BoundedChannel, SendBlocksWhileFullUntilRoomIsMade) {
  auto [sender, receiver] = scanner::make_channel<Item>(2);
  EXPECT_FALSE(sender.send(1));
  EXPECT_FALSE(sender.send(2));
  auto blocked = send_in_background(sender, 3);
  // The flag shows only that the item is in hand; this wait shows that send is still blocked.
  EXPECT_EQ(blocked.wait_for(100ms), std::future_status::timeout);
  EXPECT_EQ(receiver.receive(), 1);
  EXPECT_FALSE(blocked.get());
  EXPECT_EQ(receiver.receive(), 2);
  EXPECT_EQ(receiver.receive(), 3);
}

TEST(BoundedChannel, SendFailsAndHandsTheItemBackOnceTheReceiverIsGone) {
  auto channel = scanner::make_channel<Item>(1);
  scanner::Sender<Item> sender = channel.sender;
  EXPECT_FALSE(sender.send(1));
  auto blocked = send_in_background(sender, 2);
  { scanner::Receiver<Item> gone = std::move(channel.receiver); }
  EXPECT_EQ(blocked.get(), 2);
  EXPECT_EQ(sender.send(3), 3);
}

TEST(BoundedChannel, ReceiveEndsAfterTheLastSenderOnceDrained) {
  auto channel = scanner::make_channel<int>(4);
  {
    // Takes over the last sender, so the block's end closes the sending side while 7 is still
    // queued.
    scanner::Sender<int> sender = std::move(channel.sender);
    sender.send(7);
  }
  EXPECT_EQ(channel.receiver.receive_for(10ms), 7);
  EXPECT_FALSE(channel.receiver.receive().has_value());
}

}  // namespace
