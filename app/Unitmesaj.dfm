object FrmMesajlar: TFrmMesajlar
  Left = 300
  Top = 120
  Caption = 'Mesajlar'
  ClientHeight = 536
  ClientWidth = 666
  Color = clBtnFace
  Font.Name = 'Tahoma'
  Font.Height = -11
  FormStyle = fsStayOnTop
  OnShow = FormShow
  object RzListBox1: TRzListBox
    Left = 0
    Top = 0
    Width = 666
    Height = 161
    Align = alTop
    ItemHeight = 15
    ShowGroups = True
    Style = lbOwnerDrawFixed
    TabOrder = 0
    OnClick = RzListBox1Click
  end
  object RichEdit1: TRichEdit
    Left = 0
    Top = 161
    Width = 666
    Height = 335
    Align = alClient
    TabOrder = 1
  end
  object Panel1: TPanel
    Left = 0
    Top = 496
    Width = 666
    Height = 40
    Align = alBottom
    TabOrder = 2
    object BitBtn2: TBitBtn
      Left = 8
      Top = 7
      Width = 200
      Height = 26
      Caption = 'Yeni Mesajlar'#253' Kontrol Et'
      TabOrder = 0
      OnClick = BitBtn2Click
    end
    object BitBtn1: TBitBtn
      Left = 558
      Top = 7
      Width = 100
      Height = 26
      Caption = 'Kapat'
      TabOrder = 1
      OnClick = BitBtn1Click
    end
  end
end
