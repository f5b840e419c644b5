object FrmAna: TFrmAna
  Left = 0
  Top = 0
  Width = 1280
  Height = 800
  Caption = 'Tavro GPRS Saya'#231
  Color = clBtnFace
  Font.Name = 'Tahoma'
  Font.Height = -11
  Menu = MainMenu1
  Position = poScreenCenter
  OnShow = FormShow
  object MainMenu1: TMainMenu
    object Cihaz1: TMenuItem
      Caption = 'Cihaz'
      object Haberlesme1: TMenuItem
        Caption = 'Haberlesme'
        Visible = False
        OnClick = Haberlesme1Click
      end
      object Veri1: TMenuItem
        Caption = 'Veri'
        Visible = False
        OnClick = Veri1Click
      end
    end
    object Mesajlar1: TMenuItem
      Caption = 'Mesajlar'
      object Oku1: TMenuItem
        Caption = 'Yeni Mesajlar'#253' Oku'
        OnClick = Oku1Click
      end
    end
    object AktifCihaz1: TMenuItem
      Caption = 'Aktif Cihaz: 0'
    end
  end
  object PopupMenu1: TPopupMenu
    object A1: TMenuItem
      Caption = 'A'#231
      OnClick = A1Click
    end
    object KompanzasyonTakibi1: TMenuItem
      Caption = 'Kompanzasyon Tabiki'
      Enabled = False
      object KritikSeviye1: TMenuItem
        Caption = 'Kritik Seviyedeki Cihazlar'#253' Listele'
      end
      object CezaDurumu1: TMenuItem
        Caption = 'Ceza Durumundaki Cihazlar'#253' Listele'
      end
    end
    object MesajlarimiOku1: TMenuItem
      Caption = 'Mesajlar'#253'm'#253' Oku'
    end
    object RedodaMesajGonder1: TMenuItem
      Caption = 'Redoda Mesaj G'#246'nder'
      Enabled = False
    end
    object Kapat1: TMenuItem
      Caption = 'Kapat'
      OnClick = Kapat1Click
    end
  end
  object PopupMenu2: TPopupMenu
    object Kapat2: TMenuItem
      Caption = 'Kapat'
      OnClick = Kapat2Click
    end
  end
  object Clientsoket: TClientSocket
    Port = 17814
    OnConnect = ClientsoketConnect
    OnDisconnect = ClientsoketDisconnect
    OnRead = ClientsoketRead
    OnError = ClientsoketError
  end
  object ImageList1: TImageList
  end
  object ImageList2: TImageList
  end
  object RzTrayIcon1: TRzTrayIcon
    Animate = True
    Interval = 200
    Icons = ImageList2
    PopupMenu = PopupMenu2
    Hint = 'Tavro GPRS Saya'#231
  end
  object TimerPing: TTimer
    Interval = 60000
    OnTimer = TimerPingTimer
  end
  object Timer1: TTimer
    OnTimer = Timer1Timer
  end
  object Timer2: TTimer
    OnTimer = Timer2Timer
  end
  object Timer3: TTimer
    OnTimer = Timer3Timer
  end
  object Timer4: TTimer
    Enabled = False
    Interval = 180000
    OnTimer = Timer4Timer
  end
  object ToolBar1: TPanel
    Align = alTop
    Height = 32
    BevelOuter = bvNone
    object Shape1: TShape
      Shape = stCircle
      Brush.Color = clWhite
      Left = 8
      Top = 6
      Width = 20
      Height = 20
    end
    object LblMesaj: TLabel
      Caption = ''
      Font.Color = clNavy
      Font.Style = [fsBold]
      Left = 40
      Top = 9
      Width = 1200
      Height = 16
    end
  end
  object Panel26: TPanel
    Align = alBottom
    Height = 26
    BevelOuter = bvLowered
    object Cap1: TLabel
      Left = 8
      Top = 5
      Width = 70
      Height = 16
      Caption = 'Son istek:'
    end
    object LblGiden: TLabel
      Caption = ''
      Font.Color = clMaroon
      Left = 84
      Top = 5
      Width = 900
      Height = 16
    end
  end
  object Panel19: TPanel
    Align = alLeft
    Width = 250
    BevelOuter = bvNone
    object RzGroupBar1: TRzGroupBar
      Align = alClient
    end
    object RzURLLabel1: TRzURLLabel
      Align = alBottom
      Caption = 'Yeni mesaj'#253'n'#253'z var.Okumak i'#231'in t'#253'klay'#253'n... '
      Visible = False
      Font.Style = [fsBold]
      OnClick = RzURLLabel1Click
      Left = 0
      Top = 700
      Width = 250
      Height = 16
    end
  end
  object PanelBaslik: TPanel
    Align = alTop
    Height = 40
    BevelOuter = bvNone
    object Label2: TLabel
      Caption = ''
      Font.Height = -16
      Font.Style = [fsBold]
      Font.Color = clNavy
      Left = 10
      Top = 11
      Width = 380
      Height = 20
    end
    object Cap2: TLabel
      Left = 392
      Top = 13
      Width = 56
      Height = 16
      Alignment = taRightJustify
      AutoSize = False
      Caption = 'Seri No:'
    end
    object Edit111: TEdit
      Text = ''
      OnChange = Edit111Change
      Left = 452
      Top = 9
      Width = 100
      Height = 21
    end
    object Cap3: TLabel
      Left = 560
      Top = 13
      Width = 48
      Height = 16
      Alignment = taRightJustify
      AutoSize = False
      Caption = 'Sorgu:'
    end
    object Edit4: TEdit
      Text = ''
      ReadOnly = True
      Left = 612
      Top = 9
      Width = 70
      Height = 21
    end
    object Cap4: TLabel
      Left = 688
      Top = 13
      Width = 60
      Height = 16
      Alignment = taRightJustify
      AutoSize = False
      Caption = #221'lk tarih:'
    end
    object Edit222: TEdit
      Text = ''
      ReadOnly = True
      Left = 752
      Top = 9
      Width = 80
      Height = 21
    end
    object Cap5: TLabel
      Left = 838
      Top = 13
      Width = 60
      Height = 16
      Alignment = taRightJustify
      AutoSize = False
      Caption = 'Son tarih:'
    end
    object Edit333: TEdit
      Text = ''
      ReadOnly = True
      Left = 902
      Top = 9
      Width = 80
      Height = 21
    end
    object Edit1: TEdit
      Text = '1'
      Visible = False
      Left = 990
      Top = 9
      Width = 20
      Height = 21
    end
    object Edit3: TEdit
      Text = ''
      Visible = False
      Left = 990
      Top = 9
      Width = 20
      Height = 21
    end
    object Edit5: TEdit
      Text = ''
      Visible = False
      OnChange = Edit111Change
      Left = 990
      Top = 9
      Width = 20
      Height = 21
    end
  end
  object suiPageControl1: TsuiPageControl
    Align = alClient
    ActivePage = suiTabSheet7
    object suiTabSheet1: TsuiTabSheet
      Caption = 'Analiz'#246'r-Ani De'#240'erler'
      TabVisible = False
      Enabled = False
      PageIndex = 0
      OnShow = suiTabSheetShow
      object Panel7: TPanel
        Align = alClient
        BevelOuter = bvNone
        object Label17: TLabel
          Caption = ''
          Font.Style = [fsBold]
          Left = 16
          Top = 6
          Width = 200
          Height = 16
        end
        object Label76: TLabel
          Caption = 'Kapasitif enerji eksi y'#246'nde!'
          Visible = False
          Font.Color = clRed
          Font.Style = [fsBold]
          Left = 260
          Top = 6
          Width = 260
          Height = 16
        end
        object Grp6: TGroupBox
          Caption = 'Gerilim ve Ak'#253'm'
          Left = 8
          Top = 26
          Width = 330
          Height = 250
          object Cap7: TLabel
            Left = 8
            Top = 24
            Width = 110
            Height = 16
            Alignment = taRightJustify
            AutoSize = False
            Caption = 'Faz 1 gerilimi'
          end
          object V1: TRzLEDDisplay
            Left = 124
            Top = 20
            Width = 130
            Height = 24
            Caption = ''
          end
          object Cap8: TLabel
            Left = 260
            Top = 24
            Width = 48
            Height = 16
            Caption = 'V'
          end
          object Cap9: TLabel
            Left = 8
            Top = 134
            Width = 110
            Height = 16
            Alignment = taRightJustify
            AutoSize = False
            Caption = 'Faz 1 ak'#253'm'#253
          end
          object akm1: TRzLEDDisplay
            Left = 124
            Top = 130
            Width = 130
            Height = 24
            Caption = ''
          end
          object Cap10: TLabel
            Left = 260
            Top = 134
            Width = 48
            Height = 16
            Caption = 'A'
          end
          object Cap11: TLabel
            Left = 8
            Top = 54
            Width = 110
            Height = 16
            Alignment = taRightJustify
            AutoSize = False
            Caption = 'Faz 2 gerilimi'
          end
          object V2: TRzLEDDisplay
            Left = 124
            Top = 50
            Width = 130
            Height = 24
            Caption = ''
          end
          object Cap12: TLabel
            Left = 260
            Top = 54
            Width = 48
            Height = 16
            Caption = 'V'
          end
          object Cap13: TLabel
            Left = 8
            Top = 164
            Width = 110
            Height = 16
            Alignment = taRightJustify
            AutoSize = False
            Caption = 'Faz 2 ak'#253'm'#253
          end
          object akm2: TRzLEDDisplay
            Left = 124
            Top = 160
            Width = 130
            Height = 24
            Caption = ''
          end
          object Cap14: TLabel
            Left = 260
            Top = 164
            Width = 48
            Height = 16
            Caption = 'A'
          end
          object Cap15: TLabel
            Left = 8
            Top = 84
            Width = 110
            Height = 16
            Alignment = taRightJustify
            AutoSize = False
            Caption = 'Faz 3 gerilimi'
          end
          object V3: TRzLEDDisplay
            Left = 124
            Top = 80
            Width = 130
            Height = 24
            Caption = ''
          end
          object Cap16: TLabel
            Left = 260
            Top = 84
            Width = 48
            Height = 16
            Caption = 'V'
          end
          object Cap17: TLabel
            Left = 8
            Top = 194
            Width = 110
            Height = 16
            Alignment = taRightJustify
            AutoSize = False
            Caption = 'Faz 3 ak'#253'm'#253
          end
          object akm3: TRzLEDDisplay
            Left = 124
            Top = 190
            Width = 130
            Height = 24
            Caption = ''
          end
          object Cap18: TLabel
            Left = 260
            Top = 194
            Width = 48
            Height = 16
            Caption = 'A'
          end
        end
        object Grp19: TGroupBox
          Caption = 'Fazlar aras'#253' gerilim'
          Left = 8
          Top = 282
          Width = 330
          Height = 110
          object Cap20: TLabel
            Left = 8
            Top = 24
            Width = 110
            Height = 16
            Alignment = taRightJustify
            AutoSize = False
            Caption = 'L1-L2'
          end
          object L12: TRzLEDDisplay
            Left = 124
            Top = 20
            Width = 130
            Height = 24
            Caption = ''
          end
          object Lv12: TLabel
            Left = 260
            Top = 24
            Width = 48
            Height = 16
            Caption = 'V'
          end
          object Cap21: TLabel
            Left = 8
            Top = 52
            Width = 110
            Height = 16
            Alignment = taRightJustify
            AutoSize = False
            Caption = 'L2-L3'
          end
          object L23: TRzLEDDisplay
            Left = 124
            Top = 48
            Width = 130
            Height = 24
            Caption = ''
          end
          object lv23: TLabel
            Left = 260
            Top = 52
            Width = 48
            Height = 16
            Caption = 'V'
          end
          object Cap22: TLabel
            Left = 8
            Top = 80
            Width = 110
            Height = 16
            Alignment = taRightJustify
            AutoSize = False
            Caption = 'L3-L1'
          end
          object L31: TRzLEDDisplay
            Left = 124
            Top = 76
            Width = 130
            Height = 24
            Caption = ''
          end
          object lv31: TLabel
            Left = 260
            Top = 80
            Width = 48
            Height = 16
            Caption = 'V'
          end
        end
        object Grp23: TGroupBox
          Caption = 'G'#252#231'ler'
          Left = 346
          Top = 26
          Width = 660
          Height = 150
          object Cap24: TLabel
            Left = 56
            Top = 18
            Width = 96
            Height = 16
            Caption = 'Aktif (kW)'
          end
          object kW1: TRzLEDDisplay
            Left = 56
            Top = 38
            Width = 94
            Height = 24
            Caption = ''
          end
          object Kw2: TRzLEDDisplay
            Left = 56
            Top = 72
            Width = 94
            Height = 24
            Caption = ''
          end
          object kW3: TRzLEDDisplay
            Left = 56
            Top = 106
            Width = 94
            Height = 24
            Caption = ''
          end
          object Cap25: TLabel
            Left = 156
            Top = 18
            Width = 96
            Height = 16
            Caption = 'Reaktif (kVAr)'
          end
          object kr1: TRzLEDDisplay
            Left = 156
            Top = 38
            Width = 94
            Height = 24
            Caption = ''
          end
          object kr2: TRzLEDDisplay
            Left = 156
            Top = 72
            Width = 94
            Height = 24
            Caption = ''
          end
          object kr3: TRzLEDDisplay
            Left = 156
            Top = 106
            Width = 94
            Height = 24
            Caption = ''
          end
          object Cap26: TLabel
            Left = 256
            Top = 18
            Width = 96
            Height = 16
            Caption = 'Cos'
          end
          object Cos1: TRzLEDDisplay
            Left = 256
            Top = 38
            Width = 94
            Height = 24
            Caption = ''
          end
          object Cos2: TRzLEDDisplay
            Left = 256
            Top = 72
            Width = 94
            Height = 24
            Caption = ''
          end
          object Cos3: TRzLEDDisplay
            Left = 256
            Top = 106
            Width = 94
            Height = 24
            Caption = ''
          end
          object Cap27: TLabel
            Left = 356
            Top = 18
            Width = 96
            Height = 16
            Caption = 'Pf'
          end
          object Pf1: TRzLEDDisplay
            Left = 356
            Top = 38
            Width = 94
            Height = 24
            Caption = ''
          end
          object Pf2: TRzLEDDisplay
            Left = 356
            Top = 72
            Width = 94
            Height = 24
            Caption = ''
          end
          object Pf3: TRzLEDDisplay
            Left = 356
            Top = 106
            Width = 94
            Height = 24
            Caption = ''
          end
          object Cap28: TLabel
            Left = 456
            Top = 18
            Width = 96
            Height = 16
            Caption = 'G'#246'r'#252'n'#252'r (kVA)'
          end
          object KVA1: TRzLEDDisplay
            Left = 456
            Top = 38
            Width = 94
            Height = 24
            Caption = ''
          end
          object KVA2: TRzLEDDisplay
            Left = 456
            Top = 72
            Width = 94
            Height = 24
            Caption = ''
          end
          object KVA3: TRzLEDDisplay
            Left = 456
            Top = 106
            Width = 94
            Height = 24
            Caption = ''
          end
          object Cap29: TLabel
            Left = 556
            Top = 18
            Width = 96
            Height = 16
            Caption = 'Eksi kW'
          end
          object kW1n: TRzLEDDisplay
            Left = 556
            Top = 38
            Width = 94
            Height = 24
            Caption = ''
          end
          object kw2n: TRzLEDDisplay
            Left = 556
            Top = 72
            Width = 94
            Height = 24
            Caption = ''
          end
          object kw3n: TRzLEDDisplay
            Left = 556
            Top = 106
            Width = 94
            Height = 24
            Caption = ''
          end
          object Cap30: TLabel
            Left = 8
            Top = 42
            Width = 44
            Height = 16
            Caption = 'Faz 1'
          end
          object Cap31: TLabel
            Left = 8
            Top = 76
            Width = 44
            Height = 16
            Caption = 'Faz 2'
          end
          object Cap32: TLabel
            Left = 8
            Top = 110
            Width = 44
            Height = 16
            Caption = 'Faz 3'
          end
        end
        object Grp33: TGroupBox
          Caption = 'Toplam enerji ve g'#252#231' fakt'#246'r'#252
          Left = 346
          Top = 182
          Width = 660
          Height = 130
          object Cap34: TLabel
            Left = 4
            Top = 24
            Width = 80
            Height = 16
            Alignment = taRightJustify
            AutoSize = False
            Caption = 'Toplam kW'
          end
          object EW: TRzLEDDisplay
            Left = 90
            Top = 20
            Width = 110
            Height = 24
            Caption = ''
          end
          object Cap35: TLabel
            Left = 4
            Top = 58
            Width = 80
            Height = 16
            Alignment = taRightJustify
            AutoSize = False
            Caption = 'kW (+)'
          end
          object EWP: TRzLEDDisplay
            Left = 90
            Top = 54
            Width = 110
            Height = 24
            Caption = ''
          end
          object Cap36: TLabel
            Left = 4
            Top = 92
            Width = 80
            Height = 16
            Alignment = taRightJustify
            AutoSize = False
            Caption = 'kW (-)'
          end
          object EWN: TRzLEDDisplay
            Left = 90
            Top = 88
            Width = 110
            Height = 24
            Caption = ''
          end
          object Cap37: TLabel
            Left = 210
            Top = 24
            Width = 80
            Height = 16
            Alignment = taRightJustify
            AutoSize = False
            Caption = 'kVAr (ind.)'
          end
          object ERL: TRzLEDDisplay
            Left = 296
            Top = 20
            Width = 110
            Height = 24
            Caption = ''
          end
          object Cap38: TLabel
            Left = 210
            Top = 58
            Width = 80
            Height = 16
            Alignment = taRightJustify
            AutoSize = False
            Caption = 'kVAr (kap.)'
          end
          object ERC: TRzLEDDisplay
            Left = 296
            Top = 54
            Width = 110
            Height = 24
            Caption = ''
          end
          object Cap39: TLabel
            Left = 210
            Top = 92
            Width = 80
            Height = 16
            Alignment = taRightJustify
            AutoSize = False
            Caption = 'kVAr'
          end
          object ER: TRzLEDDisplay
            Left = 296
            Top = 88
            Width = 110
            Height = 24
            Caption = ''
          end
          object Cap40: TLabel
            Left = 420
            Top = 24
            Width = 80
            Height = 16
            Alignment = taRightJustify
            AutoSize = False
            Caption = 'Cos toplam:'
          end
          object CosE: TLabel
            Caption = '0.000'
            Font.Style = [fsBold]
            Left = 504
            Top = 24
            Width = 60
            Height = 16
          end
          object Cap41: TLabel
            Left = 420
            Top = 50
            Width = 80
            Height = 16
            Alignment = taRightJustify
            AutoSize = False
            Caption = 'Pf toplam:'
          end
          object PFE: TLabel
            Caption = '0.000'
            Font.Style = [fsBold]
            Left = 504
            Top = 50
            Width = 60
            Height = 16
          end
          object Cap42: TLabel
            Left = 420
            Top = 76
            Width = 80
            Height = 16
            Alignment = taRightJustify
            AutoSize = False
            Caption = 'Frekans (Hz):'
          end
          object Fr: TLabel
            Caption = '00.0'
            Font.Style = [fsBold]
            Left = 504
            Top = 76
            Width = 60
            Height = 16
          end
          object VrMeter2: TVrMeter
            MinValue = -100
            MaxValue = 100
            Left = 566
            Top = 14
            Width = 88
            Height = 100
          end
        end
        object Grp43: TGroupBox
          Caption = 'Giri'#254'ler'
          Left = 346
          Top = 318
          Width = 330
          Height = 110
          object Shape9: TShape
            Shape = stCircle
            Brush.Color = clGray
            Left = 12
            Top = 24
            Width = 18
            Height = 18
          end
          object Cap44: TLabel
            Left = 34
            Top = 26
            Width = 52
            Height = 16
            Caption = #221'nput 1'
          end
          object Shape2: TShape
            Shape = stCircle
            Brush.Color = clGray
            Left = 92
            Top = 24
            Width = 18
            Height = 18
          end
          object Cap45: TLabel
            Left = 114
            Top = 26
            Width = 52
            Height = 16
            Caption = #221'nput 2'
          end
          object Shape3: TShape
            Shape = stCircle
            Brush.Color = clGray
            Left = 172
            Top = 24
            Width = 18
            Height = 18
          end
          object Cap46: TLabel
            Left = 194
            Top = 26
            Width = 52
            Height = 16
            Caption = #221'nput 3'
          end
          object Shape4: TShape
            Shape = stCircle
            Brush.Color = clGray
            Left = 252
            Top = 24
            Width = 18
            Height = 18
          end
          object Cap47: TLabel
            Left = 274
            Top = 26
            Width = 52
            Height = 16
            Caption = #221'nput 4'
          end
          object Shape5: TShape
            Shape = stCircle
            Brush.Color = clGray
            Left = 12
            Top = 64
            Width = 18
            Height = 18
          end
          object Cap48: TLabel
            Left = 34
            Top = 66
            Width = 52
            Height = 16
            Caption = #221'nput 5'
          end
          object Shape6: TShape
            Shape = stCircle
            Brush.Color = clGray
            Left = 92
            Top = 64
            Width = 18
            Height = 18
          end
          object Cap49: TLabel
            Left = 114
            Top = 66
            Width = 52
            Height = 16
            Caption = #221'nput 6'
          end
          object Shape7: TShape
            Shape = stCircle
            Brush.Color = clGray
            Left = 172
            Top = 64
            Width = 18
            Height = 18
          end
          object Cap50: TLabel
            Left = 194
            Top = 66
            Width = 52
            Height = 16
            Caption = #221'nput 7'
          end
          object Shape8: TShape
            Shape = stCircle
            Brush.Color = clGray
            Left = 252
            Top = 64
            Width = 18
            Height = 18
          end
          object Cap51: TLabel
            Left = 274
            Top = 66
            Width = 52
            Height = 16
            Caption = #221'nput 8'
          end
          object chkinpuuyari: TCheckBox
            Caption = #221'nput de'#240'erleri de'#240'i'#254'ti'#240'inde uyar'#253' ver.'
            Visible = False
            Left = 12
            Top = 86
            Width = 300
            Height = 17
          end
        end
        object Panel30: TPanel
          Caption = ''
          BevelOuter = bvLowered
          Visible = False
          Left = 684
          Top = 318
          Width = 322
          Height = 110
          object Cap52: TLabel
            Left = 8
            Top = 6
            Width = 100
            Height = 16
            Caption = #221'ki r'#246'le'
            Font.Style = [fsBold]
          end
          object VrPowerButton1: TVrPowerButton
            Left = 8
            Top = 28
            Width = 96
            Height = 34
            Caption = 'R'#246'le 1'
            ParentFont = False
            Font.Name = 'Tahoma'
            Font.Height = -11
          end
          object VrPowerButton2: TVrPowerButton
            Left = 112
            Top = 28
            Width = 96
            Height = 34
            Caption = 'R'#246'le 2'
            ParentFont = False
            Font.Name = 'Tahoma'
            Font.Height = -11
          end
          object VrShadowButton4: TVrShadowButton
            Left = 8
            Top = 70
            Width = 200
            Height = 30
            Caption = 'R'#246'leleri '#199'ek'
            OnClick = VrShadowButton4Click
          end
        end
        object Grp53: TGroupBox
          Caption = 'Sekiz '#231#253'k'#253#254
          Left = 8
          Top = 398
          Width = 330
          Height = 160
          object c411: TVrPowerButton
            Left = 10
            Top = 22
            Width = 70
            Height = 34
            Caption = #199'1'
            ParentFont = False
            Font.Name = 'Tahoma'
            Font.Height = -11
          end
          object c422: TVrPowerButton
            Left = 88
            Top = 22
            Width = 70
            Height = 34
            Caption = #199'2'
            ParentFont = False
            Font.Name = 'Tahoma'
            Font.Height = -11
          end
          object c433: TVrPowerButton
            Left = 166
            Top = 22
            Width = 70
            Height = 34
            Caption = #199'3'
            ParentFont = False
            Font.Name = 'Tahoma'
            Font.Height = -11
          end
          object c444: TVrPowerButton
            Left = 244
            Top = 22
            Width = 70
            Height = 34
            Caption = #199'4'
            ParentFont = False
            Font.Name = 'Tahoma'
            Font.Height = -11
          end
          object c455: TVrPowerButton
            Left = 10
            Top = 64
            Width = 70
            Height = 34
            Caption = #199'5'
            ParentFont = False
            Font.Name = 'Tahoma'
            Font.Height = -11
          end
          object c466: TVrPowerButton
            Left = 88
            Top = 64
            Width = 70
            Height = 34
            Caption = #199'6'
            ParentFont = False
            Font.Name = 'Tahoma'
            Font.Height = -11
          end
          object c477: TVrPowerButton
            Left = 166
            Top = 64
            Width = 70
            Height = 34
            Caption = #199'7'
            ParentFont = False
            Font.Name = 'Tahoma'
            Font.Height = -11
          end
          object c488: TVrPowerButton
            Left = 244
            Top = 64
            Width = 70
            Height = 34
            Caption = #199'8'
            ParentFont = False
            Font.Name = 'Tahoma'
            Font.Height = -11
          end
          object VrShadowButton10: TVrShadowButton
            Left = 10
            Top = 112
            Width = 220
            Height = 30
            Caption = 'R'#246'leleri '#199'ek'
            OnClick = VrShadowButton10Click
          end
        end
      end
      object Panel8: TPanel
        Align = alClient
        BevelOuter = bvNone
        Visible = False
        Caption = 'Cihaz se'#231'in'
      end
    end
    object suiTabSheet2: TsuiTabSheet
      Caption = 'Analiz'#246'r-T'#252'ketim De'#240'erleri'
      TabVisible = False
      Enabled = False
      PageIndex = 1
      OnShow = suiTabSheetShow
      object Grp54: TGroupBox
        Caption = 'Faz t'#252'ketimleri'
        Left = 8
        Top = 8
        Width = 560
        Height = 150
        object Cap55: TLabel
          Left = 70
          Top = 18
          Width = 150
          Height = 16
          Caption = 'Aktif (kWh)'
        end
        object Cap56: TLabel
          Left = 230
          Top = 18
          Width = 150
          Height = 16
          Caption = #221'nd'#252'ktif (kVArLh)'
        end
        object Cap57: TLabel
          Left = 390
          Top = 18
          Width = 150
          Height = 16
          Caption = 'Kapasitif (kVArCh)'
        end
        object Cap58: TLabel
          Left = 12
          Top = 42
          Width = 50
          Height = 16
          Caption = 'Faz 1'
        end
        object kWh1: TRzLEDDisplay
          Left = 70
          Top = 38
          Width = 150
          Height = 24
          Caption = ''
        end
        object kVArLh1: TRzLEDDisplay
          Left = 230
          Top = 38
          Width = 150
          Height = 24
          Caption = ''
        end
        object kVArCh1: TRzLEDDisplay
          Left = 390
          Top = 38
          Width = 150
          Height = 24
          Caption = ''
        end
        object Cap59: TLabel
          Left = 12
          Top = 76
          Width = 50
          Height = 16
          Caption = 'Faz 2'
        end
        object kwh2: TRzLEDDisplay
          Left = 70
          Top = 72
          Width = 150
          Height = 24
          Caption = ''
        end
        object kVArLh2: TRzLEDDisplay
          Left = 230
          Top = 72
          Width = 150
          Height = 24
          Caption = ''
        end
        object kVArCh2: TRzLEDDisplay
          Left = 390
          Top = 72
          Width = 150
          Height = 24
          Caption = ''
        end
        object Cap60: TLabel
          Left = 12
          Top = 110
          Width = 50
          Height = 16
          Caption = 'Faz 3'
        end
        object kwh3: TRzLEDDisplay
          Left = 70
          Top = 106
          Width = 150
          Height = 24
          Caption = ''
        end
        object kVArLh3: TRzLEDDisplay
          Left = 230
          Top = 106
          Width = 150
          Height = 24
          Caption = ''
        end
        object kVArCh3: TRzLEDDisplay
          Left = 390
          Top = 106
          Width = 150
          Height = 24
          Caption = ''
        end
      end
      object Grp61: TGroupBox
        Caption = 'Toplamlar'
        Left = 8
        Top = 166
        Width = 560
        Height = 150
        object Cap62: TLabel
          Left = 8
          Top = 26
          Width = 120
          Height = 16
          Alignment = taRightJustify
          AutoSize = False
          Caption = 'Toplam aktif'
        end
        object Ewh: TRzLEDDisplay
          Left = 134
          Top = 22
          Width = 150
          Height = 24
          Caption = ''
        end
        object Cap63: TLabel
          Left = 290
          Top = 26
          Width = 48
          Height = 16
          Caption = 'kWh'
        end
        object Cap64: TLabel
          Left = 8
          Top = 60
          Width = 120
          Height = 16
          Alignment = taRightJustify
          AutoSize = False
          Caption = 'Toplam ind'#252'ktif'
        end
        object Elh: TRzLEDDisplay
          Left = 134
          Top = 56
          Width = 150
          Height = 24
          Caption = ''
        end
        object Cap65: TLabel
          Left = 290
          Top = 60
          Width = 48
          Height = 16
          Caption = 'kVArLh'
        end
        object Cap66: TLabel
          Left = 8
          Top = 94
          Width = 120
          Height = 16
          Alignment = taRightJustify
          AutoSize = False
          Caption = 'Toplam kapasitif'
        end
        object ECh: TRzLEDDisplay
          Left = 134
          Top = 90
          Width = 150
          Height = 24
          Caption = ''
        end
        object Cap67: TLabel
          Left = 290
          Top = 94
          Width = 48
          Height = 16
          Caption = 'kVArCh'
        end
        object Cap68: TLabel
          Left = 350
          Top = 60
          Width = 80
          Height = 16
          Alignment = taRightJustify
          AutoSize = False
          Caption = #221'nd. oran %:'
        end
        object Toplamindoran: TLabel
          Caption = '0'
          Font.Style = [fsBold]
          Left = 436
          Top = 60
          Width = 80
          Height = 16
        end
        object Cap69: TLabel
          Left = 350
          Top = 94
          Width = 80
          Height = 16
          Alignment = taRightJustify
          AutoSize = False
          Caption = 'Kap. oran %:'
        end
        object Toplamkaporan: TLabel
          Caption = '0'
          Font.Style = [fsBold]
          Left = 436
          Top = 94
          Width = 80
          Height = 16
        end
      end
      object Grp70: TGroupBox
        Caption = 'Sayac'#253'n son de'#240'erleri'
        Left = 576
        Top = 8
        Width = 430
        Height = 150
        object Cap71: TLabel
          Left = 8
          Top = 28
          Width = 110
          Height = 16
          Alignment = taRightJustify
          AutoSize = False
          Caption = 'Aktif'
        end
        object SayacAktif: TRzLEDDisplay
          Left = 124
          Top = 24
          Width = 130
          Height = 24
          Caption = '0'
        end
        object Cap72: TLabel
          Left = 260
          Top = 28
          Width = 48
          Height = 16
          Caption = 'kWh'
        end
        object Cap73: TLabel
          Left = 8
          Top = 62
          Width = 110
          Height = 16
          Alignment = taRightJustify
          AutoSize = False
          Caption = #221'nd'#252'ktif'
        end
        object Sayacind: TRzLEDDisplay
          Left = 124
          Top = 58
          Width = 130
          Height = 24
          Caption = '0'
        end
        object Cap74: TLabel
          Left = 260
          Top = 62
          Width = 48
          Height = 16
          Caption = 'kVArLh'
        end
        object Cap75: TLabel
          Left = 8
          Top = 96
          Width = 110
          Height = 16
          Alignment = taRightJustify
          AutoSize = False
          Caption = 'Kapasitif'
        end
        object SayacKap: TRzLEDDisplay
          Left = 124
          Top = 92
          Width = 130
          Height = 24
          Caption = '0'
        end
        object Cap76: TLabel
          Left = 260
          Top = 96
          Width = 48
          Height = 16
          Caption = 'kVArCh'
        end
      end
      object VrShadowButton8: TVrShadowButton
        Left = 576
        Top = 170
        Width = 240
        Height = 32
        Caption = 'Enerji De'#240'erlerini '#221'ste'
        OnClick = VrShadowButton8Click
      end
      object Grp77: TGroupBox
        Caption = #221'ki tarih aras'#253' oranlar'
        Left = 8
        Top = 324
        Width = 998
        Height = 250
        object Cap78: TLabel
          Left = 12
          Top = 28
          Width = 70
          Height = 16
          Alignment = taRightJustify
          AutoSize = False
          Caption = #221'lk tarih:'
        end
        object DateTimePicker1: TDateTimePicker
          Left = 88
          Top = 24
          Width = 110
          Height = 22
        end
        object Cap79: TLabel
          Left = 206
          Top = 28
          Width = 70
          Height = 16
          Alignment = taRightJustify
          AutoSize = False
          Caption = 'Son tarih:'
        end
        object DateTimePicker2: TDateTimePicker
          Left = 282
          Top = 24
          Width = 110
          Height = 22
        end
        object VrShadowButton9: TVrShadowButton
          Left = 410
          Top = 20
          Width = 300
          Height = 30
          Caption = #221'ki Tarih Aras'#253' Oranlar'#253' Hesapla'
          OnClick = VrShadowButton9Click
        end
        object Cap80: TLabel
          Left = 130
          Top = 62
          Width = 130
          Height = 16
          Caption = #221'lk tarihte'
        end
        object Cap81: TLabel
          Left = 270
          Top = 62
          Width = 130
          Height = 16
          Caption = 'Son tarihte'
        end
        object Cap82: TLabel
          Left = 12
          Top = 86
          Width = 110
          Height = 16
          Alignment = taRightJustify
          AutoSize = False
          Caption = 'Aktif (kWh)'
        end
        object ak1: TRzLEDDisplay
          Left = 130
          Top = 82
          Width = 130
          Height = 24
          Caption = ''
        end
        object ak2: TRzLEDDisplay
          Left = 270
          Top = 82
          Width = 130
          Height = 24
          Caption = ''
        end
        object Cap83: TLabel
          Left = 12
          Top = 120
          Width = 110
          Height = 16
          Alignment = taRightJustify
          AutoSize = False
          Caption = #221'nd'#252'ktif'
        end
        object in1: TRzLEDDisplay
          Left = 130
          Top = 116
          Width = 130
          Height = 24
          Caption = ''
        end
        object in2: TRzLEDDisplay
          Left = 270
          Top = 116
          Width = 130
          Height = 24
          Caption = ''
        end
        object Cap84: TLabel
          Left = 12
          Top = 154
          Width = 110
          Height = 16
          Alignment = taRightJustify
          AutoSize = False
          Caption = 'Kapasitif'
        end
        object kap1: TRzLEDDisplay
          Left = 130
          Top = 150
          Width = 130
          Height = 24
          Caption = ''
        end
        object kap2: TRzLEDDisplay
          Left = 270
          Top = 150
          Width = 130
          Height = 24
          Caption = ''
        end
        object Cap85: TLabel
          Left = 430
          Top = 90
          Width = 110
          Height = 16
          Alignment = taRightJustify
          AutoSize = False
          Caption = #221'nd'#252'ktif oran %'
        end
        object indoran: TRzLEDDisplay
          Left = 546
          Top = 86
          Width = 110
          Height = 24
          Caption = ''
        end
        object inddurum: TLabel
          Caption = ''
          Font.Style = [fsBold]
          Font.Height = -14
          Left = 666
          Top = 90
          Width = 120
          Height = 18
        end
        object Cap86: TLabel
          Left = 430
          Top = 124
          Width = 110
          Height = 16
          Alignment = taRightJustify
          AutoSize = False
          Caption = 'Kapasitif oran %'
        end
        object kaporan: TRzLEDDisplay
          Left = 546
          Top = 120
          Width = 110
          Height = 24
          Caption = ''
        end
        object Kapdurum: TLabel
          Caption = ''
          Font.Style = [fsBold]
          Font.Height = -14
          Left = 666
          Top = 124
          Width = 120
          Height = 18
        end
      end
    end
    object suiTabSheet3: TsuiTabSheet
      Caption = 'A'#254#253'r'#253' Ak'#253'm R'#246'lesi'
      TabVisible = False
      Enabled = False
      PageIndex = 2
      OnShow = suiTabSheetShow
      object Grp87: TGroupBox
        Caption = 'Ak'#253'mlar'
        Left = 8
        Top = 8
        Width = 420
        Height = 170
        object Cap88: TLabel
          Left = 8
          Top = 26
          Width = 110
          Height = 16
          Alignment = taRightJustify
          AutoSize = False
          Caption = 'Faz 1'
        end
        object akim1: TRzLEDDisplay
          Left = 124
          Top = 22
          Width = 130
          Height = 24
          Caption = ''
        end
        object Cap89: TLabel
          Left = 260
          Top = 26
          Width = 48
          Height = 16
          Caption = 'A'
        end
        object Cap90: TLabel
          Left = 8
          Top = 60
          Width = 110
          Height = 16
          Alignment = taRightJustify
          AutoSize = False
          Caption = 'Faz 2'
        end
        object akim2: TRzLEDDisplay
          Left = 124
          Top = 56
          Width = 130
          Height = 24
          Caption = ''
        end
        object Cap91: TLabel
          Left = 260
          Top = 60
          Width = 48
          Height = 16
          Caption = 'A'
        end
        object Cap92: TLabel
          Left = 8
          Top = 94
          Width = 110
          Height = 16
          Alignment = taRightJustify
          AutoSize = False
          Caption = 'Faz 3'
        end
        object akim3: TRzLEDDisplay
          Left = 124
          Top = 90
          Width = 130
          Height = 24
          Caption = ''
        end
        object Cap93: TLabel
          Left = 260
          Top = 94
          Width = 48
          Height = 16
          Caption = 'A'
        end
        object Cap94: TLabel
          Left = 8
          Top = 128
          Width = 110
          Height = 16
          Alignment = taRightJustify
          AutoSize = False
          Caption = 'Toprak'
        end
        object akimt: TRzLEDDisplay
          Left = 124
          Top = 124
          Width = 130
          Height = 24
          Caption = ''
        end
        object Cap95: TLabel
          Left = 260
          Top = 128
          Width = 48
          Height = 16
          Caption = 'A'
        end
      end
      object Grp96: TGroupBox
        Caption = 'R'#246'le'
        Left = 436
        Top = 8
        Width = 420
        Height = 170
        object Cap97: TLabel
          Left = 8
          Top = 26
          Width = 110
          Height = 16
          Alignment = taRightJustify
          AutoSize = False
          Caption = 'Seri no'
        end
        object Sno: TRzLEDDisplay
          Left = 124
          Top = 22
          Width = 150
          Height = 24
          Caption = ''
        end
        object Cap98: TLabel
          Left = 8
          Top = 60
          Width = 110
          Height = 16
          Alignment = taRightJustify
          AutoSize = False
          Caption = 'Tarih'
        end
        object Trh: TRzLEDDisplay
          Left = 124
          Top = 56
          Width = 150
          Height = 24
          Caption = ''
        end
        object Cap99: TLabel
          Left = 8
          Top = 94
          Width = 110
          Height = 16
          Alignment = taRightJustify
          AutoSize = False
          Caption = 'Saat'
        end
        object Saat: TRzLEDDisplay
          Left = 124
          Top = 90
          Width = 150
          Height = 24
          Caption = ''
        end
      end
      object Grp100: TGroupBox
        Caption = #199#253'k'#253#254'lar'
        Left = 8
        Top = 186
        Width = 848
        Height = 110
        object role1: TVrPowerButton
          Left = 12
          Top = 24
          Width = 100
          Height = 34
          Caption = 'R'#246'le 1'
          ParentFont = False
          Font.Name = 'Tahoma'
          Font.Height = -11
        end
        object role2: TVrPowerButton
          Left = 122
          Top = 24
          Width = 100
          Height = 34
          Caption = 'R'#246'le 2'
          ParentFont = False
          Font.Name = 'Tahoma'
          Font.Height = -11
        end
        object role3: TVrPowerButton
          Left = 232
          Top = 24
          Width = 100
          Height = 34
          Caption = 'R'#246'le 3'
          ParentFont = False
          Font.Name = 'Tahoma'
          Font.Height = -11
        end
        object VrShadowButton1: TVrShadowButton
          Left = 360
          Top = 24
          Width = 200
          Height = 32
          Caption = 'R'#246'leleri '#199'ek'
          OnClick = VrShadowButton1Click
        end
        object VrShadowButton2: TVrShadowButton
          Left = 580
          Top = 24
          Width = 200
          Height = 32
          Caption = 'De'#240'erleri Oku'
          OnClick = VrShadowButton2Click
        end
      end
    end
    object suiTabSheet4: TsuiTabSheet
      Caption = 'Harmonikler'
      TabVisible = False
      Enabled = False
      PageIndex = 3
      OnShow = suiTabSheetShow
      object Grp101: TGroupBox
        Caption = 'Faz 1'
        Left = 8
        Top = 8
        Width = 324
        Height = 420
        object Image1: TImage
          Left = 34
          Top = 20
          Width = 256
          Height = 240
        end
        object VrShadowButton5: TVrShadowButton
          Left = 34
          Top = 270
          Width = 256
          Height = 30
          Caption = 'Faz1 Harmonik '#221'ste'
          OnClick = VrShadowButton5Click
        end
        object Cap102: TLabel
          Left = 8
          Top = 318
          Width = 120
          Height = 16
          Alignment = taRightJustify
          AutoSize = False
          Caption = 'Gerilim harmoni'#240'i:'
        end
        object SpinEdit2: TSpinEdit
          MinValue = 1
          MaxValue = 31
          Value = 1
          OnChange = SpinEdit2Change
          Left = 134
          Top = 314
          Width = 56
          Height = 22
        end
        object EditH22: TEdit
          Text = ''
          Left = 198
          Top = 314
          Width = 100
          Height = 21
        end
        object Cap103: TLabel
          Left = 8
          Top = 350
          Width = 120
          Height = 16
          Alignment = taRightJustify
          AutoSize = False
          Caption = 'Ak'#253'm harmoni'#240'i:'
        end
        object SpinEdit1: TSpinEdit
          MinValue = 1
          MaxValue = 31
          Value = 1
          OnChange = SpinEdit1Change
          Left = 134
          Top = 346
          Width = 56
          Height = 22
        end
        object EditH2: TEdit
          Text = ''
          Left = 198
          Top = 346
          Width = 100
          Height = 21
        end
      end
      object Grp104: TGroupBox
        Caption = 'Faz 2'
        Left = 340
        Top = 8
        Width = 324
        Height = 420
        object Image2: TImage
          Left = 34
          Top = 20
          Width = 256
          Height = 240
        end
        object VrShadowButton6: TVrShadowButton
          Left = 34
          Top = 270
          Width = 256
          Height = 30
          Caption = 'Faz2 Harmonik '#221'ste'
          OnClick = VrShadowButton6Click
        end
        object Cap105: TLabel
          Left = 8
          Top = 318
          Width = 120
          Height = 16
          Alignment = taRightJustify
          AutoSize = False
          Caption = 'Gerilim harmoni'#240'i:'
        end
        object SpinEdit3: TSpinEdit
          MinValue = 1
          MaxValue = 31
          Value = 1
          OnChange = SpinEdit3Change
          Left = 134
          Top = 314
          Width = 56
          Height = 22
        end
        object EditH11: TEdit
          Text = ''
          Left = 198
          Top = 314
          Width = 100
          Height = 21
        end
        object Cap106: TLabel
          Left = 8
          Top = 350
          Width = 120
          Height = 16
          Alignment = taRightJustify
          AutoSize = False
          Caption = 'Ak'#253'm harmoni'#240'i:'
        end
        object SpinEdit4: TSpinEdit
          MinValue = 1
          MaxValue = 31
          Value = 1
          OnChange = SpinEdit4Change
          Left = 134
          Top = 346
          Width = 56
          Height = 22
        end
        object EditH12: TEdit
          Text = ''
          Left = 198
          Top = 346
          Width = 100
          Height = 21
        end
      end
      object Grp107: TGroupBox
        Caption = 'Faz 3'
        Left = 672
        Top = 8
        Width = 324
        Height = 420
        object Image3: TImage
          Left = 34
          Top = 20
          Width = 256
          Height = 240
        end
        object VrShadowButton7: TVrShadowButton
          Left = 34
          Top = 270
          Width = 256
          Height = 30
          Caption = 'Faz3 Harmonik '#221'ste'
          OnClick = VrShadowButton7Click
        end
        object Cap108: TLabel
          Left = 8
          Top = 318
          Width = 120
          Height = 16
          Alignment = taRightJustify
          AutoSize = False
          Caption = 'Gerilim harmoni'#240'i:'
        end
        object SpinEdit5: TSpinEdit
          MinValue = 1
          MaxValue = 31
          Value = 1
          OnChange = SpinEdit5Change
          Left = 134
          Top = 314
          Width = 56
          Height = 22
        end
        object EditH31: TEdit
          Text = ''
          Left = 198
          Top = 314
          Width = 100
          Height = 21
        end
        object Cap109: TLabel
          Left = 8
          Top = 350
          Width = 120
          Height = 16
          Alignment = taRightJustify
          AutoSize = False
          Caption = 'Ak'#253'm harmoni'#240'i:'
        end
        object SpinEdit6: TSpinEdit
          MinValue = 1
          MaxValue = 31
          Value = 1
          OnChange = SpinEdit6Change
          Left = 134
          Top = 346
          Width = 56
          Height = 22
        end
        object EditH32: TEdit
          Text = ''
          Left = 198
          Top = 346
          Width = 100
          Height = 21
        end
      end
    end
    object suiTabSheet5: TsuiTabSheet
      Caption = 'Kondansat'#246'r Durumlar'#253
      TabVisible = False
      Enabled = False
      PageIndex = 4
      OnShow = suiTabSheetShow
      object Grp110: TGroupBox
        Caption = 'Grup 1'
        Left = 8
        Top = 4
        Width = 492
        Height = 262
        object Cap111: TLabel
          Left = 50
          Top = 16
          Width = 90
          Height = 16
          Caption = 'G'#252#231' (kVAr)'
        end
        object Cap112: TLabel
          Left = 200
          Top = 16
          Width = 160
          Height = 16
          Caption = 'Faz'
        end
        object Cap113: TLabel
          Left = 404
          Top = 16
          Width = 80
          Height = 16
          Caption = 'Anahtar'
        end
        object F11: TImage
          Left = 10
          Top = 34
          Width = 32
          Height = 32
        end
        object CA1: TRzLEDDisplay
          Left = 50
          Top = 38
          Width = 110
          Height = 24
          Caption = ''
        end
        object C1CHK_R: TsuiCheckBox
          Caption = 'R'
          Left = 170
          Top = 41
          Width = 50
          Height = 17
        end
        object C1CHK_S: TsuiCheckBox
          Caption = 'S'
          Left = 222
          Top = 41
          Width = 50
          Height = 17
        end
        object C1CHK_T: TsuiCheckBox
          Caption = 'T'
          Left = 274
          Top = 41
          Width = 50
          Height = 17
        end
        object C1CHK_RST: TsuiCheckBox
          Caption = 'RST'
          Left = 326
          Top = 41
          Width = 50
          Height = 17
        end
        object Cap114: TLabel
          Left = 380
          Top = 42
          Width = 20
          Height = 16
          Caption = '1'
        end
        object C11: TVrPowerButton
          Left = 404
          Top = 36
          Width = 70
          Height = 30
          Caption = ''
          ParentFont = False
          Font.Name = 'Tahoma'
          Font.Height = -11
        end
        object F12: TImage
          Left = 10
          Top = 71
          Width = 32
          Height = 32
        end
        object CA2: TRzLEDDisplay
          Left = 50
          Top = 75
          Width = 110
          Height = 24
          Caption = ''
        end
        object C2CHK_R: TsuiCheckBox
          Caption = 'R'
          Left = 170
          Top = 78
          Width = 50
          Height = 17
        end
        object C2CHK_S: TsuiCheckBox
          Caption = 'S'
          Left = 222
          Top = 78
          Width = 50
          Height = 17
        end
        object C2CHK_T: TsuiCheckBox
          Caption = 'T'
          Left = 274
          Top = 78
          Width = 50
          Height = 17
        end
        object C2CHK_RST: TsuiCheckBox
          Caption = 'RST'
          Left = 326
          Top = 78
          Width = 50
          Height = 17
        end
        object Cap115: TLabel
          Left = 380
          Top = 79
          Width = 20
          Height = 16
          Caption = '2'
        end
        object C12: TVrPowerButton
          Left = 404
          Top = 73
          Width = 70
          Height = 30
          Caption = ''
          ParentFont = False
          Font.Name = 'Tahoma'
          Font.Height = -11
        end
        object F13: TImage
          Left = 10
          Top = 108
          Width = 32
          Height = 32
        end
        object CA3: TRzLEDDisplay
          Left = 50
          Top = 112
          Width = 110
          Height = 24
          Caption = ''
        end
        object C3CHK_R: TsuiCheckBox
          Caption = 'R'
          Left = 170
          Top = 115
          Width = 50
          Height = 17
        end
        object C3CHK_S: TsuiCheckBox
          Caption = 'S'
          Left = 222
          Top = 115
          Width = 50
          Height = 17
        end
        object C3CHK_T: TsuiCheckBox
          Caption = 'T'
          Left = 274
          Top = 115
          Width = 50
          Height = 17
        end
        object C3CHK_RST: TsuiCheckBox
          Caption = 'RST'
          Left = 326
          Top = 115
          Width = 50
          Height = 17
        end
        object Cap116: TLabel
          Left = 380
          Top = 116
          Width = 20
          Height = 16
          Caption = '3'
        end
        object C13: TVrPowerButton
          Left = 404
          Top = 110
          Width = 70
          Height = 30
          Caption = ''
          ParentFont = False
          Font.Name = 'Tahoma'
          Font.Height = -11
        end
        object F14: TImage
          Left = 10
          Top = 145
          Width = 32
          Height = 32
        end
        object CA4: TRzLEDDisplay
          Left = 50
          Top = 149
          Width = 110
          Height = 24
          Caption = ''
        end
        object C4CHK_R: TsuiCheckBox
          Caption = 'R'
          Left = 170
          Top = 152
          Width = 50
          Height = 17
        end
        object C4CHK_S: TsuiCheckBox
          Caption = 'S'
          Left = 222
          Top = 152
          Width = 50
          Height = 17
        end
        object C4CHK_T: TsuiCheckBox
          Caption = 'T'
          Left = 274
          Top = 152
          Width = 50
          Height = 17
        end
        object C4CHK_RST: TsuiCheckBox
          Caption = 'RST'
          Left = 326
          Top = 152
          Width = 50
          Height = 17
        end
        object Cap117: TLabel
          Left = 380
          Top = 153
          Width = 20
          Height = 16
          Caption = '4'
        end
        object C14: TVrPowerButton
          Left = 404
          Top = 147
          Width = 70
          Height = 30
          Caption = ''
          ParentFont = False
          Font.Name = 'Tahoma'
          Font.Height = -11
        end
        object F15: TImage
          Left = 10
          Top = 182
          Width = 32
          Height = 32
        end
        object CA5: TRzLEDDisplay
          Left = 50
          Top = 186
          Width = 110
          Height = 24
          Caption = ''
        end
        object C5CHK_R: TsuiCheckBox
          Caption = 'R'
          Left = 170
          Top = 189
          Width = 50
          Height = 17
        end
        object C5CHK_S: TsuiCheckBox
          Caption = 'S'
          Left = 222
          Top = 189
          Width = 50
          Height = 17
        end
        object C5CHK_T: TsuiCheckBox
          Caption = 'T'
          Left = 274
          Top = 189
          Width = 50
          Height = 17
        end
        object C5CHK_RST: TsuiCheckBox
          Caption = 'RST'
          Left = 326
          Top = 189
          Width = 50
          Height = 17
        end
        object Cap118: TLabel
          Left = 380
          Top = 190
          Width = 20
          Height = 16
          Caption = '5'
        end
        object C15: TVrPowerButton
          Left = 404
          Top = 184
          Width = 70
          Height = 30
          Caption = ''
          ParentFont = False
          Font.Name = 'Tahoma'
          Font.Height = -11
        end
        object F16: TImage
          Left = 10
          Top = 219
          Width = 32
          Height = 32
        end
        object CA6: TRzLEDDisplay
          Left = 50
          Top = 223
          Width = 110
          Height = 24
          Caption = ''
        end
        object C6CHK_R: TsuiCheckBox
          Caption = 'R'
          Left = 170
          Top = 226
          Width = 50
          Height = 17
        end
        object C6CHK_S: TsuiCheckBox
          Caption = 'S'
          Left = 222
          Top = 226
          Width = 50
          Height = 17
        end
        object C6CHK_T: TsuiCheckBox
          Caption = 'T'
          Left = 274
          Top = 226
          Width = 50
          Height = 17
        end
        object C6CHK_RST: TsuiCheckBox
          Caption = 'RST'
          Left = 326
          Top = 226
          Width = 50
          Height = 17
        end
        object Cap119: TLabel
          Left = 380
          Top = 227
          Width = 20
          Height = 16
          Caption = '6'
        end
        object C16: TVrPowerButton
          Left = 404
          Top = 221
          Width = 70
          Height = 30
          Caption = ''
          ParentFont = False
          Font.Name = 'Tahoma'
          Font.Height = -11
        end
      end
      object Grp120: TGroupBox
        Caption = 'Grup 2'
        Left = 8
        Top = 272
        Width = 492
        Height = 262
        object Cap121: TLabel
          Left = 50
          Top = 16
          Width = 90
          Height = 16
          Caption = 'G'#252#231' (kVAr)'
        end
        object Cap122: TLabel
          Left = 200
          Top = 16
          Width = 160
          Height = 16
          Caption = 'Faz'
        end
        object Cap123: TLabel
          Left = 404
          Top = 16
          Width = 80
          Height = 16
          Caption = 'Anahtar'
        end
        object F21: TImage
          Left = 10
          Top = 34
          Width = 32
          Height = 32
        end
        object CB1: TRzLEDDisplay
          Left = 50
          Top = 38
          Width = 110
          Height = 24
          Caption = ''
        end
        object C7CHK_R: TsuiCheckBox
          Caption = 'R'
          Left = 170
          Top = 41
          Width = 50
          Height = 17
        end
        object C7CHK_S: TsuiCheckBox
          Caption = 'S'
          Left = 222
          Top = 41
          Width = 50
          Height = 17
        end
        object C7CHK_T: TsuiCheckBox
          Caption = 'T'
          Left = 274
          Top = 41
          Width = 50
          Height = 17
        end
        object C7CHK_RST: TsuiCheckBox
          Caption = 'RST'
          Left = 326
          Top = 41
          Width = 50
          Height = 17
        end
        object Cap124: TLabel
          Left = 380
          Top = 42
          Width = 20
          Height = 16
          Caption = '7'
        end
        object c21: TVrPowerButton
          Left = 404
          Top = 36
          Width = 70
          Height = 30
          Caption = ''
          ParentFont = False
          Font.Name = 'Tahoma'
          Font.Height = -11
        end
        object F22: TImage
          Left = 10
          Top = 71
          Width = 32
          Height = 32
        end
        object CB2: TRzLEDDisplay
          Left = 50
          Top = 75
          Width = 110
          Height = 24
          Caption = ''
        end
        object C8CHK_R: TsuiCheckBox
          Caption = 'R'
          Left = 170
          Top = 78
          Width = 50
          Height = 17
        end
        object C8CHK_S: TsuiCheckBox
          Caption = 'S'
          Left = 222
          Top = 78
          Width = 50
          Height = 17
        end
        object C8CHK_T: TsuiCheckBox
          Caption = 'T'
          Left = 274
          Top = 78
          Width = 50
          Height = 17
        end
        object C8CHK_RST: TsuiCheckBox
          Caption = 'RST'
          Left = 326
          Top = 78
          Width = 50
          Height = 17
        end
        object Cap125: TLabel
          Left = 380
          Top = 79
          Width = 20
          Height = 16
          Caption = '8'
        end
        object c22: TVrPowerButton
          Left = 404
          Top = 73
          Width = 70
          Height = 30
          Caption = ''
          ParentFont = False
          Font.Name = 'Tahoma'
          Font.Height = -11
        end
        object F23: TImage
          Left = 10
          Top = 108
          Width = 32
          Height = 32
        end
        object CB3: TRzLEDDisplay
          Left = 50
          Top = 112
          Width = 110
          Height = 24
          Caption = ''
        end
        object C9CHK_R: TsuiCheckBox
          Caption = 'R'
          Left = 170
          Top = 115
          Width = 50
          Height = 17
        end
        object C9CHK_S: TsuiCheckBox
          Caption = 'S'
          Left = 222
          Top = 115
          Width = 50
          Height = 17
        end
        object C9CHK_T: TsuiCheckBox
          Caption = 'T'
          Left = 274
          Top = 115
          Width = 50
          Height = 17
        end
        object C9CHK_RST: TsuiCheckBox
          Caption = 'RST'
          Left = 326
          Top = 115
          Width = 50
          Height = 17
        end
        object Cap126: TLabel
          Left = 380
          Top = 116
          Width = 20
          Height = 16
          Caption = '9'
        end
        object c23: TVrPowerButton
          Left = 404
          Top = 110
          Width = 70
          Height = 30
          Caption = ''
          ParentFont = False
          Font.Name = 'Tahoma'
          Font.Height = -11
        end
        object F24: TImage
          Left = 10
          Top = 145
          Width = 32
          Height = 32
        end
        object CB4: TRzLEDDisplay
          Left = 50
          Top = 149
          Width = 110
          Height = 24
          Caption = ''
        end
        object C10CHK_R: TsuiCheckBox
          Caption = 'R'
          Left = 170
          Top = 152
          Width = 50
          Height = 17
        end
        object C10CHK_S: TsuiCheckBox
          Caption = 'S'
          Left = 222
          Top = 152
          Width = 50
          Height = 17
        end
        object C10CHK_T: TsuiCheckBox
          Caption = 'T'
          Left = 274
          Top = 152
          Width = 50
          Height = 17
        end
        object C10CHK_RST: TsuiCheckBox
          Caption = 'RST'
          Left = 326
          Top = 152
          Width = 50
          Height = 17
        end
        object Cap127: TLabel
          Left = 380
          Top = 153
          Width = 20
          Height = 16
          Caption = '10'
        end
        object c24: TVrPowerButton
          Left = 404
          Top = 147
          Width = 70
          Height = 30
          Caption = ''
          ParentFont = False
          Font.Name = 'Tahoma'
          Font.Height = -11
        end
        object F25: TImage
          Left = 10
          Top = 182
          Width = 32
          Height = 32
        end
        object CB5: TRzLEDDisplay
          Left = 50
          Top = 186
          Width = 110
          Height = 24
          Caption = ''
        end
        object C11CHK_R: TsuiCheckBox
          Caption = 'R'
          Left = 170
          Top = 189
          Width = 50
          Height = 17
        end
        object C11CHK_S: TsuiCheckBox
          Caption = 'S'
          Left = 222
          Top = 189
          Width = 50
          Height = 17
        end
        object C11CHK_T: TsuiCheckBox
          Caption = 'T'
          Left = 274
          Top = 189
          Width = 50
          Height = 17
        end
        object C11CHK_RST: TsuiCheckBox
          Caption = 'RST'
          Left = 326
          Top = 189
          Width = 50
          Height = 17
        end
        object Cap128: TLabel
          Left = 380
          Top = 190
          Width = 20
          Height = 16
          Caption = '11'
        end
        object c25: TVrPowerButton
          Left = 404
          Top = 184
          Width = 70
          Height = 30
          Caption = ''
          ParentFont = False
          Font.Name = 'Tahoma'
          Font.Height = -11
        end
        object F26: TImage
          Left = 10
          Top = 219
          Width = 32
          Height = 32
        end
        object CB6: TRzLEDDisplay
          Left = 50
          Top = 223
          Width = 110
          Height = 24
          Caption = ''
        end
        object C12CHK_R: TsuiCheckBox
          Caption = 'R'
          Left = 170
          Top = 226
          Width = 50
          Height = 17
        end
        object C12CHK_S: TsuiCheckBox
          Caption = 'S'
          Left = 222
          Top = 226
          Width = 50
          Height = 17
        end
        object C12CHK_T: TsuiCheckBox
          Caption = 'T'
          Left = 274
          Top = 226
          Width = 50
          Height = 17
        end
        object C12CHK_RST: TsuiCheckBox
          Caption = 'RST'
          Left = 326
          Top = 226
          Width = 50
          Height = 17
        end
        object Cap129: TLabel
          Left = 380
          Top = 227
          Width = 20
          Height = 16
          Caption = '12'
        end
        object c26: TVrPowerButton
          Left = 404
          Top = 221
          Width = 70
          Height = 30
          Caption = ''
          ParentFont = False
          Font.Name = 'Tahoma'
          Font.Height = -11
        end
      end
      object Grp130: TGroupBox
        Caption = 'Grup 3'
        Left = 508
        Top = 4
        Width = 492
        Height = 262
        object Cap131: TLabel
          Left = 50
          Top = 16
          Width = 90
          Height = 16
          Caption = 'G'#252#231' (kVAr)'
        end
        object Cap132: TLabel
          Left = 200
          Top = 16
          Width = 160
          Height = 16
          Caption = 'Faz'
        end
        object Cap133: TLabel
          Left = 404
          Top = 16
          Width = 80
          Height = 16
          Caption = 'Anahtar'
        end
        object F31: TImage
          Left = 10
          Top = 34
          Width = 32
          Height = 32
        end
        object CC1: TRzLEDDisplay
          Left = 50
          Top = 38
          Width = 110
          Height = 24
          Caption = ''
        end
        object C13CHK_R: TsuiCheckBox
          Caption = 'R'
          Left = 170
          Top = 41
          Width = 50
          Height = 17
        end
        object C13CHK_S: TsuiCheckBox
          Caption = 'S'
          Left = 222
          Top = 41
          Width = 50
          Height = 17
        end
        object C13CHK_T: TsuiCheckBox
          Caption = 'T'
          Left = 274
          Top = 41
          Width = 50
          Height = 17
        end
        object C13CHK_RST: TsuiCheckBox
          Caption = 'RST'
          Left = 326
          Top = 41
          Width = 50
          Height = 17
        end
        object Cap134: TLabel
          Left = 380
          Top = 42
          Width = 20
          Height = 16
          Caption = '13'
        end
        object c31: TVrPowerButton
          Left = 404
          Top = 36
          Width = 70
          Height = 30
          Caption = ''
          ParentFont = False
          Font.Name = 'Tahoma'
          Font.Height = -11
        end
        object F32: TImage
          Left = 10
          Top = 71
          Width = 32
          Height = 32
        end
        object CC2: TRzLEDDisplay
          Left = 50
          Top = 75
          Width = 110
          Height = 24
          Caption = ''
        end
        object C14CHK_R: TsuiCheckBox
          Caption = 'R'
          Left = 170
          Top = 78
          Width = 50
          Height = 17
        end
        object C14CHK_S: TsuiCheckBox
          Caption = 'S'
          Left = 222
          Top = 78
          Width = 50
          Height = 17
        end
        object C14CHK_T: TsuiCheckBox
          Caption = 'T'
          Left = 274
          Top = 78
          Width = 50
          Height = 17
        end
        object C14CHK_RST: TsuiCheckBox
          Caption = 'RST'
          Left = 326
          Top = 78
          Width = 50
          Height = 17
        end
        object Cap135: TLabel
          Left = 380
          Top = 79
          Width = 20
          Height = 16
          Caption = '14'
        end
        object c32: TVrPowerButton
          Left = 404
          Top = 73
          Width = 70
          Height = 30
          Caption = ''
          ParentFont = False
          Font.Name = 'Tahoma'
          Font.Height = -11
        end
        object F33: TImage
          Left = 10
          Top = 108
          Width = 32
          Height = 32
        end
        object CC3: TRzLEDDisplay
          Left = 50
          Top = 112
          Width = 110
          Height = 24
          Caption = ''
        end
        object C15CHK_R: TsuiCheckBox
          Caption = 'R'
          Left = 170
          Top = 115
          Width = 50
          Height = 17
        end
        object C15CHK_S: TsuiCheckBox
          Caption = 'S'
          Left = 222
          Top = 115
          Width = 50
          Height = 17
        end
        object C15CHK_T: TsuiCheckBox
          Caption = 'T'
          Left = 274
          Top = 115
          Width = 50
          Height = 17
        end
        object C15CHK_RST: TsuiCheckBox
          Caption = 'RST'
          Left = 326
          Top = 115
          Width = 50
          Height = 17
        end
        object Cap136: TLabel
          Left = 380
          Top = 116
          Width = 20
          Height = 16
          Caption = '15'
        end
        object c33: TVrPowerButton
          Left = 404
          Top = 110
          Width = 70
          Height = 30
          Caption = ''
          ParentFont = False
          Font.Name = 'Tahoma'
          Font.Height = -11
        end
        object F34: TImage
          Left = 10
          Top = 145
          Width = 32
          Height = 32
        end
        object CC4: TRzLEDDisplay
          Left = 50
          Top = 149
          Width = 110
          Height = 24
          Caption = ''
        end
        object C16CHK_R: TsuiCheckBox
          Caption = 'R'
          Left = 170
          Top = 152
          Width = 50
          Height = 17
        end
        object C16CHK_S: TsuiCheckBox
          Caption = 'S'
          Left = 222
          Top = 152
          Width = 50
          Height = 17
        end
        object C16CHK_T: TsuiCheckBox
          Caption = 'T'
          Left = 274
          Top = 152
          Width = 50
          Height = 17
        end
        object C16CHK_RST: TsuiCheckBox
          Caption = 'RST'
          Left = 326
          Top = 152
          Width = 50
          Height = 17
        end
        object Cap137: TLabel
          Left = 380
          Top = 153
          Width = 20
          Height = 16
          Caption = '16'
        end
        object c34: TVrPowerButton
          Left = 404
          Top = 147
          Width = 70
          Height = 30
          Caption = ''
          ParentFont = False
          Font.Name = 'Tahoma'
          Font.Height = -11
        end
        object F35: TImage
          Left = 10
          Top = 182
          Width = 32
          Height = 32
        end
        object CC5: TRzLEDDisplay
          Left = 50
          Top = 186
          Width = 110
          Height = 24
          Caption = ''
        end
        object C17CHK_R: TsuiCheckBox
          Caption = 'R'
          Left = 170
          Top = 189
          Width = 50
          Height = 17
        end
        object C17CHK_S: TsuiCheckBox
          Caption = 'S'
          Left = 222
          Top = 189
          Width = 50
          Height = 17
        end
        object C17CHK_T: TsuiCheckBox
          Caption = 'T'
          Left = 274
          Top = 189
          Width = 50
          Height = 17
        end
        object C17CHK_RST: TsuiCheckBox
          Caption = 'RST'
          Left = 326
          Top = 189
          Width = 50
          Height = 17
        end
        object Cap138: TLabel
          Left = 380
          Top = 190
          Width = 20
          Height = 16
          Caption = '17'
        end
        object c35: TVrPowerButton
          Left = 404
          Top = 184
          Width = 70
          Height = 30
          Caption = ''
          ParentFont = False
          Font.Name = 'Tahoma'
          Font.Height = -11
        end
        object F36: TImage
          Left = 10
          Top = 219
          Width = 32
          Height = 32
        end
        object CC6: TRzLEDDisplay
          Left = 50
          Top = 223
          Width = 110
          Height = 24
          Caption = ''
        end
        object C18CHK_R: TsuiCheckBox
          Caption = 'R'
          Left = 170
          Top = 226
          Width = 50
          Height = 17
        end
        object C18CHK_S: TsuiCheckBox
          Caption = 'S'
          Left = 222
          Top = 226
          Width = 50
          Height = 17
        end
        object C18CHK_T: TsuiCheckBox
          Caption = 'T'
          Left = 274
          Top = 226
          Width = 50
          Height = 17
        end
        object C18CHK_RST: TsuiCheckBox
          Caption = 'RST'
          Left = 326
          Top = 226
          Width = 50
          Height = 17
        end
        object Cap139: TLabel
          Left = 380
          Top = 227
          Width = 20
          Height = 16
          Caption = '18'
        end
        object c36: TVrPowerButton
          Left = 404
          Top = 221
          Width = 70
          Height = 30
          Caption = ''
          ParentFont = False
          Font.Name = 'Tahoma'
          Font.Height = -11
        end
      end
      object Grp140: TGroupBox
        Caption = 'Grup 4'
        Left = 508
        Top = 272
        Width = 492
        Height = 262
        object Cap141: TLabel
          Left = 50
          Top = 16
          Width = 90
          Height = 16
          Caption = 'G'#252#231' (kVAr)'
        end
        object Cap142: TLabel
          Left = 200
          Top = 16
          Width = 160
          Height = 16
          Caption = 'Faz'
        end
        object Cap143: TLabel
          Left = 404
          Top = 16
          Width = 80
          Height = 16
          Caption = 'Anahtar'
        end
        object F41: TImage
          Left = 10
          Top = 34
          Width = 32
          Height = 32
        end
        object CE1: TRzLEDDisplay
          Left = 50
          Top = 38
          Width = 110
          Height = 24
          Caption = ''
        end
        object C19CHK_R: TsuiCheckBox
          Caption = 'R'
          Left = 170
          Top = 41
          Width = 50
          Height = 17
        end
        object C19CHK_S: TsuiCheckBox
          Caption = 'S'
          Left = 222
          Top = 41
          Width = 50
          Height = 17
        end
        object C19CHK_T: TsuiCheckBox
          Caption = 'T'
          Left = 274
          Top = 41
          Width = 50
          Height = 17
        end
        object C19CHK_RST: TsuiCheckBox
          Caption = 'RST'
          Left = 326
          Top = 41
          Width = 50
          Height = 17
        end
        object Cap144: TLabel
          Left = 380
          Top = 42
          Width = 20
          Height = 16
          Caption = '19'
        end
        object c41: TVrPowerButton
          Left = 404
          Top = 36
          Width = 70
          Height = 30
          Caption = ''
          ParentFont = False
          Font.Name = 'Tahoma'
          Font.Height = -11
        end
        object F42: TImage
          Left = 10
          Top = 71
          Width = 32
          Height = 32
        end
        object CE2: TRzLEDDisplay
          Left = 50
          Top = 75
          Width = 110
          Height = 24
          Caption = ''
        end
        object C20CHK_R: TsuiCheckBox
          Caption = 'R'
          Left = 170
          Top = 78
          Width = 50
          Height = 17
        end
        object C20CHK_S: TsuiCheckBox
          Caption = 'S'
          Left = 222
          Top = 78
          Width = 50
          Height = 17
        end
        object C20CHK_T: TsuiCheckBox
          Caption = 'T'
          Left = 274
          Top = 78
          Width = 50
          Height = 17
        end
        object C20CHK_RST: TsuiCheckBox
          Caption = 'RST'
          Left = 326
          Top = 78
          Width = 50
          Height = 17
        end
        object Cap145: TLabel
          Left = 380
          Top = 79
          Width = 20
          Height = 16
          Caption = '20'
        end
        object c42: TVrPowerButton
          Left = 404
          Top = 73
          Width = 70
          Height = 30
          Caption = ''
          ParentFont = False
          Font.Name = 'Tahoma'
          Font.Height = -11
        end
        object F43: TImage
          Left = 10
          Top = 108
          Width = 32
          Height = 32
        end
        object CE3: TRzLEDDisplay
          Left = 50
          Top = 112
          Width = 110
          Height = 24
          Caption = ''
        end
        object C21CHK_R: TsuiCheckBox
          Caption = 'R'
          Left = 170
          Top = 115
          Width = 50
          Height = 17
        end
        object C21CHK_S: TsuiCheckBox
          Caption = 'S'
          Left = 222
          Top = 115
          Width = 50
          Height = 17
        end
        object C21CHK_T: TsuiCheckBox
          Caption = 'T'
          Left = 274
          Top = 115
          Width = 50
          Height = 17
        end
        object C21CHK_RST: TsuiCheckBox
          Caption = 'RST'
          Left = 326
          Top = 115
          Width = 50
          Height = 17
        end
        object Cap146: TLabel
          Left = 380
          Top = 116
          Width = 20
          Height = 16
          Caption = '21'
        end
        object c43: TVrPowerButton
          Left = 404
          Top = 110
          Width = 70
          Height = 30
          Caption = ''
          ParentFont = False
          Font.Name = 'Tahoma'
          Font.Height = -11
        end
        object F44: TImage
          Left = 10
          Top = 145
          Width = 32
          Height = 32
        end
        object CE4: TRzLEDDisplay
          Left = 50
          Top = 149
          Width = 110
          Height = 24
          Caption = ''
        end
        object C22CHK_R: TsuiCheckBox
          Caption = 'R'
          Left = 170
          Top = 152
          Width = 50
          Height = 17
        end
        object C22CHK_S: TsuiCheckBox
          Caption = 'S'
          Left = 222
          Top = 152
          Width = 50
          Height = 17
        end
        object C22CHK_T: TsuiCheckBox
          Caption = 'T'
          Left = 274
          Top = 152
          Width = 50
          Height = 17
        end
        object C22CHK_RST: TsuiCheckBox
          Caption = 'RST'
          Left = 326
          Top = 152
          Width = 50
          Height = 17
        end
        object Cap147: TLabel
          Left = 380
          Top = 153
          Width = 20
          Height = 16
          Caption = '22'
        end
        object c44: TVrPowerButton
          Left = 404
          Top = 147
          Width = 70
          Height = 30
          Caption = ''
          ParentFont = False
          Font.Name = 'Tahoma'
          Font.Height = -11
        end
        object F45: TImage
          Left = 10
          Top = 182
          Width = 32
          Height = 32
        end
        object CE5: TRzLEDDisplay
          Left = 50
          Top = 186
          Width = 110
          Height = 24
          Caption = ''
        end
        object C23CHK_R: TsuiCheckBox
          Caption = 'R'
          Left = 170
          Top = 189
          Width = 50
          Height = 17
        end
        object C23CHK_S: TsuiCheckBox
          Caption = 'S'
          Left = 222
          Top = 189
          Width = 50
          Height = 17
        end
        object C23CHK_T: TsuiCheckBox
          Caption = 'T'
          Left = 274
          Top = 189
          Width = 50
          Height = 17
        end
        object C23CHK_RST: TsuiCheckBox
          Caption = 'RST'
          Left = 326
          Top = 189
          Width = 50
          Height = 17
        end
        object Cap148: TLabel
          Left = 380
          Top = 190
          Width = 20
          Height = 16
          Caption = '23'
        end
        object c45: TVrPowerButton
          Left = 404
          Top = 184
          Width = 70
          Height = 30
          Caption = ''
          ParentFont = False
          Font.Name = 'Tahoma'
          Font.Height = -11
        end
        object F46: TImage
          Left = 10
          Top = 219
          Width = 32
          Height = 32
        end
        object CE6: TRzLEDDisplay
          Left = 50
          Top = 223
          Width = 110
          Height = 24
          Caption = ''
        end
        object C24CHK_R: TsuiCheckBox
          Caption = 'R'
          Left = 170
          Top = 226
          Width = 50
          Height = 17
        end
        object C24CHK_S: TsuiCheckBox
          Caption = 'S'
          Left = 222
          Top = 226
          Width = 50
          Height = 17
        end
        object C24CHK_T: TsuiCheckBox
          Caption = 'T'
          Left = 274
          Top = 226
          Width = 50
          Height = 17
        end
        object C24CHK_RST: TsuiCheckBox
          Caption = 'RST'
          Left = 326
          Top = 226
          Width = 50
          Height = 17
        end
        object Cap149: TLabel
          Left = 380
          Top = 227
          Width = 20
          Height = 16
          Caption = '24'
        end
        object c46: TVrPowerButton
          Left = 404
          Top = 221
          Width = 70
          Height = 30
          Caption = ''
          ParentFont = False
          Font.Name = 'Tahoma'
          Font.Height = -11
        end
      end
      object BitBtn1: TBitBtn
        Caption = 'Kondansat'#246'rleri Devreye Al-'#199#253'kar'
        OnClick = BitBtn1Click
        Left = 8
        Top = 544
        Width = 300
        Height = 28
      end
      object BitBtn2: TBitBtn
        Caption = 'Kondansat'#246'r Durumlar'#253'n'#253' Oku'
        OnClick = BitBtn2Click
        Left = 320
        Top = 544
        Width = 260
        Height = 28
      end
    end
    object suiTabSheet6: TsuiTabSheet
      Caption = 'Ayarlar'
      TabVisible = False
      Enabled = False
      PageIndex = 5
      OnShow = suiTabSheetShow
      object Grp150: TGroupBox
        Caption = 'Ayarlar'
        Left = 8
        Top = 8
        Width = 560
        Height = 520
        object Cap151: TLabel
          Left = 8
          Top = 26
          Width = 180
          Height = 16
          Alignment = taRightJustify
          AutoSize = False
          Caption = 'Gerilim trafo oran'#253' (VC)'
        end
        object VC: TRzSpinEdit
          Left = 196
          Top = 22
          Width = 110
          Height = 23
        end
        object Cap152: TLabel
          Left = 8
          Top = 54
          Width = 180
          Height = 16
          Alignment = taRightJustify
          AutoSize = False
          Caption = 'Ak'#253'm trafo oran'#253' (CT)'
        end
        object CT: TRzSpinEdit
          Left = 196
          Top = 50
          Width = 110
          Height = 23
        end
        object Button9: TButton
          Caption = 'G'#246'nder'
          OnClick = Button9Click
          Left = 316
          Top = 50
          Width = 70
          Height = 24
        end
        object Cap153: TLabel
          Left = 8
          Top = 82
          Width = 180
          Height = 16
          Alignment = taRightJustify
          AutoSize = False
          Caption = #221'lk kVA 1'
        end
        object ilkkva1: TRzSpinEdit
          Left = 196
          Top = 78
          Width = 110
          Height = 23
          Decimals = 3
          IntegersOnly = False
          Increment = 0.01
        end
        object Button17: TButton
          Caption = 'Set'
          OnClick = Button17Click
          Left = 316
          Top = 78
          Width = 70
          Height = 24
        end
        object Cap154: TLabel
          Left = 8
          Top = 110
          Width = 180
          Height = 16
          Alignment = taRightJustify
          AutoSize = False
          Caption = #221'lk kVA 3'
        end
        object ilkkva3: TRzSpinEdit
          Left = 196
          Top = 106
          Width = 110
          Height = 23
          Decimals = 3
          IntegersOnly = False
          Increment = 0.01
        end
        object Button13: TButton
          Caption = 'Set'
          OnClick = Button13Click
          Left = 316
          Top = 106
          Width = 70
          Height = 24
        end
        object Cap155: TLabel
          Left = 8
          Top = 138
          Width = 180
          Height = 16
          Alignment = taRightJustify
          AutoSize = False
          Caption = 'Alma s'#252'resi 1 (s)'
        end
        object Alma1: TRzSpinEdit
          Left = 196
          Top = 134
          Width = 110
          Height = 23
        end
        object Cap156: TLabel
          Left = 8
          Top = 166
          Width = 180
          Height = 16
          Alignment = taRightJustify
          AutoSize = False
          Caption = #199#253'kma s'#252'resi 1 (s)'
        end
        object Cikma1: TRzSpinEdit
          Left = 196
          Top = 162
          Width = 110
          Height = 23
        end
        object Cap157: TLabel
          Left = 8
          Top = 194
          Width = 180
          Height = 16
          Alignment = taRightJustify
          AutoSize = False
          Caption = 'Alma s'#252'resi 2 (s)'
        end
        object alma2: TRzSpinEdit
          Left = 196
          Top = 190
          Width = 110
          Height = 23
        end
        object Cap158: TLabel
          Left = 8
          Top = 222
          Width = 180
          Height = 16
          Alignment = taRightJustify
          AutoSize = False
          Caption = #199#253'kma s'#252'resi 2 (s)'
        end
        object cikma2: TRzSpinEdit
          Left = 196
          Top = 218
          Width = 110
          Height = 23
        end
        object Button10: TButton
          Caption = 'G'#246'nder'
          OnClick = Button10Click
          Left = 316
          Top = 218
          Width = 70
          Height = 24
        end
        object Cap159: TLabel
          Left = 8
          Top = 250
          Width = 180
          Height = 16
          Alignment = taRightJustify
          AutoSize = False
          Caption = 'Bank adedi 1'
        end
        object Bank1: TRzSpinEdit
          Left = 196
          Top = 246
          Width = 110
          Height = 23
        end
        object Cap160: TLabel
          Left = 8
          Top = 278
          Width = 180
          Height = 16
          Alignment = taRightJustify
          AutoSize = False
          Caption = 'Bank adedi 3'
        end
        object Bank3: TRzSpinEdit
          Left = 196
          Top = 274
          Width = 110
          Height = 23
        end
        object Cap161: TLabel
          Left = 8
          Top = 306
          Width = 180
          Height = 16
          Alignment = taRightJustify
          AutoSize = False
          Caption = 'Mod 1'
        end
        object Mod1: TRzSpinEdit
          Left = 196
          Top = 302
          Width = 110
          Height = 23
        end
        object Cap162: TLabel
          Left = 8
          Top = 334
          Width = 180
          Height = 16
          Alignment = taRightJustify
          AutoSize = False
          Caption = 'Mod 3'
        end
        object mod3: TRzSpinEdit
          Left = 196
          Top = 330
          Width = 110
          Height = 23
        end
        object Button11: TButton
          Caption = 'G'#246'nder'
          OnClick = Button11Click
          Left = 316
          Top = 330
          Width = 70
          Height = 24
        end
        object Cap163: TLabel
          Left = 8
          Top = 362
          Width = 180
          Height = 16
          Alignment = taRightJustify
          AutoSize = False
          Caption = 'Cos min 1'
        end
        object cosmin1: TRzSpinEdit
          Left = 196
          Top = 358
          Width = 110
          Height = 23
          Decimals = 3
          IntegersOnly = False
          Increment = 0.01
        end
        object Button12: TButton
          Caption = 'Set'
          OnClick = Button12Click
          Left = 316
          Top = 358
          Width = 70
          Height = 24
        end
        object Cap164: TLabel
          Left = 8
          Top = 390
          Width = 180
          Height = 16
          Alignment = taRightJustify
          AutoSize = False
          Caption = 'Cos max 1'
        end
        object cosmax1: TRzSpinEdit
          Left = 196
          Top = 386
          Width = 110
          Height = 23
          Decimals = 3
          IntegersOnly = False
          Increment = 0.01
        end
        object Button14: TButton
          Caption = 'Set'
          OnClick = Button14Click
          Left = 316
          Top = 386
          Width = 70
          Height = 24
        end
        object Cap165: TLabel
          Left = 8
          Top = 418
          Width = 180
          Height = 16
          Alignment = taRightJustify
          AutoSize = False
          Caption = 'Cos min 3'
        end
        object cosmin3: TRzSpinEdit
          Left = 196
          Top = 414
          Width = 110
          Height = 23
          Decimals = 3
          IntegersOnly = False
          Increment = 0.01
        end
        object Button15: TButton
          Caption = 'Set'
          OnClick = Button15Click
          Left = 316
          Top = 414
          Width = 70
          Height = 24
        end
        object Cap166: TLabel
          Left = 8
          Top = 446
          Width = 180
          Height = 16
          Alignment = taRightJustify
          AutoSize = False
          Caption = 'Cos max 3'
        end
        object cosmax3: TRzSpinEdit
          Left = 196
          Top = 442
          Width = 110
          Height = 23
          Decimals = 3
          IntegersOnly = False
          Increment = 0.01
        end
        object Button16: TButton
          Caption = 'Set'
          OnClick = Button16Click
          Left = 316
          Top = 442
          Width = 70
          Height = 24
        end
        object Button6: TButton
          Caption = 'Set'
          OnClick = Button6Click
          Left = 392
          Top = 106
          Width = 70
          Height = 24
        end
        object RadioManual: TRadioButton
          Caption = 'Manuel'
          Checked = True
          Left = 196
          Top = 474
          Width = 80
          Height = 17
        end
        object Radiooto: TRadioButton
          Caption = 'Otomatik'
          Left = 280
          Top = 474
          Width = 80
          Height = 17
        end
        object konmodgonder: TButton
          Caption = 'Gonder'
          OnClick = konmodgonderClick
          Left = 392
          Top = 470
          Width = 70
          Height = 24
        end
      end
      object Grp167: TGroupBox
        Caption = 'Okunan De'#240'erler'
        Left = 576
        Top = 8
        Width = 430
        Height = 440
        object CT1: TEdit
          Text = ''
          Visible = False
          Left = 300
          Top = 20
          Width = 60
          Height = 21
        end
        object Cap168: TLabel
          Left = 8
          Top = 22
          Width = 160
          Height = 16
          Alignment = taRightJustify
          AutoSize = False
          Caption = 'Gerilim trafo oran'#253':'
        end
        object LBLVT: TLabel
          Caption = '-'
          Font.Style = [fsBold]
          Left = 176
          Top = 22
          Width = 120
          Height = 16
        end
        object Cap169: TLabel
          Left = 8
          Top = 44
          Width = 160
          Height = 16
          Alignment = taRightJustify
          AutoSize = False
          Caption = 'Ak'#253'm trafo oran'#253':'
        end
        object LBLCT: TLabel
          Caption = '-'
          Font.Style = [fsBold]
          Left = 176
          Top = 44
          Width = 120
          Height = 16
        end
        object Cap170: TLabel
          Left = 8
          Top = 66
          Width = 160
          Height = 16
          Alignment = taRightJustify
          AutoSize = False
          Caption = 'Alma s'#252'resi 1:'
        end
        object LBLALMASURE1: TLabel
          Caption = '-'
          Font.Style = [fsBold]
          Left = 176
          Top = 66
          Width = 120
          Height = 16
        end
        object Cap171: TLabel
          Left = 8
          Top = 88
          Width = 160
          Height = 16
          Alignment = taRightJustify
          AutoSize = False
          Caption = #199#253'kma s'#252'resi 1:'
        end
        object LBLCIKMASURE1: TLabel
          Caption = '-'
          Font.Style = [fsBold]
          Left = 176
          Top = 88
          Width = 120
          Height = 16
        end
        object Cap172: TLabel
          Left = 8
          Top = 110
          Width = 160
          Height = 16
          Alignment = taRightJustify
          AutoSize = False
          Caption = 'Alma s'#252'resi 2:'
        end
        object LBLALMASURE2: TLabel
          Caption = '-'
          Font.Style = [fsBold]
          Left = 176
          Top = 110
          Width = 120
          Height = 16
        end
        object Cap173: TLabel
          Left = 8
          Top = 132
          Width = 160
          Height = 16
          Alignment = taRightJustify
          AutoSize = False
          Caption = #199#253'kma s'#252'resi 2:'
        end
        object LBLCIKMASURE2: TLabel
          Caption = '-'
          Font.Style = [fsBold]
          Left = 176
          Top = 132
          Width = 120
          Height = 16
        end
        object Cap174: TLabel
          Left = 8
          Top = 154
          Width = 160
          Height = 16
          Alignment = taRightJustify
          AutoSize = False
          Caption = 'Bank adedi 1:'
        end
        object LBLBANK1: TLabel
          Caption = '-'
          Font.Style = [fsBold]
          Left = 176
          Top = 154
          Width = 120
          Height = 16
        end
        object Cap175: TLabel
          Left = 8
          Top = 176
          Width = 160
          Height = 16
          Alignment = taRightJustify
          AutoSize = False
          Caption = 'Bank adedi 2:'
        end
        object LBLBANK2: TLabel
          Caption = '-'
          Font.Style = [fsBold]
          Left = 176
          Top = 176
          Width = 120
          Height = 16
        end
        object Cap176: TLabel
          Left = 8
          Top = 198
          Width = 160
          Height = 16
          Alignment = taRightJustify
          AutoSize = False
          Caption = 'Mod 1:'
        end
        object LBLMOD1: TLabel
          Caption = '-'
          Font.Style = [fsBold]
          Left = 176
          Top = 198
          Width = 120
          Height = 16
        end
        object Cap177: TLabel
          Left = 8
          Top = 220
          Width = 160
          Height = 16
          Alignment = taRightJustify
          AutoSize = False
          Caption = 'Mod 2:'
        end
        object LBLMOD2: TLabel
          Caption = '-'
          Font.Style = [fsBold]
          Left = 176
          Top = 220
          Width = 120
          Height = 16
        end
        object Cap178: TLabel
          Left = 8
          Top = 242
          Width = 160
          Height = 16
          Alignment = taRightJustify
          AutoSize = False
          Caption = #221'lk kVA 1:'
        end
        object LBLILKKVA1: TLabel
          Caption = '-'
          Font.Style = [fsBold]
          Left = 176
          Top = 242
          Width = 120
          Height = 16
        end
        object Cap179: TLabel
          Left = 8
          Top = 264
          Width = 160
          Height = 16
          Alignment = taRightJustify
          AutoSize = False
          Caption = #221'lk kVA 3:'
        end
        object LBLILKKVA3: TLabel
          Caption = '-'
          Font.Style = [fsBold]
          Left = 176
          Top = 264
          Width = 120
          Height = 16
        end
        object Cap180: TLabel
          Left = 8
          Top = 286
          Width = 160
          Height = 16
          Alignment = taRightJustify
          AutoSize = False
          Caption = 'Cos min 1:'
        end
        object LBLCOSMIN1: TLabel
          Caption = '-'
          Font.Style = [fsBold]
          Left = 176
          Top = 286
          Width = 120
          Height = 16
        end
        object Cap181: TLabel
          Left = 8
          Top = 308
          Width = 160
          Height = 16
          Alignment = taRightJustify
          AutoSize = False
          Caption = 'Cos max 1:'
        end
        object LBLCOSMAX1: TLabel
          Caption = '-'
          Font.Style = [fsBold]
          Left = 176
          Top = 308
          Width = 120
          Height = 16
        end
        object Cap182: TLabel
          Left = 8
          Top = 330
          Width = 160
          Height = 16
          Alignment = taRightJustify
          AutoSize = False
          Caption = 'Cos min 3:'
        end
        object LBLCOSMIN3: TLabel
          Caption = '-'
          Font.Style = [fsBold]
          Left = 176
          Top = 330
          Width = 120
          Height = 16
        end
        object Cap183: TLabel
          Left = 8
          Top = 352
          Width = 160
          Height = 16
          Alignment = taRightJustify
          AutoSize = False
          Caption = 'Cos max 3:'
        end
        object LBLCOSMAX3: TLabel
          Caption = '-'
          Font.Style = [fsBold]
          Left = 176
          Top = 352
          Width = 120
          Height = 16
        end
        object Cap184: TLabel
          Left = 8
          Top = 374
          Width = 160
          Height = 16
          Alignment = taRightJustify
          AutoSize = False
          Caption = 'Manuel:'
        end
        object lblmanual: TLabel
          Caption = '-'
          Font.Style = [fsBold]
          Left = 176
          Top = 374
          Width = 120
          Height = 16
        end
        object Cap185: TLabel
          Left = 8
          Top = 396
          Width = 160
          Height = 16
          Alignment = taRightJustify
          AutoSize = False
          Caption = 'Otomatik:'
        end
        object lbloto: TLabel
          Caption = '-'
          Font.Style = [fsBold]
          Left = 176
          Top = 396
          Width = 120
          Height = 16
        end
      end
      object VrShadowButton3: TVrShadowButton
        Left = 576
        Top = 456
        Width = 210
        Height = 30
        Caption = 'Sabit De'#240'erleri Yaz'
        OnClick = VrShadowButton3Click
      end
      object sabitoku: TButton
        Caption = 'De'#240'erleri Oku'
        OnClick = sabitokuClick
        Left = 796
        Top = 456
        Width = 100
        Height = 30
      end
      object btnreset: TButton
        Caption = 'Reset'
        OnClick = btnresetClick
        Left = 906
        Top = 456
        Width = 100
        Height = 30
      end
    end
    object suiTabSheet7: TsuiTabSheet
      Caption = 'Saya'#231' Okuma'
      TabVisible = True
      Enabled = True
      PageIndex = 6
      OnShow = suiTabSheetShow
      object Grp186: TGroupBox
        Caption = 'Saya'#231' de'#240'erleri'
        Left = 8
        Top = 8
        Width = 470
        Height = 290
        object Cap187: TLabel
          Left = 8
          Top = 26
          Width = 120
          Height = 16
          Alignment = taRightJustify
          AutoSize = False
          Caption = 'Seri no'
        end
        object Sayacserino: TRzLEDDisplay
          Left = 134
          Top = 22
          Width = 150
          Height = 24
          Caption = ''
        end
        object Cap188: TLabel
          Left = 8
          Top = 60
          Width = 120
          Height = 16
          Alignment = taRightJustify
          AutoSize = False
          Caption = 'Aktif toplam'
        end
        object Rzsycakttop: TRzLEDDisplay
          Left = 134
          Top = 56
          Width = 150
          Height = 24
          Caption = ''
        end
        object Cap189: TLabel
          Left = 290
          Top = 60
          Width = 48
          Height = 16
          Caption = 'kWh'
        end
        object Cap190: TLabel
          Left = 8
          Top = 92
          Width = 120
          Height = 16
          Alignment = taRightJustify
          AutoSize = False
          Caption = #221'nd'#252'ktif toplam'
        end
        object Rzsycindtop: TRzLEDDisplay
          Left = 134
          Top = 88
          Width = 150
          Height = 24
          Caption = ''
        end
        object Cap191: TLabel
          Left = 290
          Top = 92
          Width = 48
          Height = 16
          Caption = 'kVArh'
        end
        object Cap192: TLabel
          Left = 8
          Top = 124
          Width = 120
          Height = 16
          Alignment = taRightJustify
          AutoSize = False
          Caption = 'Kapasitif toplam'
        end
        object Rzsyckaptop: TRzLEDDisplay
          Left = 134
          Top = 120
          Width = 150
          Height = 24
          Caption = ''
        end
        object Cap193: TLabel
          Left = 290
          Top = 124
          Width = 48
          Height = 16
          Caption = 'kVArh'
        end
        object Cap194: TLabel
          Left = 8
          Top = 156
          Width = 120
          Height = 16
          Alignment = taRightJustify
          AutoSize = False
          Caption = 'Aktif T1'
        end
        object RzsycT1: TRzLEDDisplay
          Left = 134
          Top = 152
          Width = 150
          Height = 24
          Caption = ''
        end
        object Cap195: TLabel
          Left = 290
          Top = 156
          Width = 48
          Height = 16
          Caption = 'kWh'
        end
        object Cap196: TLabel
          Left = 8
          Top = 188
          Width = 120
          Height = 16
          Alignment = taRightJustify
          AutoSize = False
          Caption = 'Aktif T2'
        end
        object RzsycT2: TRzLEDDisplay
          Left = 134
          Top = 184
          Width = 150
          Height = 24
          Caption = ''
        end
        object Cap197: TLabel
          Left = 290
          Top = 188
          Width = 48
          Height = 16
          Caption = 'kWh'
        end
        object Cap198: TLabel
          Left = 8
          Top = 220
          Width = 120
          Height = 16
          Alignment = taRightJustify
          AutoSize = False
          Caption = 'Aktif T3'
        end
        object RzsycT3: TRzLEDDisplay
          Left = 134
          Top = 216
          Width = 150
          Height = 24
          Caption = ''
        end
        object Cap199: TLabel
          Left = 290
          Top = 220
          Width = 48
          Height = 16
          Caption = 'kWh'
        end
        object LblIndDurumCaption: TLabel
          Caption = #221'nd. %'
          Visible = False
          Left = 340
          Top = 60
          Width = 60
          Height = 16
        end
        object RzLEDinddurum: TRzLEDDisplay
          Left = 340
          Top = 78
          Width = 110
          Height = 24
          Caption = ''
          Visible = False
        end
        object LblKapDurumCaption: TLabel
          Caption = 'Kap. %'
          Visible = False
          Left = 340
          Top = 108
          Width = 60
          Height = 16
        end
        object RzLEDkapdurum: TRzLEDDisplay
          Left = 340
          Top = 126
          Width = 110
          Height = 24
          Caption = ''
          Visible = False
        end
      end
      object VrShadowButton11: TVrShadowButton
        Left = 8
        Top = 306
        Width = 200
        Height = 32
        Caption = 'Saya'#231' Oku'
        OnClick = VrShadowButton11Click
      end
      object VrShadowButton13: TVrShadowButton
        Left = 220
        Top = 306
        Width = 200
        Height = 32
        Caption = 'Teda'#254' Okuma'
        OnClick = VrShadowButton13Click
      end
      object Cap200: TLabel
        Left = 490
        Top = 8
        Width = 200
        Height = 16
        Caption = 'Okunan Veriler'
        Font.Style = [fsBold]
      end
      object Memo3: TMemo
        ScrollBars = ssVertical
        ReadOnly = True
        Left = 490
        Top = 28
        Width = 516
        Height = 310
      end
      object Grp201: TGroupBox
        Caption = 'Tarih aras'#253' oranlar'
        Left = 8
        Top = 346
        Width = 998
        Height = 230
        object Cap202: TLabel
          Left = 12
          Top = 28
          Width = 70
          Height = 16
          Alignment = taRightJustify
          AutoSize = False
          Caption = #221'lk tarih:'
        end
        object dtsycilktarih: TDateTimePicker
          Left = 88
          Top = 24
          Width = 110
          Height = 22
        end
        object Cap203: TLabel
          Left = 206
          Top = 28
          Width = 70
          Height = 16
          Alignment = taRightJustify
          AutoSize = False
          Caption = 'Son tarih:'
        end
        object dtsycsontarih: TDateTimePicker
          Left = 282
          Top = 24
          Width = 110
          Height = 22
        end
        object VrShadowButton12: TVrShadowButton
          Left = 410
          Top = 20
          Width = 300
          Height = 30
          Caption = 'Tarih Aras'#253' Oranlar'#253' Hesapla'
          OnClick = VrShadowButton12Click
        end
        object Cap204: TLabel
          Left = 130
          Top = 62
          Width = 130
          Height = 16
          Caption = #221'lk tarihte'
        end
        object Cap205: TLabel
          Left = 270
          Top = 62
          Width = 130
          Height = 16
          Caption = 'Son tarihte'
        end
        object Cap206: TLabel
          Left = 12
          Top = 86
          Width = 110
          Height = 16
          Alignment = taRightJustify
          AutoSize = False
          Caption = 'Aktif (kWh)'
        end
        object RzLEDak1: TRzLEDDisplay
          Left = 130
          Top = 82
          Width = 130
          Height = 24
          Caption = ''
        end
        object RzLEDak2: TRzLEDDisplay
          Left = 270
          Top = 82
          Width = 130
          Height = 24
          Caption = ''
        end
        object Cap207: TLabel
          Left = 12
          Top = 120
          Width = 110
          Height = 16
          Alignment = taRightJustify
          AutoSize = False
          Caption = #221'nd'#252'ktif'
        end
        object RzLEDin1: TRzLEDDisplay
          Left = 130
          Top = 116
          Width = 130
          Height = 24
          Caption = ''
        end
        object RzLEDin2: TRzLEDDisplay
          Left = 270
          Top = 116
          Width = 130
          Height = 24
          Caption = ''
        end
        object Cap208: TLabel
          Left = 12
          Top = 154
          Width = 110
          Height = 16
          Alignment = taRightJustify
          AutoSize = False
          Caption = 'Kapasitif'
        end
        object RzLEDkap1: TRzLEDDisplay
          Left = 130
          Top = 150
          Width = 130
          Height = 24
          Caption = ''
        end
        object RzLEDkap2: TRzLEDDisplay
          Left = 270
          Top = 150
          Width = 130
          Height = 24
          Caption = ''
        end
        object Cap209: TLabel
          Left = 430
          Top = 90
          Width = 110
          Height = 16
          Alignment = taRightJustify
          AutoSize = False
          Caption = #221'nd'#252'ktif oran %'
        end
        object RzLEDsycinoran: TRzLEDDisplay
          Left = 546
          Top = 86
          Width = 110
          Height = 24
          Caption = ''
        end
        object lblsycindurum: TLabel
          Caption = ''
          Font.Style = [fsBold]
          Font.Height = -14
          Left = 666
          Top = 90
          Width = 120
          Height = 18
        end
        object Cap210: TLabel
          Left = 430
          Top = 124
          Width = 110
          Height = 16
          Alignment = taRightJustify
          AutoSize = False
          Caption = 'Kapasitif oran %'
        end
        object RzLEDsyckaporan: TRzLEDDisplay
          Left = 546
          Top = 120
          Width = 110
          Height = 24
          Caption = ''
        end
        object lblsyckapdurum: TLabel
          Caption = ''
          Font.Style = [fsBold]
          Font.Height = -14
          Left = 666
          Top = 124
          Width = 120
          Height = 18
        end
      end
    end
    object suiTabSheet8: TsuiTabSheet
      Caption = 'Do'#240'al Gaz'
      TabVisible = False
      Enabled = False
      PageIndex = 7
      OnShow = suiTabSheetShow
      object Grp211: TGroupBox
        Caption = 'Komut'
        Left = 8
        Top = 8
        Width = 420
        Height = 230
        object Cap212: TLabel
          Left = 8
          Top = 26
          Width = 100
          Height = 16
          Alignment = taRightJustify
          AutoSize = False
          Caption = 'Komut:'
        end
        object komut1: TEdit
          Text = '1'
          Left = 114
          Top = 22
          Width = 100
          Height = 21
        end
        object Cap213: TLabel
          Left = 8
          Top = 56
          Width = 100
          Height = 16
          Alignment = taRightJustify
          AutoSize = False
          Caption = 'Adres:'
        end
        object adr1: TEdit
          Text = '64'
          Left = 114
          Top = 52
          Width = 100
          Height = 21
        end
        object Cap214: TLabel
          Left = 8
          Top = 86
          Width = 100
          Height = 16
          Alignment = taRightJustify
          AutoSize = False
          Caption = 'Bayt 1:'
        end
        object b11: TEdit
          Text = '1'
          Left = 114
          Top = 82
          Width = 100
          Height = 21
        end
        object Cap215: TLabel
          Left = 8
          Top = 116
          Width = 100
          Height = 16
          Alignment = taRightJustify
          AutoSize = False
          Caption = 'Bayt 2:'
        end
        object b22: TEdit
          Text = '1'
          Left = 114
          Top = 112
          Width = 100
          Height = 21
        end
        object Cap216: TLabel
          Left = 8
          Top = 146
          Width = 100
          Height = 16
          Alignment = taRightJustify
          AutoSize = False
          Caption = 'Bayt 3:'
        end
        object b33: TEdit
          Text = '1'
          Left = 114
          Top = 142
          Width = 100
          Height = 21
        end
        object vrbuttondgkomut: TVrShadowButton
          Left = 230
          Top = 22
          Width = 170
          Height = 32
          Caption = 'Komut '#221#254'le'
          OnClick = vrbuttondgkomutClick
        end
      end
      object Grp217: TGroupBox
        Caption = 'Motorlar'
        Left = 436
        Top = 8
        Width = 420
        Height = 130
        object Cap218: TLabel
          Left = 12
          Top = 32
          Width = 60
          Height = 16
          Caption = 'Motor 1'
        end
        object Motor1start: TVrPowerButton
          Left = 80
          Top = 22
          Width = 100
          Height = 34
          Caption = 'Start'
          ParentFont = False
          Font.Name = 'Tahoma'
          Font.Height = -11
          OnClick = Motor1startClick
        end
        object Motor1stop: TVrPowerButton
          Left = 190
          Top = 22
          Width = 100
          Height = 34
          Caption = 'Stop'
          ParentFont = False
          Font.Name = 'Tahoma'
          Font.Height = -11
          OnClick = Motor1stopClick
        end
        object Cap219: TLabel
          Left = 12
          Top = 76
          Width = 60
          Height = 16
          Caption = 'Motor 2'
        end
        object Motor2start: TVrPowerButton
          Left = 80
          Top = 66
          Width = 100
          Height = 34
          Caption = 'Start'
          ParentFont = False
          Font.Name = 'Tahoma'
          Font.Height = -11
          OnClick = Motor2startClick
        end
        object Motor2stop: TVrPowerButton
          Left = 190
          Top = 66
          Width = 100
          Height = 34
          Caption = 'Stop'
          ParentFont = False
          Font.Name = 'Tahoma'
          Font.Height = -11
          OnClick = Motor2stopClick
        end
      end
    end
    object suiTabSheet10: TsuiTabSheet
      Caption = 'Saya'#231' Okuma Ayr'#253'nt'#253
      TabVisible = True
      Enabled = False
      PageIndex = 8
      OnShow = suiTabSheetShow
      object Grp220: TGroupBox
        Caption = 'Enerji'
        Left = 8
        Top = 8
        Width = 520
        Height = 200
        object Cap221: TLabel
          Left = 60
          Top = 18
          Width = 100
          Height = 16
          Caption = 'Toplam'
        end
        object Cap222: TLabel
          Left = 180
          Top = 18
          Width = 100
          Height = 16
          Caption = 'T1'
        end
        object Cap223: TLabel
          Left = 290
          Top = 18
          Width = 100
          Height = 16
          Caption = 'T2'
        end
        object Cap224: TLabel
          Left = 400
          Top = 18
          Width = 100
          Height = 16
          Caption = 'T3'
        end
        object Cap225: TLabel
          Left = 4
          Top = 44
          Width = 52
          Height = 16
          Alignment = taRightJustify
          AutoSize = False
          Caption = 'Aktif'
        end
        object tplaktif: TRzLEDDisplay
          Left = 60
          Top = 40
          Width = 110
          Height = 24
          Caption = ''
        end
        object t1ak: TRzLEDDisplay
          Left = 180
          Top = 40
          Width = 104
          Height = 24
          Caption = ''
        end
        object t2ak: TRzLEDDisplay
          Left = 290
          Top = 40
          Width = 104
          Height = 24
          Caption = ''
        end
        object t3ak: TRzLEDDisplay
          Left = 400
          Top = 40
          Width = 104
          Height = 24
          Caption = ''
        end
        object Cap226: TLabel
          Left = 4
          Top = 78
          Width = 52
          Height = 16
          Alignment = taRightJustify
          AutoSize = False
          Caption = #221'nd'#252'ktif'
        end
        object tplinduktif: TRzLEDDisplay
          Left = 60
          Top = 74
          Width = 110
          Height = 24
          Caption = ''
        end
        object t1ind: TRzLEDDisplay
          Left = 180
          Top = 74
          Width = 104
          Height = 24
          Caption = ''
        end
        object t2ind: TRzLEDDisplay
          Left = 290
          Top = 74
          Width = 104
          Height = 24
          Caption = ''
        end
        object t3ind: TRzLEDDisplay
          Left = 400
          Top = 74
          Width = 104
          Height = 24
          Caption = ''
        end
        object Cap227: TLabel
          Left = 4
          Top = 112
          Width = 52
          Height = 16
          Alignment = taRightJustify
          AutoSize = False
          Caption = 'Kapasitif'
        end
        object tplkapasitif: TRzLEDDisplay
          Left = 60
          Top = 108
          Width = 110
          Height = 24
          Caption = ''
        end
        object t1kap: TRzLEDDisplay
          Left = 180
          Top = 108
          Width = 104
          Height = 24
          Caption = ''
        end
        object t2kap: TRzLEDDisplay
          Left = 290
          Top = 108
          Width = 104
          Height = 24
          Caption = ''
        end
        object t3kap: TRzLEDDisplay
          Left = 400
          Top = 108
          Width = 104
          Height = 24
          Caption = ''
        end
        object Cap228: TLabel
          Left = 4
          Top = 150
          Width = 52
          Height = 16
          Alignment = taRightJustify
          AutoSize = False
          Caption = #221'nd. %:'
        end
        object indyuzde: TRzLEDDisplay
          Left = 60
          Top = 146
          Width = 110
          Height = 24
          Caption = ''
        end
        object Cap229: TLabel
          Left = 180
          Top = 150
          Width = 52
          Height = 16
          Alignment = taRightJustify
          AutoSize = False
          Caption = 'Kap. %:'
        end
        object kapyuzde: TRzLEDDisplay
          Left = 238
          Top = 146
          Width = 110
          Height = 24
          Caption = ''
        end
      end
      object Grp230: TGroupBox
        Caption = 'Saya'#231' bilgileri'
        Left = 8
        Top = 214
        Width = 520
        Height = 360
        object Cap231: TLabel
          Left = 8
          Top = 24
          Width = 150
          Height = 16
          Alignment = taRightJustify
          AutoSize = False
          Caption = 'Saat'
        end
        object sycsaat: TRzLEDDisplay
          Left = 164
          Top = 20
          Width = 190
          Height = 24
          Caption = ''
        end
        object Cap232: TLabel
          Left = 8
          Top = 57
          Width = 150
          Height = 16
          Alignment = taRightJustify
          AutoSize = False
          Caption = 'Tarih'
        end
        object syctarih: TRzLEDDisplay
          Left = 164
          Top = 53
          Width = 190
          Height = 24
          Caption = ''
        end
        object Cap233: TLabel
          Left = 8
          Top = 90
          Width = 150
          Height = 16
          Alignment = taRightJustify
          AutoSize = False
          Caption = 'G'#252'n'
        end
        object sycgun: TRzLEDDisplay
          Left = 164
          Top = 86
          Width = 190
          Height = 24
          Caption = ''
        end
        object Cap234: TLabel
          Left = 8
          Top = 123
          Width = 150
          Height = 16
          Alignment = taRightJustify
          AutoSize = False
          Caption = #220'retim tarihi'
        end
        object uretimtarihi: TRzLEDDisplay
          Left = 164
          Top = 119
          Width = 190
          Height = 24
          Caption = ''
        end
        object Cap235: TLabel
          Left = 8
          Top = 156
          Width = 150
          Height = 16
          Alignment = taRightJustify
          AutoSize = False
          Caption = 'Kalibrasyon tarihi'
        end
        object kalibtarihi: TRzLEDDisplay
          Left = 164
          Top = 152
          Width = 190
          Height = 24
          Caption = ''
        end
        object Cap236: TLabel
          Left = 8
          Top = 189
          Width = 150
          Height = 16
          Alignment = taRightJustify
          AutoSize = False
          Caption = 'Tarife de'#240'i'#254'im tarihi'
        end
        object tarifedegistarihi: TRzLEDDisplay
          Left = 164
          Top = 185
          Width = 190
          Height = 24
          Caption = ''
        end
        object Cap237: TLabel
          Left = 8
          Top = 222
          Width = 150
          Height = 16
          Alignment = taRightJustify
          AutoSize = False
          Caption = 'G'#246'vde a'#231#253'lma'
        end
        object govdetarihi: TRzLEDDisplay
          Left = 164
          Top = 218
          Width = 190
          Height = 24
          Caption = ''
        end
        object Cap238: TLabel
          Left = 8
          Top = 255
          Width = 150
          Height = 16
          Alignment = taRightJustify
          AutoSize = False
          Caption = 'Klemens a'#231#253'lma'
        end
        object klemenstarihi: TRzLEDDisplay
          Left = 164
          Top = 251
          Width = 190
          Height = 24
          Caption = ''
        end
        object Cap239: TLabel
          Left = 8
          Top = 288
          Width = 150
          Height = 16
          Alignment = taRightJustify
          AutoSize = False
          Caption = 'Klemens a'#231#253'lma adedi'
        end
        object klemesacilmaadedi: TRzLEDDisplay
          Left = 164
          Top = 284
          Width = 190
          Height = 24
          Caption = ''
        end
        object Cap240: TLabel
          Left = 8
          Top = 321
          Width = 150
          Height = 16
          Alignment = taRightJustify
          AutoSize = False
          Caption = 'En y'#252'ksek '#246'l'#231#252' s'#252'resi'
        end
        object enyuksekolcu: TRzLEDDisplay
          Left = 164
          Top = 317
          Width = 190
          Height = 24
          Caption = ''
        end
      end
      object Grp241: TGroupBox
        Caption = 'Olaylar'
        Left = 536
        Top = 8
        Width = 470
        Height = 300
        object Cap242: TLabel
          Left = 8
          Top = 24
          Width = 150
          Height = 16
          Alignment = taRightJustify
          AutoSize = False
          Caption = 'Demand s'#253'f'#253'rlama'
        end
        object demansifilanma: TRzLEDDisplay
          Left = 164
          Top = 20
          Width = 150
          Height = 24
          Caption = ''
        end
        object Cap243: TLabel
          Left = 8
          Top = 57
          Width = 150
          Height = 16
          Alignment = taRightJustify
          AutoSize = False
          Caption = 'Pil durumu'
        end
        object pildurumu: TRzLEDDisplay
          Left = 164
          Top = 53
          Width = 150
          Height = 24
          Caption = ''
        end
        object Cap244: TLabel
          Left = 8
          Top = 90
          Width = 150
          Height = 16
          Alignment = taRightJustify
          AutoSize = False
          Caption = #220#231' faz kesilme'
        end
        object ucfazbirdenkesilme: TRzLEDDisplay
          Left = 164
          Top = 86
          Width = 150
          Height = 24
          Caption = ''
        end
        object Cap245: TLabel
          Left = 8
          Top = 123
          Width = 150
          Height = 16
          Alignment = taRightJustify
          AutoSize = False
          Caption = 'Faz 1 kesilme'
        end
        object faz1kesilme: TRzLEDDisplay
          Left = 164
          Top = 119
          Width = 150
          Height = 24
          Caption = ''
        end
        object Cap246: TLabel
          Left = 8
          Top = 156
          Width = 150
          Height = 16
          Alignment = taRightJustify
          AutoSize = False
          Caption = 'Faz 2 kesilme'
        end
        object faz2kesilme: TRzLEDDisplay
          Left = 164
          Top = 152
          Width = 150
          Height = 24
          Caption = ''
        end
        object Cap247: TLabel
          Left = 8
          Top = 189
          Width = 150
          Height = 16
          Alignment = taRightJustify
          AutoSize = False
          Caption = 'Faz 3 kesilme'
        end
        object faz3kesilme: TRzLEDDisplay
          Left = 164
          Top = 185
          Width = 150
          Height = 24
          Caption = ''
        end
        object Cap248: TLabel
          Left = 8
          Top = 222
          Width = 150
          Height = 16
          Alignment = taRightJustify
          AutoSize = False
          Caption = 'Gerilim uyar'#253
        end
        object gerilimuyari: TRzLEDDisplay
          Left = 164
          Top = 218
          Width = 150
          Height = 24
          Caption = ''
        end
        object Cap249: TLabel
          Left = 8
          Top = 255
          Width = 150
          Height = 16
          Alignment = taRightJustify
          AutoSize = False
          Caption = 'Ak'#253'm uyar'#253
        end
        object akimuyari: TRzLEDDisplay
          Left = 164
          Top = 251
          Width = 150
          Height = 24
          Caption = ''
        end
      end
      object VrShadowButton15: TVrShadowButton
        Left = 536
        Top = 316
        Width = 200
        Height = 32
        Caption = 'Saya'#231' Oku'
        OnClick = VrShadowButton15Click
      end
      object VrShadowButton16: TVrShadowButton
        Left = 748
        Top = 316
        Width = 200
        Height = 32
        Caption = 'Teda'#254' Okuma'
        OnClick = VrShadowButton16Click
      end
      object Cap250: TLabel
        Left = 536
        Top = 356
        Width = 200
        Height = 16
        Caption = 'Okunan Veriler'
        Font.Style = [fsBold]
      end
      object Memo5: TMemo
        ScrollBars = ssVertical
        ReadOnly = True
        Left = 536
        Top = 376
        Width = 470
        Height = 200
      end
    end
    object suiTabSheet9: TsuiTabSheet
      Caption = 'Saya'#231' % lik Rapor'
      TabVisible = False
      Enabled = False
      PageIndex = 9
      OnShow = suiTabSheetShow
    end
  end
end
