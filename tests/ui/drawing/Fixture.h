#pragma once

#include <gtest/gtest.h>

#include "ui/drawing/Theme.h"

namespace primitives_tests {

// Every test starts and ends with the initial theme and no hooks.
class Primitives : public testing::Test {
  protected:
    void SetUp() override { reset(); }
    void TearDown() override { reset(); }

  private:
    static void reset() {
        zam::ui::theme() = zam::ui::Theme{};
        zam::ui::knobImageHook() = nullptr;
        zam::ui::buttonImageHook() = nullptr;
        zam::ui::ledBorderColor() = -1;
    }
};

}  // namespace primitives_tests
