#pragma once
// Internals of the class registry that tests need.

#include <vector>

#include "platform/rtl/System.h"

namespace detail {
// Every class registered now (ancestors that came along included), in name order.
std::vector<TClass> RegisteredClasses();
// Those registered by a call of RegisterClass of their own (not only as the ancestor of one that
// was), in name order.
std::vector<TClass> ClassesRegisteredThemselves();
} // namespace detail
