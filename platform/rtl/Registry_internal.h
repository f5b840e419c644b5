#pragma once
// The registry store's text form, for the tests and the fuzz target.
//
//   REGSTORE 1
//   key HKEY_CURRENT_USER "Software" "Vendor"
//   value "Port" sz "COM1"
//   value "Baud" dword 9600
//   value "Blob" binary "00ff10"
//   value "List" multi_sz "one" "two"
//
// One line a key (its root and path) or a value of the key above it. Strings are Windows-1254
// bytes in double quotes with \\, \" and \xHH escapes. A key line may be left out for a key
// that has no values but sub keys: their lines create it. Paths are at most MaxKeyDepth keys
// deep below their root.

#include <map>
#include <memory>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/rtl/Registry.h"

namespace detail {

struct TRegValue {
  AnsiString Name;
  DWORD Type = REG_NONE;
  std::string Data; // the bytes as the registry holds them (strings with their NUL)
};

// Keys are at most this many levels below their root, as in the registry: deeper paths are
// refused when read from a store file and when a key is opened or created.
constexpr size_t MaxKeyDepth = 512;

struct TRegNode {
  TRegNode() = default;
  TRegNode(const TRegNode&) = delete;
  TRegNode& operator=(const TRegNode&) = delete;
  // Frees the sub keys one at a time rather than recursively, whatever the depth.
  ~TRegNode();

  AnsiString Name;
  std::map<AnsiString, std::unique_ptr<TRegNode>> Keys; // by folded name

  // In creation order.
  const std::vector<TRegValue>& Values() const { return FValues; }
  // Nullptr when the key has no value of that name (letter case aside).
  TRegValue* FindValue(const AnsiString& Name);
  // Adds a value at the end; false (and nothing added) when one of that name is there.
  bool AddValue(TRegValue Value);
  bool DeleteValue(const AnsiString& Name);

private:
  std::vector<TRegValue> FValues;
  std::unordered_map<AnsiString, size_t> FValueIndex; // folded name: position in FValues
};

using TRegTree = std::map<HKEY, TRegNode>;

// ERegistryException "Registry store <FileName>, line <n>, column <c>: <what>" for a text that
// is not a store.
TRegTree ParseRegistryStore(std::string_view Text, const AnsiString& FileName);
std::string SerializeRegistryStore(const TRegTree& Tree);

// Names of keys and values compare as the registry compares them: letter case folded by the
// invariant rules (i and ı match I; İ stays apart).
AnsiString FoldRegName(const AnsiString& Name);

} // namespace detail
