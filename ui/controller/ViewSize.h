#pragma once

#include "ui/controller/PanelController.h"

namespace zam::ui {

// The window size in device pixels for the controller's scale, backing, drawer and header,
// each rounded to the nearest integer, halves away from zero.
void viewSize(const PanelController& pc, int& width, int& height);

}  // namespace zam::ui
