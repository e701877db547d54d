#include <gtest/gtest.h>

#include <future>
#include <thread>

#include "scanner/event_channel.h"

namespace {

using namespace std::chrono_literals;

TEST(BoundedChannel, SendBlocksWhileFullUntilRoomIsMade) {
  auto [sender, receiver] = scanner::make_channel<int>(2);
  EXPECT_FALSE(sender.send(1));
  EXPECT_FALSE(sender.send(2));
  auto blocked = std::async(std::launch::async, [&sender] { return sender.send(3); });
  EXPECT_EQ(blocked.wait_for(100ms), std::future_status::timeout);
  EXPECT_EQ(receiver.receive(), 1);
  EXPECT_FALSE(blocked.get());
  EXPECT_EQ(receiver.receive(), 2);
  EXPECT_EQ(receiver.receive(), 3);
}

TEST(BoundedChannel, SendFailsAndHandsTheItemBackOnceTheReceiverIsGone) {
  auto channel = scanner::make_channel<int>(1);
  scanner::Sender<int> sender = channel.sender;
  EXPECT_FALSE(sender.send(1));
  auto blocked = std::async(std::launch::async, [&sender] { return sender.send(2); });
  std::this_thread::sleep_for(50ms);
  { scanner::Receiver<int> gone = std::move(channel.receiver); }
  EXPECT_EQ(blocked.get(), 2);
  EXPECT_EQ(sender.send(3), 3);
}

TEST(BoundedChannel, ReceiveEndsAfterTheLastSenderOnceDrained) {
  auto channel = scanner::make_channel<int>(4);
  {
    scanner::Sender<int> sender = std::move(channel.sender);
    sender.send(7);
  }
  EXPECT_EQ(channel.receiver.receive_for(10ms), 7);
  EXPECT_FALSE(channel.receiver.receive().has_value());
}

}  // namespace
