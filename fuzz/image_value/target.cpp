// Picture values from a data field through the image editor's loader, as every graphic class
// reads them (the first byte picks the class): whatever the bytes, the loader leaves a readable
// picture or an empty one and raises nothing; a picture it keeps saves to bytes again and draws
// (a metafile plays its records) into a small bitmap.
#include <cstddef>
#include <cstdint>
#include <string>

#include "grid/editors-advanced/cxEditAdvancedRegistration.h"
#include "grid/editors-advanced/cxImage.h"
#include "grid/editors/cxEditRegistration.h"
#include "grid/foundation/cxFoundationRegister.h"
#include "platform/forms/Forms.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  // The program's start-up, as in a program using the advanced editors.
  static const bool StartedUp = [] {
    RegisterFormsClasses();
    RegisterFoundationClasses();
    RegisterEditorsClasses();
    RegisterEditorsAdvancedClasses();
    return true;
  }();
  (void)StartedUp;
  if (Size == 0) return 0;
  const std::vector<TGraphicClass>& classes = GetGraphicClassList();
  const size_t pick = Data[0] % (classes.size() + 1);
  const TGraphicClass c = pick < classes.size() ? classes[pick] : TGraphicClass();
  TPicture picture;
  LoadPictureFromValue(&picture, c,
                       Variant(std::string(reinterpret_cast<const char*>(Data + 1), Size - 1)));
  if (IsPictureEmpty(&picture)) return 0;
  if (SavePictureToString(&picture).empty()) __builtin_trap();
  TBitmap canvas;
  canvas.SetSize(48, 32);
  canvas.Canvas()->StretchDraw(TRect(2, 2, 46, 30), picture.Graphic());
  return 0;
}
