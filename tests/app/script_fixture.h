// A temporary device with a script host that records what scripts ask of
// the window side, installed for each test and removed after it.
#pragma once

#include <gtest/gtest.h>

#include "platform/device.h"
#include "reader/script/recording_host.h"
#include "reader/script/script.h"
#include "support/test_support.h"

class RecordedScriptTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetCore();
    ASSERT_TRUE(SetDeviceRoot(dir.path()));
    SetScriptHost(&host);
  }
  void TearDown() override {
    SetScriptHost(nullptr);
    ClearDeviceRoot();
    ResetCore();
  }
  TempDir dir;
  RecordingScriptHost host;
};
