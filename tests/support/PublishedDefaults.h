#pragma once
// A check over the class registry: a newly built object of every registered class holds the
// published default of each of its published properties, in its owned sub-objects too
// (Parity.Bits, Font.Style), and no event is assigned. A default that drifted from the
// constructor is a streaming fault: the writer leaves out a value equal to the default, and the
// reader then keeps whatever the constructor set instead.

#include <string>
#include <vector>

#include "platform/rtl/System.h"

// One line per property whose value differs from its published default, "TComPort.Parity.Bits
// holds prOdd, its published default is prNone"; a class whose construction raised says so.
// Classes without a factory (abstract ones) are skipped. Components are built without an owner.
std::vector<std::string> PublishedDefaultMismatches(TClass Class);
// The same over every class registered now, in name order.
std::vector<std::string> PublishedDefaultMismatches();
