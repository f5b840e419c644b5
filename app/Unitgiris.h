#pragma once
// The login form: asks for the user name and password, connects the main form's socket to the
// relay server and sends the login record once the connection stands.
//
// The connect handler waits for the connection while the GUI keeps running (socket events,
// timers and clicks run nested inside the wait). The wait ends with the connection, with the
// socket's error event, with "İptal" or "Kapat", or when the application terminates; "Bağlan"
// pressed during a wait is ignored, so one wait sends at most one login record.

#include "app/ClientConfig.h"
#include "platform/forms/Forms.h"

class TEdit;
class TMemo;
class TLabel;
class TTimer;
class TsuiButton;
class TRzProgressBar;
class TsuiStatusBar;

class TFrmGiris : public TForm {
  DECLARE_CLASS(TFrmGiris, TForm)
public:
  explicit TFrmGiris(TComponent* AOwner);
  ~TFrmGiris() override;

  TEdit* Edit1 = nullptr;
  TEdit* Edit4 = nullptr;
  TsuiButton* suiButton1 = nullptr;
  TsuiButton* suiButton2 = nullptr;
  TsuiButton* suiButton3 = nullptr;
  TRzProgressBar* RzProgressBar1 = nullptr;
  TsuiStatusBar* LABEL6 = nullptr;
  TEdit* Servername = nullptr;
  TMemo* edit3 = nullptr;
  TEdit* edtport = nullptr;
  TLabel* Label2 = nullptr;
  TTimer* Timer1 = nullptr;

  void FormShow(TObject* Sender);
  void FormKeyDown(TObject* Sender, Word& Key, TShiftState Shift);
  void Edit1KeyDown(TObject* Sender, Word& Key, TShiftState Shift);
  void Edit4KeyDown(TObject* Sender, Word& Key, TShiftState Shift);
  void Timer1Timer(TObject* Sender);
  void suiButton1Click(TObject* Sender);
  void suiButton2Click(TObject* Sender);
  void suiButton3Click(TObject* Sender);

  // The status bar's simple text and the text of its second panel.
  void SetStatus(const AnsiString& Text);
  AnsiString Status() const;
  void SetPanelText(int Index, const AnsiString& Text);
  AnsiString PanelText(int Index) const;
  // True while the connect handler waits for the connection.
  bool Waiting() const { return FWaiting; }

  // What the main form tells the login, one call each.
  // The connection stands: the login form closes (the login record follows from the wait).
  void ConnectionMade();
  // The socket's error event: the failure is shown where the operator looks, "Bağlan" is usable
  // again and a waiting connect gives up.
  void ConnectionFailed();
  // The server answered a keep-alive: the bar full (which also ends a connect wait) and the
  // status says so.
  void ServerAnswered();
  // The login record got neither rights nor a device list in time.
  void LoginUnanswered();
  // A device clicked while logged out: the connect handler runs again with the texts still in
  // the edits, without showing the form.
  void LogInAgain();

  // The deployment values: default and alternate server, port.
  static TClientConfig& Config();

protected:
  void Loaded() override;

private:
  bool IsInternetConnected() const;
  bool FWaiting = false;
  bool FCancelWait = false;
  bool FConnectFailed = false;
};

extern TFrmGiris* FrmGiris;
