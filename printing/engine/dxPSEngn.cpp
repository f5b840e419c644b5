/*
 * Supplies the single engine object, whose run-time registry path starts empty.
 */
#include "printing/engine/dxPSEngn.h"

#include "platform/theme/Themes.h"
#include "printing/engine/dxPSGlbl.h"

IMPLEMENT_CLASS(TdxPSEngine, TBasedxPSSingleton)

TdxPSEngine::TdxPSEngine(TInstanceKey Key)
    : TBasedxPSSingleton(Key),
      FDesignTimeRegistryPath("Software\\Orvessa\\PrintingSystem\\DesignTime"),
      FDesignTimeLook(IsDesignTime) {}

// IsDesignTime is read on each call, while FDesignTimeLook keeps its value from construction until
// it is set.
AnsiString TdxPSEngine::GetRegistryPath() const {
  return IsDesignTime ? FDesignTimeRegistryPath : FRunTimeRegistryPath;
}

bool TdxPSEngine::GetThemesEnabled() const { return ThemeServices().ThemesEnabled(); }

TdxPSEngine* GetPSEngine() { return TBasedxPSSingleton::Instance<TdxPSEngine>(); }
