#pragma once
// Test hooks of the forms layer.

#include "platform/forms/Forms.h"

namespace detail {
// Back to a fresh application: not terminated, no main form, no hint, the queue drained of
// quit messages. Forms that still exist are left alone.
void ResetApplication();
} // namespace detail
