object FrmGiris: TFrmGiris
  Left = 0
  Top = 0
  BorderStyle = bsNone
  Caption = 'G'#221'R'#221#350' FORMU'
  ClientHeight = 206
  ClientWidth = 262
  Color = clWhite
  Font.Name = 'Tahoma'
  Font.Height = -11
  KeyPreview = True
  OnKeyDown = FormKeyDown
  OnShow = FormShow
  object suiTitleBar1: TsuiTitleBar
    Left = 0
    Top = 0
    Width = 262
    Height = 30
    Align = alTop
    UIStyle = BlueGlass
    Buttons = <>
    RoundCorner = 11
    Caption = '   TAVRO '#221'NTERAKT'#221'F'
  end
  object LABEL6: TsuiStatusBar
    Left = 0
    Top = 187
    Width = 262
    Height = 19
    Align = alBottom
    UIStyle = BlueGlass
    Panels = <
      item
        Width = 120
      end
      item
        Width = 50
      end>
    SimplePanel = True
    SimpleText = '   Ba'#240'lant'#253' Yok'
  end
  object PanelCerceve: TsuiImagePanel
    Left = 0
    Top = 30
    Width = 262
    Height = 157
    Align = alClient
    DrawStyle = suiStretch
      Picture.Data = {
        07544269746D617036030000424D360300000000000036000000280000000800
        000020000000010018000000000000030000130B0000130B0000000000000000
        0000FAFBE7FAFBE7FAFBE7FAFBE7FAFBE7FAFBE7FAFBE7FAFBE7FAFAE6FAFAE6
        FAFAE6FAFAE6FAFAE6FAFAE6FAFAE6FAFAE6FAF9E5FAF9E5FAF9E5FAF9E5FAF9
        E5FAF9E5FAF9E5FAF9E5FAF8E4FAF8E4FAF8E4FAF8E4FAF8E4FAF8E4FAF8E4FA
        F8E4FAF7E3FAF7E3FAF7E3FAF7E3FAF7E3FAF7E3FAF7E3FAF7E3FAF6E2FAF6E2
        FAF6E2FAF6E2FAF6E2FAF6E2FAF6E2FAF6E2FAF5E1FAF5E1FAF5E1FAF5E1FAF5
        E1FAF5E1FAF5E1FAF5E1FAF4E0FAF4E0FAF4E0FAF4E0FAF4E0FAF4E0FAF4E0FA
        F4E0FAF3DFFAF3DFFAF3DFFAF3DFFAF3DFFAF3DFFAF3DFFAF3DFFAF2DEFAF2DE
        FAF2DEFAF2DEFAF2DEFAF2DEFAF2DEFAF2DEFAF1DDFAF1DDFAF1DDFAF1DDFAF1
        DDFAF1DDFAF1DDFAF1DDFAF0DCFAF0DCFAF0DCFAF0DCFAF0DCFAF0DCFAF0DCFA
        F0DCFAEFDBFAEFDBFAEFDBFAEFDBFAEFDBFAEFDBFAEFDBFAEFDBFAEEDAFAEEDA
        FAEEDAFAEEDAFAEEDAFAEEDAFAEEDAFAEEDAFAEDD9FAEDD9FAEDD9FAEDD9FAED
        D9FAEDD9FAEDD9FAEDD9FAECD8FAECD8FAECD8FAECD8FAECD8FAECD8FAECD8FA
        ECD8FAEBD7FAEBD7FAEBD7FAEBD7FAEBD7FAEBD7FAEBD7FAEBD7FAEAD6FAEAD6
        FAEAD6FAEAD6FAEAD6FAEAD6FAEAD6FAEAD6FAE9D5FAE9D5FAE9D5FAE9D5FAE9
        D5FAE9D5FAE9D5FAE9D5FAE8D4FAE8D4FAE8D4FAE8D4FAE8D4FAE8D4FAE8D4FA
        E8D4FAE7D3FAE7D3FAE7D3FAE7D3FAE7D3FAE7D3FAE7D3FAE7D3FAE6D2FAE6D2
        FAE6D2FAE6D2FAE6D2FAE6D2FAE6D2FAE6D2FAE5D1FAE5D1FAE5D1FAE5D1FAE5
        D1FAE5D1FAE5D1FAE5D1FAE4D0FAE4D0FAE4D0FAE4D0FAE4D0FAE4D0FAE4D0FA
        E4D0FAE3CFFAE3CFFAE3CFFAE3CFFAE3CFFAE3CFFAE3CFFAE3CFFAE2CEFAE2CE
        FAE2CEFAE2CEFAE2CEFAE2CEFAE2CEFAE2CEFAE1CDFAE1CDFAE1CDFAE1CDFAE1
        CDFAE1CDFAE1CDFAE1CDFAE0CCFAE0CCFAE0CCFAE0CCFAE0CCFAE0CCFAE0CCFA
        E0CCFADFCBFADFCBFADFCBFADFCBFADFCBFADFCBFADFCBFADFCBFADECAFADECA
        FADECAFADECAFADECAFADECAFADECAFADECAFADDC9FADDC9FADDC9FADDC9FADD
        C9FADDC9FADDC9FADDC9FADCC8FADCC8FADCC8FADCC8FADCC8FADCC8FADCC8FA
        DCC8}
    object LblKullanici: TLabel
      Left = 8
      Top = 12
      Width = 110
      Height = 16
      Alignment = taRightJustify
      AutoSize = False
      Caption = 'Kullan'#253'c'#253' Ad'#253':'
      Transparent = True
    end
    object Edit1: TEdit
      Left = 124
      Top = 8
      Width = 128
      Height = 21
      TabOrder = 0
      OnKeyDown = Edit1KeyDown
    end
    object LblSifre: TLabel
      Left = 8
      Top = 38
      Width = 110
      Height = 16
      Alignment = taRightJustify
      AutoSize = False
      Caption = #350'ifre ('#220'yeler)'
      Transparent = True
    end
    object Edit4: TEdit
      Left = 124
      Top = 34
      Width = 128
      Height = 21
      PasswordChar = '*'
      TabOrder = 1
      OnKeyDown = Edit4KeyDown
    end
    object Label2: TLabel
      Left = 8
      Top = 64
      Width = 110
      Height = 16
      Alignment = taRightJustify
      AutoSize = False
      Caption = 'Portno'
      Transparent = True
      Visible = False
    end
    object edtport: TEdit
      Left = 124
      Top = 60
      Width = 60
      Height = 21
      Text = '17817'
      Visible = False
      TabOrder = 5
    end
    object Servername: TEdit
      Left = 8
      Top = 86
      Width = 120
      Height = 21
      Visible = False
      TabOrder = 6
    end
    object edit3: TMemo
      Left = 132
      Top = 86
      Width = 120
      Height = 21
      Visible = False
      TabOrder = 7
    end
    object suiButton1: TsuiButton
      Left = 8
      Top = 112
      Width = 78
      Height = 25
      UIStyle = BlueGlass
      Transparent = True
      Caption = 'Ba'#240'lan'
      TabOrder = 2
      OnClick = suiButton1Click
    end
    object suiButton2: TsuiButton
      Left = 92
      Top = 112
      Width = 78
      Height = 25
      UIStyle = BlueGlass
      Transparent = True
      Caption = #221'ptal'
      TabOrder = 3
      OnClick = suiButton2Click
    end
    object suiButton3: TsuiButton
      Left = 176
      Top = 112
      Width = 78
      Height = 25
      UIStyle = BlueGlass
      Transparent = True
      Caption = 'Kapat'
      TabOrder = 4
      OnClick = suiButton3Click
    end
    object RzProgressBar1: TRzProgressBar
      Left = 8
      Top = 142
      Width = 246
      Height = 8
      BarStyle = bsLED
      Percent = 0
    end
  end
  object Timer1: TTimer
    Enabled = False
    Interval = 500
    OnTimer = Timer1Timer
  end
end
