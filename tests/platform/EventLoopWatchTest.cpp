// The watch on the window's event loop: a handler that holds the loop past the threshold is told, with how long it held it.
#include "platform/EventLoopWatch.h"

#include "tools/drive/Serve.h"

#include <QCoreApplication>
#include <QMetaObject>

#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <vector>

namespace {

// A handler that blocks the loop for 600 ms is told as a hold-up of at least
// that long.
TEST(EventLoopWatchTest, TellsAHoldUpPastTheThresholdWithItsLength)
{
    TEventLoopWatch watch(200);
    std::vector<int> heldUp;
    watch.OnHeldUp = [&](int ms) { heldUp.push_back(ms); };
    drive::Serve(3 * TEventLoopWatch::BeatMs);
    const std::size_t before = heldUp.size();

    QMetaObject::invokeMethod(
        qApp, [] { std::this_thread::sleep_for(std::chrono::milliseconds(600)); }, Qt::QueuedConnection);
    ASSERT_TRUE(drive::ServeUntil([&] { return heldUp.size() > before; }, 5000)) << "the hold-up was not told";
    EXPECT_GE(heldUp.back(), 600);
}

}  // namespace
