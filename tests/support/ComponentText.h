#pragma once
// A component's form description as text, and a text read back into a component: the round
// trips of the suites that store components.

#include <string>

#include "platform/classes/Classes.h"
#include "platform/classes/Filer.h"
#include "platform/rtl/Streams.h"

inline std::string DescriptionOf(TComponent* Root) {
  TMemoryStream stream;
  WriteComponentText(&stream, Root);
  return std::string(static_cast<const char*>(stream.Memory()), size_t(stream.Size()));
}

inline void ReadDescription(const std::string& Description, TComponent* Root) {
  TMemoryStream stream;
  stream.Write(Description.data(), Int64(Description.size()));
  stream.SetPosition(0);
  ReadComponentText(&stream, Root);
}

// The same description in the binary encoding, and a binary description read back.
inline std::string BinaryDescriptionOf(TComponent* Root) {
  TMemoryStream stream;
  WriteComponent(&stream, Root);
  return std::string(static_cast<const char*>(stream.Memory()), size_t(stream.Size()));
}

inline void ReadBinaryDescription(const std::string& Description, TComponent* Root) {
  TMemoryStream stream;
  stream.Write(Description.data(), Int64(Description.size()));
  stream.SetPosition(0);
  ReadComponent(&stream, Root);
}
