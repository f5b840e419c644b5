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
  size_t first = Text.find(',');
  size_t second = first == AnsiString::npos ? AnsiString::npos : Text.find(',', first + 1);
  Left = Trim(Text.substr(0, first));
  Center = first == AnsiString::npos ? "" : Trim(Text.substr(first + 1, second - first - 1));
  Right = second == AnsiString::npos ? "" : Trim(Text.substr(second + 1));
}
