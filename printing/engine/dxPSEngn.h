#pragma once
// The printing engine: the registry root of the printing system's saved settings and a few
// process-wide switches. An empty registry path means that nothing is stored; the application
// names none, so the printing settings stay in memory.

#include "printing/engine/dxPSSngltn.h"

class TdxPSEngine : public TBasedxPSSingleton {
  DECLARE_PS_SINGLETON(TdxPSEngine, TBasedxPSSingleton)
public:
  const AnsiString& DesignTimeRegistryPath() const { return FDesignTimeRegistryPath; }
  void SetDesignTimeRegistryPath(const AnsiString& Value) { FDesignTimeRegistryPath = Value; }
  const AnsiString& RunTimeRegistryPath() const { return FRunTimeRegistryPath; }
  // Set by the preview options' RegistryPath.
  void SetRunTimeRegistryPath(const AnsiString& Value) { FRunTimeRegistryPath = Value; }
  const AnsiString& HelpFile() const { return FHelpFile; }
  void SetHelpFile(const AnsiString& Value) { FHelpFile = Value; }
  // Gates the loading and saving of the dialogs' form layouts.
  bool SaveFormsLayout() const { return FSaveFormsLayout; }
  void SetSaveFormsLayout(bool Value) { FSaveFormsLayout = Value; }
  // The dialogs paint frames and page thumbnails in the window colour instead of the button
  // face.
  bool DesignTimeLook() const { return FDesignTimeLook; }
  void SetDesignTimeLook(bool Value) { FDesignTimeLook = Value; }

  // The design-time path inside a form designer, else the run-time path.
  AnsiString GetRegistryPath() const;
  // Visual themes are active for the application.
  bool GetThemesEnabled() const;

private:
  AnsiString FDesignTimeRegistryPath;
  AnsiString FHelpFile;
  bool FDesignTimeLook;
  AnsiString FRunTimeRegistryPath;
  bool FSaveFormsLayout = true;
};

TdxPSEngine* GetPSEngine();
