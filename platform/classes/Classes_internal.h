#pragma once
// Internals of the class registry that tests need.

#include <vector>

#include "platform/rtl/System.h"

namespace detail {
// Every class registered now (ancestors that came along included), in name order.
std::vector<TClass> RegisteredClasses();
} // namespace detail
