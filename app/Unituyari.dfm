object frmuyari: Tfrmuyari
  Left = 400
  Top = 240
  Caption = 'Uyar'#253'!!!'
  ClientHeight = 219
  ClientWidth = 326
  Color = clBlack
  Font.Name = 'Tahoma'
  Font.Height = -11
  FormStyle = fsStayOnTop
  Position = poScreenCenter
  OnClose = FormClose
  OnCreate = FormCreate
  OnHide = FormHide
  OnShow = FormShow
  object label1: TVrScrollText
    Left = 8
    Top = 8
    Width = 310
    Height = 48
    Caption = 'label1'
    Color = clBlack
    Font.Color = clYellow
    Font.Height = -16
    Font.Name = 'Tahoma'
    Font.Style = [fsBold]
    Active = True
    ScrollDirection = sdRightToLeft
  end
  object Shape9: TShape
    Left = 16
    Top = 70
    Width = 20
    Height = 20
    Brush.Color = clGray
    Shape = stCircle
  end
  object Label160: TLabel
    Left = 44
    Top = 73
    Width = 60
    Height = 16
    Caption = #221'nput 1'
    Font.Color = clWhite
  end
  object Label5: TLabel
    Left = 112
    Top = 73
    Width = 100
    Height = 16
    Caption = 'Label5'
    Font.Color = clRed
    Font.Style = [fsBold]
  end
  object Shape1: TShape
    Left = 16
    Top = 100
    Width = 20
    Height = 20
    Brush.Color = clGray
    Shape = stCircle
  end
  object Label2: TLabel
    Left = 44
    Top = 103
    Width = 60
    Height = 16
    Caption = #221'nput 2'
    Font.Color = clWhite
  end
  object Label6: TLabel
    Left = 112
    Top = 103
    Width = 100
    Height = 16
    Caption = 'Label5'
    Font.Color = clRed
    Font.Style = [fsBold]
  end
  object Shape2: TShape
    Left = 16
    Top = 130
    Width = 20
    Height = 20
    Brush.Color = clGray
    Shape = stCircle
  end
  object Label3: TLabel
    Left = 44
    Top = 133
    Width = 60
    Height = 16
    Caption = #221'nput 3'
    Font.Color = clWhite
  end
  object Label7: TLabel
    Left = 112
    Top = 133
    Width = 100
    Height = 16
    Caption = 'Label5'
    Font.Color = clRed
    Font.Style = [fsBold]
  end
  object Shape3: TShape
    Left = 16
    Top = 160
    Width = 20
    Height = 20
    Brush.Color = clGray
    Shape = stCircle
  end
  object Label4: TLabel
    Left = 44
    Top = 163
    Width = 60
    Height = 16
    Caption = #221'nput 4'
    Font.Color = clWhite
  end
  object Label8: TLabel
    Left = 112
    Top = 163
    Width = 100
    Height = 16
    Caption = 'Label5'
    Font.Color = clRed
    Font.Style = [fsBold]
  end
  object Button1: TButton
    Left = 236
    Top = 186
    Width = 80
    Height = 25
    Caption = 'Kapat'
    TabOrder = 0
    OnClick = Button1Click
  end
  object MediaPlayer1: TMediaPlayer
    AutoEnable = False
    FileName = 'AirHornL.wav'
    Visible = False
  end
  object Timer1: TTimer
    Enabled = False
    Interval = 2500
  end
end
