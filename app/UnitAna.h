#pragma once
// The main form of the monitoring client: the connection to the relay server, the reply
// dispatcher's effects on the screens, the device commands, the device list with the user's
// rights, and the one-second display refresh of the selected device's registers.
//
// Everything runs on the GUI thread. The form owns the login state and the selected device;
// the register table lives on the device data form (FrmVD1KAL). The form is split by concern:
//   UnitAna.cpp          creation, timers, menus, tray icon, activity lamp, socket events
//   UnitAnaReplies.cpp   IReplyHandler: each server record's effect on the form
//   UnitAnaCommands.cpp  the device selection and every command button
//   UnitAnaRefresh.cpp   Timer1: the register table copied into the read-outs
//   UnitAnaReport.cpp    the report tab: its query, grid, row colours and workbook

#include <array>
#include <memory>
#include <optional>
#include <vector>

#include "app/core/Harmonics.h"
#include "app/core/ReplyParser.h"
#include "platform/forms/Forms.h"
#include "platform/net/ClientSocket.h"

class TShape;
class TLabel;
class TEdit;
class TMemo;
class TTimer;
class TImage;
class TPanel;
class TCheckBox;
class TImageList;
class TPopupMenu;
class TMenuItem;
class TDateTimePicker;
class TBitmap;
class TRzTrayIcon;
class TRzURLLabel;
class TRzLEDDisplay;
class TRzGroupBar;
class TRzGroup;
class TVrMeter;
class TsuiPageControl;
class TsuiTabSheet;
class TsuiCheckBox;
class TsuiButton;
class TADOConnection;
class TADOQuery;
class TDataSource;
class TcxGrid;
class TcxGridLevel;
class TcxGridDBTableView;
class TcxGridDBColumn;
class TcxCustomGridTableView;
class TcxCanvas;
class TcxGridTableDataCellViewInfo;
class TdxComponentPrinter;
class TdxGridReportLink;
struct TClientRequest;
class TDeviceRegisterTable;

// Serial slots of FNameTable: slot 0 is the user, 1..MaxDevices the devices of the list.
constexpr int NameTableSize = 256;
constexpr int MaxDevices = NameTableSize - 1;

class TFrmAna : public TForm, public IReplyHandler {
  DECLARE_CLASS(TFrmAna, TForm)
public:
  explicit TFrmAna(TComponent* AOwner);
  ~TFrmAna() override;

  // Components the code reaches by field (the read-outs are found by name, see Refresh).
  TClientSocket* Clientsoket = nullptr;
  TShape* Shape1 = nullptr;
  TShape* Shape2 = nullptr;
  TLabel* LblMesaj = nullptr;
  TLabel* LblGiden = nullptr;
  TLabel* Label2 = nullptr;
  TLabel* Label17 = nullptr;
  TEdit* Edit111 = nullptr;
  TEdit* Edit1 = nullptr;
  TEdit* Edit3 = nullptr;
  TEdit* Edit4 = nullptr;
  TEdit* Edit222 = nullptr;
  TEdit* Edit333 = nullptr;
  TTimer* TimerPing = nullptr;
  TTimer* Timer1 = nullptr;
  TTimer* Timer2 = nullptr;
  TTimer* Timer3 = nullptr;
  TTimer* Timer4 = nullptr;
  TRzTrayIcon* RzTrayIcon1 = nullptr;
  TRzURLLabel* RzURLLabel1 = nullptr;
  TPopupMenu* PopupMenu1 = nullptr;
  TPopupMenu* PopupMenu2 = nullptr;
  TMenuItem* AktifCihaz1 = nullptr;
  TImageList* ImageList1 = nullptr;
  TImageList* ImageList2 = nullptr;
  TRzGroupBar* RzGroupBar1 = nullptr;
  TsuiPageControl* suiPageControl1 = nullptr;
  TsuiTabSheet* suiTabSheet1 = nullptr;
  TsuiTabSheet* suiTabSheet3 = nullptr;
  TsuiTabSheet* suiTabSheet7 = nullptr;
  TPanel* Panel7 = nullptr;
  TPanel* Panel8 = nullptr;
  TPanel* Panel30 = nullptr;
  TMemo* Memo3 = nullptr;
  TMemo* Memo5 = nullptr;
  TImage* Image1 = nullptr;
  TImage* Image2 = nullptr;
  TImage* Image3 = nullptr;
  TVrMeter* VrMeter2 = nullptr;
  TCheckBox* chkinpuuyari = nullptr;
  TDateTimePicker* DateTimePicker1 = nullptr;
  TDateTimePicker* DateTimePicker2 = nullptr;
  TDateTimePicker* dtsycilktarih = nullptr;
  TDateTimePicker* dtsycsontarih = nullptr;
  // The report tab (suiTabSheet9): the grid with its table view and columns as the form's
  // description holds them, found by name when the form is loaded (UnitAnaReport.cpp), which
  // also makes the report link.
  TsuiTabSheet* suiTabSheet9 = nullptr;
  TADOConnection* QKavrimostenaServer = nullptr;
  TADOQuery* qsayacendeks = nullptr;
  TDataSource* dssayacendeks = nullptr;
  TcxGrid* cxGrid2 = nullptr;
  TcxGridLevel* cxGridLevel1 = nullptr;
  TcxGridDBTableView* cxGridDBTableView1 = nullptr;
  TcxGridDBColumn* cxGridDBTableView1sycinduktif = nullptr;
  TcxGridDBColumn* cxGridDBTableView1syckapasitif = nullptr;
  TdxComponentPrinter* printer = nullptr;
  // The grid's report link, printer's current one.
  TdxGridReportLink* printerLink3 = nullptr;
  TsuiButton* suiButton3 = nullptr; // "Raporla"
  TsuiButton* suiButton4 = nullptr; // "Yazdır"
  TsuiButton* suiButton9 = nullptr; // "Excel Export"

  // State of the login and of the selected device.
  std::array<AnsiString, NameTableSize> FNameTable;    // 0: user; 1..: serials in arrival order
  std::array<AnsiString, NameTableSize> FMessageTexts; // texts of this run's messages
  AnsiString FRequestKind;                             // routes the next "enerjial"
  bool FLoggedIn = false;

  // Handlers bound by name from the stored description.
  void FormShow(TObject* Sender);
  // A tab sheet shown: the other sheets are hidden, so that only the active page paints.
  void suiTabSheetShow(TObject* Sender);
  void ClientsoketConnect(TObject* Sender, TCustomWinSocket* Socket);
  void ClientsoketDisconnect(TObject* Sender, TCustomWinSocket* Socket);
  void ClientsoketError(TObject* Sender, TCustomWinSocket* Socket, TErrorEvent ErrorEvent,
                        Integer& ErrorCode);
  void ClientsoketRead(TObject* Sender, TCustomWinSocket* Socket);
  void TimerPingTimer(TObject* Sender);
  void Timer1Timer(TObject* Sender);
  void Timer2Timer(TObject* Sender);
  void Timer3Timer(TObject* Sender);
  void Timer4Timer(TObject* Sender);
  void Edit111Change(TObject* Sender);
  void Oku1Click(TObject* Sender);
  void Haberlesme1Click(TObject* Sender);
  void Veri1Click(TObject* Sender);
  void A1Click(TObject* Sender);
  void Kapat1Click(TObject* Sender);
  void Kapat2Click(TObject* Sender);
  void RzURLLabel1Click(TObject* Sender);
  void SpinEdit1Change(TObject* Sender);
  void SpinEdit2Change(TObject* Sender);
  void SpinEdit3Change(TObject* Sender);
  void SpinEdit4Change(TObject* Sender);
  void SpinEdit5Change(TObject* Sender);
  void SpinEdit6Change(TObject* Sender);
  // The harmonic analyses of phases 1, 2 and 3 on the current waveforms (sender ignored): the
  // phase's two amplitude lists replaced, their charts drawn, their fundamentals shown.
  void Button2Click(TObject* Sender);
  void Button3Click(TObject* Sender);
  void Button4Click(TObject* Sender);

  // Device selection (the OnClick of every device item) and the command buttons.
  void RzGroup1Items0Click(TObject* Sender);
  void VrShadowButton1Click(TObject* Sender);
  void VrShadowButton2Click(TObject* Sender);
  void VrShadowButton3Click(TObject* Sender);
  void VrShadowButton4Click(TObject* Sender);
  void VrShadowButton5Click(TObject* Sender);
  void VrShadowButton6Click(TObject* Sender);
  void VrShadowButton7Click(TObject* Sender);
  void VrShadowButton8Click(TObject* Sender);
  void VrShadowButton9Click(TObject* Sender);
  void VrShadowButton10Click(TObject* Sender);
  void VrShadowButton11Click(TObject* Sender);
  void VrShadowButton12Click(TObject* Sender);
  void VrShadowButton13Click(TObject* Sender);
  void VrShadowButton15Click(TObject* Sender);
  void VrShadowButton16Click(TObject* Sender);
  void BitBtn1Click(TObject* Sender);
  void BitBtn2Click(TObject* Sender);
  void Button6Click(TObject* Sender);
  void Button9Click(TObject* Sender);
  void Button10Click(TObject* Sender);
  void Button11Click(TObject* Sender);
  void Button12Click(TObject* Sender);
  void Button13Click(TObject* Sender);
  void Button14Click(TObject* Sender);
  void Button15Click(TObject* Sender);
  void Button16Click(TObject* Sender);
  void Button17Click(TObject* Sender);
  void konmodgonderClick(TObject* Sender);
  void sabitokuClick(TObject* Sender);
  void btnresetClick(TObject* Sender);
  void vrbuttondgkomutClick(TObject* Sender);
  void Motor1startClick(TObject* Sender);
  void Motor2startClick(TObject* Sender);
  void Motor1stopClick(TObject* Sender);
  void Motor2stopClick(TObject* Sender);

  // The report tab. "Raporla": the query closed and opened again, on the configured database or
  // the embedded one; a failure reaches the application's error handling with the grid empty.
  void suiButton3Click(TObject* Sender);
  // "Yazdır": every column of the grid at its best-fit width, then the modal preview of
  // printerLink3 (printing, page set-up and export are the preview's business).
  void suiButton4Click(TObject* Sender);
  // "Excel Export": the grid written to the day's workbook in the program's folder, which is
  // then opened with the desktop's program for it; any failure is silent (EAbort).
  void suiButton9Click(TObject* Sender);
  // Every cell of a row whose ratios reach a class other than NORMAL gets the class's colour as
  // its background; the grid then paints the cell in its default way.
  void cxGridDBTableView1CustomDrawCell(TcxCustomGridTableView* Sender, TcxCanvas* ACanvas,
                                        TcxGridTableDataCellViewInfo* AViewInfo, bool& ADone);

  // The reply dispatcher of one received chunk (the socket's read event calls it).
  void ParseReply(const AnsiString& Text);
  // Sends a record on the socket (nothing leaves while it is not connected) after noting the
  // request kind and first register it sets.
  void SendRequest(const TClientRequest& Request);
  // One tick of the display refresh.
  void RefreshDisplay();
  // The amplitude texts of a phase's analysis (1..3), voltage or current; null before the
  // phase's first analysis.
  const std::vector<AnsiString>* HarmonicList(int Phase, bool Current) const;
  // A component of the stored form by name, of the expected class; EComponentError otherwise.
  template <class T> T* Control(const char* Name) const {
    return static_cast<T*>(FindTyped(Name, T::StaticClass()));
  }
  AnsiString CaptionOf(const char* Name) const;
  // Empties every group of the device list (the groups stay, to be reused by name).
  void ClearDeviceItems();

  // What the login form needs of the main form, one call each.
  // Points the socket at Host, or when it is empty at the address in Edit3 (neither when both
  // are empty: the socket keeps its previous one), and at Port, and opens it. The outcome
  // arrives as the socket's connect or error event.
  void OpenConnection(const AnsiString& Host, Word Port);
  void SetServerPort(Word Port);
  bool ServerConnected() const;
  AnsiString ServerAddress() const; // the text of Edit3
  // The user named by the last login (slot 0 of FNameTable).
  void SetUserName(const AnsiString& User);
  // The connection stands: the device list is emptied, the login record sent, the caption says
  // who is connected, and the rights and device list are awaited for LoginAnswerMs.
  void StartSession(const AnsiString& User, const AnsiString& Password);
  static constexpr UINT LoginAnswerMs = 5000;

  // IReplyHandler.
  AnsiString RequestKind() override { return FRequestKind; }
  void Pong() override;
  void NewMessageNotice() override;
  void RelayCurrents(const TReplyFields& Fields) override;
  void EnergyBetweenDates(bool MeterTab, const TReplyFields& Fields) override;
  void MessageReceived(const TReplyFields& Fields) override;
  void DeviceOffline(const AnsiString& Serial) override;
  void PanelRights(const TReplyFields& Fields) override;
  void ButtonRights(const TReplyFields& Fields) override;
  void MeterReadout(std::string_view Readout) override;
  void LastMeterValues(const TReplyFields& Fields) override;
  void DeviceFrame(const TRequestKindInfo& Kind, std::string_view Frame) override;
  void Waveform(const TRequestKindInfo& Kind, const std::vector<double>& Samples) override;
  void InputAlarm(const AnsiString& Serial, const TReplyFields& Values,
                  const AnsiString& State) override;
  void DeviceEnergy(const AnsiString& Serial, const AnsiString& Group,
                    const TEnergyItems& Items) override;
  void DeviceListEntry(const TReplyFields& Fields) override;

protected:
  void Loaded() override;

private:
  struct TReadouts;
  // The stored description keeps the report tab hidden and disabled, and no right or device
  // shows it: the client shows it when the form is shown, keeping the active page.
  void ShowReportTab();
  TComponent* FindTyped(const char* Name, TClass Class) const;
  // The caption of a control by name; an LED display's own text for an LED display.
  void SetCaptionOf(const char* Name, const AnsiString& Text);
  void ClearMeterReadout();
  void ShowHarmonic(int Phase, bool Current, TObject* Spin, const char* EditName);
  void AnalyseHarmonics(int Phase);
  void SendFloatSetting(const char* Word, const char* SpinName, const AnsiString& Label);
  void SendMotor(int Motor, bool Start, const char* OtherName, const AnsiString& Label);
  void MotorPauseTimer(TObject* Sender);
  void RefreshMode1(TDeviceRegisterTable& Table);
  void RefreshMode2(TDeviceRegisterTable& Table);
  void RefreshStages(const Byte (&Bytes)[4]);

  // The meter readout received since the last clear, exactly as it arrived; Memo3 and Memo5 show
  // it (a memo keeps lines, and a readout's chunks may end inside a line).
  AnsiString FReadoutText;
  Integer FPanelRights = 0; // the last "haklar" value of the chunk being dispatched
  std::unique_ptr<TReplyParser> FParser;
  std::unique_ptr<TReadouts> FReadouts;
  std::unique_ptr<TBitmap> FStageActive, FStagePassive; // loaded once, on first use
  bool FStageBitmapsTried = false;
  std::array<std::array<std::optional<std::vector<AnsiString>>, 2>, 3> FHarmonics;
  TWaveforms FWaves;
  TTimer* FMotorPause = nullptr; // re-enables the motor buttons after a motor command
  // Runs from the login record until its rights or device list arrive: a login that gets no
  // answer (a wrong password) must not look like a success.
  TTimer* FLoginWatch = nullptr;
  void LoginAnswered();
  void LoginWatchTimer(TObject* Sender);
};

extern TFrmAna* FrmAna;

// Unit-level state of the main form's unit: lives for the whole run.
extern Integer CurrentSerial; // the selected device's serial as a number
extern Integer NameCount;     // next free slot of FNameTable
extern Integer MessageCount;  // messages stored in FMessageTexts
extern Integer PollIndex;     // next FNameTable slot of the device poll
extern char DecimalSep;       // the locale's decimal separator, set when the form is shown

// Resets the unit-level state to its start values (a new program run; tests).
void ResetMainFormUnitState();
