/*
 * Checks where a resource text comes from and how named binary resources are found. A text is
 * looked up first among overrides, then in a message catalogue of its domain, and last in the
 * source text. The catalogue is built in memory and written to a temporary directory. The tests
 * share process-wide state (overrides, domains, locale, registered resources), so they undo some
 * of it and use separate records where they would clash.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <map>

#include "platform/classes/ResStrings.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Streams.h"
#include "tests/support/TestSupport.h"

// The source text is also the catalogue key, so it must match the key given to MoFile exactly.
RESOURCESTRING(SPortClosed, "Port kapalı")
RESOURCESTRING(SUntranslated, "Bağlantı yok")
RESOURCESTRING_DOMAIN(SOtherDomain, "Port kapalı", "nowhere")

namespace {
// A GNU message catalogue (.mo) with the given UTF-8 translations.
std::string MoFile(const std::map<std::string, std::string>& Entries) {
  std::map<std::string, std::string> all = Entries;
  // The empty key carries the catalogue's header, which declares the charset. The map sorts it
  // first and keeps the other keys in ascending order, as the format requires.
  all[""] = "Content-Type: text/plain; charset=UTF-8\n";
  uint32_t n = uint32_t(all.size());
  std::string head, orig, trans, data;
  // Appends four bytes, lowest first, whatever the host's byte order: 28 becomes 1C 00 00 00.
  auto u32 = [](std::string& s, uint32_t v) {
    for (int i = 0; i < 4; ++i) s += char((v >> (8 * i)) & 0xFF);
  };
  // The header takes 28 bytes, and each entry takes 8 in each of two tables. With one translation
  // plus the header entry, n is 2 and the strings start at 28 + 32 = 60.
  uint32_t dataStart = 28 + 16 * n;
  for (auto& [k, v] : all) {
    // The stored length leaves out the closing NUL, though the NUL is written to the data.
    u32(orig, uint32_t(k.size()));
    u32(orig, dataStart + uint32_t(data.size()));
    data += k + '\0';
  }
  // The same map order as above pairs the translation at each position with its original. The
  // offsets run on because data already holds the keys.
  for (auto& [k, v] : all) {
    u32(trans, uint32_t(v.size()));
    u32(trans, dataStart + uint32_t(data.size()));
    data += v + '\0';
  }
  u32(head, 0x950412de);
  u32(head, 0);
  u32(head, n);
  u32(head, 28);
  u32(head, 28 + 8 * n);
  u32(head, 0);
  u32(head, dataStart + uint32_t(data.size()));
  return head + orig + trans + data;
}
} // namespace

TEST(ResStrings, OverrideThenCatalogueThenDefault) {
  EXPECT_EQ(LoadResString(&SPortClosed), "Port kapalı"_a);

  TempDir dir;
  std::filesystem::create_directories(dir.Path() + "/tr/LC_MESSAGES");
  WriteFileBytes(dir.File("tr/LC_MESSAGES/cport.mo"), MoFile({{"Port kapalı", "Kapı kapalı"}}));
  // Copied into a string because a later setlocale call may overwrite the returned buffer.
  std::string oldLocale = std::setlocale(LC_MESSAGES, nullptr);
  // GNU gettext ignores LANGUAGE while the message locale is plain C.
  ASSERT_NE(std::setlocale(LC_MESSAGES, "C.UTF-8"), nullptr);
  setenv("LANGUAGE", "tr", 1);
  RegisterTextDomain("cport", dir.Path());
  EXPECT_EQ(LoadResString(&SPortClosed), "Kapı kapalı"_a);
  EXPECT_EQ(LoadResString(&SUntranslated), "Bağlantı yok"_a); // not in the catalogue
  EXPECT_EQ(LoadResString(&SOtherDomain), "Port kapalı"_a);   // its own domain has none

  // The generation moves with every change that may make a text read differently.
  const UInt64 before = ResourceTextsGeneration();
  EXPECT_EQ(ResourceTextsGeneration(), before); // reading changes nothing
  SetResourceString(&SPortClosed, "Kapalı!"_a);
  EXPECT_EQ(LoadResString(&SPortClosed), "Kapalı!"_a);
  EXPECT_NE(ResourceTextsGeneration(), before);
  // Sampled again so that the next check sees the effect of the registration alone, not of the
  // override.
  const UInt64 afterOverride = ResourceTextsGeneration();
  RegisterTextDomain("cport-second", dir.Path());
  EXPECT_NE(ResourceTextsGeneration(), afterOverride);
  SetResourceString(&SPortClosed, "Kapalı 2"_a);
  EXPECT_EQ(LoadResString(&SPortClosed), "Kapalı 2"_a);
  EXPECT_EQ(LoadResString(&SUntranslated), "Bağlantı yok"_a); // only that record
  unsetenv("LANGUAGE");
  std::setlocale(LC_MESSAGES, oldLocale.c_str());
}

TEST(ResStrings, AnOverrideIsFoundAndRemovedAgain) {
  // A known starting value shows that a failed lookup leaves the output argument alone.
  AnsiString text = "untouched";
  EXPECT_FALSE(FindResourceStringOverride(&SUntranslated, text));
  EXPECT_EQ(text, "untouched");
  const UInt64 before = ResourceTextsGeneration();
  RemoveResourceString(&SUntranslated); // nothing to remove: nothing changes
  EXPECT_EQ(ResourceTextsGeneration(), before);
  SetResourceString(&SUntranslated, "Bağlı değil"_a);
  ASSERT_TRUE(FindResourceStringOverride(&SUntranslated, text));
  EXPECT_EQ(text, "Bağlı değil"_a);
  const UInt64 set = ResourceTextsGeneration();
  RemoveResourceString(&SUntranslated);
  EXPECT_NE(ResourceTextsGeneration(), set);
  EXPECT_FALSE(FindResourceStringOverride(&SUntranslated, text));
  EXPECT_EQ(LoadResString(&SUntranslated), "Bağlantı yok"_a);
}

TEST(ResourceTable, ByNameCaseInsensitiveAndById) {
  // Only its address matters: it makes a module handle that differs from HInstance.
  static char Other;
  EXPECT_NE(HInstance, nullptr);
  EXPECT_GT(reinterpret_cast<uintptr_t>(HInstance), uintptr_t(65535));
  RegisterResource(rtIcon, "MAINICON", "icon-bytes");
  RegisterResource(rtBitmap, 32759, "checkboxes");
  ASSERT_NE(FindResourceData(HInstance, rtIcon, "mainicon"), nullptr);
  EXPECT_EQ(*FindResourceData(HInstance, rtIcon, "MainIcon"), "icon-bytes");
  EXPECT_EQ(FindResourceData(HInstance, rtBitmap, "MAINICON"), nullptr); // other kind
  EXPECT_EQ(LoadResourceData(HInstance, rtBitmap, 32759), "checkboxes");
  // Registering the same kind and id again replaces the bytes instead of adding an entry.
  RegisterResource(rtBitmap, 32759, "replaced");
  EXPECT_EQ(LoadResourceData(HInstance, rtBitmap, 32759), "replaced");
  EXPECT_THROW(LoadResourceData(HInstance, rtCursor, "NOPE"), EResNotFound);
  TResourceStream rs(nullptr, "#32759", "Bitmap"); // the streams layer sees the same bytes
  // "replaced" has 8 bytes and "checkboxes" has 10, so the size proves that the stream got the
  // later registration.
  EXPECT_EQ(rs.Size(), 8);
  EXPECT_EQ(FindResourceData(reinterpret_cast<HINSTANCE>(&Other), rtIcon, "MAINICON"), nullptr);
}
