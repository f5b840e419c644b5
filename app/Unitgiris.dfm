object FrmGiris: TFrmGiris
  Left = 0
  Top = 0
  BorderStyle = bsNone
  Caption = 'G'#221'R'#221#350' FORMU'
  ClientHeight = 206
  ClientWidth = 262
  Color = clBtnFace
  Font.Name = 'Tahoma'
  Font.Height = -11
  KeyPreview = True
  OnKeyDown = FormKeyDown
  OnShow = FormShow
  object PanelCerceve: TPanel
    Left = 0
    Top = 0
    Width = 262
    Height = 206
    Align = alClient
    BevelOuter = bvRaised
    object LblBaslik: TLabel
      Left = 8
      Top = 6
      Width = 246
      Height = 16
      Caption = '   TAVRO '#221'NTERAKT'#221'F'
      Font.Style = [fsBold]
      Font.Color = clNavy
    end
    object LblKullanici: TLabel
      Left = 8
      Top = 34
      Width = 110
      Height = 16
      Alignment = taRightJustify
      AutoSize = False
      Caption = 'Kullan'#253'c'#253' Ad'#253':'
    end
    object Edit1: TEdit
      Left = 124
      Top = 30
      Width = 128
      Height = 21
      TabOrder = 0
      OnKeyDown = Edit1KeyDown
    end
    object LblSifre: TLabel
      Left = 8
      Top = 62
      Width = 110
      Height = 16
      Alignment = taRightJustify
      AutoSize = False
      Caption = #350'ifre ('#220'yeler)'
    end
    object Edit4: TEdit
      Left = 124
      Top = 58
      Width = 128
      Height = 21
      PasswordChar = '*'
      TabOrder = 1
      OnKeyDown = Edit4KeyDown
    end
    object Label2: TLabel
      Left = 8
      Top = 90
      Width = 110
      Height = 16
      Alignment = taRightJustify
      AutoSize = False
      Caption = 'Portno'
      Visible = False
    end
    object edtport: TEdit
      Left = 124
      Top = 86
      Width = 60
      Height = 21
      Text = '17817'
      Visible = False
      TabOrder = 5
    end
    object Servername: TEdit
      Left = 8
      Top = 112
      Width = 120
      Height = 21
      Visible = False
      TabOrder = 6
    end
    object edit3: TMemo
      Left = 132
      Top = 112
      Width = 120
      Height = 21
      Visible = False
      TabOrder = 7
    end
    object suiButton1: TsuiButton
      Left = 8
      Top = 138
      Width = 78
      Height = 25
      Caption = 'Ba'#240'lan'
      TabOrder = 2
      OnClick = suiButton1Click
    end
    object suiButton2: TsuiButton
      Left = 92
      Top = 138
      Width = 78
      Height = 25
      Caption = #221'ptal'
      TabOrder = 3
      OnClick = suiButton2Click
    end
    object suiButton3: TsuiButton
      Left = 176
      Top = 138
      Width = 78
      Height = 25
      Caption = 'Kapat'
      TabOrder = 4
      OnClick = suiButton3Click
    end
    object RzProgressBar1: TRzProgressBar
      Left = 8
      Top = 168
      Width = 246
      Height = 12
      BarStyle = bsLED
      Percent = 0
    end
    object LABEL6: TStatusBar
      Left = 1
      Top = 185
      Width = 260
      Height = 20
      SimplePanel = True
      SimpleText = '   Ba'#240'lant'#253' Yok'
      Panels = <
        item
          Width = 120
        end
        item
          Width = 50
        end>
    end
  end
  object Timer1: TTimer
    Enabled = False
    Interval = 500
    OnTimer = Timer1Timer
  end
end
