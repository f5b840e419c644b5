#pragma once
// The base classes of report-link designers: the modal windows in which a report link's settings
// are edited directly.
//
// TAbstractdxReportLinkDesignWindow holds the link, the modified and applied flags and the run
// protocol the report engine calls (IdxReportLinkDesigner): Execute answers true only when the
// window closed with OK after a change not yet applied to the open preview, telling the caller
// to rebuild. TStandarddxReportLinkDesignWindow adds the button row (OK, Cancel, Apply, Help,
// Restore Defaults, Restore Original, Title Properties), Apply to the open preview, and an update
// lock under which the designer fills its controls from the link (change handlers do nothing
// while it is held; releasing the outermost lock refreshes the designer's own preview once).
//
// GUI thread only.

#include "printing/engine/dxPSUIHooks.h"
#include "printing/ui/dxPSForm.h"

class TButton;
class TBasedxReportLink;

class TAbstractdxReportLinkDesignWindow : public TCustomdxPSForm, public IdxReportLinkDesigner {
  DECLARE_CLASS(TAbstractdxReportLinkDesignWindow, TCustomdxPSForm)
public:
  // A designer builds its controls in code: no stored description is read.
  explicit TAbstractdxReportLinkDesignWindow(TComponent* AOwner);
  ~TAbstractdxReportLinkDesignWindow() override;

  TBasedxReportLink* ReportLink() const { return FReportLink; }
  void SetReportLink(TBasedxReportLink* Value) override { FReportLink = Value; }
  // The link's component; null without a link.
  TComponent* Component() const;
  bool Modified() const { return FModified; }
  // True clears Applied; then the controls' state follows.
  void SetModified(bool Value);
  bool Applied() const override { return FApplied; }
  // Notes that the form was completed (its stored layout read).
  void AfterConstruction() override;

  // Completes a window made through its class (the report engine's way), Initialize, the modal
  // run; true when a link is assigned and the window closed with OK
  // (modal result 1) after a change not applied since.
  bool Execute() override;

  // The caption: the link's designer caption, with " : " and the component's name while the
  // link is open in a form designer; the link's designer help context becomes the window's.
  virtual void Initialize();
  virtual void LoadStrings() {}
  virtual void UpdateControlsState() {}

protected:
  int DialogIconId() const override { return dxDesignerIconId; }
  void SetApplied(bool Value) { FApplied = Value; }

private:
  TBasedxReportLink* FReportLink = nullptr; // not owned
  bool FModified = false;
  bool FApplied = false;
  bool FConstructed = false;
};

class TStandarddxReportLinkDesignWindow : public TAbstractdxReportLinkDesignWindow {
  DECLARE_CLASS(TStandarddxReportLinkDesignWindow, TAbstractdxReportLinkDesignWindow)
public:
  explicit TStandarddxReportLinkDesignWindow(TComponent* AOwner);
  ~TStandarddxReportLinkDesignWindow() override;

  // Under the update lock: the base, the buttons arranged, the link's options loaded; then the
  // controls' state, and the lock released (also when one of these raised).
  void Initialize() override;
  void LoadStrings() override;
  // Apply follows CanApply; Restore Original needs a link with its component.
  void UpdateControlsState() override;

  // Fills the controls from the link; nothing in this base.
  virtual void LoadLinkOptions() {}
  // Refreshes the designer's own picture of the settings; nothing in this base.
  virtual void UpdatePreview() {}
  virtual void BeginUpdateControls();
  // Nothing at 0; from 1 to 0 it runs UpdatePreview.
  virtual void EndUpdateControls();
  bool IsControlsUpdateLocked() const { return FUpdateCount > 0; }
  int UpdateCount() const { return FUpdateCount; }

  // A link with its component and printer, the printer's preview shown, and a change not
  // applied yet.
  bool CanApply() const;
  // Rebuilds the link (the open preview follows). A failure is shown, ends the modal loop with
  // Cancel and passes on; success makes Cancel read "Close", sets Applied and updates the state.
  void Apply();
  // Every button on the bottom row of the client area (run on each resize).
  void PlaceButtons();
  // PlaceButtons, Help hidden without a help context (the others moving into its place), the
  // visibility of the restore and title buttons and the tab order.
  void ArrangeButtons();

  TButton* btnApply = nullptr;
  TButton* btnCancel = nullptr;
  TButton* btnHelp = nullptr;
  TButton* btnOK = nullptr;
  TButton* btnRestoreDefaults = nullptr;
  TButton* btnRestoreOriginal = nullptr;
  TButton* btnTitleProperties = nullptr;

protected:
  void Resize() override;

private:
  void ApplyClick(TObject* Sender);
  void RestoreDefaultsClick(TObject* Sender);
  void RestoreOriginalClick(TObject* Sender);
  void TitlePropertiesClick(TObject* Sender);
  // Restore Original or Defaults under the update lock, then marked modified.
  void Restore(bool Original);
  // The link's IsDesigning; false without a link.
  bool LinkDesigning() const;

  int FUpdateCount = 0;
  bool FCancelIsClose = false;
};

// The link is open in a form designer (never in the running program); false for null.
bool LinkIsDesigning(const TBasedxReportLink* Link);

// The designer registered for the link's class run on the link (TBasedxReportLink::DesignReport);
// false without a link or a designer. RegisterDesignWindow fills it into
// dxPSDialogs().ExecuteDesignWindow; RegisterPrintingDialogs (dxPSRegister.h) calls it.
bool ExecuteDesignWindow(TBasedxReportLink* ReportLink);
void RegisterDesignWindow();
