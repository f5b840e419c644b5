#pragma once
// A print style with a setting of its own (a banner text) and the options dialog it registers:
// one edit for the banner, OK and Cancel. The dialog marks itself modified only when the text
// differs from the style's.

#include "platform/forms/StdCtrls.h"
#include "printing/engine/dxPSStyles.h"
#include "printing/ui/dxPgsDlg.h"

class TBannerStyle : public TBasedxPrintStyle {
  DECLARE_CLASS(TBannerStyle, TBasedxPrintStyle)
public:
  explicit TBannerStyle(TComponent* AOwner) : TBasedxPrintStyle(AOwner) {}
  AnsiString Banner;
  void Assign(TPersistent* Source) override {
    TBasedxPrintStyle::Assign(Source);
    if (auto* s = dynamic_cast<TBannerStyle*>(Source)) Banner = s->Banner;
  }
};

class TBannerStyleOptions : public TdxPSPrintStyleOptionsDialog {
  DECLARE_CLASS(TBannerStyleOptions, TdxPSPrintStyleOptionsDialog)
public:
  explicit TBannerStyleOptions(TComponent* AOwner);
  TEdit* edBanner = nullptr;
  TButton *btnOK = nullptr, *btnCancel = nullptr;

protected:
  void LoadValues() override { edBanner->SetText(Style()->Banner); }

private:
  TBannerStyle* Style() const { return static_cast<TBannerStyle*>(PrintStyle()); }
  void OKClick(TObject*) {
    if (edBanner->Text() != Style()->Banner) {
      Style()->Banner = edBanner->Text();
      SetModified();
    }
  }
};

// Registers the pair for the scope.
struct TBannerStyleRegistration {
  TBannerStyleRegistration() {
    RegisterPrintStyleClass(TBannerStyle::StaticClass(), TBannerStyleOptions::StaticClass());
  }
  ~TBannerStyleRegistration() {
    UnregisterPrintStyleClass(TBannerStyle::StaticClass(), TBannerStyleOptions::StaticClass());
  }
};
