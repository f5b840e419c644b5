#include "printing/engine/dxPSUIHooks.h"

#include <algorithm>

#include "platform/rtl/SysUtils.h"

IMPLEMENT_CLASS(EdxPSDialogMissing, Exception)

namespace {

std::vector<TdxPreviewWindowClass>& PreviewWindowClasses() {
  static std::vector<TdxPreviewWindowClass> classes;
  return classes;
}

} // namespace

void RegisterPreviewWindowClass(TdxPreviewWindowClass Class) {
  auto& classes = PreviewWindowClasses();
  if (Class && std::find(classes.begin(), classes.end(), Class) == classes.end())
    classes.push_back(Class);
}

void UnregisterPreviewWindowClass(TdxPreviewWindowClass Class) {
  auto& classes = PreviewWindowClasses();
  if (!Class) {
    if (!classes.empty()) classes.pop_back();
    return;
  }
  std::erase(classes, Class);
}

void UnregisterAllPreviewWindowClasses() { PreviewWindowClasses().clear(); }

TdxPreviewWindowClass GetPreviewWindowClass() {
  auto& classes = PreviewWindowClasses();
  return classes.empty() ? TdxPreviewWindowClass() : classes.back();
}

TdxPSDialogs& dxPSDialogs() {
  static TdxPSDialogs dialogs;
  return dialogs;
}

void SplitAutoTextEntry(const AnsiString& Text, AnsiString& Left, AnsiString& Center,
                        AnsiString& Right) {
  // One part at a time from the front: up to the next comma, or the rest without one. The
  // third part ends at a comma as well; what follows a third comma is dropped.
  AnsiString rest = Text;
  auto take = [&rest] {
    const size_t comma = rest.find(',');
    AnsiString part = rest.substr(0, comma);
    rest = comma == AnsiString::npos ? AnsiString() : rest.substr(comma + 1);
    return Trim(part);
  };
  Left = take();
  Center = rest.empty() ? AnsiString() : take();
  Right = rest.empty() ? AnsiString() : take();
}
