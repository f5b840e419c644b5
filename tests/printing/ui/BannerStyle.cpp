/*
 * Builds a small options dialog in code, with controls that the dialog both owns and parents; only
 * OK has a handler, so cancelling leaves the style's text alone.
 */
#include "BannerStyle.h"

IMPLEMENT_CLASS_FACTORY(TBannerStyle, TBasedxPrintStyle)
IMPLEMENT_CLASS_FACTORY(TBannerStyleOptions, TdxPSPrintStyleOptionsDialog)

TBannerStyleOptions::TBannerStyleOptions(TComponent* AOwner)
    : TdxPSPrintStyleOptionsDialog(AOwner) {
  SetCaption("Banner Options");
  SetBorderStyle(bsDialog);
  SetPosition(poScreenCenter);
  SetClientWidth(256);
  SetClientHeight(72);
  edBanner = new TEdit(this);
  edBanner->SetName("edBanner");
  edBanner->SetParent(this);
  edBanner->SetBounds(8, 8, 240, 21);
  btnOK = new TButton(this);
  btnOK->SetName("btnOK");
  btnOK->SetParent(this);
  btnOK->SetBounds(92, 41, 75, 23);
  btnOK->SetCaption("OK");
  btnOK->SetDefault(true);
  btnOK->SetModalResult(mrOk);
  btnOK->SetOnClick(MakeEvent<&TBannerStyleOptions::OKClick>(this));
  btnCancel = new TButton(this);
  btnCancel->SetName("btnCancel");
  btnCancel->SetParent(this);
  // The row ends level with the edit: 92 + 75 + 6 = 173, and 173 + 75 = 248 = 8 + 240.
  btnCancel->SetBounds(173, 41, 75, 23);
  btnCancel->SetCaption("Cancel");
  btnCancel->SetCancel(true);
  btnCancel->SetModalResult(mrCancel);
}
