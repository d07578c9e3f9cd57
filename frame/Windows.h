#pragma once
// The frame's answers to core::Windows, and the windows a user may open at start-up.
#include <QString>
#include <functional>

namespace ui {
class Form;
}

// The opener of a window a user may choose to open at start-up, by its exact name; empty for another.
std::function<ui::Form&()> StartWindowNamed(const QString& name);
