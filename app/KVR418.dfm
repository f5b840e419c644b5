object VD1KAL: TVD1KAL
  Left = 633
  Top = 165
  Caption = 'KVR418'
  ClientHeight = 359
  ClientWidth = 640
  Color = clCream
  Font.Name = 'Tahoma'
  Font.Height = -11
  FormStyle = fsStayOnTop
  OnCreate = FormCreate
  object Label1: TLabel
    Left = 12
    Top = 16
    Width = 64
    Height = 13
    Caption = 'Cihaz Adres'
  end
  object Edit1: TEdit
    Left = 84
    Top = 12
    Width = 48
    Height = 21
    Font.Style = [fsBold]
    TabOrder = 0
    Text = '1'
  end
  object Label10: TLabel
    Left = 148
    Top = 16
    Width = 20
    Height = 13
    Caption = 'iLK'
  end
  object Edit2: TEdit
    Left = 172
    Top = 12
    Width = 48
    Height = 21
    TabOrder = 1
    Text = '0'
  end
  object Label11: TLabel
    Left = 232
    Top = 16
    Width = 32
    Height = 13
    Caption = 'ADET'
  end
  object Edit3: TEdit
    Left = 272
    Top = 12
    Width = 48
    Height = 21
    TabOrder = 2
    Text = '70'
  end
  object Button1: TButton
    Left = 336
    Top = 10
    Width = 80
    Height = 25
    Caption = 'Oku'
    TabOrder = 3
    OnClick = Button1Click
  end
  object Button3: TButton
    Left = 424
    Top = 10
    Width = 80
    Height = 25
    Caption = 'Ba'#287'lan'
    TabOrder = 4
  end
  object Button4: TButton
    Left = 512
    Top = 10
    Width = 80
    Height = 25
    Caption = 'G'#246'nder'
    TabOrder = 5
    OnClick = Button4Click
  end
  object Label3: TLabel
    Left = 12
    Top = 52
    Width = 40
    Height = 13
    Caption = #304'stek'
  end
  object Edit4: TEdit
    Left = 84
    Top = 48
    Width = 236
    Height = 21
    TabOrder = 6
    Text = 'Edit4'
  end
  object Button2: TButton
    Left = 336
    Top = 46
    Width = 80
    Height = 25
    Caption = 'Button2'
    TabOrder = 7
    OnClick = Button2Click
  end
  object b1: TEdit
    Left = 84
    Top = 84
    Width = 48
    Height = 21
    TabOrder = 8
    Text = '255'
  end
  object b2: TEdit
    Left = 140
    Top = 84
    Width = 48
    Height = 21
    TabOrder = 9
    Text = '255'
  end
  object b3: TEdit
    Left = 196
    Top = 84
    Width = 48
    Height = 21
    TabOrder = 10
    Text = '255'
  end
  object b4: TEdit
    Left = 252
    Top = 84
    Width = 48
    Height = 21
    TabOrder = 11
    Text = '255'
  end
  object Label2: TLabel
    Left = 336
    Top = 88
    Width = 200
    Height = 13
    Caption = 'Mesaj...'
  end
  object Memo1: TMemo
    Left = 12
    Top = 120
    Width = 200
    Height = 228
    Lines.Strings = (
      'Memo1')
    ScrollBars = ssVertical
    TabOrder = 12
  end
  object Memo2: TMemo
    Left = 220
    Top = 120
    Width = 200
    Height = 228
    Lines.Strings = (
      'Memo2')
    ScrollBars = ssVertical
    TabOrder = 13
  end
  object Memo3: TMemo
    Left = 428
    Top = 120
    Width = 200
    Height = 228
    Lines.Strings = (
      'Memo3')
    ScrollBars = ssVertical
    TabOrder = 14
  end
  object ComPort1: TComPort
    BaudRate = br9600
    Port = 'COM5'
    Parity.Bits = prNone
    StopBits = sbOneStopBit
    DataBits = dbEight
    FlowControl.OutCTSFlow = False
    FlowControl.OutDSRFlow = False
    FlowControl.ControlDTR = dtrEnable
    FlowControl.ControlRTS = rtsEnable
    FlowControl.XonXoffOut = False
    FlowControl.XonXoffIn = False
    OnRxChar = ComPort1RxChar
  end
  object Timer2: TTimer
    Enabled = False
    Interval = 12000
    OnTimer = Timer2Timer
  end
  object Timer3: TTimer
    Enabled = False
    Interval = 30000
    OnTimer = Timer3Timer
  end
  object Timer4: TTimer
    Enabled = False
    Interval = 5000
    OnTimer = Timer4Timer
  end
  object Timer5: TTimer
    Enabled = False
    Interval = 1000
    OnTimer = Timer5Timer
  end
end
