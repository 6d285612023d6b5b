// Turns run side by side end the way they would one after another, also when something escapes a
// turn's own trap.
#include "conversion/side_by_side_turns.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>

#include "support/scripted_host.hpp"

namespace zavotrel::conversion {
namespace {

TEST(RunTurnsSideBySide, WhatEscapesATurnStopsTheRunAndReachesTheCaller) {
  testing::ScriptedHost host;
  host.list = {"/in/1.csv", "/in/2.csv", "/in/3.csv", "/in/4.csv", "/in/5.csv", "/in/6.csv"};
  host.outputFolder = "/out/";
  const host::Trap trap(host, "Test.RunTurns");
  RunRecord record([](const std::string&) {});
  std::atomic<int> ran{0};
  const FileTurn turn = [&](host::Host& turnHost, host::Trap&, int32_t index, RunRecord&) {
    ++ran;
    if (index == 2) throw std::logic_error("escaped from turn 2");
    // The others wait to be stopped, as a long conversion would.
    for (int i = 0; i < 500; ++i) {
      turnHost.Yield();
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
  };
  try {
    RunTurnsSideBySide(host, trap, 6, 2, record, turn);
    FAIL() << "the escaped failure was swallowed";
  } catch (const std::logic_error& error) {
    EXPECT_STREQ(error.what(), "escaped from turn 2");
  }
  // Turn 1 and 2 ran; the failure stopped the run before most of the rest started.
  EXPECT_LT(ran.load(), 6);
}

}  // namespace
}  // namespace zavotrel::conversion
